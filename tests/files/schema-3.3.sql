-- DezerAVE.mdb at schema version 3.3, with a few rows.
-- Written by make_schema_fixtures.py from src/data/schema.sql; do not edit by hand.

CREATE TABLE s_DBInfo (
    DBVersion TEXT COLLATE NOCASE CHECK (length(DBVersion) <= 255),
    UserDefField2 TEXT COLLATE NOCASE CHECK (length(UserDefField2) <= 255),
    UserDefField3 TEXT COLLATE NOCASE CHECK (length(UserDefField3) <= 255),
    UserDefField5 TEXT COLLATE NOCASE CHECK (length(UserDefField5) <= 255)
);

CREATE TABLE S_User (
    user_id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_name TEXT COLLATE NOCASE CHECK (length(user_name) <= 20),
    user_Pass TEXT COLLATE NOCASE CHECK (length(user_Pass) <= 255),
    L1 INTEGER NOT NULL DEFAULT 0 CHECK (L1 IN (0,1)),
    L2 INTEGER NOT NULL DEFAULT 0 CHECK (L2 IN (0,1)),
    L3 INTEGER NOT NULL DEFAULT 0 CHECK (L3 IN (0,1)),
    L4 INTEGER NOT NULL DEFAULT 0 CHECK (L4 IN (0,1)),
    L5 INTEGER NOT NULL DEFAULT 0 CHECK (L5 IN (0,1)),
    L6 INTEGER NOT NULL DEFAULT 0 CHECK (L6 IN (0,1)),
    L7 INTEGER NOT NULL DEFAULT 0 CHECK (L7 IN (0,1)),
    L8 INTEGER NOT NULL DEFAULT 0 CHECK (L8 IN (0,1)),
    L9 INTEGER NOT NULL DEFAULT 0 CHECK (L9 IN (0,1)),
    L10 INTEGER NOT NULL DEFAULT 0 CHECK (L10 IN (0,1)),
    L11 INTEGER NOT NULL DEFAULT 0 CHECK (L11 IN (0,1)),
    L12 INTEGER NOT NULL DEFAULT 0 CHECK (L12 IN (0,1)),
    L13 INTEGER NOT NULL DEFAULT 0 CHECK (L13 IN (0,1)),
    L14 INTEGER NOT NULL DEFAULT 0 CHECK (L14 IN (0,1)),
    L15 INTEGER NOT NULL DEFAULT 0 CHECK (L15 IN (0,1)),
    L16 INTEGER NOT NULL DEFAULT 0 CHECK (L16 IN (0,1)),
    L17 INTEGER NOT NULL DEFAULT 0 CHECK (L17 IN (0,1)),
    L18 INTEGER NOT NULL DEFAULT 0 CHECK (L18 IN (0,1)),
    L19 INTEGER NOT NULL DEFAULT 0 CHECK (L19 IN (0,1)),
    L20 INTEGER NOT NULL DEFAULT 0 CHECK (L20 IN (0,1)),
    L21 INTEGER NOT NULL DEFAULT 0 CHECK (L21 IN (0,1)),
    L22 INTEGER NOT NULL DEFAULT 0 CHECK (L22 IN (0,1)),
    L23 INTEGER NOT NULL DEFAULT 0 CHECK (L23 IN (0,1)),
    L24 INTEGER NOT NULL DEFAULT 0 CHECK (L24 IN (0,1)),
    L25 INTEGER NOT NULL DEFAULT 0 CHECK (L25 IN (0,1)),
    L26 INTEGER NOT NULL DEFAULT 0 CHECK (L26 IN (0,1)),
    L27 INTEGER NOT NULL DEFAULT 0 CHECK (L27 IN (0,1)),
    L28 INTEGER NOT NULL DEFAULT 0 CHECK (L28 IN (0,1)),
    L29 INTEGER NOT NULL DEFAULT 0 CHECK (L29 IN (0,1)),
    L30 INTEGER NOT NULL DEFAULT 0 CHECK (L30 IN (0,1))
);

CREATE TABLE S_CompanyName (
    CompanyName TEXT COLLATE NOCASE CHECK (length(CompanyName) <= 255),
    CompanyRemark TEXT COLLATE NOCASE CHECK (length(CompanyRemark) <= 255),
    CompanyAddress TEXT COLLATE NOCASE CHECK (length(CompanyAddress) <= 255),
    CompanyTel TEXT COLLATE NOCASE CHECK (length(CompanyTel) <= 255),
    CompanyFax TEXT COLLATE NOCASE CHECK (length(CompanyFax) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 255),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 255),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 255)
);

CREATE TABLE S_ComSetup (
    Comport TEXT COLLATE NOCASE CHECK (length(Comport) <= 255),
    ComRate INTEGER,
    IsAutoRecieve INTEGER NOT NULL DEFAULT 0 CHECK (IsAutoRecieve IN (0,1)),
    IsBeepError INTEGER NOT NULL DEFAULT 0 CHECK (IsBeepError IN (0,1)),
    TelPort TEXT COLLATE NOCASE CHECK (length(TelPort) <= 255),
    TelRate TEXT COLLATE NOCASE CHECK (length(TelRate) <= 255),
    IsShowTel INTEGER NOT NULL DEFAULT 0 CHECK (IsShowTel IN (0,1)),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255),
    PortType3 TEXT COLLATE NOCASE CHECK (length(PortType3) <= 255),
    PortType4 TEXT COLLATE NOCASE CHECK (length(PortType4) <= 255),
    Comport2 TEXT COLLATE NOCASE CHECK (length(Comport2) <= 255),
    faceNum INTEGER,
    COMMEMO TEXT COLLATE NOCASE CHECK (length(COMMEMO) <= 255)
);

CREATE TABLE S_ClassType (
    ClassId INTEGER PRIMARY KEY AUTOINCREMENT,
    nodeName TEXT COLLATE NOCASE CHECK (length(nodeName) <= 50),
    prentId INTEGER
);

CREATE TABLE S_CustomType (
    TypeId INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomType TEXT COLLATE NOCASE CHECK (length(CustomType) <= 16),
    remark TEXT COLLATE NOCASE CHECK (length(remark) <= 255),
    fee REAL
);

CREATE TABLE S_CustomInfo (
    CustomId INTEGER PRIMARY KEY AUTOINCREMENT,
    nodeId INTEGER,
    CustomName TEXT COLLATE NOCASE CHECK (length(CustomName) <= 40),
    CustomSex TEXT COLLATE NOCASE CHECK (length(CustomSex) <= 6),
    mobileNo TEXT COLLATE NOCASE CHECK (length(mobileNo) <= 200),
    MobileType TEXT COLLATE NOCASE CHECK (length(MobileType) <= 10),
    CustomCompany TEXT COLLATE NOCASE CHECK (length(CustomCompany) <= 250),
    CustomPosition TEXT COLLATE NOCASE CHECK (length(CustomPosition) <= 250),
    CustomPart TEXT COLLATE NOCASE CHECK (length(CustomPart) <= 20),
    CompanyAddress TEXT COLLATE NOCASE CHECK (length(CompanyAddress) <= 250),
    ContactTel TEXT COLLATE NOCASE CHECK (length(ContactTel) <= 100),
    ContactEmail TEXT COLLATE NOCASE CHECK (length(ContactEmail) <= 100),
    CustomBirth TEXT,
    CustomProvince TEXT COLLATE NOCASE CHECK (length(CustomProvince) <= 50),
    CustomCity TEXT COLLATE NOCASE CHECK (length(CustomCity) <= 40),
    CustomMemo TEXT COLLATE NOCASE,
    contactFax TEXT COLLATE NOCASE CHECK (length(contactFax) <= 100),
    customweb TEXT COLLATE NOCASE CHECK (length(customweb) <= 100),
    customType TEXT COLLATE NOCASE CHECK (length(customType) <= 16),
    beginDate TEXT,
    endDate TEXT,
    curDate TEXT,
    fee REAL,
    CustomNo TEXT COLLATE NOCASE CHECK (length(CustomNo) <= 20),
    AlarmDate TEXT,
    AlarmContent TEXT COLLATE NOCASE CHECK (length(AlarmContent) <= 50),
    PersonId TEXT COLLATE NOCASE CHECK (length(PersonId) <= 30),
    BirthAlarm INTEGER NOT NULL DEFAULT 0 CHECK (BirthAlarm IN (0,1)),
    CustomWork TEXT COLLATE NOCASE CHECK (length(CustomWork) <= 20),
    CustomAge TEXT COLLATE NOCASE CHECK (length(CustomAge) <= 5),
    postCode TEXT COLLATE NOCASE CHECK (length(postCode) <= 10),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 50),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 50),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 50),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 50),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 50),
    totalPoint REAL,
    NowPoint REAL,
    realDef1 REAL,
    realDef2 REAL,
    intDef INTEGER,
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 255),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 255),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 255),
    MyField1 TEXT COLLATE NOCASE CHECK (length(MyField1) <= 255),
    MyField2 TEXT COLLATE NOCASE CHECK (length(MyField2) <= 255),
    MyField3 TEXT COLLATE NOCASE CHECK (length(MyField3) <= 255),
    MyField4 TEXT COLLATE NOCASE CHECK (length(MyField4) <= 255),
    MyField5 TEXT COLLATE NOCASE CHECK (length(MyField5) <= 255),
    MyField6 TEXT COLLATE NOCASE CHECK (length(MyField6) <= 255),
    MyField7 TEXT COLLATE NOCASE CHECK (length(MyField7) <= 255),
    MyField8 TEXT COLLATE NOCASE CHECK (length(MyField8) <= 255),
    MyField9 TEXT COLLATE NOCASE CHECK (length(MyField9) <= 255),
    MyField10 TEXT COLLATE NOCASE CHECK (length(MyField10) <= 255),
    MyField11 TEXT COLLATE NOCASE CHECK (length(MyField11) <= 255),
    MyField12 TEXT COLLATE NOCASE CHECK (length(MyField12) <= 255)
);

CREATE TABLE S_MyField (
    MyFieldID INTEGER PRIMARY KEY AUTOINCREMENT,
    MyFieldName TEXT COLLATE NOCASE CHECK (length(MyFieldName) <= 20),
    MyFieldDefault TEXT COLLATE NOCASE CHECK (length(MyFieldDefault) <= 100),
    MyFieldShow TEXT COLLATE NOCASE CHECK (length(MyFieldShow) <= 100),
    IsShow INTEGER NOT NULL DEFAULT 0 CHECK (IsShow IN (0,1)),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255)
);

CREATE TABLE S_CustomHistory (
    CHistoryID INTEGER PRIMARY KEY AUTOINCREMENT,
    customId INTEGER,
    recNo TEXT COLLATE NOCASE CHECK (length(recNo) <= 20),
    recTime TEXT,
    recSubject TEXT COLLATE NOCASE CHECK (length(recSubject) <= 255),
    recContent TEXT COLLATE NOCASE,
    howDo TEXT COLLATE NOCASE CHECK (length(howDo) <= 255),
    whoDo TEXT COLLATE NOCASE CHECK (length(whoDo) <= 255),
    isDone INTEGER NOT NULL DEFAULT 0 CHECK (isDone IN (0,1)),
    nextTime TEXT,
    NextContent TEXT COLLATE NOCASE CHECK (length(NextContent) <= 255)
);

CREATE TABLE S_CustomSale (
    CustomSaleID INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomId INTEGER,
    SaleDate TEXT,
    SaleMoney REAL,
    DisCountMoney INTEGER,
    Remark TEXT COLLATE NOCASE
);

CREATE TABLE Resources (
    ResourceID INTEGER NOT NULL PRIMARY KEY,
    Description TEXT COLLATE NOCASE CHECK (length(Description) <= 255),
    Notes TEXT COLLATE NOCASE,
    ImageIndex INTEGER,
    ResourceActive INTEGER NOT NULL DEFAULT 0 CHECK (ResourceActive IN (0,1)),
    UserField0 TEXT COLLATE NOCASE CHECK (length(UserField0) <= 100),
    UserField1 TEXT COLLATE NOCASE CHECK (length(UserField1) <= 100),
    UserField2 TEXT COLLATE NOCASE CHECK (length(UserField2) <= 100),
    UserField3 TEXT COLLATE NOCASE CHECK (length(UserField3) <= 100),
    UserField4 TEXT COLLATE NOCASE CHECK (length(UserField4) <= 100),
    UserField5 TEXT COLLATE NOCASE CHECK (length(UserField5) <= 100),
    UserField6 TEXT COLLATE NOCASE CHECK (length(UserField6) <= 100),
    UserField7 TEXT COLLATE NOCASE CHECK (length(UserField7) <= 100),
    UserField8 TEXT COLLATE NOCASE CHECK (length(UserField8) <= 100),
    UserField9 TEXT COLLATE NOCASE CHECK (length(UserField9) <= 100)
);

CREATE TABLE RecordIDS (
    ResourceID INTEGER,
    EventID INTEGER,
    TaskID INTEGER,
    ContactID INTEGER
);

CREATE TABLE Events (
    RecordID INTEGER NOT NULL PRIMARY KEY,
    StartTime TEXT,
    EndTime TEXT,
    ResourceID INTEGER,
    Description TEXT COLLATE NOCASE CHECK (length(Description) <= 255),
    Notes TEXT COLLATE NOCASE,
    Category INTEGER,
    AllDayEvent INTEGER NOT NULL DEFAULT 0 CHECK (AllDayEvent IN (0,1)),
    DingPath TEXT COLLATE NOCASE CHECK (length(DingPath) <= 255),
    AlarmSet INTEGER NOT NULL DEFAULT 0 CHECK (AlarmSet IN (0,1)),
    AlarmAdvance INTEGER,
    AlarmAdvanceType INTEGER,
    SnoozeTime TEXT,
    RepeatCode INTEGER,
    RepeatRangeEnd TEXT,
    CustomInterval INTEGER,
    UserField0 TEXT COLLATE NOCASE CHECK (length(UserField0) <= 100),
    UserField1 TEXT COLLATE NOCASE CHECK (length(UserField1) <= 100),
    UserField2 TEXT COLLATE NOCASE CHECK (length(UserField2) <= 100),
    UserField3 TEXT COLLATE NOCASE CHECK (length(UserField3) <= 100),
    UserField4 TEXT COLLATE NOCASE CHECK (length(UserField4) <= 100),
    UserField5 TEXT COLLATE NOCASE CHECK (length(UserField5) <= 100),
    UserField6 TEXT COLLATE NOCASE CHECK (length(UserField6) <= 100),
    UserField7 TEXT COLLATE NOCASE CHECK (length(UserField7) <= 100),
    UserField8 TEXT COLLATE NOCASE CHECK (length(UserField8) <= 100),
    UserField9 TEXT COLLATE NOCASE CHECK (length(UserField9) <= 100)
);

CREATE TABLE Ready_sms (
    readySmsId INTEGER PRIMARY KEY AUTOINCREMENT,
    SmsInfo TEXT COLLATE NOCASE,
    MobileNo TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    NodeName TEXT COLLATE NOCASE CHECK (length(NodeName) <= 255),
    CustomName TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    priorType INTEGER DEFAULT 1,
    cur_time TEXT DEFAULT (datetime('now', 'localtime')),
    whoSend TEXT COLLATE NOCASE CHECK (length(whoSend) <= 255)
);

CREATE TABLE S_SmsLog (
    SmsLogID INTEGER PRIMARY KEY AUTOINCREMENT,
    isOk TEXT COLLATE NOCASE CHECK (length(isOk) <= 255),
    OperateTime INTEGER,
    SmsInfo TEXT COLLATE NOCASE CHECK (length(SmsInfo) <= 255),
    MobileNo TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    nodeName TEXT COLLATE NOCASE CHECK (length(nodeName) <= 255),
    CustomName TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    mobileSend TEXT COLLATE NOCASE CHECK (length(mobileSend) <= 255),
    curTime TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE Temp_Ready_sms (
    TempReadySmsID INTEGER PRIMARY KEY AUTOINCREMENT,
    SmsInfo TEXT COLLATE NOCASE,
    MobileNo TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    NodeName TEXT COLLATE NOCASE CHECK (length(NodeName) <= 255),
    CustomName TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    MobileType TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    CustomPosition TEXT COLLATE NOCASE CHECK (length(CustomPosition) <= 255),
    CustomSex TEXT COLLATE NOCASE CHECK (length(CustomSex) <= 255)
);

CREATE TABLE Receive_sms (
    sms_id INTEGER PRIMARY KEY AUTOINCREMENT,
    MobileNo TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 255),
    sms_time TEXT,
    sms_content TEXT COLLATE NOCASE CHECK (length(sms_content) <= 255),
    MobileType TEXT COLLATE NOCASE CHECK (length(MobileType) <= 255),
    nodeName TEXT COLLATE NOCASE CHECK (length(nodeName) <= 255),
    CustomName TEXT COLLATE NOCASE CHECK (length(CustomName) <= 255),
    CustomCompany TEXT COLLATE NOCASE CHECK (length(CustomCompany) <= 255),
    isRead INTEGER DEFAULT 0
);

CREATE TABLE S_SmsClass (
    ClassId INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassName TEXT COLLATE NOCASE CHECK (length(ClassName) <= 255)
);

CREATE TABLE S_Sms (
    SmsId INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassId INTEGER DEFAULT 0,
    SmsContent TEXT COLLATE NOCASE
);

CREATE TABLE S_MobilePB (
    MobilePBID INTEGER PRIMARY KEY AUTOINCREMENT,
    PBIndex INTEGER,
    PBName TEXT COLLATE NOCASE CHECK (length(PBName) <= 50),
    MobileNo TEXT COLLATE NOCASE CHECK (length(MobileNo) <= 50)
);

CREATE TABLE S_TelRecord (
    TelRecordID INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomId INTEGER,
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255),
    RecordTime TEXT COLLATE NOCASE CHECK (length(RecordTime) <= 255),
    FileName TEXT COLLATE NOCASE CHECK (length(FileName) <= 255),
    userDefField6 TEXT COLLATE NOCASE CHECK (length(userDefField6) <= 255),
    userDefField7 TEXT COLLATE NOCASE CHECK (length(userDefField7) <= 255),
    userDefField8 TEXT COLLATE NOCASE CHECK (length(userDefField8) <= 255),
    userDefField9 TEXT COLLATE NOCASE CHECK (length(userDefField9) <= 255),
    userDefField10 TEXT
);

CREATE TABLE S_GoodsType (
    GoodsTypeId INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeNo TEXT COLLATE NOCASE CHECK (length(TypeNo) <= 20),
    TypeName TEXT COLLATE NOCASE CHECK (length(TypeName) <= 20),
    TypeRemark TEXT COLLATE NOCASE CHECK (length(TypeRemark) <= 255)
);

CREATE TABLE S_GoodsLib (
    GoodsLibId INTEGER PRIMARY KEY AUTOINCREMENT,
    GoodsTypeId INTEGER NOT NULL,
    GoodsNo TEXT COLLATE NOCASE CHECK (length(GoodsNo) <= 40),
    GoodsName TEXT COLLATE NOCASE CHECK (length(GoodsName) <= 255),
    GoodsBar TEXT COLLATE NOCASE CHECK (length(GoodsBar) <= 100),
    GoodsUnit TEXT COLLATE NOCASE CHECK (length(GoodsUnit) <= 10),
    GoodsPrice REAL,
    GoodsStock REAL,
    BuyNowPrice REAL,
    LastPrice REAL,
    SaleAmount REAL,
    BeginUpDate TEXT,
    GoodsPoint REAL,
    DaySale REAL,
    WeekSale REAL,
    MonthSale REAL,
    riskyStock REAL,
    GoodsRemark TEXT COLLATE NOCASE CHECK (length(GoodsRemark) <= 255),
    GoodsPic TEXT COLLATE NOCASE CHECK (length(GoodsPic) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    IntDef1 INTEGER,
    IntDef2 INTEGER,
    IntDef3 INTEGER,
    RealDef1 REAL
);

CREATE TABLE S_GoodsProvider (
    GProviderID INTEGER PRIMARY KEY AUTOINCREMENT,
    GProviderNo TEXT COLLATE NOCASE CHECK (length(GProviderNo) <= 20),
    GProviderName TEXT COLLATE NOCASE CHECK (length(GProviderName) <= 200),
    GProviderAdd TEXT COLLATE NOCASE CHECK (length(GProviderAdd) <= 255),
    GWhatSale TEXT COLLATE NOCASE CHECK (length(GWhatSale) <= 255),
    GProviderLink TEXT COLLATE NOCASE CHECK (length(GProviderLink) <= 100),
    GTel TEXT COLLATE NOCASE CHECK (length(GTel) <= 200),
    GMobileNo TEXT COLLATE NOCASE CHECK (length(GMobileNo) <= 100),
    GFax TEXT COLLATE NOCASE CHECK (length(GFax) <= 200),
    GEmail TEXT COLLATE NOCASE CHECK (length(GEmail) <= 255),
    GWeb TEXT COLLATE NOCASE CHECK (length(GWeb) <= 255),
    GOpenBank TEXT COLLATE NOCASE CHECK (length(GOpenBank) <= 255),
    GBankID TEXT COLLATE NOCASE CHECK (length(GBankID) <= 255),
    GRateID TEXT COLLATE NOCASE CHECK (length(GRateID) <= 255),
    GbankName TEXT COLLATE NOCASE CHECK (length(GbankName) <= 255),
    GbankCard TEXT COLLATE NOCASE CHECK (length(GbankCard) <= 255),
    GRemark TEXT COLLATE NOCASE,
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5 TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100),
    StrDef6 TEXT COLLATE NOCASE CHECK (length(StrDef6) <= 100),
    StrDef7 TEXT COLLATE NOCASE CHECK (length(StrDef7) <= 100),
    StrDef8 TEXT COLLATE NOCASE CHECK (length(StrDef8) <= 100)
);

CREATE TABLE S_BuyMaster (
    BuyMasterID INTEGER PRIMARY KEY AUTOINCREMENT,
    BuyNo TEXT COLLATE NOCASE NOT NULL CHECK (length(BuyNo) <= 20),
    BuyDate TEXT,
    BuyMoney REAL,
    GProviderID INTEGER,
    BuySubject TEXT COLLATE NOCASE CHECK (length(BuySubject) <= 255),
    BuyRemark TEXT COLLATE NOCASE CHECK (length(BuyRemark) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5 TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100)
);

CREATE TABLE S_BuySlave (
    BuySlaveID INTEGER PRIMARY KEY AUTOINCREMENT,
    BuyNo TEXT COLLATE NOCASE NOT NULL CHECK (length(BuyNo) <= 20),
    GoodsLibId INTEGER NOT NULL,
    BuySlavePrice REAL,
    BuySlaveAmount REAL,
    BuySlaveDisCount REAL,
    BuySlaveMoney REAL,
    BuySlaveRemark TEXT COLLATE NOCASE CHECK (length(BuySlaveRemark) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5 TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100)
);

CREATE TABLE S_SaleMaster (
    SaleMasterID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNo TEXT COLLATE NOCASE NOT NULL CHECK (length(SaleNo) <= 20),
    SaleDate TEXT,
    SaleMoney REAL,
    CustomID INTEGER,
    HowPay TEXT COLLATE NOCASE CHECK (length(HowPay) <= 100),
    HowSend TEXT COLLATE NOCASE CHECK (length(HowSend) <= 100),
    SendDate TEXT,
    SaleRemark TEXT COLLATE NOCASE CHECK (length(SaleRemark) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5 TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100)
);

CREATE TABLE S_SaleSlave (
    SaleSlaveID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleNo TEXT COLLATE NOCASE NOT NULL CHECK (length(SaleNo) <= 20),
    GoodsLibId INTEGER NOT NULL,
    SaleSlavePrice REAL,
    SaleSlaveAmount REAL,
    SaleSlaveDisCount REAL,
    SaleSlaveMoney REAL,
    SaleSlavePoint REAL,
    SaleSlaveRemark TEXT COLLATE NOCASE CHECK (length(SaleSlaveRemark) <= 255),
    StrDef1 TEXT COLLATE NOCASE CHECK (length(StrDef1) <= 100),
    StrDef2 TEXT COLLATE NOCASE CHECK (length(StrDef2) <= 100),
    StrDef3 TEXT COLLATE NOCASE CHECK (length(StrDef3) <= 100),
    StrDef4 TEXT COLLATE NOCASE CHECK (length(StrDef4) <= 100),
    StrDef5 TEXT COLLATE NOCASE CHECK (length(StrDef5) <= 100)
);

CREATE TABLE S_NotesType (
    NotesTypeId INTEGER PRIMARY KEY AUTOINCREMENT,
    NotesTypeName TEXT COLLATE NOCASE CHECK (length(NotesTypeName) <= 100)
);

CREATE TABLE S_NotesDes (
    NotesDesId INTEGER PRIMARY KEY AUTOINCREMENT,
    NotesTypeId INTEGER,
    NotesDate TEXT,
    NotesSubject TEXT COLLATE NOCASE CHECK (length(NotesSubject) <= 255),
    NotesDes TEXT COLLATE NOCASE
);

CREATE TABLE S_PayoutType (
    PayoutTypeId INTEGER PRIMARY KEY AUTOINCREMENT,
    PayoutNo TEXT COLLATE NOCASE CHECK (length(PayoutNo) <= 10),
    PayoutName TEXT COLLATE NOCASE CHECK (length(PayoutName) <= 100),
    PayoutMoney REAL,
    PayoutTypeMemo TEXT COLLATE NOCASE CHECK (length(PayoutTypeMemo) <= 255),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

CREATE TABLE S_PayoutList (
    PayoutListID INTEGER PRIMARY KEY AUTOINCREMENT,
    PayoutDate TEXT,
    PayoutName TEXT COLLATE NOCASE CHECK (length(PayoutName) <= 100),
    PayoutMoney REAL,
    PayoutListMemo TEXT COLLATE NOCASE CHECK (length(PayoutListMemo) <= 255),
    SaleNo TEXT COLLATE NOCASE CHECK (length(SaleNo) <= 20),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

CREATE TABLE S_IncomeList (
    IncomeListId INTEGER PRIMARY KEY AUTOINCREMENT,
    IncomeDate TEXT,
    IncomeName TEXT COLLATE NOCASE CHECK (length(IncomeName) <= 100),
    IncomeMoney REAL,
    IncomeListMemo TEXT COLLATE NOCASE CHECK (length(IncomeListMemo) <= 255),
    userDefField1 TEXT COLLATE NOCASE CHECK (length(userDefField1) <= 255),
    userDefField2 TEXT COLLATE NOCASE CHECK (length(userDefField2) <= 255),
    userDefField3 TEXT COLLATE NOCASE CHECK (length(userDefField3) <= 255),
    userDefField4 TEXT COLLATE NOCASE CHECK (length(userDefField4) <= 255),
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 255)
);

CREATE TABLE S_TempMonth (
    TempMonthId TEXT COLLATE NOCASE NOT NULL PRIMARY KEY CHECK (length(TempMonthId) <= 10)
);

CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_nodeId ON S_CustomInfo (nodeId);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_mobileNo ON S_CustomInfo (mobileNo);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_ContactTel ON S_CustomInfo (ContactTel);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomName ON S_CustomInfo (CustomName);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomCompany ON S_CustomInfo (CustomCompany);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_curDate ON S_CustomInfo (curDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_AlarmDate ON S_CustomInfo (AlarmDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_endDate ON S_CustomInfo (endDate);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_CustomBirth ON S_CustomInfo (CustomBirth);
CREATE INDEX IF NOT EXISTS idx_S_CustomInfo_customType ON S_CustomInfo (customType);
CREATE INDEX IF NOT EXISTS idx_S_ClassType_prentId ON S_ClassType (prentId);
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_customId ON S_CustomHistory (customId, recTime);
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_recTime ON S_CustomHistory (recTime);
CREATE INDEX IF NOT EXISTS idx_S_CustomHistory_recNo ON S_CustomHistory (recNo);
CREATE INDEX IF NOT EXISTS idx_S_CustomSale_CustomId ON S_CustomSale (CustomId);
CREATE INDEX IF NOT EXISTS idx_Events_StartTime ON Events (StartTime);
CREATE INDEX IF NOT EXISTS idx_Events_UserField1 ON Events (UserField1, UserField0);
CREATE INDEX IF NOT EXISTS idx_Events_ResourceID ON Events (ResourceID, RepeatCode);
CREATE INDEX IF NOT EXISTS idx_Events_AlarmSet ON Events (AlarmSet, ResourceID);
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
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_CustomId ON S_TelRecord (CustomId, userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField10 ON S_TelRecord (userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField1 ON S_TelRecord (userDefField1, userDefField10);
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField5 ON S_TelRecord (userDefField5);
CREATE INDEX IF NOT EXISTS idx_S_SaleMaster_CustomID ON S_SaleMaster (CustomID);
CREATE INDEX IF NOT EXISTS idx_S_SaleMaster_SaleNo ON S_SaleMaster (SaleNo);
CREATE INDEX IF NOT EXISTS idx_S_SaleSlave_SaleNo ON S_SaleSlave (SaleNo);
CREATE INDEX IF NOT EXISTS idx_S_BuyMaster_BuyNo ON S_BuyMaster (BuyNo);
CREATE INDEX IF NOT EXISTS idx_S_BuySlave_BuyNo ON S_BuySlave (BuyNo);
CREATE INDEX IF NOT EXISTS idx_S_GoodsLib_GoodsTypeId ON S_GoodsLib (GoodsTypeId);

INSERT INTO s_DBInfo (DBVersion, UserDefField2, UserDefField3, UserDefField5) VALUES ('3.3', 'yes', 'yes', 'yes');
INSERT INTO S_User (user_id, user_name, user_Pass) VALUES (1, '管理员', NULL);
INSERT INTO S_User (user_id, user_name, user_Pass, L1, L12) VALUES (3, '张三', 'abc', 1, 1);
INSERT INTO S_CompanyName (CompanyName, CompanyRemark, CompanyTel) VALUES ('墨橙测试公司', '老版本', '010-1234567');
INSERT INTO S_ComSetup (Comport, ComRate, IsAutoRecieve, IsBeepError, TelPort, TelRate, IsShowTel, userDefField1, userDefField2, userDefField3, userDefField4, userDefField5, PortType3, PortType4, Comport2, faceNum, COMMEMO) VALUES ('COM3', 9600, 1, 0, 'COM2', '1200', 1, '45', '常规', '否', '否', '', '专用猫', '', '', 2, NULL);
INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '华北', NULL);
INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (2, '北京', 1);
INSERT INTO S_CustomType (TypeId, CustomType, remark, fee) VALUES (1, '重要客户', '', 12.5);
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomSex, mobileNo, CustomCompany, ContactTel, CustomBirth, CustomMemo, curDate, AlarmContent, BirthAlarm, totalPoint, MyField1) VALUES (1, 2, '李四', '男', '13800138000', '北京某公司', '010-87654321', '1980-05-06 00:00:00', '老客户，每月联系一次', '2009-01-02 10:00:00', '回访', 1, 10.5, '自定义');
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo, CustomMemo, curDate, BirthAlarm) VALUES (2, 1, 'Wang Wu', '13900139000', '', '2009-01-03 00:00:00', 0);
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomMemo, BirthAlarm) VALUES (5, NULL, '赵六', NULL, 0);
INSERT INTO S_CustomSale (CustomSaleID, CustomId, SaleDate, SaleMoney, DisCountMoney, Remark) VALUES (1, 1, '2009-01-05 00:00:00', 100.0, 5, '首次购买');
INSERT INTO S_CustomSale (CustomSaleID, CustomId, SaleDate, SaleMoney, DisCountMoney, Remark) VALUES (2, 2, '2009-01-06 00:00:00', 35.5, NULL, NULL);
INSERT INTO S_CustomHistory (CHistoryID, customId, recNo, recTime, recSubject, recContent, isDone) VALUES (1, 1, '', '2009-01-05 14:00:00', '电话回访', '客户满意', 1);
INSERT INTO S_TelRecord (TelRecordID, CustomId, userDefField1, userDefField2, RecordTime, FileName, userDefField10) VALUES (1, 1, '13800138000', '1', '65', '', '2009-01-05 14:00:00');
INSERT INTO Ready_sms (readySmsId, SmsInfo, MobileNo, CustomName, priorType, cur_time) VALUES (1, '新年快乐', '13800138000', '李四', 1, '2009-01-05 08:00:00');
INSERT INTO S_SmsLog (SmsLogID, isOk, SmsInfo, MobileNo, curTime) VALUES (1, '是', '您好', '13900139000', '2009-01-04 08:00:00');
INSERT INTO Temp_Ready_sms (TempReadySmsID, SmsInfo, MobileNo) VALUES (1, '通知', '13800138000');
INSERT INTO Receive_sms (sms_id, MobileNo, sms_time, sms_content, isRead) VALUES (1, '13800138000', '2009-01-05 09:00:00', '收到', 0);
INSERT INTO S_SmsClass (ClassId, ClassName) VALUES (1, '节日');
INSERT INTO S_Sms (SmsId, ClassId, SmsContent) VALUES (1, 1, '春节快乐');
INSERT INTO S_MobilePB (MobilePBID, PBIndex, PBName, MobileNo) VALUES (1, 1, '李四', '13800138000');
INSERT INTO S_GoodsType (GoodsTypeId, TypeNo, TypeName) VALUES (1, '01', '水果');
INSERT INTO S_GoodsLib (GoodsLibId, GoodsTypeId, GoodsNo, GoodsName, GoodsPrice, GoodsStock, BuyNowPrice, LastPrice, SaleAmount) VALUES (1, 1, 'G1', '苹果', 5.0, 12.5, 3.0, 3.5, 4);
INSERT INTO S_GoodsProvider (GProviderID, GProviderName, GRemark) VALUES (1, '果园', '长期供货');
INSERT INTO S_BuyMaster (BuyMasterID, BuyNo, BuyDate, BuyMoney, GProviderID) VALUES (1, 'B1', '2009-01-01 00:00:00', 30.0, 1);
INSERT INTO S_BuySlave (BuySlaveID, BuyNo, GoodsLibId, BuySlavePrice, BuySlaveAmount, BuySlaveMoney) VALUES (1, 'B1', 1, 3.0, 10, 30.0);
INSERT INTO S_SaleMaster (SaleMasterID, SaleNo, SaleDate, SaleMoney, CustomID) VALUES (1, 'S1', '2009-01-05 00:00:00', 20.0, 1);
INSERT INTO S_SaleSlave (SaleSlaveID, SaleNo, GoodsLibId, SaleSlavePrice, SaleSlaveAmount, SaleSlaveMoney) VALUES (1, 'S1', 1, 5.0, 4, 20.0);
INSERT INTO S_NotesType (NotesTypeId, NotesTypeName) VALUES (1, '日常');
INSERT INTO S_NotesDes (NotesDesId, NotesTypeId, NotesDate, NotesSubject, NotesDes) VALUES (1, 1, '2009-01-07 00:00:00', '盘点', '库存正常');
INSERT INTO Resources (ResourceID, Description, ResourceActive) VALUES (1, 'Admin', 0);
INSERT INTO RecordIDS (ResourceID, EventID, TaskID, ContactID) VALUES (1, 2, 0, 0);
INSERT INTO Events (RecordID, StartTime, EndTime, ResourceID, Description, Notes, AllDayEvent, AlarmSet, AlarmAdvance, AlarmAdvanceType, RepeatCode, UserField0, UserField1) VALUES (2, '2009-02-01 09:00:00', '2009-02-01 09:30:00', 1, '回访李四', '带上报价单', 0, 1, 15, 0, 0, '1', '1');
INSERT INTO S_PayoutType (PayoutTypeId, PayoutNo, PayoutName, PayoutMoney) VALUES (1, 'P1', '运费', 0.0);
INSERT INTO S_PayoutList (PayoutListID, PayoutDate, PayoutName, PayoutMoney, SaleNo) VALUES (1, '2009-01-05 00:00:00', '运费', 2.0, 'S1');
INSERT INTO S_IncomeList (IncomeListId, IncomeDate, IncomeName, IncomeMoney) VALUES (1, '2009-01-05 00:00:00', '返利', 1.0);
INSERT INTO S_TempMonth (TempMonthId) VALUES ('2009-01');
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (1, 'MyField1', '自定义字段1', '自定义字段1', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (2, 'MyField2', '自定义字段2', '自定义字段2', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (3, 'MyField3', '自定义字段3', '自定义字段3', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (4, 'MyField4', '自定义字段4', '自定义字段4', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (5, 'MyField5', '自定义字段5', '自定义字段5', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (6, 'MyField6', '自定义字段6', '自定义字段6', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (7, 'MyField7', '自定义字段7', '自定义字段7', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (8, 'MyField8', '自定义字段8', '自定义字段8', 1);
INSERT INTO S_MyField (MyFieldID, MyFieldName, MyFieldDefault, MyFieldShow, IsShow) VALUES (9, 'MyField9', '自定义字段9', '自定义字段9', 1);
