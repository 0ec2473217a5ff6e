/*
 * Shows the company's details in one form and writes them back to s_companyName, of which it uses
 * one record. The constructor builds the fields and calls load, which fills them and keeps the
 * record's rowid in m_rowId. BB_SaveClick uses that number to choose between update and insert,
 * then passes the new name to the data module and the main window's title.
 */
#include "app/TFEditComapny.h"

#include "data/ColumnWidth.h"

#include "app/TFMainFrm.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

TFEditComapny::TFEditComapny(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEditComapny"));
    setWindowTitle(QStringLiteral("公司名称编辑"));
    // Closing deletes the dialog, so it has to be created with new and its pointer not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    // The object name doubles as the column name: load looks up each value by it, so it must be a
    // column of s_companyName.
    auto edit = [this, form](QLineEdit*& e, const char* name, const QString& caption) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(320);
        ColumnWidth::limit(e, QStringLiteral("S_CompanyName"), QLatin1String(name));
        form->addRow(caption, e);
    };
    edit(CompanyName, "CompanyName", QStringLiteral("公司名称"));
    edit(CompanyAddress, "CompanyAddress", QStringLiteral("公司地址"));
    edit(CompanyTel, "CompanyTel", QStringLiteral("电话"));
    edit(CompanyFax, "CompanyFax", QStringLiteral("传真"));
    edit(StrDef1, "StrDef1", QStringLiteral("电子邮件"));
    edit(CompanyRemark, "CompanyRemark", QStringLiteral("备注"));
    BB_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    BB_Save->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_Save, &QPushButton::clicked, this, &TFEditComapny::BB_SaveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_Save);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    load();
}

void TFEditComapny::load()
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    // The alias rid lets the rowid be found by name below. With an empty table the fields stay
    // blank and m_rowId stays -1, so the first save inserts.
    if (!q.exec(QStringLiteral("select rowid as rid, * from s_companyName")) || !q.next())
        return;
    const QSqlRecord r = q.record();
    m_rowId = q.value(r.indexOf(QStringLiteral("rid"))).toLongLong();
    for (QLineEdit* e : {CompanyName, CompanyAddress, CompanyTel, CompanyFax, StrDef1, CompanyRemark})
        e->setText(q.value(r.indexOf(e->objectName())).toString());
}

void TFEditComapny::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DM_ADOConn->checkNotice();
}

void TFEditComapny::BB_SaveClick()
{
    const QString name = CompanyName->text();
    SqlTransaction tx(DM_ADOConn->ADOConn());
    QSqlQuery q(DM_ADOConn->ADOConn());
    if (m_rowId >= 0)
        q.prepare(QStringLiteral("update s_companyName set CompanyName = ?, CompanyAddress = ?, CompanyTel = ?, "
                                 "CompanyFax = ?, StrDef1 = ?, CompanyRemark = ? where rowid = ?"));
    else
        q.prepare(QStringLiteral("insert into s_companyName (CompanyName, CompanyAddress, CompanyTel, CompanyFax, "
                                 "StrDef1, CompanyRemark) values (?, ?, ?, ?, ?, ?)"));
    // This order must match the placeholders of both statements; the update has a seventh one, for
    // the rowid, which is bound last.
    for (QLineEdit* e : {CompanyName, CompanyAddress, CompanyTel, CompanyFax, StrDef1, CompanyRemark})
        q.addBindValue(e->text());
    if (m_rowId >= 0)
        q.addBindValue(m_rowId);
    // Tested left to right: nothing is executed without an open transaction, and nothing is
    // committed after a failed statement. On failure the dialog stays open with the typed text.
    if (!tx.isOpen() || !q.exec() || !tx.commit()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。"));
        return;
    }
    if (m_rowId < 0)
        m_rowId = q.lastInsertId().toLongLong();
    MessageBox::information(this, QStringLiteral("保存完成！"));
    DM_ADOConn->setTitleName(name);
    if (FMainFrm)
        FMainFrm->setTitleText(name);
    accept();
}
