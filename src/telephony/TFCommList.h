#pragma once
// "联系记录": the read-only list of one customer's contact records that the reminder pop-up
// opens for a follow-up reminder, newest number first. A record opens in the record editor.
#include <QDialog>

class ContactRecordList;
class QLabel;
class QPushButton;
class QTableView;

class TFCommList : public QDialog {
    Q_OBJECT
public:
    explicit TFCommList(QWidget* parent = nullptr);

    void setCusomInf(qint64 iCustomId, const QString& sCustomName);

public slots:
    void BB_editCommClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload(int keepRow);

    qint64 m_customId = -1;
    ContactRecordList* m_list;
    QLabel* lblCaption;
    QTableView* DBGE_slave;
    QPushButton* BB_editComm;
    QPushButton* BB_close;
};
