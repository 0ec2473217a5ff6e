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
#include "calendar/DateReceiver.h"
#include "customers/CustomerStore.h"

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
class QTabWidget;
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

    // Lower pages and the commands.
    QTabWidget* pgcOther;
    QWidget* tsTrace;
    QWidget* tsNotice;
    QWidget* tsRemark;
    QWidget* tsOtherSame;
    QPushButton* BB_sms;
    QPushButton* BB_save;
    QPushButton* btnSaveClose;
    QPushButton* bb_exit;
};

// The customer editor created last; cleared when that window goes.
extern TFEditPerson* FEditPerson;
