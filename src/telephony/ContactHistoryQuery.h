#pragma once
// The list of the contact-history search: every contact record (special reminders and memos
// never) with its customer, narrowed by the filters of the window, newest first by record date
// or by reminder date. Every filter text is bound inside a contains pattern whose own "%" and
// "_" match themselves; the row count comes from a count query of the same condition.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

struct ContactHistoryFilter {
    bool byReminder = false;        // the reminder-date view: the dates bound nextTime
    std::optional<QDate> from, to;  // none: no bound
    QString nextContent;            // 提醒内容
    QString company;                // 公司名称
    QString customName;             // 客户姓名
    QString subject;                // 记录摘要
    QString province;               // 省份
    QString address;                // 单位地址
    QString city;                   // 城市
    QString whoDo;                  // 经手人
    QString howDo;                  // 处理意见
    QString number;                 // 手机或电话: the mobile or the telephone
};

class ContactHistoryQuery {
public:
    // The columns of the list, in this order.
    enum Column {
        CHistoryID, customId, recNo, recTime, recSubject, recContent, howDo, whoDo, isDone, nextTime, NextContent,
        THEDT, THETM, CustomName, CustomCompany, mobileNo, ContactTel, CustomNo, CompanyAddress, CustomProvince,
        CustomCity, ColumnCount
    };
    static QString field(int column);

    explicit ContactHistoryQuery(const ContactHistoryFilter& filter);

    QString listSql() const;
    QString countSql() const;
    const QVariantList& values() const { return m_values; }

    // The prepared, executed list query; false with error.
    bool open(QSqlDatabase db, QSqlQuery* query, QString* error) const;
    std::optional<int> count(QSqlDatabase db, QString* error) const;

    // The text inside a contains pattern: "%", "_" and the escape character stand for themselves.
    static QString containsPattern(const QString& text);

private:
    void add(const QString& condition, const QString& text, int times = 1);

    bool m_byReminder;
    bool m_customerFiltered = false;
    QString m_where;
    QVariantList m_values;
};
