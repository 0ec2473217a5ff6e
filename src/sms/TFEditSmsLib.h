#pragma once
// "编辑短信库": one text of the template library with its category. Returns OK when a save
// succeeded while it was open.
#include "sms/SmsLibStore.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFEditSmsLib : public QDialog {
    Q_OBJECT
public:
    explicit TFEditSmsLib(QWidget* parent = nullptr);

    // A new text of this category.
    void setTypeid(qint64 iTypeid);
    // The text with that id; false (the user told) when it cannot be read.
    bool EditState(qint64 userTableId);
    void BB_appendClick();

private:
    void loadCategories();
    void chooseCategory(qint64 classId);
    void BB_SaveClick();

    SmsLibStore m_store;
    qint64 m_typeId = 0;
    std::optional<qint64> m_smsId;
    bool m_saved = false;

    QPlainTextEdit* DBMemo1;
    QComboBox* dblkcbbClassId;
    QLabel* lblNum;
    QPushButton* BB_append;
    QPushButton* BB_Save;
    QPushButton* BB_Close;
};
