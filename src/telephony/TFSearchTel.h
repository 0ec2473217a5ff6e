#pragma once
// "来去电查询": the call log. Searches the calls by time, direction, recording, number, customer,
// company, summary, city and province; shows how many calls were connected and how long they
// talked; views the caller's record or makes a customer of an unknown caller; plays recordings;
// edits a call's summary; deletes calls; prints the list; counts the outgoing calls per
// directory ("汇总"); and downloads the call log of an Android phone over Wi-Fi. The grid's
// layout lives in GLTelList.ini [Sec_tel].
//
// Openers: set the direction (setDirection) and click SB_Today or set the dates, or call
// showSomeone for one customer's calls; then exec(). The opener frees the window.
#include "telephony/CallLogStore.h"

#include <QDialog>

class CallLogModel;
class OptionalDateEdit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class RangeButtons;

class TFSearchTel : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchTel(QWidget* parent = nullptr);

    static QString layoutFileName() { return QStringLiteral("GLTelList.ini"); }
    static QString layoutSection() { return QStringLiteral("Sec_tel"); }

    // Only that customer's calls, newest first, with the search panel folded away; no totals.
    void showSomeone(const QString& sCustomId);
    // The direction box as an opener sets it, without searching.
    void setDirection(const QString& text);
    void setDates(const QDate& begin, const QDate& end);

    CallLogModel* list() const { return m_list; }
    QTableView* grid() const { return DBGE_list; }
    QMenu* menu() const { return pmList; }
    // The heading of the printed list.
    QString printTitle() const;
    bool layoutModified() const { return m_layoutModified; }

public slots:
    void btnStatClick();
    void btnClearClick();
    void btnPringtAllClick();
    void btnGroupClick();
    void N_ViewClick();
    void N_CopyClick();
    void N_PlayClick();
    void N_deleteClick();
    void N_ModiSubjectClick();
    void N_DownWifiCallsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void buildWindow();
    void FormCreate();
    void pmListPopup(const QPoint& at);
    void markLayoutModified();
    // The rows of the last search or customer, read again (after a delete).
    void reload();
    bool load(bool withTotals);
    CallLogFilter filter() const;
    const CallLogRow* currentCall() const;
    QVector<int> selectedRows() const;
    void showTotals(const CallTotals& totals);

    // Filters.
    QWidget* pnlSearch;
    QToolButton* btnFold;
    OptionalDateEdit* DE_Begin;
    OptionalDateEdit* DE_End;
    RangeButtons* m_ranges;
    QComboBox* cbbFromTo;
    QComboBox* cbbIsRecord;
    QLineEdit* edtTelNo;
    QLineEdit* edtCustomName;
    QLineEdit* edtCompanyName;
    QLineEdit* edtSubject;
    QLineEdit* edtCity;
    QLineEdit* edtProvince;
    QPushButton* btnStat;
    QPushButton* btnClear;
    QPushButton* btnPringtAll;
    QPushButton* btnGroup;
    QPushButton* btnClose;
    QLabel* lblCount;
    QLabel* lblkeeptime;

    // The list and its menu.
    QTableView* DBGE_list;
    CallLogModel* m_list;
    QMenu* pmList;
    QAction* N_View;
    QAction* N_Copy;
    QAction* N_Play;
    QAction* N_deleteSep;
    QAction* N_delete;
    QAction* N_DownWifiCalls;
    QAction* N_ModiSubject;

    bool m_layoutModified = false;
    bool m_searching = false;
    bool m_downloading = false;
    // What the list shows: a search (with totals) or one customer's calls.
    qint64 m_someone = -1;
};
