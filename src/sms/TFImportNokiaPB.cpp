/*
 * Builds the import dialog for contacts downloaded from a phone and writes them into one customer
 * directory. The constructor fills the grid it gets from ContactListDialog and picks a starting
 * directory; the drop-down or setDirectory can replace it through m_classId. btnImportClick then
 * checks the target, reads the contacts back from the grid, runs PhoneBookImport and refreshes the
 * shell if anything was added.
 */
#include "sms/TFImportNokiaPB.h"

#include "common/ShellWindow.h"
#include "customers/DirectoryDropDown.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/ContactGrid.h"
#include "sms/PhoneBookImport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const QString kDefaultDirectory = QStringLiteral("我的朋友");
}

TFImportNokiaPB::TFImportNokiaPB(const QVector<PhoneContact>& contacts, int unrecognized, QWidget* parent)
    : ContactListDialog({"FImportNokiaPB", QStringLiteral("将手机通讯录导入到系统中"), QStringLiteral("备注"),
                         QStringLiteral("小提示：1、手机号码重复的记录不导入；2、姓名和电话号码相同的记录不导入；"
                                        "3、“备注”将导入到系统的“特别关注”字段。"),
                         QStringLiteral("开始导入")},
                        parent),
      DBGridEh1(m_grid), lblCount(m_count), btnImport(m_action), m_unrecognized(unrecognized)
{
    DBGridEh1->setContacts(contacts);
    showCount();
    DBLTV_cat = new DirectoryDropDown(this);
    DBLTV_cat->setObjectName(QStringLiteral("DBLTV_cat"));
    DBLTV_cat->setMinimumWidth(220);
    DBLTV_cat->setText(kDefaultDirectory);
    if (DM_ADOConn) {
        DBLTV_cat->setSource(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath());
        // The directory the box names before a choice is the one the contacts go to, when there is one.
        QSqlQuery q(DM_ADOConn->ADOConn());
        // Directory names may repeat, so the lowest ClassId wins. Without a match m_classId stays
        // empty although the box shows the name, and btnImportClick asks for a choice.
        q.prepare(QStringLiteral("select ClassId from S_ClassType where nodeName = ? order by ClassId limit 1"));
        q.addBindValue(kDefaultDirectory);
        if (q.exec() && q.next())
            m_classId = q.value(0).toLongLong();
    }
    // Closing the list without a choice passes no value, and the earlier directory stays in force.
    connect(DBLTV_cat, &DirectoryDropDown::closedUp, this, [this](std::optional<qint64> chosen) {
        if (chosen)
            m_classId = chosen;
    });
    connect(btnImport, &QPushButton::clicked, this, &TFImportNokiaPB::btnImportClick);
    bar()->insertWidget(0, new QLabel(QStringLiteral("导入到目录："), this));
    bar()->insertWidget(1, DBLTV_cat);
    bar()->insertSpacing(2, 16);
}

void TFImportNokiaPB::SetAndroidPB() { DBGridEh1->setAndroid(); }

void TFImportNokiaPB::setDirectory(qint64 classId, const QString& nodeName)
{
    m_classId = classId;
    DBLTV_cat->setText(nodeName);
}

void TFImportNokiaPB::btnImportClick()
{
    // Both halves are tested because the box can show a name with no id behind it; past this point
    // m_classId may be dereferenced.
    if (DBLTV_cat->text().trimmed().isEmpty() || !m_classId) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的目录！"));
        DBLTV_cat->setFocus();
        return;
    }
    // Read back from the grid, not from the constructor's argument, so the user's edits count.
    const QVector<PhoneContact> contacts = DBGridEh1->contacts();
    if (contacts.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有记录！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("确实要将手机通讯薄导入到目录\"%1\"中去吗？").arg(DBLTV_cat->text())))
        return;
    WaitCursor wait;
    const PhoneBookImport::Result result = PhoneBookImport(DM_ADOConn->ADOConn()).run(contacts, *m_classId);
    // The normal cursor returns before a message box opens.
    wait.restore();
    if (!result.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("导入出错，没有导入任何记录。\r\n\r\n") + result.error);
        return;
    }
    // When every contact was left out nothing changed, so the shell is neither marked for saving
    // nor recounted.
    if (result.imported > 0) {
        DM_ADOConn->SetCustomChange(true);
        if (ShellWindow* shell = ShellWindow::current()) {
            shell->setIsNeedSave(true);
            shell->statCustom();
        }
    }
    MessageBox::information(this, PhoneBookImport::resultText(result, m_unrecognized));
    accept();
}
