#pragma once
// What the special-reminder and the memo dialog share: one row of S_CustomHistory opened for a
// new entry of a customer (setCustomId, then "新增(&A)") or by its key (EditState), the
// customer's name shown read-only, the buttons "新增(&A)", "保存(&S)" and "关闭(&X)", the message
// after a save, and the answer: Accepted when a save succeeded during the dialog's life. The
// dialogs free themselves when they close.
#include "calendar/HistoryNoteStore.h"

#include <QDialog>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

class HistoryNoteDialog : public QDialog {
    Q_OBJECT
public:
    // The customer of a new row, before BB_append is clicked.
    void setCustomId(qint64 aCustomId) { m_customId = aCustomId; }
    // Loads that row (its customer with it) for a change; false when it could not be read (the
    // user has been told).
    bool EditState(qint64 aCHistoryID);
    // "新增(&A)": a new row of the customer set before.
    void BB_appendClick();
    void done(int result) override;

protected:
    // recNo: the rows this dialog edits; what: their name in the messages ("特别提醒").
    HistoryNoteDialog(const QString& recNo, const QString& what, QWidget* parent);

    // The row into the dialog's own controls, and back before a save.
    virtual void showNote() = 0;
    virtual void collect() = 0;
    // The dialog's own controls, usable while a row is open.
    virtual void setEditable(bool on) = 0;
    // Writes the collected row: empty when it was written, else the error text; none when the
    // dialog refused it before anything was written (and has said why).
    virtual std::optional<QString> saveNote() = 0;

    QHBoxLayout* buttonRow();
    bool isOpen() const { return m_open; }
    const QString& customerName() const { return m_customerName; }

    HistoryNoteStore m_store;
    HistoryNote m_note;
    QLineEdit* DBE_customName;
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* BB_close;

private:
    void open();
    void BB_saveClick();

    QString m_recNo;
    QString m_what;
    QString m_customerName;
    qint64 m_customId = -1;
    bool m_open = false;
    bool m_saved = false;
};
