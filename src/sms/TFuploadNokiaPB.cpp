/*
 * Sends the customers in the grid to a phone. The constructor fills the grid from the list file,
 * and SetWinPB(3) has to follow before the upload button works. btnImportClick gets the phone's
 * address and downloads its contacts to a file in the program folder; checkPhoneDuplicates reads
 * that file and takes the matching customers out of the grid. Whatever the grid then holds is
 * uploaded, and a completed upload stores its date for showLastDay.
 */
#include "sms/TFuploadNokiaPB.h"

#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/ContactGrid.h"
#include "sms/ContactListFile.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneBookRules.h"
#include "sms/PhoneOffer.h"
#include "sms/PhoneRecords.h"
#include "sms/PhoneTransfer.h"
#include "sms/TfrmShowProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

// DBGridEh1, lblCount and btnImport are second names for widgets of the base class. The base is
// constructed first, so its pointers can be copied here.
TFuploadNokiaPB::TFuploadNokiaPB(QWidget* parent)
    : ContactListDialog({"FuploadNokiaPB", QStringLiteral("将客户资料上传到手机"), QStringLiteral("特别关注与登记日期"),
                         QStringLiteral("小提示：1、手机号码重复的记录不上传；2、姓名和电话号码相同的记录不上传；"
                                        "3、“特别关注”将导入到手机的“备注”项。"),
                         QStringLiteral("开始上传到手机")},
                        parent),
      DBGridEh1(m_grid), lblCount(m_count), btnImport(m_action)
{
    lblLastDay = new QLabel(this);
    lblLastDay->setObjectName(QStringLiteral("lblLastDay"));
    bar()->insertWidget(1, lblLastDay);
    // Inserted at the same index as the label, the space pushes it one place on: first item, 16
    // pixels, then the label.
    bar()->insertSpacing(1, 16);
    btnImport->setEnabled(false);
    connect(btnImport, &QPushButton::clicked, this, &TFuploadNokiaPB::btnImportClick);

    QVector<PhoneContact> contacts;
    QString error;
    // An unreadable file is told, but the dialog still opens and shows whatever contacts holds.
    if (!ContactListFile::load(programFile(ContactListFile::uploadFileName()), &contacts, &error))
        MessageBox::warning(this, QStringLiteral("无法读取") + ContactListFile::uploadFileName() + QStringLiteral("：\r\n")
                                      + error);
    DBGridEh1->setContacts(contacts);
    showCount();
    showLastDay();
}

QString TFuploadNokiaPB::programFile(const QString& name) const
{
    return QDir(DM_ADOConn->getApplicationPath()).filePath(name);
}

void TFuploadNokiaPB::showLastDay()
{
    const IniFile ini(programFile(lastUploadFile()));
    // Before the first completed upload there may be no file; the label then stays empty.
    if (QFileInfo::exists(ini.fileName()))
        lblLastDay->setText(QStringLiteral("上次上传时间：") + ini.readString(QStringLiteral("UPSETUP"), QStringLiteral("LASTDAY")));
}

// Any other type leaves the button as the constructor set it, disabled.
void TFuploadNokiaPB::SetWinPB(int mobileType)
{
    if (mobileType != 3)
        return;
    DBGridEh1->setAndroid();
    btnImport->setEnabled(true);
}

// Works on the file the download has just written, so it has to run after it. Each false return
// comes before the grid is touched and leaves removed at 0; on success the grid holds only the
// customers not found on the phone.
bool TFuploadNokiaPB::checkPhoneDuplicates(int* removed)
{
    *removed = 0;
    QVector<QHash<QString, QString>> records;
    switch (DownloadedRecordFile::load(programFile(DownloadedRecordFile::fileName(DownloadedRecordFile::Contacts)),
                                       DownloadedRecordFile::Contacts, &records)) {
    case DownloadedRecordFile::Read::NotXml:
    case DownloadedRecordFile::Read::WrongRoot:
        MessageBox::warning(this, QStringLiteral("手机通讯录数据格式有误，无法检查重复记录！"));
        return false;
    case DownloadedRecordFile::Read::Empty:
        MessageBox::warning(this, QStringLiteral("手机通讯录没有数据，无法检查重复记录！"));
        return false;
    case DownloadedRecordFile::Read::Ok:
        break;
    }
    // A file can read as Ok and still hold no record; it gets the same message as an empty one.
    if (records.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("手机通讯录没有数据，无法检查重复记录！"));
        return false;
    }
    // The progress window also has this dialog as parent. Deleting it on return takes it off the
    // parent's child list, so it is not deleted twice.
    auto progress = std::make_unique<TfrmShowProgress>(this);
    progress->setTitle(QStringLiteral("正在检查手机通讯薄中已存在的记录，请稍候......"));
    progress->setMaximum(int(records.size()));
    progress->showOver();
    QVector<PhoneContact> onPhone;
    onPhone.reserve(records.size());
    for (const QHash<QString, QString>& r : records)
        onPhone.append(PhoneRecords::contactOf(r));
    QVector<PhoneContact> list = DBGridEh1->contacts();
    *removed = PhoneBookRules::removeExisting(&list, onPhone);
    progress->setPosition(int(records.size()));
    DBGridEh1->setContacts(list);
    progress->closeProgress();
    return true;
}

// The steps depend on each other: the download feeds the duplicate check, the check shortens the
// grid, and the upload reads the grid. No address or a failed download ends it with the grid
// unchanged.
void TFuploadNokiaPB::btnImportClick()
{
    const QString address = PhoneOffer::run(this, PhoneOffer::phoneBookForUpload());
    if (address.isEmpty())
        return;

    PhoneTransfer::Downloaded downloaded;
    const QString title = QStringLiteral("正在检查手机通讯薄，请稍候(如果确定没有重复记录，可以点\"取消\")...");
    if (!PhoneTransfer::downloadToProgramFolder(this, DownloadedRecordFile::Contacts, address, {}, title, &downloaded))
        return;

    int removed = 0;
    // Both counts are needed for the question. With 50 rows of which 8 are on the phone, it names
    // 8 and 42; if the check failed, the grid is untouched and it names all 50.
    const int before = DBGridEh1->rowCount();
    const bool checked = checkPhoneDuplicates(&removed);
    const int remaining = DBGridEh1->rowCount();
    QString question = checked ? QStringLiteral("列表中的客户在手机中已存在%1条。\r\n\r\n不重复的条数：%2\r\n\r\n"
                                                "确定要将这些不重复的客户资料上传到手机通讯薄里吗？")
                                     .arg(removed)
                                     .arg(remaining)
                               : QStringLiteral("检查手机中的重复记录出错。\r\n\r\n\r\n\r\n确定要将这%1条客户记录上传到手机通讯薄里吗？")
                                     .arg(before);
    if (downloaded.unrecognized > 0)
        question += QStringLiteral("\r\n\r\n（手机通讯录中无法识别：%1条）").arg(downloaded.unrecognized);
    // The check may have shortened the grid, so the count is renewed before the question appears.
    // Answering No does not bring the removed rows back.
    showCount();
    if (!MessageBox::question(this, question))
        return;
    const QVector<PhoneContact> contacts = DBGridEh1->contacts();
    // Happens, for one, when the phone already holds every customer in the list.
    if (contacts.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("有效记录数为0，请核对！"));
        return;
    }

    PhoneTransfer::Uploaded uploaded;
    PhoneTransfer::Failure failure;
    bool ok = false;
    {
        WaitCursor wait;
        ok = PhoneTransfer::uploadRecords(this, address, contacts, &uploaded, &failure);
    }
    if (!ok) {
        MessageBox::warning(this, QStringLiteral("上传失败：") + failure.code + QStringLiteral("\r\n") + failure.detail);
        return;
    }
    // A cancelled upload keeps the old date: the contacts not yet sent are offered again next time.
    if (uploaded.cancelled) {
        MessageBox::information(this, QStringLiteral("上传已取消，已上传%1/%2条。").arg(uploaded.sent).arg(contacts.size()));
        return;
    }
    MessageBox::information(this, QStringLiteral("上传完成。"));
    // Reached only after an upload that neither failed nor was cancelled. If the date cannot be
    // written, the user is warned, but the upload stands.
    if (!IniFile(programFile(lastUploadFile()))
             .writeString(QStringLiteral("UPSETUP"), QStringLiteral("LASTDAY"), LocaleFormats::formatDate(Clock::today())))
        MessageBox::warning(this, QStringLiteral("无法保存上传日期（") + lastUploadFile() + QStringLiteral("）。"));
    // Reads the file again, so the label shows the date actually stored.
    showLastDay();
}
