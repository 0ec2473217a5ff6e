-- DezerAVE.mdb, schema version 4.1: every table of the main database and the
-- rows that a new, fully upgraded database starts with. The template tool runs
-- this script statement by statement to build DezerAVE.emp.
--
-- Conventions (Jet compares text without case, so every text column does too):
--   text            TEXT COLLATE NOCASE, its width enforced by a CHECK
--                   (Jet's plain text columns are 255 wide), memo without CHECK
--   counter         INTEGER PRIMARY KEY AUTOINCREMENT
--   yes/no          INTEGER NOT NULL DEFAULT 0, holding 0 or 1
--   integer, small  INTEGER
--   real, currency  REAL
--   date/time       TEXT 'yyyy-MM-dd HH:mm:ss' (date-only values at 00:00:00)
-- Text columns take both NULL and the empty text.


-- ---------------------------------------------------------------------------
-- Data store and application shell
-- ---------------------------------------------------------------------------

-- version record: the schema version and the flags of the one-off upgrade steps
CREATE TABLE s_DBInfo (
    DBVersion       TEXT COLLATE NOCASE CHECK (length(DBVersion) <= 255),
    UserDefField2   TEXT COLLATE NOCASE CHECK (length(UserDefField2) <= 255),
    UserDefField3   TEXT COLLATE NOCASE CHECK (length(UserDefField3) <= 255),
    UserDefField5   TEXT COLLATE NOCASE CHECK (length(UserDefField5) <= 255)
);

-- log-in users: user_Pass holds a password hash (NULL: no password),
-- each of L1 .. L30 set to 1 withholds a right from the user
CREATE TABLE S_User (
    user_id         INTEGER PRIMARY KEY AUTOINCREMENT,
    -- as wide as S_CustomInfo.CustomWork, which receives the logged-in name
    user_name       TEXT COLLATE NOCASE CHECK (length(user_name) <= 20),
    user_Pass       TEXT COLLATE NOCASE CHECK (length(user_Pass) <= 255),
    L1              INTEGER NOT NULL DEFAULT 0 CHECK (L1 IN (0,1)),
    L2              INTEGER NOT NULL DEFAULT 0 CHECK (L2 IN (0,1)),
    L3              INTEGER NOT NULL DEFAULT 0 CHECK (L3 IN (0,1)),
    L4              INTEGER NOT NULL DEFAULT 0 CHECK (L4 IN (0,1)),
    L5              INTEGER NOT NULL DEFAULT 0 CHECK (L5 IN (0,1)),
    L6              INTEGER NOT NULL DEFAULT 0 CHECK (L6 IN (0,1)),
    L7              INTEGER NOT NULL DEFAULT 0 CHECK (L7 IN (0,1)),
    L8              INTEGER NOT NULL DEFAULT 0 CHECK (L8 IN (0,1)),
    L9              INTEGER NOT NULL DEFAULT 0 CHECK (L9 IN (0,1)),
    L10             INTEGER NOT NULL DEFAULT 0 CHECK (L10 IN (0,1)),
    L11             INTEGER NOT NULL DEFAULT 0 CHECK (L11 IN (0,1)),
    L12             INTEGER NOT NULL DEFAULT 0 CHECK (L12 IN (0,1)),
    L13             INTEGER NOT NULL DEFAULT 0 CHECK (L13 IN (0,1)),
    L14             INTEGER NOT NULL DEFAULT 0 CHECK (L14 IN (0,1)),
    L15             INTEGER NOT NULL DEFAULT 0 CHECK (L15 IN (0,1)),
    L16             INTEGER NOT NULL DEFAULT 0 CHECK (L16 IN (0,1)),
    L17             INTEGER NOT NULL DEFAULT 0 CHECK (L17 IN (0,1)),
    L18             INTEGER NOT NULL DEFAULT 0 CHECK (L18 IN (0,1)),
    L19             INTEGER NOT NULL DEFAULT 0 CHECK (L19 IN (0,1)),
    L20             INTEGER NOT NULL DEFAULT 0 CHECK (L20 IN (0,1)),
    L21             INTEGER NOT NULL DEFAULT 0 CHECK (L21 IN (0,1)),
    L22             INTEGER NOT NULL DEFAULT 0 CHECK (L22 IN (0,1)),
    L23             INTEGER NOT NULL DEFAULT 0 CHECK (L23 IN (0,1)),
    L24             INTEGER NOT NULL DEFAULT 0 CHECK (L24 IN (0,1)),
    L25             INTEGER NOT NULL DEFAULT 0 CHECK (L25 IN (0,1)),
    L26             INTEGER NOT NULL DEFAULT 0 CHECK (L26 IN (0,1)),
    L27             INTEGER NOT NULL DEFAULT 0 CHECK (L27 IN (0,1)),
    L28             INTEGER NOT NULL DEFAULT 0 CHECK (L28 IN (0,1)),
    L29             INTEGER NOT NULL DEFAULT 0 CHECK (L29 IN (0,1)),
    L30             INTEGER NOT NULL DEFAULT 0 CHECK (L30 IN (0,1)),
    GETMAXREC       INTEGER
);

-- the user's own company (the first row counts): CompanyName is the window
-- title, StrDef1 the e-mail address
CREATE TABLE S_CompanyName (
    CompanyName     TEXT COLLATE NOCASE CHECK (length(CompanyName) <= 255),
    CompanyRemark   TEXT COLLATE NOCASE CHECK (length(CompanyRemark) <= 255),
    CompanyAddress  TEXT COLLATE NOCASE CHECK (length(CompanyAddress) <= 255),
    CompanyTel      TEXT COLLATE NOCASE CHECK (length(CompanyTel) <= 255),
    CompanyFax      TEXT COLLATE NOCASE CHECK (length(CompanyFax) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 255),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 255),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 255)
);

-- device and link settings, one row: phone port and rate, caller-id modem,
-- phone kind (userDefField2), days without contact (userDefField1),
-- recording folder (userDefField5), Wi-Fi pairing code (PortType4),
-- paired Bluetooth phone (COMMEMO), last customer-form page (faceNum)
CREATE TABLE S_ComSetup (
    Comport         TEXT COLLATE NOCASE CHECK (length(Comport) <= 255),
    ComRate         INTEGER,
    IsAutoRecieve   INTEGER NOT NULL DEFAULT 0 CHECK (IsAutoRecieve IN (0,1)),
    IsBeepError     INTEGER NOT NULL DEFAULT 0 CHECK (IsBeepError IN (0,1)),
    TelPort         TEXT COLLATE NOCASE CHECK (length(TelPort) <= 255),
    TelRate         TEXT COLLATE NOCASE CHECK (length(TelRate) <= 255),
    IsShowTel       INTEGER NOT NULL DEFAULT 0 CHECK (IsShowTel IN (0,1)),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255),
    PortType3       TEXT COLLATE NOCASE CHECK (length(PortType3) <= 255),
    PortType4       TEXT COLLATE NOCASE CHECK (length(PortType4) <= 255),
    Comport2        TEXT COLLATE NOCASE CHECK (length(Comport2) <= 255),
    faceNum         INTEGER,
    COMMEMO         TEXT COLLATE NOCASE CHECK (length(COMMEMO) <= 255)
);


-- ---------------------------------------------------------------------------
-- Customers
-- ---------------------------------------------------------------------------

-- customer directories: a tree by prentId (NULL at the top level)
CREATE TABLE S_ClassType (
    ClassId         INTEGER PRIMARY KEY AUTOINCREMENT,
    nodeName        TEXT COLLATE NOCASE CHECK (length(nodeName) <= 50),
    prentId         INTEGER
);

-- customer types offered by the customer editor
CREATE TABLE S_CustomType (
    TypeId          INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomType      TEXT COLLATE NOCASE CHECK (length(CustomType) <= 16),
    remark          TEXT COLLATE NOCASE CHECK (length(remark) <= 255),
    fee             REAL
);

-- the customers, one row each (81 columns)
CREATE TABLE S_CustomInfo (
    CustomId        INTEGER PRIMARY KEY AUTOINCREMENT,
    nodeId          INTEGER,
    CustomName      TEXT COLLATE NOCASE CHECK (length(CustomName) <= 40),
    CustomSex       TEXT COLLATE NOCASE CHECK (length(CustomSex) <= 6),
    mobileNo        TEXT COLLATE NOCASE CHECK (length(mobileNo) <= 200),
    MobileType      TEXT COLLATE NOCASE CHECK (length(MobileType) <= 10),
    CustomCompany   TEXT COLLATE NOCASE CHECK (length(CustomCompany) <= 250),
    CustomPosition  TEXT COLLATE NOCASE CHECK (length(CustomPosition) <= 250),
    CustomPart      TEXT COLLATE NOCASE CHECK (length(CustomPart) <= 20),
    CompanyAddress  TEXT COLLATE NOCASE CHECK (length(CompanyAddress) <= 250),
    ContactTel      TEXT COLLATE NOCASE CHECK (length(ContactTel) <= 100),
    ContactEmail    TEXT COLLATE NOCASE CHECK (length(ContactEmail) <= 100),
    CustomBirth     TEXT,
    CustomProvince  TEXT COLLATE NOCASE CHECK (length(CustomProvince) <= 50),
    CustomCity      TEXT COLLATE NOCASE CHECK (length(CustomCity) <= 40),
    CustomMemo      TEXT COLLATE NOCASE,
    contactFax      TEXT COLLATE NOCASE CHECK (length(contactFax) <= 100),
    customweb       TEXT COLLATE NOCASE CHECK (length(customweb) <= 100),
    customType      TEXT COLLATE NOCASE CHECK (length(customType) <= 16),
    beginDate       TEXT,
    endDate         TEXT,
    curDate         TEXT,
    fee             REAL,
    CustomNo        TEXT COLLATE NOCASE CHECK (length(CustomNo) <= 20),
    AlarmDate       TEXT,
    AlarmContent    TEXT COLLATE NOCASE CHECK (length(AlarmContent) <= 50),
    PersonId        TEXT COLLATE NOCASE CHECK (length(PersonId) <= 30),
    BirthAlarm      INTEGER NOT NULL DEFAULT 0 CHECK (BirthAlarm IN (0,1)),
    CustomWork      TEXT COLLATE NOCASE CHECK (length(CustomWork) <= 20),
    CustomAge       TEXT COLLATE NOCASE CHECK (length(CustomAge) <= 5),
    postCode        TEXT COLLATE NOCASE CHECK (length(postCode) <= 10),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 50),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 50),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 50),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 50),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 50),
    -- points and spares, since schema 3.2
    totalPoint      REAL,
    NowPoint        REAL,
    realDef1        REAL,
    realDef2        REAL,
    intDef          INTEGER,
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 255),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 255),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 255),
    -- user-defined fields, since 3.3 (MyField10 nickname, MyField11 interests)
    MyField1        TEXT COLLATE NOCASE CHECK (length(MyField1) <= 255),
    MyField2        TEXT COLLATE NOCASE CHECK (length(MyField2) <= 255),
    MyField3        TEXT COLLATE NOCASE CHECK (length(MyField3) <= 255),
    MyField4        TEXT COLLATE NOCASE CHECK (length(MyField4) <= 255),
    MyField5        TEXT COLLATE NOCASE CHECK (length(MyField5) <= 255),
    MyField6        TEXT COLLATE NOCASE CHECK (length(MyField6) <= 255),
    MyField7        TEXT COLLATE NOCASE CHECK (length(MyField7) <= 255),
    MyField8        TEXT COLLATE NOCASE CHECK (length(MyField8) <= 255),
    MyField9        TEXT COLLATE NOCASE CHECK (length(MyField9) <= 255),
    MyField10       TEXT COLLATE NOCASE CHECK (length(MyField10) <= 255),
    MyField11       TEXT COLLATE NOCASE CHECK (length(MyField11) <= 255),
    MyField12       TEXT COLLATE NOCASE CHECK (length(MyField12) <= 255),
    -- lunar birthday and counters, since 3.4 (MyInt2 talk time of the last call)
    RemainCount     INTEGER,
    SupplyMoney     REAL,
    RemainMoney     REAL,
    CnBirthYear     INTEGER,
    CnBirthMonth    INTEGER,
    CnBirthDay      INTEGER,
    MyInt1          INTEGER,
    MyInt2          INTEGER,
    MyInt3          INTEGER,
    -- last-activity dates, since 3.6
    LastEmailDate   TEXT,
    LastSmsDate     TEXT,
    LastTraceDate   TEXT,
    LastSaleDate    TEXT,
    LastDefDate1    TEXT,
    LastDefDate2    TEXT,
    LastDefDate3    TEXT,
    -- spares, since 3.7 (MyDbField3 the further directories, "id", per entry)
    cardPass        TEXT COLLATE NOCASE CHECK (length(cardPass) <= 100),
    County          TEXT COLLATE NOCASE CHECK (length(County) <= 50),
    MyDbField1      TEXT COLLATE NOCASE CHECK (length(MyDbField1) <= 50),
    MyDbField2      TEXT COLLATE NOCASE CHECK (length(MyDbField2) <= 50),
    MyDbField3      TEXT COLLATE NOCASE CHECK (length(MyDbField3) <= 255),
    MyDbField4      TEXT COLLATE NOCASE CHECK (length(MyDbField4) <= 255),
    MyDbField5      TEXT COLLATE NOCASE CHECK (length(MyDbField5) <= 255),
    -- trade and county, since 3.9
    CUSTOMNATION    TEXT COLLATE NOCASE CHECK (length(CUSTOMNATION) <= 200),
    CUSTOMREGION    TEXT COLLATE NOCASE CHECK (length(CUSTOMREGION) <= 200)
);

-- captions and visibility of the user-defined fields MyField1 .. MyField9
CREATE TABLE S_MyField (
    MyFieldID       INTEGER PRIMARY KEY AUTOINCREMENT,
    MyFieldName     TEXT COLLATE NOCASE CHECK (length(MyFieldName) <= 20),
    MyFieldDefault  TEXT COLLATE NOCASE CHECK (length(MyFieldDefault) <= 100),
    MyFieldShow     TEXT COLLATE NOCASE CHECK (length(MyFieldShow) <= 100),
    IsShow          INTEGER NOT NULL DEFAULT 0 CHECK (IsShow IN (0,1)),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255)
);

-- rules that file a customer in a directory by the total amount paid
CREATE TABLE S_AUTOCLASSSETUP (
    AUTOCLASSID     INTEGER PRIMARY KEY AUTOINCREMENT,
    CLASSID         INTEGER,
    SALEMONEY_LOW   REAL
);

-- contact records: recNo 'notice' marks a special reminder, 'remark' a memo
CREATE TABLE S_CustomHistory (
    CHistoryID      INTEGER PRIMARY KEY AUTOINCREMENT,
    customId        INTEGER,
    recNo           TEXT COLLATE NOCASE CHECK (length(recNo) <= 20),
    recTime         TEXT,
    recSubject      TEXT COLLATE NOCASE CHECK (length(recSubject) <= 255),
    recContent      TEXT COLLATE NOCASE,
    howDo           TEXT COLLATE NOCASE CHECK (length(howDo) <= 255),
    whoDo           TEXT COLLATE NOCASE CHECK (length(whoDo) <= 255),
    isDone          INTEGER NOT NULL DEFAULT 0 CHECK (isDone IN (0,1)),
    nextTime        TEXT,
    NextContent     TEXT COLLATE NOCASE CHECK (length(NextContent) <= 255)
);

-- sales of older versions kept with the customers (the upgrade steps read
-- Remark and DisCountMoney)
CREATE TABLE S_CustomSale (
    CustomSaleID    INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomId        INTEGER,
    SaleDate        TEXT,
    SaleMoney       REAL,
    DisCountMoney   INTEGER,
    Remark          TEXT COLLATE NOCASE
);


-- ---------------------------------------------------------------------------
-- Planner
-- ---------------------------------------------------------------------------

-- planner resources: the store works on the one named 'Admin'
CREATE TABLE Resources (
    ResourceID      INTEGER NOT NULL PRIMARY KEY,
    Description     TEXT COLLATE NOCASE CHECK (length(Description) <= 255),
    Notes           TEXT COLLATE NOCASE,
    ImageIndex      INTEGER,
    ResourceActive  INTEGER NOT NULL DEFAULT 0 CHECK (ResourceActive IN (0,1)),
    UserField0      TEXT COLLATE NOCASE CHECK (length(UserField0) <= 100),
    UserField1      TEXT COLLATE NOCASE CHECK (length(UserField1) <= 100),
    UserField2      TEXT COLLATE NOCASE CHECK (length(UserField2) <= 100),
    UserField3      TEXT COLLATE NOCASE CHECK (length(UserField3) <= 100),
    UserField4      TEXT COLLATE NOCASE CHECK (length(UserField4) <= 100),
    UserField5      TEXT COLLATE NOCASE CHECK (length(UserField5) <= 100),
    UserField6      TEXT COLLATE NOCASE CHECK (length(UserField6) <= 100),
    UserField7      TEXT COLLATE NOCASE CHECK (length(UserField7) <= 100),
    UserField8      TEXT COLLATE NOCASE CHECK (length(UserField8) <= 100),
    UserField9      TEXT COLLATE NOCASE CHECK (length(UserField9) <= 100)
);

-- the planner's id counters, the last resource and event ids handed out
-- (the schedule window seeds the one row when the table is empty)
CREATE TABLE RecordIDS (
    ResourceID      INTEGER,
    EventID         INTEGER,
    TaskID          INTEGER,
    ContactID       INTEGER
);

-- planner events, reminders among them (UserField0 the kind, UserField1 the
-- key, UserField4 the lunar date of a lunar yearly reminder)
CREATE TABLE Events (
    RecordID        INTEGER NOT NULL PRIMARY KEY,
    StartTime       TEXT,
    EndTime         TEXT,
    ResourceID      INTEGER,
    Description     TEXT COLLATE NOCASE CHECK (length(Description) <= 255),
    Notes           TEXT COLLATE NOCASE,
    Category        INTEGER,
    AllDayEvent     INTEGER NOT NULL DEFAULT 0 CHECK (AllDayEvent IN (0,1)),
    DingPath        TEXT COLLATE NOCASE CHECK (length(DingPath) <= 255),
    AlarmSet        INTEGER NOT NULL DEFAULT 0 CHECK (AlarmSet IN (0,1)),
    AlarmAdvance    INTEGER,
    AlarmAdvanceType INTEGER,
    SnoozeTime      TEXT,
    RepeatCode      INTEGER,
    RepeatRangeEnd  TEXT,
    CustomInterval  INTEGER,
    UserField0      TEXT COLLATE NOCASE CHECK (length(UserField0) <= 100),
    UserField1      TEXT COLLATE NOCASE CHECK (length(UserField1) <= 100),
    UserField2      TEXT COLLATE NOCASE CHECK (length(UserField2) <= 100),
    UserField3      TEXT COLLATE NOCASE CHECK (length(UserField3) <= 100),
    UserField4      TEXT COLLATE NOCASE CHECK (length(UserField4) <= 100),
    UserField5      TEXT COLLATE NOCASE CHECK (length(UserField5) <= 100),
    UserField6      TEXT COLLATE NOCASE CHECK (length(UserField6) <= 100),
    UserField7      TEXT COLLATE NOCASE CHECK (length(UserField7) <= 100),
    UserField8      TEXT COLLATE NOCASE CHECK (length(UserField8) <= 100),
    UserField9      TEXT COLLATE NOCASE CHECK (length(UserField9) <= 100)
);


-- ---------------------------------------------------------------------------
-- Phone link and SMS
-- ---------------------------------------------------------------------------

-- the outbox: messages waiting for a sender. A long text goes out in parts,
-- so SmsInfo is a memo. cur_time is stamped by the database on insert.
CREATE TABLE Ready_sms (
    readySmsId      INTEGER PRIMARY KEY AUTOINCREMENT,
    SmsInfo         TEXT COLLATE NOCASE,
    MobileNo        TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    NodeName        TEXT COLLATE NOCASE CHECK (length(NodeName) <= 255),
    CustomName      TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType      TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    priorType       INTEGER DEFAULT 1,
    cur_time        TEXT DEFAULT (datetime('now', 'localtime')),
    whoSend         TEXT COLLATE NOCASE CHECK (length(whoSend) <= 255)
);

-- the log of handled outbox messages: isOk '是' sent, '否' failed.
-- curTime is stamped by the database on insert.
CREATE TABLE S_SmsLog (
    SmsLogID        INTEGER PRIMARY KEY AUTOINCREMENT,
    isOk            TEXT COLLATE NOCASE CHECK (length(isOk) <= 255),
    OperateTime     INTEGER,
    SmsInfo         TEXT COLLATE NOCASE CHECK (length(SmsInfo) <= 255),
    MobileNo        TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    nodeName        TEXT COLLATE NOCASE CHECK (length(nodeName) <= 255),
    CustomName      TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType      TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    mobileSend      TEXT COLLATE NOCASE CHECK (length(mobileSend) <= 255),
    curTime         TEXT DEFAULT (datetime('now', 'localtime'))
);

-- the recipients of one group send (StrDef1 nickname, StrDef2 points)
CREATE TABLE Temp_Ready_sms (
    TempReadySmsID  INTEGER PRIMARY KEY AUTOINCREMENT,
    SmsInfo         TEXT COLLATE NOCASE,
    MobileNo        TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    NodeName        TEXT COLLATE NOCASE CHECK (length(NodeName) <= 255),
    CustomName      TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType      TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    CustomPosition  TEXT COLLATE NOCASE CHECK (length(CustomPosition) <= 255),
    CustomSex       TEXT COLLATE NOCASE CHECK (length(CustomSex) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 255),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 255),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 255)
);

-- received messages downloaded from the phone (isRead 1 once clicked)
CREATE TABLE Receive_sms (
    sms_id          INTEGER PRIMARY KEY AUTOINCREMENT,
    MobileNo        TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    sms_time        TEXT,
    sms_content     TEXT COLLATE NOCASE CHECK (length(sms_content) <= 255),
    MobileType      TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    nodeName        TEXT COLLATE NOCASE CHECK (length(nodeName) <= 255),
    CustomName      TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    CustomCompany   TEXT COLLATE NOCASE CHECK (length(CustomCompany) <= 255),
    isRead          INTEGER DEFAULT 0
);

-- categories of the SMS template library
CREATE TABLE S_SmsClass (
    ClassId         INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassName       TEXT COLLATE NOCASE CHECK (length(ClassName) <= 255)
);

-- ready-made SMS texts (ClassId 0: no category)
CREATE TABLE S_Sms (
    SmsId           INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassId         INTEGER DEFAULT 0,
    SmsContent      TEXT COLLATE NOCASE
);

-- phone-book entries of the mobile device, a name and a number each
CREATE TABLE S_MobilePB (
    MobilePBID      INTEGER PRIMARY KEY AUTOINCREMENT,
    PBIndex         INTEGER,
    PBName          TEXT COLLATE NOCASE CHECK (length(PBName) <= 50),
    MobileNo        TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 50)
);


-- ---------------------------------------------------------------------------
-- Telephony
-- ---------------------------------------------------------------------------

-- the call log, one row per call: CustomId -1 when the number is no
-- customer's, userDefField2 the call kind, userDefField10 the call start
CREATE TABLE S_TelRecord (
    TelRecordID     INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomId        INTEGER,
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255),
    RecordTime      TEXT COLLATE NOCASE CHECK (length(RecordTime) <= 255),
    FileName        TEXT COLLATE NOCASE CHECK (length(FileName) <= 255),
    userDefField6   TEXT COLLATE NOCASE CHECK (length(userDefField6) <= 255),
    userDefField7   TEXT COLLATE NOCASE CHECK (length(userDefField7) <= 255),
    userDefField8   TEXT COLLATE NOCASE CHECK (length(userDefField8) <= 255),
    userDefField9   TEXT COLLATE NOCASE CHECK (length(userDefField9) <= 255),
    userDefField10  TEXT
);


-- ---------------------------------------------------------------------------
-- Goods, purchases, sales, payouts and income of older versions: kept so
-- that upgraded databases keep their data, and customers with sales stay
-- ---------------------------------------------------------------------------

-- goods types
CREATE TABLE S_GoodsType (
    GoodsTypeId     INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeNo          TEXT COLLATE NOCASE CHECK (length(TypeNo) <= 20),
    TypeName        TEXT COLLATE NOCASE CHECK (length(TypeName) <= 20),
    TypeRemark      TEXT COLLATE NOCASE CHECK (length(TypeRemark) <= 255),
    PARENTID        INTEGER
);

-- goods (quantities are real numbers)
CREATE TABLE S_GoodsLib (
    GoodsLibId      INTEGER PRIMARY KEY AUTOINCREMENT,
    GoodsTypeId     INTEGER NOT NULL,
    GoodsNo         TEXT COLLATE NOCASE CHECK (length(GoodsNo) <= 40),
    GoodsName       TEXT COLLATE NOCASE CHECK (length(GoodsName) <= 255),
    GoodsBar        TEXT COLLATE NOCASE CHECK (length(GoodsBar) <= 100),
    GoodsUnit       TEXT COLLATE NOCASE CHECK (length(GoodsUnit) <= 10),
    GoodsPrice      REAL,
    GoodsStock      REAL,
    BuyNowPrice     REAL,
    LastPrice       REAL,
    SaleAmount      REAL,
    BeginUpDate     TEXT,
    GoodsPoint      REAL,
    DaySale         REAL,
    WeekSale        REAL,
    MonthSale       REAL,
    riskyStock      REAL,
    GoodsRemark     TEXT COLLATE NOCASE CHECK (length(GoodsRemark) <= 255),
    GoodsPic        TEXT COLLATE NOCASE CHECK (length(GoodsPic) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    IntDef1         INTEGER,
    IntDef2         INTEGER,
    IntDef3         INTEGER,
    RealDef1        REAL,
    LastSaleDate    TEXT,
    GOODSPY         TEXT COLLATE NOCASE CHECK (length(GOODSPY) <= 100)
);

-- suppliers
CREATE TABLE S_GoodsProvider (
    GProviderID     INTEGER PRIMARY KEY AUTOINCREMENT,
    GProviderNo     TEXT COLLATE NOCASE CHECK (length(GProviderNo) <= 20),
    GProviderName   TEXT COLLATE NOCASE CHECK (length(GProviderName) <= 200),
    GProviderAdd    TEXT COLLATE NOCASE CHECK (length(GProviderAdd) <= 255),
    GWhatSale       TEXT COLLATE NOCASE CHECK (length(GWhatSale) <= 255),
    GProviderLink   TEXT COLLATE NOCASE CHECK (length(GProviderLink) <= 100),
    GTel            TEXT COLLATE NOCASE CHECK (length(GTel) <= 200),
    GMobileNo       TEXT COLLATE NOCASE CHECK (length(GMobileNo) <= 100),
    GFax            TEXT COLLATE NOCASE CHECK (length(GFax) <= 200),
    GEmail          TEXT COLLATE NOCASE CHECK (length(GEmail) <= 255),
    GWeb            TEXT COLLATE NOCASE CHECK (length(GWeb) <= 255),
    GOpenBank       TEXT COLLATE NOCASE CHECK (length(GOpenBank) <= 255),
    GBankID         TEXT COLLATE NOCASE CHECK (length(GBankID) <= 255),
    GRateID         TEXT COLLATE NOCASE CHECK (length(GRateID) <= 255),
    GbankName       TEXT COLLATE NOCASE CHECK (length(GbankName) <= 255),
    GbankCard       TEXT COLLATE NOCASE CHECK (length(GbankCard) <= 255),
    GRemark         TEXT COLLATE NOCASE,
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5         TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100),
    StrDef6         TEXT COLLATE NOCASE CHECK (length(StrDef6) <= 100),
    StrDef7         TEXT COLLATE NOCASE CHECK (length(StrDef7) <= 100),
    StrDef8         TEXT COLLATE NOCASE CHECK (length(StrDef8) <= 100)
);

-- purchase slips (StrDef2 the payment date as text)
CREATE TABLE S_BuyMaster (
    BuyMasterID     INTEGER PRIMARY KEY AUTOINCREMENT,
    BuyNo           TEXT COLLATE NOCASE NOT NULL CHECK (length(BuyNo) <= 20),
    BuyDate         TEXT,
    BuyMoney        REAL,
    GProviderID     INTEGER,
    BuySubject      TEXT COLLATE NOCASE CHECK (length(BuySubject) <= 255),
    BuyRemark       TEXT COLLATE NOCASE CHECK (length(BuyRemark) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5         TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100),
    NOTPAY          REAL,
    PAYMONEY        REAL
);

-- lines of the purchase slips
CREATE TABLE S_BuySlave (
    BuySlaveID      INTEGER PRIMARY KEY AUTOINCREMENT,
    BuyNo           TEXT COLLATE NOCASE NOT NULL CHECK (length(BuyNo) <= 20),
    GoodsLibId      INTEGER NOT NULL,
    BuySlavePrice   REAL,
    BuySlaveAmount  REAL,
    BuySlaveDisCount REAL,
    BuySlaveMoney   REAL,
    BuySlaveRemark  TEXT COLLATE NOCASE CHECK (length(BuySlaveRemark) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5         TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100)
);

-- sales slips: a customer with a slip here is never deleted
CREATE TABLE S_SaleMaster (
    SaleMasterID    INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNo          TEXT COLLATE NOCASE NOT NULL CHECK (length(SaleNo) <= 20),
    SaleDate        TEXT,
    SaleMoney       REAL,
    CustomID        INTEGER,
    HowPay          TEXT COLLATE NOCASE CHECK (length(HowPay) <= 100),
    HowSend         TEXT COLLATE NOCASE CHECK (length(HowSend) <= 100),
    SendDate        TEXT,
    SaleRemark      TEXT COLLATE NOCASE CHECK (length(SaleRemark) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5         TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100),
    invoiceDate     TEXT,
    DecMoney        REAL,
    DecCounter      INTEGER,
    IsDecOK         INTEGER,
    IncPoint        REAL,
    mrefDef1        REAL,
    mrefDef2        REAL,
    mrefDef3        REAL,
    mintDef1        INTEGER,
    mintDef2        INTEGER,
    mintDef3        INTEGER,
    RECIEVEMONEY    REAL,
    NOTRECIEVEMONEY REAL,
    RECIEVEFLAG     INTEGER,
    CONTRACTNO      TEXT COLLATE NOCASE CHECK (length(CONTRACTNO) <= 255),
    SELFDEF1        TEXT COLLATE NOCASE CHECK (length(SELFDEF1) <= 255)
);

-- lines of the sales slips (srefDef1 the cost price)
CREATE TABLE S_SaleSlave (
    SaleSlaveID     INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNo          TEXT COLLATE NOCASE NOT NULL CHECK (length(SaleNo) <= 20),
    GoodsLibId      INTEGER NOT NULL,
    SaleSlavePrice  REAL,
    SaleSlaveAmount REAL,
    SaleSlaveDisCount REAL,
    SaleSlaveMoney  REAL,
    SaleSlavePoint  REAL,
    SaleSlaveRemark TEXT COLLATE NOCASE CHECK (length(SaleSlaveRemark) <= 255),
    StrDef1         TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2         TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3         TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4         TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5         TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100),
    srefDef1        REAL,
    srefDef2        REAL,
    srefDef3        REAL,
    sintDef1        INTEGER,
    sintDef2        INTEGER,
    sintDef3        INTEGER
);

-- note categories
CREATE TABLE S_NotesType (
    NotesTypeId     INTEGER PRIMARY KEY AUTOINCREMENT,
    NotesTypeName   TEXT COLLATE NOCASE CHECK (length(NotesTypeName) <= 100)
);

-- notes
CREATE TABLE S_NotesDes (
    NotesDesId      INTEGER PRIMARY KEY AUTOINCREMENT,
    NotesTypeId     INTEGER,
    NotesDate       TEXT,
    NotesSubject    TEXT COLLATE NOCASE CHECK (length(NotesSubject) <= 255),
    NotesDes        TEXT COLLATE NOCASE
);

-- payout kinds
CREATE TABLE S_PayoutType (
    PayoutTypeId    INTEGER PRIMARY KEY AUTOINCREMENT,
    PayoutNo        TEXT COLLATE NOCASE CHECK (length(PayoutNo) <= 10),
    PayoutName      TEXT COLLATE NOCASE CHECK (length(PayoutName) <= 100),
    PayoutMoney     REAL,
    PayoutTypeMemo  TEXT COLLATE NOCASE CHECK (length(PayoutTypeMemo) <= 255),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

-- payouts (SaleNo ties a fee to a sales slip)
CREATE TABLE S_PayoutList (
    PayoutListID    INTEGER PRIMARY KEY AUTOINCREMENT,
    PayoutDate      TEXT,
    PayoutName      TEXT COLLATE NOCASE CHECK (length(PayoutName) <= 100),
    PayoutMoney     REAL,
    PayoutListMemo  TEXT COLLATE NOCASE CHECK (length(PayoutListMemo) <= 255),
    SaleNo          TEXT COLLATE NOCASE CHECK (length(SaleNo) <= 20),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

-- income
CREATE TABLE S_IncomeList (
    IncomeListId    INTEGER PRIMARY KEY AUTOINCREMENT,
    IncomeDate      TEXT,
    IncomeName      TEXT COLLATE NOCASE CHECK (length(IncomeName) <= 100),
    IncomeMoney     REAL,
    IncomeListMemo  TEXT COLLATE NOCASE CHECK (length(IncomeListMemo) <= 255),
    userDefField1   TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2   TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3   TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4   TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5   TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

-- months of the monthly reports
CREATE TABLE S_TempMonth (
    TempMonthId     TEXT COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(TempMonthId) <= 10)
);

-- changes of a member's money, points, counter and card
CREATE TABLE S_MoneyLog (
    MoneyLogId      INTEGER PRIMARY KEY AUTOINCREMENT,
    LogFlag         INTEGER,
    LogTime         TEXT,
    OldMoney        REAL,
    OldPoint        REAL,
    OldCounter      INTEGER,
    NewMoney        REAL,
    NewPoint        REAL,
    NewCounter      INTEGER,
    IntDef1         INTEGER,
    IntDef2         INTEGER,
    IntDef3         INTEGER,
    RealDef1        REAL,
    RealDef2        REAL,
    RealDef3        REAL,
    CustomID        INTEGER,
    OldEndDate      TEXT,
    newEndDate      TEXT,
    OldCardType     INTEGER,
    newCardType     INTEGER
);

-- payments received against sales slips
CREATE TABLE S_RECIEVELIST (
    RECIEVELISTID   INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNo          TEXT COLLATE NOCASE CHECK (length(SaleNo) <= 20),
    RECIEVEDATE     TEXT,
    RECIEVEMONEY    REAL,
    RECIEVEMEMO     TEXT COLLATE NOCASE CHECK (length(RECIEVEMEMO) <= 255),
    RECIEVEDEF1     TEXT COLLATE NOCASE CHECK (length(RECIEVEDEF1) <= 255)
);

-- charges and deductions of a member's account
CREATE TABLE S_MONEYLOG2 (
    MONEYLOGID      INTEGER PRIMARY KEY AUTOINCREMENT,
    LOGTIME         TEXT,
    LOGFLAG         INTEGER,
    CUSTOMID        INTEGER,
    SALENO          TEXT COLLATE NOCASE CHECK (length(SALENO) <= 20),
    USERNAME        TEXT COLLATE NOCASE CHECK (length(USERNAME) <= 40),
    REMARK          TEXT COLLATE NOCASE CHECK (length(REMARK) <= 255),
    CHARGETYPE      TEXT COLLATE NOCASE CHECK (length(CHARGETYPE) <= 255),
    CHARGEMONEY     REAL,
    SALEMONEY       REAL,
    CHARGEBONUS     REAL
);

-- payments made against purchase slips
CREATE TABLE S_BUYPAYLIST (
    BUYPAYLISTID    INTEGER PRIMARY KEY AUTOINCREMENT,
    BUYNO           TEXT COLLATE NOCASE CHECK (length(BUYNO) <= 20),
    BUYPAYDATE      TEXT,
    BUYPAYMONEY     REAL,
    BUYPAYMEMO      TEXT COLLATE NOCASE CHECK (length(BUYPAYMEMO) <= 255),
    BUYPAYDEF1      TEXT COLLATE NOCASE CHECK (length(BUYPAYDEF1) <= 255)
);

-- how a big pack of goods splits into smaller units
CREATE TABLE S_GOODSSPLITSETUP (
    GOODSSPLITSETUPID INTEGER PRIMARY KEY AUTOINCREMENT,
    BIGGOODSID      INTEGER,
    SMALLGOODSID    INTEGER,
    SPLITNUM        REAL
);


-- ---------------------------------------------------------------------------
-- Indexes on the columns that lookups, filters and counters use
-- ---------------------------------------------------------------------------

-- customer lists by directory, incoming-call and SMS lookups by number,
-- dashboard by registration date, not-contacted, expired-service, follow-up
-- and birthday lists
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_nodeId ON S_CustomInfo (nodeId);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_mobileNo ON S_CustomInfo (mobileNo);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_ContactTel ON S_CustomInfo (ContactTel);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomName ON S_CustomInfo (CustomName);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomCompany ON S_CustomInfo (CustomCompany);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_curDate ON S_CustomInfo (curDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_AlarmDate ON S_CustomInfo (AlarmDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_endDate ON S_CustomInfo (endDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_LastTraceDate ON S_CustomInfo (LastTraceDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_LastSmsDate ON S_CustomInfo (LastSmsDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomBirth ON S_CustomInfo (CustomBirth);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CnBirth ON S_CustomInfo (CnBirthMonth, CnBirthDay);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_customType ON S_CustomInfo (customType);

CREATE INDEX IF NOT EXISTS idx_S_ClassType_prentId ON S_ClassType (prentId);
CREATE INDEX IF NOT EXISTS idx_S_AUTOCLASSSETUP_CLASSID ON S_AUTOCLASSSETUP (CLASSID);

-- contact records of a customer, period counts, reminder rows
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_customId ON S_CustomHistory (customId, recTime);
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_recTime ON S_CustomHistory (recTime);
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_recNo ON S_CustomHistory (recNo);
-- the follow-ups due on a day, the reminder-date view of the contact-history search
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_nextTime ON S_CustomHistory (nextTime);

CREATE INDEX IF NOT EXISTS idx_S_CustomSale_CustomId ON S_CustomSale (CustomId);

-- reminder due times and replacement by kind and key
CREATE INDEX IF NOT EXISTS idx_Events_StartTime ON Events (StartTime);
CREATE INDEX IF NOT EXISTS idx_Events_UserField1 ON Events (UserField1, UserField0);
CREATE INDEX IF NOT EXISTS idx_Events_ResourceID ON Events (ResourceID, RepeatCode);
-- the alarm's look-up of armed events
CREATE INDEX IF NOT EXISTS idx_Events_AlarmSet ON Events (AlarmSet, ResourceID);

-- outbox duplicates and exclusions, sent-log periods and numbers
CREATE INDEX IF NOT EXISTS idx_Ready_sms_MobileNo ON Ready_sms (MobileNo);
CREATE INDEX IF NOT EXISTS idx_Ready_sms_MobileType ON Ready_sms (MobileType);
CREATE INDEX IF NOT EXISTS idx_S_SmsLog_curTime ON S_SmsLog (curTime);
CREATE INDEX IF NOT EXISTS idx_S_SmsLog_MobileNo ON S_SmsLog (MobileNo, curTime);
CREATE INDEX IF NOT EXISTS idx_Temp_Ready_sms_MobileNo ON Temp_Ready_sms (MobileNo);
CREATE INDEX IF NOT EXISTS idx_Receive_sms_sms_time ON Receive_sms (sms_time);
CREATE INDEX IF NOT EXISTS idx_Receive_sms_MobileNo ON Receive_sms (MobileNo, sms_time);
CREATE INDEX IF NOT EXISTS idx_S_Sms_ClassId ON S_Sms (ClassId);
CREATE INDEX IF NOT EXISTS idx_S_SmsClass_ClassName ON S_SmsClass (ClassName);
CREATE INDEX IF NOT EXISTS idx_S_MobilePB_MobileNo ON S_MobilePB (MobileNo);

-- calls of a customer, today's counts, calls of an unknown number, and the
-- duplicate test of the phone's call-log download
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_CustomId ON S_TelRecord (CustomId, userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField10 ON S_TelRecord (userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField1 ON S_TelRecord (userDefField1, userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField5 ON S_TelRecord (userDefField5);

-- sales of a customer (a customer with sales is kept), slips by number
CREATE INDEX IF NOT EXISTS idx_S_SaleMaster_CustomID ON S_SaleMaster (CustomID);
CREATE INDEX IF NOT EXISTS idx_S_SaleMaster_SaleNo ON S_SaleMaster (SaleNo);
CREATE INDEX IF NOT EXISTS idx_S_SaleSlave_SaleNo ON S_SaleSlave (SaleNo);
CREATE INDEX IF NOT EXISTS idx_S_BuyMaster_BuyNo ON S_BuyMaster (BuyNo);
CREATE INDEX IF NOT EXISTS idx_S_BuySlave_BuyNo ON S_BuySlave (BuyNo);
CREATE INDEX IF NOT EXISTS idx_S_GoodsLib_GoodsTypeId ON S_GoodsLib (GoodsTypeId);

-- the incoming-call look-up: a caller's number anywhere inside a customer's
-- mobile or telephone text (a substring, which a plain index cannot serve).
-- A trigram search index over the two columns, its rows the customers' rows,
-- kept in step by the triggers below.
CREATE VIRTUAL TABLE IF NOT EXISTS S_CustomInfo_Numbers USING fts5 (
    mobileNo, ContactTel,
    content = 'S_CustomInfo', content_rowid = 'CustomId', tokenize = 'trigram'
);
CREATE TRIGGER IF NOT EXISTS S_CustomInfo_Numbers_insert AFTER INSERT ON S_CustomInfo BEGIN
    INSERT INTO S_CustomInfo_Numbers (rowid, mobileNo, ContactTel) VALUES (new.CustomId, new.mobileNo, new.ContactTel);
END;
CREATE TRIGGER IF NOT EXISTS S_CustomInfo_Numbers_delete AFTER DELETE ON S_CustomInfo BEGIN
    INSERT INTO S_CustomInfo_Numbers (S_CustomInfo_Numbers, rowid, mobileNo, ContactTel)
    VALUES ('delete', old.CustomId, old.mobileNo, old.ContactTel);
END;
CREATE TRIGGER IF NOT EXISTS S_CustomInfo_Numbers_update AFTER UPDATE OF CustomId, mobileNo, ContactTel ON S_CustomInfo BEGIN
    INSERT INTO S_CustomInfo_Numbers (S_CustomInfo_Numbers, rowid, mobileNo, ContactTel)
    VALUES ('delete', old.CustomId, old.mobileNo, old.ContactTel);
    INSERT INTO S_CustomInfo_Numbers (rowid, mobileNo, ContactTel) VALUES (new.CustomId, new.mobileNo, new.ContactTel);
END;


-- ---------------------------------------------------------------------------
-- Rows of a new database
-- ---------------------------------------------------------------------------

-- schema 4.1 with the quantity, rights and call-record steps done
INSERT INTO s_DBInfo (DBVersion, UserDefField2, UserDefField3, UserDefField5)
VALUES ('4.1', 'yes', 'yes', 'yes');

-- the first user: no password, every right granted
INSERT INTO S_User (user_name, user_Pass) VALUES ('管理员', NULL);

-- the company row, its name shown as the main window's title until edited
INSERT INTO S_CompanyName (CompanyName, CompanyRemark, CompanyAddress, CompanyTel, CompanyFax, StrDef1, StrDef2, StrDef3)
VALUES ('我的公司', '', '', '', '', '', '', '');

-- initial device settings: serial phone, dedicated caller-id modem at the
-- 1200 baud that modem needs, no recording copy folder, no paired phone
INSERT INTO S_ComSetup (Comport, ComRate, IsAutoRecieve, IsBeepError, TelPort, TelRate, IsShowTel,
                        userDefField1, userDefField2, userDefField3, userDefField4, userDefField5,
                        PortType3, PortType4, Comport2, faceNum, COMMEMO)
VALUES ('COM1', 115200, 0, 0, 'COM2', '1200', 0,
        '60', '常规', '否', '否', '',
        '专用猫', '', '', 0, NULL);

-- the planner's one resource
INSERT INTO Resources (ResourceID, Description) VALUES (1, 'Admin');

-- captions of the user-defined fields, all shown
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField1', '自定义字段1', '自定义字段1', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField2', '自定义字段2', '自定义字段2', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField3', '自定义字段3', '自定义字段3', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField4', '自定义字段4', '自定义字段4', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField5', '自定义字段5', '自定义字段5', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField6', '自定义字段6', '自定义字段6', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField7', '自定义字段7', '自定义字段7', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField8', '自定义字段8', '自定义字段8', 1);
INSERT INTO S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES ('MyField9', '自定义字段9', '自定义字段9', 1);
