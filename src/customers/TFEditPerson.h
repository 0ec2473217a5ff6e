#pragma once
// "编辑客户资料": the one form through which a customer is created, viewed and changed. It holds
// one S_CustomInfo row in memory (ADOQry) until 保存 writes it with its side rows in one
// transaction, keeps the customer's birthday reminder in the planner, and helps while the fields
// are typed (carrier, area, identity card, lunar birthday, default area, duplicates, companies).
//
// Opening an existing customer: create, optionally set the caption, EditState(id), exec(). A
// new one: create, set E_nodeId's text to the directory id when one is known, click BB_append,
// set E_className's text to the directory's name (or "请选择目录"), optionally write fields of
// ADOQry and call setCompany, setTelChanged, setMobileChanged, Mobile2City, telToArea or setArea,
// then exec(). The result is 1 when a save succeeded in the window, else 2.
//
// After a save the window tells the list it was opened from which customer to show: an owner of
// class TFManPerson or TFSearchPerson gets its invokable setAddCustomId(qint64), and the search
// also SetNodeChanged() when the directory was changed while the window was shown.
//
// The lower pages show the customer's contact records, special reminders, memos and the other
// contacts of the same company; the count buttons above them the messages and calls. Forms of
// other parts of the program open by name through the command registry.
//
// Pop-up role, for an incoming call: the opener gives the window the number (setIncallNum),
// shows it on top without waiting (showAsPopup) and records the call (recordIncomingCall), with
// the recording panel docked into PRecord's tbwinRec when asked. The handset and call-state
// messages then press the current recording panel's buttons.
#include "calendar/DateReceiver.h"
#include "customers/CustomerPages.h"
#include "customers/CustomerStore.h"
#include "telephony/CallRecordRow.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <optional>

class CustomerRecord;
class DirectoryDropDown;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

class TFEditPerson : public QDialog, public DateReceiver {
    Q_OBJECT
public:
    explicit TFEditPerson(QWidget* parent = nullptr);
    ~TFEditPerson() override;

    // Opens the row with that id. False (the user has been told) when there is no such customer
    // or it cannot be read; the window then holds no row and should not be shown.
    bool EditState(const QString& aCustomId);
    // The record the window edits; openers may write its fields before showing the window.
    CustomerRecord* ADOQry() const { return m_record; }
    // Steps 2 to 4 of opening a new customer: the directory id into E_nodeId (none when no
    // directory is known), the new-row command, the directory's name (or "请选择目录") into
    // E_className.
    void newCustomer(std::optional<qint64> nodeId, const QString& nodeName);
    // The lower page shown (0 contact records, 1 special reminders, 2 memos, 3 same company).
    void setLowerPage(int index);
    void setCompany(const QString& sAreaCode, const QString& sProvince, const QString& sCity, const QString& sPostCode,
                    const QString& sCompanyName, const QString& sAddress, const QString& sWeb);
    void setTelChanged() { m_telChanged = true; }
    void setMobileChanged() { m_mobileChanged = true; }
    void SetDialDefault() { Fdialupdeafult = true; }

    // Pop-up role.
    void setIncallNum(const QString& telNum) { m_incallNum = telNum; }
    QString getIncallNum() const { return m_incallNum; }
    // Stays on top and shows without waiting; the window frees itself when it closes.
    void showAsPopup();
    // The number that rang in larger bold type: the mobile's label and edit, or the landline's.
    void emphasiseNumber(bool mobile);
    void emphasiseName();
    // Focus on the number that rang: the mobile edit when it holds the number, else the
    // landline edit with the number selected in it.
    void focusIncomingNumber(const QString& lookup);
    // The call's row: written by the recording panel docked into tbwinRec (withPanel; the
    // previous panel is freed first), or written here. False when the row could not be written
    // (the user has been told).
    bool recordIncomingCall(const CallRecordRow::Values& call, bool withPanel);
    // The call row of an incoming call shown without the recording panel; today's calls are
    // recounted. False when it could not be written (the error has been shown over parent).
    static bool appendIncomingCallRow(const CallRecordRow::Values& call, QWidget* parent);
    QWidget* recordPanel() const { return PRecord; }
    // Whether the user may see numbers in this window.
    static bool numbersHidden();

    // The field aids that openers call as well.
    void Mobile2City(const QString& AMobileNo);
    void telToArea(const QString& sTelCode);
    void setArea(const QString& sTelCode);
    void cityToArea(const QString& sCityName);
    void setCustomCompany(const QString& sCustomCompany) { m_pickedCompany = sCustomCompany; }
    void setBirthDate(const QDate& birthDate);
    void receiveDate(const QDate& date) override { setBirthDate(date); }

    // Runs the save with every check; silent leaves out the closing "保存完成！". True when the
    // record (and its reminder) is saved.
    bool saveCustomer(bool silent = false);

    // State the openers and the tests read.
    qint64 currentCustomId() const { return FCustomId; }
    QString state() const { return m_state; }
    QString customerName() const { return m_customName; }
    int result() const { return m_result; }
    bool telChanged() const { return m_telChanged; }
    bool mobileChanged() const { return m_mobileChanged; }
    bool nodeChanged() const { return FNodeChanged; }
    // The directories of S_ClassType as loaded at creation (ClassId, nodeName).
    const QVector<qint64>& belongIds() const { return FBelongID; }

    void done(int r) override;

    static QString noDirectoryText() { return QStringLiteral("请选择目录"); }

public slots:
    void BB_appendClick();
    void BB_saveClick();
    void btnSaveCloseClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Line, Combo, Date, Memo, Spin };
    struct Binding {
        QWidget* control;
        QString column;
        Kind kind;
    };

    void FormCreate();
    void buildBasePage();
    void buildOtherPage();
    void buildMemoPage();
    void buildMyDefPage();
    void buildLowerPages();
    void loadDirectoryTable();
    void loadTypeList();
    void loadMyFieldCaptions();

    // Controls and the record.
    void bind(QWidget* control, const QString& column, Kind kind);
    void commitControl(const Binding& b);
    void commitPending();
    void showField(const QString& column);
    void showAll();
    QString controlText(const Binding& b) const;
    QWidget* controlOf(const QString& column) const;

    // What a change of a value sets off.
    void recordChanged(const QString& column);
    void recordReset();
    bool assisting() const;
    void mobileNoChanged();
    void mobileEditLeft();
    void telChangedByUser();
    void nameChanged();
    void emailChanged();
    void personIdChanged();
    void birthChanged();
    void showLunarBirth();
    void showBelongNames();
    void companyEditLeft();
    void lunarCloseUp();
    void checkDuplicates(CustomerStore::Duplicate by, const QString& text);
    void areaFill(const QString& from, const QString& key);

    // Commands.
    void E_classNameCloseUp(std::optional<qint64> chosen);
    void btnBelongClick();
    void btnCompanyListClick();
    void btnCnCalClick();
    void btnDialUpClick();
    void BB_smsClick();
    void btnBrowseClick();
    void btnMyFieldSetupClick();
    void lblCustomTypeClick();
    void sb_whoSaleClick();
    void fillDefaultArea();
    void setDefaultArea();
    void showPhoto();
    void setNormalStyle();
    void imgPhotoClick();

    // The lower pages and the count buttons.
    void loadPages();
    void closePages();
    void reloadHistory(CustomerPages::History page, qint64 select = -1);
    void reloadSameCompany(qint64 select = -1);
    void setPageCaption(int page, int count);
    void loadCounts();
    void enablePageCommands(bool on);
    qint64 currentHistoryId(QTableView* grid) const;
    void BB_appendCommClick();
    void BB_editCommClick();
    void BB_deleteCommClick();
    void btnAppNoticeClick();
    void btnEditNoticeClick();
    void btnDeleteNoticeClick();
    void btnAppRemarkClick();
    void btnEditRemarkClick();
    void btnDeleteRemarkClick();
    void btnAddSameClick();
    void btnEditSameClick();
    void btnDeleteSameClick();
    void SB_SmsClick();
    void SB_RecieveClick();
    void openMessages(const QString& form, const QString& list);
    void SB_TelHisClick();
    void SpeedButton1Click();
    // Opens a history form by name; true when it was there to open (its list is then reloaded).
    bool openHistoryForm(const QString& form, const QString& caption, const QVariantMap& args);
    // A new row of a page in its form (true when it was there to open), and the current row changed.
    bool addHistoryRow(const QString& form, const QString& caption, CustomerPages::History page);
    void editHistoryRow(const QString& form, const QString& caption, CustomerPages::History page, QTableView* grid,
                        QPushButton* command);

    // Direct dial over Wi-Fi and the links.
    void directDial(bool mobile);
    void imgQQClick();
    void imgtaobaoClick();
    void imgWebClick();
    void myFieldDblClick(int index);
    void openLink(const QString& address, const QString& refused);

    // The save's steps.
    void appendPickLists();
    // Replaces the customer's birthday reminder; the reason when the planner refused, else empty.
    QString renewBirthdayReminder(qint64 customId, const QString& name);
    void tellOwner();
    bool closeQuery();
    QString userName() const;

    CustomerStore m_store;
    CustomerRecord* m_record;
    QVector<Binding> m_bindings;
    QStringList m_columns;
    bool m_showing = false;   // a control is being filled from the record

    // Per window.
    QString m_state;
    qint64 FCustomId = -1;
    QString m_customName;
    int m_result = 2;
    bool m_birthChanged = false;
    bool m_telChanged = false;
    bool m_mobileChanged = false;
    bool m_companyChanged = false;
    bool m_lunarTyped = false;
    bool m_areaFilling = false;
    bool FNodeChanged = false;
    bool Fdialupdeafult = false;
    bool m_saveBarred = false;   // opened on an existing row by a user without the right to change it
    QString m_incallNum;
    CustomerPages m_pages;
    QVector<qint64> FBelongID;
    QVector<QString> FBelongStr;
    int FBelongLen = 0;
    QString m_pickedCompany;
    QStringList m_customTypes;

    // Upper pages.
    QTabWidget* PC_editPerson;
    QWidget* TS_Base;
    QWidget* TS_Other;
    QWidget* TS_MEMO;
    QWidget* TS_MyDef;
    DirectoryDropDown* E_className;
    QComboBox* DBLCB_customType;
    QLabel* lblCustomType;
    QLabel* lblName;
    QLineEdit* DBE_name;
    QComboBox* DBCB_sex;
    QLineEdit* DBE_birth;
    QLabel* lblPosition;
    QComboBox* cbbPosition;
    QLabel* lblPart;
    QComboBox* cbbPart;
    QLineEdit* DBE_company;
    QPushButton* btnCompanyList;
    QLineEdit* DBE_address;
    QLabel* lblCity;
    QMenu* pm1;
    QLineEdit* cxDBTE_City;
    QLineEdit* DBE_province;
    QLineEdit* cxDBTE_TelCode;
    QLineEdit* DBE_PostCOde;
    QLineEdit* DBE_region;
    QLabel* lblTel;
    QLineEdit* DBE_tel;
    QLabel* lblMobileNo;
    QLineEdit* DBE_mobilenum;
    QPushButton* btnDialUp;
    QLineEdit* DBE_web;
    QLineEdit* DBE_QQ;
    QLineEdit* DBE_nickName;
    QLineEdit* DBE_attention;
    QPushButton* btnBelong;

    OptionalDateEdit* cxDBDE_birth;
    QComboBox* cbbHzYear;
    QComboBox* cbbHzMonth;
    QComboBox* cbbHZDay;
    QPushButton* btnCnCal;
    QComboBox* cbbBirhAlarm;
    QSpinBox* cxDBSE_preDay;
    QToolButton* sb_whoSale;
    QComboBox* cxDBCB_whoSale;
    QLineEdit* DBE_contactEmail;
    QLineEdit* DBE_fax;
    QLineEdit* DBE_personId;
    OptionalDateEdit* DBDTE_curDate;
    QLineEdit* DBE_homeAddress;
    QLineEdit* DBE_taobao;
    QLabel* lblTradeType;
    QComboBox* cbbTradeType;
    QLineEdit* DBE_AlarmDate;
    QLineEdit* DBE_LastSaleDate;
    QLineEdit* DBE_LastSmsDate;
    QLineEdit* DBE_LastTraceDate;

    QPlainTextEdit* DBMemo1;
    QLineEdit* DBE_Photo;
    QPushButton* btnBrowse;
    QLabel* imgPhoto;
    QLabel* lblPhotoNote;

    QLabel* lblMyField[9];
    QLineEdit* DB_MyField[9];
    QPushButton* btnMyFieldSetup;

    // Hidden.
    QLineEdit* E_nodeId;
    QPushButton* BB_append;
    QLineEdit* DBE_nodeId;
    QLineEdit* DBE_MobileType;
    QLineEdit* DBE_MyDbField3;

    // Links.
    QLabel* lblQQ;
    QToolButton* imgQQ;
    QLabel* lbltaobao;
    QToolButton* imgtaobao;
    QLabel* ST_web;
    QToolButton* imgWeb;

    // Count buttons and the lower pages with their commands.
    QPushButton* SB_Sms;
    QPushButton* SB_Recieve;
    QPushButton* SB_TelHis;
    QPushButton* SpeedButton1;
    QTabWidget* pgcOther;
    QWidget* tsTrace;
    QWidget* tsNotice;
    QWidget* tsRemark;
    QWidget* tsOtherSame;
    QTableView* DBGE_Trace;
    QTableView* DBGE_Notice;
    QTableView* DBGE_Remark;
    QTableView* DBGE_Same;
    QStandardItemModel* m_traceModel;
    QStandardItemModel* m_noticeModel;
    QStandardItemModel* m_remarkModel;
    QStandardItemModel* m_sameModel;
    QPushButton* BB_appendComm;
    QPushButton* BB_editComm;
    QPushButton* BB_deleteComm;
    QPushButton* btnAppNotice;
    QPushButton* btnEditNotice;
    QPushButton* btnDeleteNotice;
    QPushButton* btnAppRemark;
    QPushButton* btnEditRemark;
    QPushButton* btnDeleteRemark;
    QPushButton* btnAddSame;
    QPushButton* btnEditSame;
    QPushButton* btnDeleteSame;
    // The recording panel of an incoming call docks into tbwinRec; PRecord shows it.
    QWidget* PRecord;
    QWidget* tbwinRec;
    QPushButton* BB_sms;
    QPushButton* BB_save;
    QPushButton* btnSaveClose;
    QPushButton* bb_exit;
};

// The current customer editor: the one created last. When it goes, the one created before it
// that is still open becomes current again.
extern TFEditPerson* FEditPerson;
