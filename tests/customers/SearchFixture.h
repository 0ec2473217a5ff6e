#pragma once
// The customers of the search tests: a small directory tree and a handful of customers chosen so
// that each filter, tree click and count tells a right answer from a near miss.
//
//   1 华东            张三   filed in 2, company "阿里%巴巴", position "经理", 男, 上海
//     2 上海          李四   filed in 3, company "阿里巴巴", two mobiles, also listed under 4
//       3 浦东        王五   filed in 4, position "项目_经理", also listed under 2
//   4 华北            赵六   filed in 4, also listed under 3 (a sub-directory of 2)
//   5 老客户          钱七   filed in 5, listed under a deleted directory 77 and under 4
//                     孤儿   filed in 99, a directory that does not exist
#include "CustomerFixture.h"
#include "customers/CustomerListModel.h"

#include <QSet>
#include <QStringList>

namespace searchtest {

inline bool addCustomer(const QVariantMap& fields)
{
    QStringList columns, marks;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    return customertest::exec(QStringLiteral("insert into S_CustomInfo (%1) values (%2)")
                                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              values);
}

inline bool addStandardCustomers()
{
    using customertest::addDirectory;
    // One transaction: one write to disk instead of one per row.
    QSqlDatabase db = DM_ADOConn->ADOConn();
    db.transaction();
    const bool added = addDirectory(1, "华东") && addDirectory(2, "上海", 1) && addDirectory(3, "浦东", 2)
           && addDirectory(4, "华北") && addDirectory(5, "老客户")
           && addCustomer({{"CustomName", "张三"}, {"nodeId", 2}, {"mobileNo", "13900000001"},
                           {"CustomCompany", "阿里%巴巴"}, {"CustomPosition", "经理"}, {"CustomSex", "男"},
                           {"CustomCity", "上海"}, {"ContactTel", "021-55501234"}, {"curDate", "2024-03-01 00:00:00"}})
           && addCustomer({{"CustomName", "李四"}, {"nodeId", 3}, {"mobileNo", "13900000002,13900000003"},
                           {"CustomCompany", "阿里巴巴"}, {"CustomSex", "女"}, {"CustomCity", "上饶"},
                           {"MyDbField3", "\"4\","}, {"curDate", "2024-03-15 09:30:00"}})
           && addCustomer({{"CustomName", "王五"}, {"nodeId", 4}, {"mobileNo", "13700000005"},
                           {"CustomCompany", "腾讯科技"}, {"CustomPosition", "项目_经理"}, {"CustomSex", "男士"},
                           {"CustomCity", "北京"}, {"MyDbField3", "\"2\","}, {"curDate", "2024-03-31 23:59:59"}})
           && addCustomer({{"CustomName", "赵六"}, {"nodeId", 4}, {"ContactTel", "010-13900000009"},
                           {"CustomPosition", "项目经理"}, {"MyDbField3", "\"3\","}, {"curDate", "2024-04-01 00:00:00"}})
           && addCustomer({{"CustomName", "钱七"}, {"nodeId", 5}, {"ContactEmail", "qian@example.com"},
                           {"userDefField1", "12345"}, {"MyDbField3", "\"77\",\"4\","}})
           && addCustomer({{"CustomName", "孤儿"}, {"nodeId", 99}, {"mobileNo", "13900000099"}});
    return db.commit() && added;
}

// The names of the listed customers, in list order, after the whole result is in.
inline QStringList names(CustomerListModel* list)
{
    list->fetchAll();
    const int column = CustomerColumns::ofField(QStringLiteral("CustomName"));
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, column);
    return out;
}

inline QStringList sortedNames(CustomerListModel* list)
{
    QStringList out = names(list);
    out.sort();
    return out;
}

inline QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace searchtest
