#pragma once
// The birthday reminder a customer's save hands to the planner: one replacement of the
// reminder of kind "2" keyed by the customer id, made from the name, the reminder kind and lead
// time the record holds, its Gregorian birthday and today's date. No database.
#include <QDate>
#include <QDateTime>
#include <QString>

struct BirthdayReminderCall {
    QString description;
    QString note;
    QString hzDate;        // "year-month-day" of the lunar birthday; empty for a Gregorian one
    QDateTime beginTime;
    QDateTime endTime;
    bool enabled = false;  // false: the call only removes the earlier reminder
    int leadDays = 0;      // 0: the planner reminds 15 minutes ahead
    bool valid = true;     // false: the lunar birthday could not be placed in the calendar
};

class BirthdayReminder {
public:
    static QString gregorianKind() { return QStringLiteral("公历提醒"); }
    static QString lunarKind() { return QStringLiteral("农历提醒"); }
    static QString noneKind() { return QStringLiteral("不提醒"); }

    // name: the customer's name as last loaded or saved; kind: userDefField5; leadText:
    // userDefField4 (empty or not a number: 0).
    static BirthdayReminderCall make(const QString& name, const QString& kind, const QDate& birth,
                                     const QString& leadText, const QDate& today);
    // This year's birthday, or next year's when this year's lies before today; a 29 February
    // birthday falls on 28 February in a year without one.
    static QDate nextGregorian(const QDate& birth, const QDate& today);
};
