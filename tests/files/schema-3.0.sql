-- DezerAVE.mdb at schema version 3.0, with a few rows.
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
    user_Pass TEXT COLLATE NOCASE CHECK (length(user_Pass) <= 255)
);

CREATE TABLE S_CompanyName (
    CompanyName TEXT COLLATE NOCASE CHECK (length(CompanyName) <= 255),
    CompanyRemark TEXT COLLATE NOCASE CHECK (length(CompanyRemark) <= 255)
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
    CustomMemo TEXT COLLATE NOCASE CHECK (length(CustomMemo) <= 100),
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
    userDefField5 TEXT COLLATE NOCASE CHECK (length(userDefField5) <= 50)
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
    DisCountMoney TEXT COLLATE NOCASE CHECK (length(DisCountMoney) <= 50),
    Remark TEXT COLLATE NOCASE CHECK (length(Remark) <= 100)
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
    FileName TEXT COLLATE NOCASE CHECK (length(FileName) <= 255)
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
CREATE INDEX IF NOT EXISTS idx_S_TelRecord_userDefField5 ON S_TelRecord (userDefField5);

INSERT INTO s_DBInfo (DBVersion, UserDefField2, UserDefField3, UserDefField5) VALUES ('3.0', NULL, NULL, NULL);
INSERT INTO S_User (user_id, user_name, user_Pass) VALUES (1, '管理员', NULL);
INSERT INTO S_User (user_id, user_name, user_Pass) VALUES (3, '张三', 'abc');
INSERT INTO S_CompanyName (CompanyName, CompanyRemark) VALUES ('墨橙测试公司', '老版本');
INSERT INTO S_ComSetup (Comport, ComRate, IsAutoRecieve, IsBeepError, TelPort, TelRate, IsShowTel, userDefField1, userDefField2, userDefField3, userDefField4, userDefField5, PortType3, PortType4, Comport2, faceNum, COMMEMO) VALUES ('COM3', 9600, 1, 0, 'COM2', '1200', 1, '45', '常规', '否', '否', '', '专用猫', '', '', 2, NULL);
INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '华北', NULL);
INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (2, '北京', 1);
INSERT INTO S_CustomType (TypeId, CustomType, remark, fee) VALUES (1, '重要客户', '', 12.5);
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomSex, mobileNo, CustomCompany, ContactTel, CustomBirth, CustomMemo, curDate, AlarmContent, BirthAlarm) VALUES (1, 2, '李四', '男', '13800138000', '北京某公司', '010-87654321', '1980-05-06 00:00:00', '老客户，每月联系一次', '2009-01-02 10:00:00', '回访', 1);
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo, CustomMemo, curDate, BirthAlarm) VALUES (2, 1, 'Wang Wu', '13900139000', '', '2009-01-03 00:00:00', 0);
INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, CustomMemo, BirthAlarm) VALUES (5, NULL, '赵六', NULL, 0);
INSERT INTO S_CustomSale (CustomSaleID, CustomId, SaleDate, SaleMoney, DisCountMoney, Remark) VALUES (1, 1, '2009-01-05 00:00:00', 100.0, '5', '首次购买');
INSERT INTO S_CustomSale (CustomSaleID, CustomId, SaleDate, SaleMoney, DisCountMoney, Remark) VALUES (2, 2, '2009-01-06 00:00:00', 35.5, NULL, NULL);
INSERT INTO S_CustomHistory (CHistoryID, customId, recNo, recTime, recSubject, recContent, isDone) VALUES (1, 1, '', '2009-01-05 14:00:00', '电话回访', '客户满意', 1);
INSERT INTO S_TelRecord (TelRecordID, CustomId, userDefField1, userDefField2, RecordTime, FileName) VALUES (1, 1, '13800138000', '1', '65', '');
INSERT INTO Ready_sms (readySmsId, SmsInfo, MobileNo, CustomName, priorType, cur_time) VALUES (1, '新年快乐', '13800138000', '李四', 1, '2009-01-05 08:00:00');
INSERT INTO S_SmsLog (SmsLogID, isOk, SmsInfo, MobileNo, curTime) VALUES (1, '是', '您好', '13900139000', '2009-01-04 08:00:00');
INSERT INTO Temp_Ready_sms (TempReadySmsID, SmsInfo, MobileNo) VALUES (1, '通知', '13800138000');
INSERT INTO Receive_sms (sms_id, MobileNo, sms_time, sms_content, isRead) VALUES (1, '13800138000', '2009-01-05 09:00:00', '收到', 0);
INSERT INTO S_SmsClass (ClassId, ClassName) VALUES (1, '节日');
INSERT INTO S_Sms (SmsId, ClassId, SmsContent) VALUES (1, 1, '春节快乐');
INSERT INTO S_MobilePB (MobilePBID, PBIndex, PBName, MobileNo) VALUES (1, 1, '李四', '13800138000');
