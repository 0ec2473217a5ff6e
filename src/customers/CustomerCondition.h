#pragma once
// A condition on the customer list: an SQL fragment with "?" for each value and the values bound
// to them, in order. Every search of the customer windows is the base list (every customer joined
// to its directory) narrowed by one of these; nothing typed by a user or read from a file is ever
// part of the text. No widgets, no database.
#include "customers/DirectoryTree.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

class CustomerCondition {
public:
    CustomerCondition() = default;   // no condition: every customer
    CustomerCondition(QString sql, QVariantList values) : m_sql(std::move(sql)), m_values(std::move(values)) {}

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString& sql() const { return m_sql; }
    const QVariantList& values() const { return m_values; }
    bool operator==(const CustomerCondition& other) const = default;

    // Both conditions; an empty side leaves the other as it is.
    CustomerCondition operator&&(const CustomerCondition& other) const;
    // Any of them; empty ones are left out.
    static CustomerCondition anyOf(const QVector<CustomerCondition>& conditions);

    // The column holds the text anywhere, as a pattern: "%" and "_" typed by the user keep their
    // meaning of any run and any one character.
    static CustomerCondition contains(const QString& column, const QString& text);
    // The column holds the text anywhere, every character counting as itself.
    static CustomerCondition containsLiterally(const QString& column, const QString& text);
    static CustomerCondition equals(const QString& column, const QString& text);
    static CustomerCondition onOrAfter(const QString& column, const QDateTime& at);
    static CustomerCondition onOrBefore(const QString& column, const QDateTime& at);

    // A click on a directory: customers filed in it or in a directory below it, and customers
    // that list the directory itself (not those below it) among their further directories.
    static CustomerCondition inDirectory(const DirectoryTree& tree, qint64 classId);
    // The directory's name holds the text (as a pattern), or the customer lists a directory whose
    // name holds it among its further directories: one alternative per such directory, in the
    // order of the rows.
    static CustomerCondition directoryNameContains(const QVector<DirectoryRow>& directories, const QString& text);
    // Registered on one of the days first .. last.
    static CustomerCondition registeredIn(const QDate& first, const QDate& last);
    // More than `days` whole days from the last contact to today.
    static CustomerCondition notContactedFor(int days, const QDate& today);
    // Membership ended before today.
    static CustomerCondition expired(const QDate& today);
    // The mobile field holds more than `characters` characters (more than 17: several numbers).
    static CustomerCondition mobileLongerThan(int characters);
    // No birthday reminder set: the reminder kind is empty, missing or "不提醒".
    static CustomerCondition withoutBirthdayReminder();

    // The further-directories entry of a directory, as MyDbField3 holds it.
    static QString entryTest(qint64 classId);
    // Whether text matches an SQL LIKE pattern as the database compares: "%" any run, "_" any one
    // character, letters A to Z without case.
    static bool likeMatches(const QString& pattern, const QString& text);
    static QString escapeLike(const QString& text);

private:
    QString m_sql;
    QVariantList m_values;
};

// The filter fields of the customer query window, as typed (blank means no filter).
struct CustomerFilters {
    QString name;             // 姓名
    QString number;           // 手机或电话
    QString company;          // 单位名称
    QString city;             // 城市
    QString sex;              // 性别
    QString nodeName;         // 所属目录
    QString position;         // 职务
    QString email;            // 电子邮件
    QString companyAddress;   // 单位地址
    QString province;         // 省份
    QString customNo;         // 客户编号
    QString whoSale;          // 归属业务员
    QString qq;               // QQ
    QString wangwang;         // 淘宝旺旺
    QString customNotice;     // 客户关注
    QString customType;       // 客户类型
    QString remark;           // 备注
    std::optional<QDate> registeredFrom;
    std::optional<QDate> registeredTo;

    enum class Use {
        Search,        // the filter search
        CustomFields,  // the start of a custom-field search: no literal tests, no 客户关注 or 淘宝旺旺
    };
    CustomerCondition condition(const QVector<DirectoryRow>& directories, Use use = Use::Search) const;
};

// The conditions of the custom-field search, added after the fragment of the query window.
struct CustomFieldFilters {
    QString myFields[9];              // MyField1 .. MyField9
    std::optional<int> olderThan;     // 年龄大于
    std::optional<int> youngerThan;   // 小于
    std::optional<QDate> endFrom;     // 服务结束日期大于等于

    // Ages count by the year of birth: older than A is born on or before 31 December of the year
    // A years before today's; younger than B is born on or after 1 January of the year B years
    // before it.
    CustomerCondition condition(const QDate& today) const;
};
