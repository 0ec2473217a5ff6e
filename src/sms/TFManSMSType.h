#pragma once
// "短信类别管理": the categories of the template library in a list by name, with add, change
// and delete (refused while a category holds texts). Returns OK when it changed any.
#include "sms/SmsLibStore.h"

#include <QDialog>

class QPushButton;
class QTableView;
class RecipientRows;

class TFManSMSType : public QDialog {
    Q_OBJECT
public:
    explicit TFManSMSType(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reload(qint64 keepId = -1);
    void BB_appendClick();
    void BB_editClick();
    void BB_deleteClick();

    SmsLibStore m_store;
    bool m_changed = false;
    RecipientRows* ADOQry_type;
    QTableView* DBGE_list;
    QPushButton* BB_append;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* BB_Close;
};
