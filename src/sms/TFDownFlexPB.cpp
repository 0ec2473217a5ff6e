/*
 * Fetches the contacts of a phone over Wi-Fi and opens the import window on them. download runs
 * the steps in order: find the phone's address, transfer its records into a file in the program
 * folder, let buildImportList turn that file into contacts, then show the import. A step that
 * fails or is cancelled ends the run. The count of unrecognised records travels in m_unrecognized
 * from the transfer to the messages and the import window.
 */
#include "sms/TFDownFlexPB.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/MessageBox.h"
#include "sms/ContactListFile.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneOffer.h"
#include "sms/PhoneRecords.h"
#include "sms/PhoneTransfer.h"
#include "sms/TFImportNokiaPB.h"

#include <QPointer>
#include <QRadioButton>

// RG_Select and btnBeginDown are second names for widgets the base class has already made by the
// time they are initialised.
TFDownFlexPB::TFDownFlexPB(QWidget* parent)
    : PhoneDownloadDialog({"FDownFlexPB", QStringLiteral("下载手机通讯录"), "RG_Select", QStringLiteral("安卓(WIFI连接)"),
                           "btnBeginDown", QStringLiteral("手机上须运行“墨橙拨号工具”，并与电脑连接在同一个无线局域网中。")},
                          parent),
      RG_Select(m_types), btnBeginDown(m_start)
{
    // Chosen already when the settings name an Android phone over Wi-Fi and one answered.
    const WifiPhoneLink* wifi = WifiPhoneLink::instance();
    // The null tests come first because both the data module and the link may be absent; the
    // choice then simply starts unticked.
    m_android->setChecked(DM_ADOConn && DM_ADOConn->getMobileType() == QStringLiteral("安卓(Wifi)") && wifi
                          && wifi->GetMobileHandOk());
}

bool TFDownFlexPB::buildImportList(QVector<PhoneContact>* contacts)
{
    // Cleared first, so that on false the caller holds an empty list and not an earlier one.
    contacts->clear();
    QVector<QHash<QString, QString>> records;
    switch (DownloadedRecordFile::load(programFile(DownloadedRecordFile::fileName(DownloadedRecordFile::Contacts)),
                                       DownloadedRecordFile::Contacts, &records)) {
    case DownloadedRecordFile::Read::NotXml:
        MessageBox::warning(this, QStringLiteral("数据格式有误！"));
        return false;
    case DownloadedRecordFile::Read::WrongRoot:
        MessageBox::warning(this, QStringLiteral("没有找到数据。"));
        return false;
    case DownloadedRecordFile::Read::Empty:
        MessageBox::warning(this, m_unrecognized > 0 ? QStringLiteral("没有数据。无法识别：%1").arg(m_unrecognized)
                                                     : QStringLiteral("没有数据。"));
        return false;
    case DownloadedRecordFile::Read::Ok:
        break;
    }
    contacts->reserve(records.size());
    for (const QHash<QString, QString>& r : records)
        contacts->append(PhoneRecords::contactOf(r));
    QString error;
    // A failed save is reported but does not stop the import, which works on the contacts in
    // memory; the method still returns true.
    if (!ContactListFile::save(programFile(ContactListFile::downloadFileName()), *contacts, &error))
        MessageBox::warning(this, QStringLiteral("无法保存") + ContactListFile::downloadFileName() + QStringLiteral("：\r\n")
                                      + error);
    return true;
}

void TFDownFlexPB::download()
{
    const QString address = PhoneOffer::run(this, PhoneOffer::phoneBook());
    if (address.isEmpty())
        return;
    PhoneTransfer::Downloaded downloaded;
    if (!PhoneTransfer::downloadToProgramFolder(this, DownloadedRecordFile::Contacts, address, {},
                                                QStringLiteral("正在检查手机通讯薄，请稍候......"), &downloaded))
        return;
    // Has to be set before buildImportList, whose message for an empty file reads it.
    m_unrecognized = downloaded.unrecognized;
    QVector<PhoneContact> contacts;
    if (buildImportList(&contacts)) {
        QPointer<TFImportNokiaPB> import = new TFImportNokiaPB(contacts, m_unrecognized, this);
        import->SetAndroidPB();
        import->exec();
        delete import.data();
    }
}
