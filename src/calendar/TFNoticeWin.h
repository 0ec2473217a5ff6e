#pragma once
// The reminder pop-up: the reminders that fell due, with clear, clear all, snooze, open the
// planner event, deal with the customer behind a reminder, and SMS to the customers of
// birthday reminders. The schedule window fills it; every action holds new reminders back
// while it runs. It has its own taskbar button and is freed when closed.
#include <QVector>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFNoticeWin : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;        // event id
        QString subject;   // description
        QString due;       // due text
        QString kind;      // ReminderKind text, empty for planner events
        QString key;       // CHistoryID or customId
        QString start;     // start with weekday
    };

    explicit TFNoticeWin(QWidget* parent = nullptr);
    ~TFNoticeWin() override;

    // Writes the rows in order, adding and removing grid rows as needed, and the caption.
    void setRows(const QVector<Row>& rows);
    // Selects data row iRow (1 is the first) and refreshes the labels and buttons.
    void selectAdvGridRow(int iRow);
    int dataRowCount() const;   // rows that still hold an event id
    qint64 snoozeSeconds() const { return m_snoozeSeconds; }

    // Frees the window once none of its own actions is running any more; hidden at once.
    void release();
    // Frees the current pop-up (FNoticeWin), as the lock of the program does.
    static void freeNoticeWin();

    void BB_clearClick();
    void BB_clearAllClick();
    void BB_pauseClick();
    void BB_OpenItemClick();
    void BB_dealClick();
    void N_SendSmsClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Busy;
    void FormCreate();
    void AdvSG_noticeSelectCell(int row);
    void AdvSG_noticeDblClick();
    void SnoozeComboChange(int index);
    // Clears the reminders of these rows with one write; only when it worked do the rows go.
    void clearRows(const QList<int>& rows);
    // Removes written rows from the last to the first; the only data row left keeps its place
    // with its id emptied.
    void removeRows(const QList<int>& rows);
    QStringList idsOf(const QList<int>& rows) const;
    void fitDueColumn();
    void updateCaption();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QList<int> selectedRowsDescending() const;

    QTableWidget* AdvSG_notice;
    QLabel* ST_subject;
    QLabel* ST_beginTime;
    QPushButton* BB_clearAll;
    QPushButton* BB_deal;
    QPushButton* BB_OpenItem;
    QPushButton* BB_clear;
    QPushButton* BB_pause;
    QComboBox* SnoozeCombo;
    QAction* N_SendSms;
    qint64 m_snoozeSeconds = 15 * 60;
    int m_busy = 0;
    bool m_releasePending = false;
};

extern TFNoticeWin* FNoticeWin;
