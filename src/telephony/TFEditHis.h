#pragma once
// "编辑客户交流记录": the modal editor of one contact record. It numbers new records, fills in
// the handler and the date, offers quick next-contact dates, warns about crowded or weekend
// follow-up days, turns the next-contact time into a follow-up reminder, stamps the customer's
// last-contact date, and can put the follow-up into the calendar of a Wi-Fi phone first. It
// answers OK when a save succeeded while it was open, and is freed by its opener.
#include "telephony/ContactHistoryStore.h"

#include <QDialog>
#include <memory>

class CalendarEventUpload;
class OptionalDateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

class TFEditHis : public QDialog {
    Q_OBJECT
public:
    explicit TFEditHis(QWidget* parent = nullptr);
    ~TFEditHis() override;

    // A new record of the customer: callers then click BB_append and show the editor.
    void setCustomId(qint64 aCustomId);
    // The record with that key; false (the user told why) when it cannot be opened.
    bool EditState(qint64 aCHistoryID);
    // The two hint labels about the customer link (shown when opened from the record list).
    void showCustomerHint(bool show);

    qint64 currentCustomId() const { return m_customId; }
    qint64 savedHistoryId() const { return m_record.CHistoryID; }
    // The record as the controls hold it now.
    ContactRecord formRecord() const;
    bool modified() const;

    void done(int r) override;

public slots:
    void BB_appendClick();
    void BB_saveClick();
    void st_CustomClick();
    void SB_NextTimeClick();
    void SB_SendClick();
    void SB_HowDoClick();
    void SB_NextClick();
    // The next-contact time changed (typed, picked or set by a quick button).
    void cxDBDateEdit1PropertiesEditValueChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void loadCustomer();
    void showRecord(const ContactRecord& record);
    void setQuickNextTime(int button);
    void showInterval();
    void checkNextTimeWarnings();
    void prepareUpload();
    void readHisSetup();
    void paintUploadBox();
    bool canClose();
    bool uploadFirst(bool* uploaded);

    ContactHistoryStore m_store;
    std::unique_ptr<CalendarEventUpload> m_upload;
    ContactRecord m_record;     // as last loaded or saved
    ContactRecord m_shown;      // as the controls were filled: what "modified" compares with
    qint64 m_customId = -1;
    bool m_editing = false;     // a record is open in the controls
    bool m_appended = false;
    bool m_reminderChanged = false;
    bool m_guard = false;
    bool m_closing = false;
    int m_result = QDialog::Rejected;
    QString m_lastNextText;

    bool FDefaultChanged = false;
    int Fnextnum = 0;
    bool Fbsat = false;
    bool Fbsun = false;

    QLabel* st_Custom;
    QLineEdit* DBCB_customId;
    QLineEdit* DBE_recNo;
    OptionalDateEdit* DBE_recTime;
    QPushButton* btnToday;
    QLineEdit* DBE_whoDO;
    QComboBox* cbbSubject;
    QComboBox* cbbHowDo;
    QComboBox* cbbNext;
    QToolButton* SB_Send;
    QToolButton* SB_HowDo;
    QToolButton* SB_Next;
    QPlainTextEdit* DBMemo1;
    QCheckBox* DBCB_isDone;
    QLineEdit* cxDBDE_next;
    QToolButton* btnPickNext;
    QPushButton* SB_NextTime;
    QLabel* ST_showPrompt;
    QRadioButton* rb[8];
    QProgressBar* cxPBQuick;
    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QLabel* lblDefaultCal;
    QComboBox* cbbWifiList;
    QCheckBox* chkUpload;
    QLineEdit* edtDefaultMobile;
    QLabel* lblHint1;
    QLabel* lblHint2;
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* BB_close;
};
