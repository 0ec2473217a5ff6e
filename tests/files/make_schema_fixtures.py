#!/usr/bin/env python3
"""Writes schema-3.0.sql .. schema-4.0.sql: databases of the older schema versions, each with a few rows.

Each version is the 4.1 schema of src/data/schema.sql less what the upgrade steps from that version on
add. Versions 3.0 and 3.1 predate the three flag steps: no rights columns, no call-record columns
userDefField6..10, S_CustomSale.DisCountMoney still text; at 3.0 CustomMemo and S_CustomSale.Remark
are still 100 characters wide. Run it after a change to schema.sql:
    python3 tests/files/make_schema_fixtures.py
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = os.path.join(HERE, '..', '..', 'src', 'data', 'schema.sql')

VERSIONS = ['3.0', '3.1', '3.2', '3.3', '3.4', '3.5', '3.6', '3.7', '3.8', '3.9', '4.0']


def numbered(stem, first, last):
    return ['%s%d' % (stem, n) for n in range(first, last + 1)]


# What the step that leaves each version adds: tables, and columns by table.
ADDED = {
    '3.0': {'tables': [], 'columns': {}},   # widens two memo columns only
    '3.1': {
        'tables': ['S_GoodsLib', 'S_GoodsType', 'S_GoodsProvider', 'S_BuyMaster', 'S_BuySlave',
                   'S_SaleMaster', 'S_SaleSlave', 'S_NotesType', 'S_NotesDes'],
        'columns': {
            'S_CustomInfo': ['totalPoint', 'NowPoint', 'realDef1', 'realDef2', 'intDef'] + numbered('StrDef', 1, 3),
            'S_CompanyName': ['CompanyAddress', 'CompanyTel', 'CompanyFax'] + numbered('StrDef', 1, 3),
        },
    },
    '3.2': {
        'tables': ['S_PayoutType', 'S_PayoutList', 'S_IncomeList', 'S_TempMonth', 'Resources', 'RecordIDS',
                   'Events', 'S_MyField'],
        'columns': {'S_CustomInfo': numbered('MyField', 1, 12)},
    },
    '3.3': {
        'tables': [],
        'columns': {'S_CustomInfo': ['RemainCount', 'SupplyMoney', 'RemainMoney', 'CnBirthYear', 'CnBirthMonth',
                                     'CnBirthDay', 'MyInt1', 'MyInt2', 'MyInt3']},
    },
    '3.4': {'tables': [], 'columns': {'Temp_Ready_sms': numbered('StrDef', 1, 3)}},
    '3.5': {
        'tables': ['S_MoneyLog'],
        'columns': {
            'S_SaleMaster': ['invoiceDate', 'DecMoney', 'DecCounter', 'IsDecOK', 'IncPoint']
                            + numbered('mrefDef', 1, 3) + numbered('mintDef', 1, 3),
            'S_SaleSlave': numbered('srefDef', 1, 3) + numbered('sintDef', 1, 3),
            'S_CustomInfo': ['LastEmailDate', 'LastSmsDate', 'LastTraceDate', 'LastSaleDate']
                            + numbered('LastDefDate', 1, 3),
        },
    },
    '3.6': {'tables': [], 'columns': {'S_CustomInfo': ['cardPass', 'County'] + numbered('MyDbField', 1, 5)}},
    '3.7': {'tables': [], 'columns': {'S_GoodsLib': ['LastSaleDate']}},
    '3.8': {
        'tables': ['S_RECIEVELIST'],
        'columns': {
            'S_CustomInfo': ['CUSTOMNATION', 'CUSTOMREGION'],
            'S_GoodsLib': ['GOODSPY'],
            'S_SaleMaster': ['RECIEVEMONEY', 'NOTRECIEVEMONEY', 'RECIEVEFLAG', 'CONTRACTNO', 'SELFDEF1'],
        },
    },
    '3.9': {
        'tables': ['S_MONEYLOG2', 'S_BUYPAYLIST'],
        'columns': {'S_GoodsType': ['PARENTID'], 'S_User': ['GETMAXREC'], 'S_BuyMaster': ['NOTPAY', 'PAYMONEY']},
    },
    '4.0': {'tables': ['S_AUTOCLASSSETUP', 'S_GOODSSPLITSETUP'], 'columns': {}},
}

# The flag steps, run after the step 3.1 to 3.2.
FLAG_COLUMNS = {'S_User': numbered('L', 1, 30), 'S_TelRecord': numbered('userDefField', 6, 10)}


def parse_tables(text):
    """The CREATE TABLE statements of the script: name -> list of (column, definition)."""
    tables = {}
    order = []
    for m in re.finditer(r'CREATE TABLE (\w+) \((.*?)\n\);', text, re.S):
        columns = []
        for line in m.group(2).split('\n'):
            line = line.strip()
            if not line or line.startswith('--'):
                continue
            line = line.rstrip(',')
            name, definition = line.split(None, 1)
            columns.append((name, re.sub(r'\s+', ' ', definition)))
        tables[m.group(1)] = columns
        order.append(m.group(1))
    return tables, order


def parse_indexes(text):
    return re.findall(r'^(CREATE INDEX IF NOT EXISTS \w+ ON (\w+) \(([^)]*)\);)$', text, re.M)


def schema_at(version, tables, order):
    later = VERSIONS[VERSIONS.index(version):]
    dropped_tables = set()
    dropped_columns = {}
    for v in later:
        dropped_tables.update(ADDED[v]['tables'])
        for table, cols in ADDED[v]['columns'].items():
            dropped_columns.setdefault(table, set()).update(c.lower() for c in cols)
    if version in ('3.0', '3.1'):
        for table, cols in FLAG_COLUMNS.items():
            dropped_columns.setdefault(table, set()).update(c.lower() for c in cols)
    result = []
    for name in order:
        if name in dropped_tables:
            continue
        cols = []
        for col, definition in tables[name]:
            if col.lower() in dropped_columns.get(name, set()):
                continue
            if version in ('3.0', '3.1') and name == 'S_CustomSale' and col == 'DisCountMoney':
                definition = 'TEXT COLLATE NOCASE CHECK (length(DisCountMoney) <= 50)'
            if version == '3.0' and (name, col) in (('S_CustomInfo', 'CustomMemo'), ('S_CustomSale', 'Remark')):
                definition = 'TEXT COLLATE NOCASE CHECK (length(%s) <= 100)' % col
            cols.append((col, definition))
        result.append((name, cols))
    return result


def sql_value(v):
    if v is None:
        return 'NULL'
    if isinstance(v, (int, float)):
        return repr(v)
    return "'" + v.replace("'", "''") + "'"


def rows_at(version):
    """A few rows of every table that holds data in everyday use."""
    v = float(version)
    flags = 'yes' if v >= 3.2 else None
    rows = [
        ('s_DBInfo', {'DBVersion': version, 'UserDefField2': flags, 'UserDefField3': flags, 'UserDefField5': flags}),
        ('S_User', {'user_id': 1, 'user_name': '管理员', 'user_Pass': None}),
        ('S_User', {'user_id': 3, 'user_name': '张三', 'user_Pass': 'abc', 'L1': 1, 'L12': 1}),
        ('S_CompanyName', {'CompanyName': '墨橙测试公司', 'CompanyRemark': '老版本', 'CompanyTel': '010-1234567'}),
        ('S_ComSetup', {'Comport': 'COM3', 'ComRate': 9600, 'IsAutoRecieve': 1, 'IsBeepError': 0, 'TelPort': 'COM2',
                        'TelRate': '1200', 'IsShowTel': 1, 'userDefField1': '45', 'userDefField2': '常规',
                        'userDefField3': '否', 'userDefField4': '否', 'userDefField5': '', 'PortType3': '专用猫',
                        'PortType4': '', 'Comport2': '', 'faceNum': 2, 'COMMEMO': None}),
        ('S_ClassType', {'ClassId': 1, 'nodeName': '华北', 'prentId': None}),
        ('S_ClassType', {'ClassId': 2, 'nodeName': '北京', 'prentId': 1}),
        ('S_CustomType', {'TypeId': 1, 'CustomType': '重要客户', 'remark': '', 'fee': 12.5}),
        ('S_CustomInfo', {'CustomId': 1, 'nodeId': 2, 'CustomName': '李四', 'CustomSex': '男', 'mobileNo': '13800138000',
                          'CustomCompany': '北京某公司', 'ContactTel': '010-87654321', 'CustomBirth': '1980-05-06 00:00:00',
                          'CustomMemo': '老客户，每月联系一次', 'curDate': '2009-01-02 10:00:00', 'AlarmContent': '回访',
                          'BirthAlarm': 1, 'totalPoint': 10.5, 'MyField1': '自定义', 'RemainCount': 3,
                          'LastTraceDate': '2009-02-01 09:30:00', 'County': '海淀', 'CUSTOMNATION': '汉'}),
        ('S_CustomInfo', {'CustomId': 2, 'nodeId': 1, 'CustomName': 'Wang Wu', 'mobileNo': '13900139000',
                          'CustomMemo': '', 'curDate': '2009-01-03 00:00:00', 'BirthAlarm': 0}),
        # the last customer was deleted once: its id is never handed out again
        ('S_CustomInfo', {'CustomId': 5, 'nodeId': None, 'CustomName': '赵六', 'CustomMemo': None, 'BirthAlarm': 0}),
        ('S_CustomSale', {'CustomSaleID': 1, 'CustomId': 1, 'SaleDate': '2009-01-05 00:00:00', 'SaleMoney': 100.0,
                          'DisCountMoney': '5' if v < 3.2 else 5, 'Remark': '首次购买'}),
        ('S_CustomSale', {'CustomSaleID': 2, 'CustomId': 2, 'SaleDate': '2009-01-06 00:00:00', 'SaleMoney': 35.5,
                          'DisCountMoney': None, 'Remark': None}),
        ('S_CustomHistory', {'CHistoryID': 1, 'customId': 1, 'recNo': '', 'recTime': '2009-01-05 14:00:00',
                             'recSubject': '电话回访', 'recContent': '客户满意', 'isDone': 1}),
        ('S_TelRecord', {'TelRecordID': 1, 'CustomId': 1, 'userDefField1': '13800138000', 'userDefField2': '1',
                         'RecordTime': '65', 'FileName': '', 'userDefField10': '2009-01-05 14:00:00'}),
        ('Ready_sms', {'readySmsId': 1, 'SmsInfo': '新年快乐', 'MobileNo': '13800138000', 'CustomName': '李四',
                       'priorType': 1, 'cur_time': '2009-01-05 08:00:00'}),
        ('S_SmsLog', {'SmsLogID': 1, 'isOk': '是', 'SmsInfo': '您好', 'MobileNo': '13900139000',
                      'curTime': '2009-01-04 08:00:00'}),
        ('Temp_Ready_sms', {'TempReadySmsID': 1, 'SmsInfo': '通知', 'MobileNo': '13800138000', 'StrDef1': '小李'}),
        ('Receive_sms', {'sms_id': 1, 'MobileNo': '13800138000', 'sms_time': '2009-01-05 09:00:00',
                         'sms_content': '收到', 'isRead': 0}),
        ('S_SmsClass', {'ClassId': 1, 'ClassName': '节日'}),
        ('S_Sms', {'SmsId': 1, 'ClassId': 1, 'SmsContent': '春节快乐'}),
        ('S_MobilePB', {'MobilePBID': 1, 'PBIndex': 1, 'PBName': '李四', 'MobileNo': '13800138000'}),
    ]
    if v >= 3.2:
        rows += [
            ('S_GoodsType', {'GoodsTypeId': 1, 'TypeNo': '01', 'TypeName': '水果'}),
            ('S_GoodsLib', {'GoodsLibId': 1, 'GoodsTypeId': 1, 'GoodsNo': 'G1', 'GoodsName': '苹果', 'GoodsPrice': 5.0,
                            'GoodsStock': 12.5, 'BuyNowPrice': 3.0, 'LastPrice': 3.5, 'SaleAmount': 4}),
            ('S_GoodsProvider', {'GProviderID': 1, 'GProviderName': '果园', 'GRemark': '长期供货'}),
            ('S_BuyMaster', {'BuyMasterID': 1, 'BuyNo': 'B1', 'BuyDate': '2009-01-01 00:00:00', 'BuyMoney': 30.0,
                             'GProviderID': 1, 'NOTPAY': 30.0, 'PAYMONEY': 0.0}),
            ('S_BuySlave', {'BuySlaveID': 1, 'BuyNo': 'B1', 'GoodsLibId': 1, 'BuySlavePrice': 3.0,
                            'BuySlaveAmount': 10, 'BuySlaveMoney': 30.0}),
            ('S_SaleMaster', {'SaleMasterID': 1, 'SaleNo': 'S1', 'SaleDate': '2009-01-05 00:00:00', 'SaleMoney': 20.0,
                              'CustomID': 1, 'mrefDef1': 8.0, 'mintDef1': -1, 'RECIEVEMONEY': 20.0,
                              'NOTRECIEVEMONEY': 0.0}),
            ('S_SaleSlave', {'SaleSlaveID': 1, 'SaleNo': 'S1', 'GoodsLibId': 1, 'SaleSlavePrice': 5.0,
                             'SaleSlaveAmount': 4, 'SaleSlaveMoney': 20.0, 'srefDef1': 3.0}),
            ('S_NotesType', {'NotesTypeId': 1, 'NotesTypeName': '日常'}),
            ('S_NotesDes', {'NotesDesId': 1, 'NotesTypeId': 1, 'NotesDate': '2009-01-07 00:00:00',
                            'NotesSubject': '盘点', 'NotesDes': '库存正常'}),
        ]
    if v >= 3.3:
        rows += [
            ('Resources', {'ResourceID': 1, 'Description': 'Admin', 'ResourceActive': 0}),
            ('RecordIDS', {'ResourceID': 1, 'EventID': 2, 'TaskID': 0, 'ContactID': 0}),
            ('Events', {'RecordID': 2, 'StartTime': '2009-02-01 09:00:00', 'EndTime': '2009-02-01 09:30:00',
                        'ResourceID': 1, 'Description': '回访李四', 'Notes': '带上报价单', 'AllDayEvent': 0,
                        'AlarmSet': 1, 'AlarmAdvance': 15, 'AlarmAdvanceType': 0, 'RepeatCode': 0,
                        'UserField0': '1', 'UserField1': '1'}),
            ('S_PayoutType', {'PayoutTypeId': 1, 'PayoutNo': 'P1', 'PayoutName': '运费', 'PayoutMoney': 0.0}),
            ('S_PayoutList', {'PayoutListID': 1, 'PayoutDate': '2009-01-05 00:00:00', 'PayoutName': '运费',
                              'PayoutMoney': 2.0, 'SaleNo': 'S1'}),
            ('S_IncomeList', {'IncomeListId': 1, 'IncomeDate': '2009-01-05 00:00:00', 'IncomeName': '返利',
                              'IncomeMoney': 1.0}),
            ('S_TempMonth', {'TempMonthId': '2009-01'}),
        ] + [('S_MyField', {'MyFieldID': n, 'MyFieldName': 'MyField%d' % n, 'MyFieldDefault': '自定义字段%d' % n,
                            'MyFieldShow': '自定义字段%d' % n, 'IsShow': 1}) for n in range(1, 10)]
    if v >= 3.6:
        rows.append(('S_MoneyLog', {'MoneyLogId': 1, 'LogFlag': 1, 'LogTime': '2009-03-01 00:00:00',
                                    'OldMoney': 0.0, 'NewMoney': 50.0, 'CustomID': 1}))
    if v >= 3.9:
        rows.append(('S_RECIEVELIST', {'RECIEVELISTID': 1, 'SaleNo': 'S1', 'RECIEVEDATE': '2009-01-05 00:00:00',
                                       'RECIEVEMONEY': 20.0}))
    if v >= 4.0:
        rows += [
            ('S_MONEYLOG2', {'MONEYLOGID': 1, 'LOGTIME': '2009-03-02 00:00:00', 'LOGFLAG': 1, 'CUSTOMID': 1,
                             'USERNAME': '管理员', 'CHARGEMONEY': 10.0}),
            ('S_BUYPAYLIST', {'BUYPAYLISTID': 1, 'BUYNO': 'B1', 'BUYPAYDATE': '2009-01-02 00:00:00',
                              'BUYPAYMONEY': 30.0}),
        ]
    return rows


def main():
    text = open(SCHEMA, encoding='utf-8').read()
    tables, order = parse_tables(text)
    indexes = parse_indexes(text)
    for version in VERSIONS:
        schema = schema_at(version, tables, order)
        present = {name: {c.lower() for c, _ in cols} for name, cols in schema}
        out = ['-- DezerAVE.mdb at schema version %s, with a few rows.' % version,
               '-- Written by make_schema_fixtures.py from src/data/schema.sql; do not edit by hand.', '']
        for name, cols in schema:
            out.append('CREATE TABLE %s (' % name)
            out.append(',\n'.join('    %s %s' % (c, d) for c, d in cols))
            out.append(');')
            out.append('')
        for statement, table, columns in indexes:
            wanted = [c.strip().lower() for c in columns.split(',')]
            if table in present and all(c in present[table] for c in wanted):
                out.append(statement)
        out.append('')
        for table, row in rows_at(version):
            cols = [c for c in row if c.lower() in present.get(table, set())]
            if table not in present:
                continue
            out.append('INSERT INTO %s (%s) VALUES (%s);' % (
                table, ', '.join(cols), ', '.join(sql_value(row[c]) for c in cols)))
        out.append('')
        with open(os.path.join(HERE, 'schema-%s.sql' % version), 'w', encoding='utf-8') as f:
            f.write('\n'.join(out))


if __name__ == '__main__':
    main()
