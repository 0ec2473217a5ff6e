/*
 * Carries a note through its life in the dialog. EditState loads a row and BB_appendClick starts a
 * new one; both put it in m_note and pass through open, which has the derived dialog show it and
 * enables saving. BB_saveClick collects the controls back into m_note and leaves the writing to
 * the derived saveNote. A success is kept in m_saved, which done turns into the dialog's answer.
 */
#include "calendar/HistoryNoteDialog.h"

#include "calendar/FormButton.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

// The store takes its connection from DM_ADOConn, which must exist before the dialog is made.
HistoryNoteDialog::HistoryNoteDialog(const QString& recNo, const QString& what, QWidget* parent)
    : QDialog(parent), m_store(DM_ADOConn->ADOConn()), m_recNo(recNo), m_what(what)
{
    setWindowTitle(what);
    setAttribute(Qt::WA_DeleteOnClose);
    DBE_customName = new QLineEdit(this);
    DBE_customName->setObjectName(QStringLiteral("DBE_customName"));
    DBE_customName->setReadOnly(true);
    DBE_customName->setFocusPolicy(Qt::NoFocus);
    BB_append = formButton(this, "BB_append", QStringLiteral("新增(&A)"));
    BB_save = formButton(this, "BB_save", QStringLiteral("保存(&S)"));
    BB_save->setDefault(true);
    BB_save->setEnabled(false);
    BB_close = formButton(this, "BB_close", QStringLiteral("关闭(&X)"));
    connect(BB_append, &QPushButton::clicked, this, &HistoryNoteDialog::BB_appendClick);
    connect(BB_save, &QPushButton::clicked, this, &HistoryNoteDialog::BB_saveClick);
    connect(BB_close, &QPushButton::clicked, this, &HistoryNoteDialog::close);
}

QHBoxLayout* HistoryNoteDialog::buttonRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {BB_append, BB_save, BB_close})
        row->addWidget(b);
    return row;
}

bool HistoryNoteDialog::EditState(qint64 aCHistoryID)
{
    QString error;
    const std::optional<HistoryNote> note = m_store.load(aCHistoryID, &error);
    if (!note) {
        MessageBox::error(this, QStringLiteral("无法打开%1。\n\r\n\r").arg(m_what) + error);
        return false;
    }
    m_note = *note;
    // Keeps the row's customer, so that "新增(&A)" after an edit starts a row for the same one.
    m_customId = m_note.customId;
    open();
    return true;
}

void HistoryNoteDialog::BB_appendClick()
{
    m_note = HistoryNote::fresh(m_customId, m_recNo, Clock::today());
    open();
}

void HistoryNoteDialog::open()
{
    m_open = true;
    QString error;
    // If the name cannot be read it stays empty and the note opens all the same.
    m_customerName = m_store.customerName(m_note.customId, &error).value_or(QString());
    DBE_customName->setText(m_customerName);
    showNote();
    setEditable(true);
    BB_save->setEnabled(true);
}

void HistoryNoteDialog::BB_saveClick()
{
    if (!m_open)
        return;
    collect();
    // Three outcomes: no value means the dialog refused and has already spoken, an empty text
    // means written, and other text is the error to show.
    const std::optional<QString> error = saveNote();
    if (!error)
        return;
    if (!error->isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存%1。\n\r\n\r保存出错。\n").arg(m_what) + *error);
        return;
    }
    // Not reset by a later failed save or a new row: one success is enough for Accepted.
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
}

// The result passed in is ignored. Closing the dialog arrives here as a rejection, yet must answer
// Accepted after a save.
void HistoryNoteDialog::done(int)
{
    QDialog::done(m_saved ? QDialog::Accepted : QDialog::Rejected);
}
