#pragma once
// "客户交流记录查询": the search over every contact record with its customer, listed by record
// date or by reminder date, filtered by customer, number, company, address, summary, handler,
// handling and reminder content. Records are edited and deleted here, an SMS goes to the
// customer, one record's follow-up can go into a Wi-Fi phone's calendar, and the list is exported
// and printed. Modal; the opener frees it.
#include "telephony/ContactHistoryQuery.h"

#include <QDialog>
#include <memory>

class CalendarEventUpload;
class ContactHistoryModel;
class GridColumns;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

class TFSearchHistory : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchHistory(QWidget* parent = nullptr);
    ~TFSearchHistory() override;

    // The date range of a counter, both ends checked.
    void setRange(const QDate& first, const QDate& last);
    ContactHistoryFilter filter() const;
    ContactHistoryModel* list() const { return m_list; }
    QTableView* shownGrid() const;
    bool layoutChanged() const { return m_layoutChanged; }

    static QString layoutFile(bool reminderGrid);   // GLCustomHis.ini, GLCustomHis1.ini
    static QString layoutSection() { return QStringLiteral("Sec_his"); }

    void done(int r) override;

public slots:
    void BB_findClick();
    void BB_clearQueryClick();
    void rbLoginListClick();
    void BB_editClick();
    void BB_deleteClick();
    void N_clearClick();
    void N_smsClick();
    void N_UpWifiClick();
    void BB_reportClick();
    void BB_printClick();
    void SB_QuerySRemarkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QTableView* makeGrid(const char* name, GridColumns* columns);
    void rangeButton(QPushButton* button, std::function<std::pair<QDate, std::optional<QDate>>()> range);
    bool reopen(qint64 keepId, int keepRow);
    void showCount();
    void restoreLayouts();
    bool saveLayouts();
    QStringList keysOf(const GridColumns* columns) const;
    int currentRow() const;
    QString choosePhone();
    void enableMenu();

    std::unique_ptr<CalendarEventUpload> m_upload;
    ContactHistoryModel* m_list;
    GridColumns* m_hisColumns;
    GridColumns* m_noticeColumns;
    bool m_layoutChanged = false;
    bool m_reload = false;

    QCheckBox* chkBegin;
    QDateEdit* DTPicker_Begin;
    QCheckBox* chkEnd;
    QDateEdit* DTPicker_End;
    QLabel* lblDateType;
    QLineEdit* E_customName;
    QLineEdit* E_mobileNo;
    QLineEdit* E_CustomCompany;
    QLineEdit* E_subject;
    QLineEdit* E_whoDo;
    QLineEdit* E_howDo;
    QLineEdit* edtNotice;
    QLineEdit* E_companyAddress;
    QLineEdit* E_customCity;
    QLineEdit* E_customProvince;
    QRadioButton* rbLoginList;
    QRadioButton* rbNoticeList;
    QPushButton* SB_Today;
    QPushButton* SB_Week;
    QPushButton* SB_PreWeek;
    QPushButton* SB_Month;
    QPushButton* SB_PreMonth;
    QPushButton* SB_ThisYear;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;
    QPushButton* BB_find;
    QPushButton* BB_clearQuery;
    QTableView* DBGEh_his;
    QTableView* DBGE_NoticeList;
    QMenu* PM_list;
    QAction* N_edit;
    QAction* N_delete;
    QAction* N_clear;
    QAction* N_sms;
    QAction* N_UpWifi;
    QLineEdit* E_recCount;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* SB_QuerySRemark;
    QPushButton* BB_report;
    QPushButton* BB_print;
    QPushButton* BitBtn1;
};
