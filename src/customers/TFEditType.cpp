/*
 * Edits customer type rows in memory and hands the changed ones to the store in one save.
 * m_records holds the rows and m_modified runs parallel to it, with m_current as the index of the
 * row in the fields. showRecord copies that row into the fields and takeEdits copies the fields
 * back, so appending and saving both start with takeEdits, or typed text would be lost. EditState
 * replaces the whole list with one loaded row.
 */
#include "customers/TFEditType.h"

#include "data/ColumnWidth.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

TFEditType::TFEditType(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FEditType"));
    setWindowTitle(QStringLiteral("客户类型编辑"));
    // The dialog deletes itself on closing, so it has to be created with new, and the opener must
    // not touch it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(380, 170);

    DBE_NationFrom = new QLineEdit(this);
    DBE_NationFrom->setObjectName(QStringLiteral("DBE_NationFrom"));
    DBE_fee = new QLineEdit(this);
    DBE_fee->setObjectName(QStringLiteral("DBE_fee"));
    DBE_remark = new QLineEdit(this);
    DBE_remark->setObjectName(QStringLiteral("DBE_remark"));
    ColumnWidth::limit(DBE_NationFrom, QStringLiteral("S_CustomType"), QStringLiteral("CustomType"));
    ColumnWidth::limit(DBE_remark, QStringLiteral("S_CustomType"), QStringLiteral("remark"));
    // textEdited fires for typing but not for setText, so showRecord can fill the fields without
    // marking the row as changed.
    for (QLineEdit* e : {DBE_NationFrom, DBE_fee, DBE_remark})
        connect(e, &QLineEdit::textEdited, this, [this] { m_modified[m_current] = true; });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户类型："), DBE_NationFrom);
    form->addRow(QStringLiteral("费用："), DBE_fee);
    form->addRow(QStringLiteral("备注："), DBE_remark);

    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_append, &QPushButton::clicked, this, &TFEditType::BB_appendClick);
    connect(BB_save, &QPushButton::clicked, this, &TFEditType::BB_saveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);

    // One blank row from the start keeps m_current = 0 a valid index for showRecord and
    // currentRecord before the opener has chosen what to edit.
    m_records = {CustomTypeRecord()};
    m_modified = {false};
    showRecord();
}

void TFEditType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // must not run the notice check again.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

void TFEditType::showRecord()
{
    const CustomTypeRecord& r = m_records[m_current];
    DBE_NationFrom->setText(r.customType);
    DBE_remark->setText(r.remark);
    DBE_fee->setText(r.fee.isNull() ? QString() : QString::number(r.fee.toDouble()));
}

// Returns true at once for an untouched row. Otherwise the fee is checked before the record is
// written, so a refused fee leaves the whole record as it was and the text stays in the fields.
bool TFEditType::takeEdits()
{
    if (!m_modified[m_current])
        return true;
    const QString feeText = DBE_fee->text().trimmed();
    QVariant fee;
    if (!feeText.isEmpty()) {
        bool ok = false;
        // The C locale reads 12.5 the same way whatever the system's decimal sign is. The finite
        // check is needed because text such as "inf" can parse as a number.
        const double value = QLocale::c().toDouble(feeText, &ok);
        if (!ok || !std::isfinite(value)) {
            MessageBox::warning(this, QStringLiteral("费用必须是数值。"));
            DBE_fee->setFocus();
            return false;
        }
        fee = value;
    }
    CustomTypeRecord& r = m_records[m_current];
    r.customType = DBE_NationFrom->text();
    r.remark = DBE_remark->text();
    r.fee = fee;
    return true;
}

bool TFEditType::EditState(const QString& NationFromId)
{
    bool ok = false;
    // Text that is no number leaves ok false: the store is not asked, error stays empty and the
    // user gets the same message as for a missing row.
    const qint64 id = NationFromId.trimmed().toLongLong(&ok);
    QString error;
    const auto row = ok ? m_store.load(id, &error) : std::nullopt;
    BB_append->hide();
    if (!row) {
        // Deleted meanwhile (or never there): a save would make a new type of it. Nothing to edit.
        MessageBox::warning(this, error.isEmpty() ? CustomTypeStore::goneText()
                                                  : QStringLiteral("读取客户类型出错。\r\n") + error);
        m_records = {CustomTypeRecord()};
        m_modified = {false};
        m_current = 0;
        for (QLineEdit* e : {DBE_NationFrom, DBE_fee, DBE_remark})
            e->setReadOnly(true);
        // BB_saveClick tests this enabled state, so it blocks a direct call of the slot as well as
        // the mouse.
        BB_save->setEnabled(false);
        showRecord();
        return false;
    }
    m_records = {*row};
    m_modified = {false};
    m_current = 0;
    showRecord();
    return true;
}

void TFEditType::BB_appendClick()
{
    if (!takeEdits())
        return;
    // A row appended and left untouched is dropped, as the next one replaces it.
    if (m_records[m_current].typeId < 0 && !m_modified[m_current]) {
        // Both lists lose the same index, or the flags would belong to the wrong rows. On a fresh
        // dialog this removes the constructor's blank row, so the first append ends with one row
        // and m_current = 0 again.
        m_records.removeAt(m_current);
        m_modified.removeAt(m_current);
    }
    m_records << CustomTypeRecord();
    m_modified << false;
    m_current = int(m_records.size()) - 1;
    showRecord();
    DBE_NationFrom->setFocus();
}

void TFEditType::BB_saveClick()
{
    if (!BB_save->isEnabled())
        return;
    if (!takeEdits())
        return;
    // These pointers lead into m_records, so no row may be added or removed before save returns.
    QVector<CustomTypeRecord*> changed;
    for (int i = 0; i < m_records.size(); ++i)
        if (m_modified[i])
            changed << &m_records[i];
    const QString error = m_store.save(changed);
    // After a failure the flags stay set, so the next save sends the same rows again.
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + error);
        return;
    }
    for (int i = 0; i < m_modified.size(); ++i)
        m_modified[i] = false;
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
}

// The result passed in is ignored: Accepted depends on whether a save has succeeded, whichever way
// the dialog was closed.
void TFEditType::done(int) { QDialog::done(m_saved ? Accepted : Rejected); }
