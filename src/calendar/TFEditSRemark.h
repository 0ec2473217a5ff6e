#pragma once
// "备忘记事": one dated memo of a customer with a summary, a remark and an attached file that
// "文件" opens with the desktop. Returns Accepted when a save succeeded during its life.
#include "calendar/HistoryNoteStore.h"

#include <QDialog>

class OptionalDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFEditSRemark : public QDialog {
    Q_OBJECT
public:
    explicit TFEditSRemark(QWidget* parent = nullptr);

    // The customer of a new memo, before BB_append is clicked.
    void setCustomId(qint64 aCustomId);
    // Loads that memo (its customer with it) for a change; false when it could not be read (the
    // user has been told).
    bool EditState(qint64 aCHistoryID);

    // "新增(&A)": a new row of the customer set before.
    void BB_appendClick();
    void done(int result) override;

private:
    void BB_saveClick();
    void btnBrowseClick();
    void btnFileClick();
    void showNote();
    void setEditable(bool on);

    HistoryNoteStore m_store;
    HistoryNote m_note;
    bool m_open = false;
    bool m_saved = false;
    qint64 m_customId = -1;

    QLineEdit* DBE_customName;
    OptionalDateEdit* DBE_recTime;
    QLineEdit* DBE_subject;
    QPlainTextEdit* DBMemo1;
    QLineEdit* DBE_nextContent;
    QPushButton* btnBrowse;
    QPushButton* btnFile;
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* BB_close;
};
