#pragma once
// "备忘记事": one dated memo of a customer with a summary, a remark and an attached file that
// "文件" opens with the desktop.
#include "calendar/HistoryNoteDialog.h"

class OptionalDateEdit;
class QPlainTextEdit;

class TFEditSRemark : public HistoryNoteDialog {
    Q_OBJECT
public:
    explicit TFEditSRemark(QWidget* parent = nullptr);

protected:
    void showNote() override;
    void collect() override;
    void setEditable(bool on) override;
    std::optional<QString> saveNote() override;

private:
    void btnBrowseClick();
    void btnFileClick();

    OptionalDateEdit* DBE_recTime;
    QLineEdit* DBE_subject;
    QPlainTextEdit* DBMemo1;
    QLineEdit* DBE_nextContent;
    QPushButton* btnBrowse;
    QPushButton* btnFile;
};
