/*
 * The fixed table of importable fields becomes a list of ImportField values, which the other
 * functions then change or search. Call fields first, then applyCaptions, then mapByTitles: the
 * mapping compares sheet titles with the captions as they are at that moment. After that, used
 * picks the mapped fields and byColumn finds one by its column. Nothing is kept between calls; the
 * caller owns the list.
 */
#include "customers/ImportMapping.h"

#include "data/ColumnWidth.h"

namespace {
struct Row {
    const char* caption;
    const char* column;
    ImportField::Kind kind;
    int length;   // -1: the width of the column
};
using K = ImportField::Kind;
// The order here is the order of the import, and index is counted from it, so a row put in the
// middle renumbers those behind it. Captions are read as UTF-8 and columns as Latin-1, so column
// names must stay plain ASCII.
const Row kRows[] = {
    {"公司名称", "CustomCompany", K::Text, -1}, {"姓名", "CustomName", K::Text, -1},
    {"性别", "CustomSex", K::Text, 6},          {"所在部门", "CustomPart", K::Text, 20},
    {"职务", "CustomPosition", K::Text, -1},    {"手机号码", "mobileNo", K::Text, -1},
    {"号码类型", "MobileType", K::Text, 10},    {"联系电话", "ContactTel", K::Text, 100},
    {"公司传真", "contactFax", K::Text, 100},   {"公司地址", "CompanyAddress", K::Text, -1},
    {"邮政编码", "postCode", K::Text, 10},      {"省份", "CustomProvince", K::Text, 50},
    {"城市", "CustomCity", K::Text, 40},        {"E-mail", "ContactEmail", K::Text, 100},
    {"网址", "customweb", K::Text, 100},        {"客户类型", "customType", K::Text, 16},
    {"登记日期", "curDate", K::Date, 0},        {"入会开始日期", "beginDate", K::Date, 0},
    {"入会结束日期", "endDate", K::Date, 0},    {"费用", "fee", K::Number, 0},
    {"客户编号", "CustomNo", K::Text, -1},      {"客户生日", "CustomBirth", K::Date, 0},
    {"身份证号码", "PersonId", K::Text, 30},    {"归属业务员", "CustomWork", K::Text, 20},
    {"年龄", "CustomAge", K::Text, 5},          {"备注", "CustomMemo", K::Text, 4000},
    {"OICQ", "userDefField1", K::Text, 50},     {"MSN", "userDefField2", K::Text, 50},
    {"电话区号", "userDefField3", K::Text, 50}, {"自定义字段1", "MyField1", K::Text, 255},
    {"自定义字段2", "MyField2", K::Text, 255},  {"自定义字段3", "MyField3", K::Text, 255},
    {"自定义字段4", "MyField4", K::Text, 255},  {"自定义字段5", "MyField5", K::Text, 255},
    {"自定义字段6", "MyField6", K::Text, 255},  {"自定义字段7", "MyField7", K::Text, 255},
    {"自定义字段8", "MyField8", K::Text, 255},  {"自定义字段9", "MyField9", K::Text, 255},
    {"家庭地址", "StrDef1", K::Text, 255},      {"当前积分", "NowPoint", K::Number, 0},
    {"历史总积分", "totalPoint", K::Number, 0}, {"淘宝旺旺", "StrDef3", K::Text, 255},
    {"区县", "CUSTOMREGION", K::Text, 200},     {"客户关注", "MyField11", K::Text, 255},
    {"昵称", "MyField10", K::Text, 255},
};
} // namespace

QString ImportField::kindText() const
{
    switch (kind) {
    case Kind::Date:
        return QStringLiteral("日期");
    case Kind::Number:
        return QStringLiteral("数字");
    case Kind::Text:
        break;
    }
    return QStringLiteral("字符");
}

QVector<ImportField> ImportMapping::fields(const QSqlDatabase& db)
{
    QVector<ImportField> out;
    int index = 0;
    for (const Row& r : kRows) {
        ImportField f;
        f.index = ++index;
        f.caption = QString::fromUtf8(r.caption);
        f.column = QString::fromLatin1(r.column);
        f.kind = r.kind;
        // Zero is a real length here, the one dates and numbers carry, so only a negative one
        // sends the question to the database. CustomSex keeps its 6, while CustomName gets the
        // declared width of its column.
        f.length = r.length >= 0 ? r.length : ColumnWidth::of(db, QStringLiteral("S_CustomInfo"), f.column);
        f.title = ImportField::noTitle();
        out << f;
    }
    return out;
}

// Captions are replaced in place and fields without a matching row keep the table's caption. When
// two rows name the same column, the later one wins.
void ImportMapping::applyCaptions(QVector<ImportField>* fields, const QVector<MyFieldRecord>& captions)
{
    for (const MyFieldRecord& c : captions)
        for (ImportField& f : *fields)
            if (f.column.compare(c.fieldName, Qt::CaseInsensitive) == 0)
                f.caption = c.caption;
}

// Titles must match exactly, letter case included, unlike the column comparisons of applyCaptions
// and byColumn. An earlier mapping is discarded even when no title fits now.
void ImportMapping::mapByTitles(QVector<ImportField>* fields, const QStringList& titles)
{
    for (ImportField& f : *fields) {
        f.title = ImportField::noTitle();
        // The sheet's order decides, not caption before column: with the titles "CustomName", "姓名"
        // the field takes "CustomName". A title is not used up by a match, so two fields with the
        // same caption both receive it.
        for (const QString& t : titles)
            if (t == f.caption || t == f.column) {
                f.title = t;
                break;
            }
    }
}

// Copies in the original order; each copy keeps its index from the full list, so indexes here can
// have gaps.
QVector<ImportField> ImportMapping::used(const QVector<ImportField>& fields)
{
    QVector<ImportField> out;
    for (const ImportField& f : fields)
        if (f.used())
            out << f;
    return out;
}

// The pointer leads into the caller's list and is good only while that list lives unchanged. Don't
// pass a temporary list and keep the result.
const ImportField* ImportMapping::byColumn(const QVector<ImportField>& fields, const QString& column)
{
    for (const ImportField& f : fields)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
