#pragma once
// The shape the phone-book windows share ("将客户资料上传到手机", "将手机通讯录导入到系统中"): the
// contacts in an editable grid, a hint on which of them are left out, the count, and a row of
// the window's own controls before its action button and "关闭(&C)".
#include <QDialog>

class ContactGrid;
class QHBoxLayout;
class QLabel;
class QPushButton;

class ContactListDialog : public QDialog {
    Q_OBJECT
protected:
    struct Names {
        const char* form;
        QString title;
        QString notesCaption;   // the caption of the notes column
        QString hint;
        QString actionText;
    };
    ContactListDialog(const Names& names, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void showCount();
    // Where a window puts controls of its own, left of the count.
    QHBoxLayout* bar() const { return m_bar; }

    ContactGrid* m_grid;
    QLabel* m_count;
    QLabel* m_hint;
    QPushButton* m_action;
    QPushButton* m_close;

private:
    QHBoxLayout* m_bar;
};
