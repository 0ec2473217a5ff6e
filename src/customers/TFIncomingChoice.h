#pragma once
// "选择来电客户": the customers that a caller's number matched, when there are several. Opening
// one (打开 or a double click) shows it as a pop-up on top and records the call: the call row,
// or the recording panel docked into it that writes the row. Each customer opened writes its own
// row. The incoming-call handling opens it by the name "IncomingCallChoice"; the customer query
// window can take that name over.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFIncomingChoice : public QDialog {
    Q_OBJECT
public:
    explicit TFIncomingChoice(QWidget* parent = nullptr);

    // Lists the customers whose mobile or telephone holds the number; false (the user has been
    // told) when the look-up failed.
    bool listMatches(const QString& lookup);
    // The call: the number as received, its kind, and "是" when the recording panel is docked.
    void setRecValue(const QString& sRecIncall, const QString& sRecFromto, const QString& sAutoLoad);
    QTableView* grid() const { return DBGE_list; }

public slots:
    void BB_openClick();

private:
    QLabel* lblPrompt;
    QTableView* DBGE_list;
    QStandardItemModel* m_model;
    QPushButton* BB_open;
    QPushButton* BB_close;
    QString m_incall;
    QString m_fromTo;
    QString m_autoLoad;
};
