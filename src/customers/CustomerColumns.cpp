/*
 * Holds the one table that describes the customer grid's columns and answers lookups in it. The
 * table is turned into a list of CustomerColumn on first use and then shared unchanged by all
 * callers. The lookups return positions in that list, so the order of the table is what ties a
 * field or title to its grid column.
 */
#include "customers/CustomerColumns.h"

#include <QHash>

namespace {
using Kind = CustomerColumn::Kind;

QVector<CustomerColumn> makeColumns()
{
    // A plain form of CustomerColumn made of literals, so the table needs no QString until
    // makeColumns converts it.
    struct Definition {
        const char* title;
        const char* field;
        Kind kind;
        bool centred;
        bool tip;
    };
    // The position of an entry is its column index, counted from 0: 手机号码 is the fifth entry and so
    // column 4. The row number must stay first to agree with CustomerColumns::rowNumber, and
    // adding or removing an entry requires changing CustomerColumns::count as well.
    static const Definition definitions[] = {
        {"序号", "TEST", Kind::RowNumber, false, false},
        {"最后跟踪日期", "LastTraceDate", Kind::Date, false, false},
        {"所属目录", "NodeName", Kind::Text, false, false},
        {"姓名", "CustomName", Kind::Text, false, true},
        {"手机号码", "mobileNo", Kind::Text, false, true},
        {"号码类型", "MobileType", Kind::Text, false, false},
        {"公司名称", "CustomCompany", Kind::Text, false, false},
        {"公司地址", "CompanyAddress", Kind::Text, false, false},
        {"登记日期", "curDate", Kind::Date, true, false},
        {"省份", "CustomProvince", Kind::Text, false, false},
        {"城市", "CustomCity", Kind::Text, false, false},
        {"区县", "CUSTOMREGION", Kind::Text, false, false},
        {"性别", "CustomSex", Kind::Text, true, false},
        {"年龄", "CustomAge", Kind::Text, false, true},
        {"昵称", "MyField10", Kind::Text, false, false},
        {"所在部门", "CustomPart", Kind::Text, false, false},
        {"职务", "CustomPosition", Kind::Text, false, false},
        {"客户类型", "customType", Kind::Text, false, false},
        {"联系电话", "ContactTel", Kind::Text, false, true},
        {"E-mail", "ContactEmail", Kind::Text, false, true},
        {"备注", "CustomMemo", Kind::Text, false, true},
        {"最近交流日期", "AlarmDate", Kind::Date, true, false},
        {"客户生日", "CustomBirth", Kind::Date, false, false},
        {"身份证号码", "PersonId", Kind::Text, false, false},
        {"OICQ", "userDefField1", Kind::Text, false, false},
        {"MSN", "userDefField2", Kind::Text, false, false},
        {"电话区号", "userDefField3", Kind::Text, false, false},
        {"网址", "customweb", Kind::Text, false, false},
        {"公司传真", "contactFax", Kind::Text, false, false},
        {"自定义字段1", "MyField1", Kind::Text, false, false},
        {"自定义字段2", "MyField2", Kind::Text, false, false},
        {"自定义字段3", "MyField3", Kind::Text, false, false},
        {"自定义字段4", "MyField4", Kind::Text, false, false},
        {"自定义字段5", "MyField5", Kind::Text, false, false},
        {"自定义字段6", "MyField6", Kind::Text, false, false},
        {"自定义字段7", "MyField7", Kind::Text, false, false},
        {"自定义字段8", "MyField8", Kind::Text, false, false},
        {"自定义字段9", "MyField9", Kind::Text, false, false},
        {"家庭地址", "StrDef1", Kind::Text, false, false},
        {"客户关注", "MyField11", Kind::Text, false, false},
        {"最后短信日期", "LastSmsDate", Kind::Date, false, false},
        {"淘宝旺旺", "StrDef3", Kind::Text, false, false},
        {"其它目录", "MyDbField3", Kind::OtherDirectories, false, false},
        {"最近通话", "MyInt2", Kind::Number, false, false},
    };
    QVector<CustomerColumn> columns;
    // Titles hold Chinese text and are read as UTF-8; field names are plain ASCII, for which
    // Latin-1 is enough.
    for (const Definition& s : definitions)
        columns.push_back({QString::fromUtf8(s.title), QString::fromLatin1(s.field), s.kind, s.centred, s.tip});
    return columns;
}
} // namespace

const QVector<CustomerColumn>& CustomerColumns::all()
{
    // Built once at the first call, so the returned reference stays valid and can be kept.
    static const QVector<CustomerColumn> columns = makeColumns();
    return columns;
}

int CustomerColumns::ofField(const QString& field)
{
    // Keys are in lower case to match the lookup below. Field names must differ by more than case,
    // since a later entry with the same key would replace the earlier one. The row number is
    // skipped because its "TEST" is no real field.
    static const QHash<QString, int> byField = [] {
        QHash<QString, int> h;
        for (int i = 0; i < all().size(); ++i)
            if (all()[i].kind != CustomerColumn::Kind::RowNumber)
                h.insert(all()[i].field.toLower(), i);
        return h;
    }();
    // Blanks around the name are ignored as well as case: " MOBILENO " finds column 4, while
    // "test" gives -1.
    return byField.value(field.trimmed().toLower(), -1);
}

int CustomerColumns::ofTitle(const QString& title)
{
    // Titles are compared exactly, with no trimming or case folding. Unlike ofField this also
    // finds the row number, so "序号" gives 0. A caption the user chose for a field is not found
    // here.
    for (int i = 0; i < all().size(); ++i)
        if (all()[i].title == title)
            return i;
    return -1;
}
