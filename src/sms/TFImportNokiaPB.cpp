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
#include <QShowEvent>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
const QString kDefaultDirectory = QStringLiteral("我的朋友");
}

TFImportNokiaPB::TFImportNokiaPB(const QVector<PhoneContact>& contacts, int unrecognized, QWidget* parent)
    : QDialog(parent), m_unrecognized(unrecognized)
{
    setObjectName(QStringLiteral("FImportNokiaPB"));
    setWindowTitle(QStringLiteral("将手机通讯录导入到系统中"));

    DBGridEh1 = new ContactGrid(QStringLiteral("备注"), this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setContacts(contacts);
    lblCount = new QLabel(QStringLiteral("记录数：%1").arg(contacts.size()), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblHint = new QLabel(QStringLiteral("小提示：1、手机号码重复的记录不导入；2、姓名和电话号码相同的记录不导入；"
                                        "3、“备注”将导入到系统的“特别关注”字段。"),
                         this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);

    auto* dirLabel = new QLabel(QStringLiteral("导入到目录："), this);
    DBLTV_cat = new DirectoryDropDown(this);
    DBLTV_cat->setObjectName(QStringLiteral("DBLTV_cat"));
    DBLTV_cat->setMinimumWidth(220);
    DBLTV_cat->setText(kDefaultDirectory);
    if (DM_ADOConn) {
        DBLTV_cat->setSource(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath());
        // The directory the box names before a choice is the one the contacts go to, when there is one.
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("select ClassId from S_ClassType where nodeName = ? order by ClassId limit 1"));
        q.addBindValue(kDefaultDirectory);
        if (q.exec() && q.next())
            m_classId = q.value(0).toLongLong();
    }
    connect(DBLTV_cat, &DirectoryDropDown::closedUp, this, [this](std::optional<qint64> chosen) {
        if (chosen)
            m_classId = chosen;
    });

    btnImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnImport, &QPushButton::clicked, this, &TFImportNokiaPB::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dirLabel);
    bottom->addWidget(DBLTV_cat);
    bottom->addSpacing(16);
    bottom->addWidget(lblCount);
    bottom->addStretch(1);
    bottom->addWidget(btnImport);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(lblHint);
    layout->addLayout(bottom);
    resize(980, 560);
}

void TFImportNokiaPB::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && DM_ADOConn)
        DM_ADOConn->checkNotice();
}

void TFImportNokiaPB::SetAndroidPB() { DBGridEh1->setAndroid(); }

void TFImportNokiaPB::setDirectory(qint64 classId, const QString& nodeName)
{
    m_classId = classId;
    DBLTV_cat->setText(nodeName);
}

void TFImportNokiaPB::btnImportClick()
{
    if (DBLTV_cat->text().trimmed().isEmpty() || !m_classId) {
        MessageBox::warning(this, QStringLiteral("请选择要导入的目录！"));
        DBLTV_cat->setFocus();
        return;
    }
    const QVector<PhoneContact> contacts = DBGridEh1->contacts();
    if (contacts.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有记录！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("确实要将手机通讯薄导入到目录\"%1\"中去吗？").arg(DBLTV_cat->text())))
        return;
    WaitCursor wait;
    const PhoneBookImport::Result result = PhoneBookImport(DM_ADOConn->ADOConn()).run(contacts, *m_classId);
    wait.restore();
    if (!result.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("导入出错，没有导入任何记录。\r\n\r\n") + result.error);
        return;
    }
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
