#pragma once
// The reminder event of a special reminder: a date of a customer to be reminded of once, or
// every year on its Gregorian or its lunar day. The event is keyed by the reminder's row
// (CHistoryID) and replaces whatever event of either special-reminder kind that row had. No
// database, no widgets.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct SpecialNoticeCall {
    QString kind;           // ReminderKind "4" (once) or "5" (every year)
    QString description;
    QString hzDate;         // "year-month-day" of the lunar date; empty unless lunar
    QDateTime beginTime;
    QDateTime endTime;
    int leadDays = 0;       // 0: the planner reminds 15 minutes ahead
    bool valid = false;     // false: the type is unknown or the date cannot be placed
};

class SpecialNotice {
public:
    static QString gregorianType() { return QStringLiteral("每年公历提醒"); }
    static QString lunarType() { return QStringLiteral("每年农历提醒"); }
    static QString onceType() { return QStringLiteral("只提醒一次"); }
    // The reminder types in the order the dialog lists them.
    static QStringList types() { return {gregorianType(), lunarType(), onceType()}; }

    // type: whoDo; nextTime: the reminder date (with its time for a one-time reminder); advance:
    // howDo, the days ahead (empty or not a number: 0).
    static SpecialNoticeCall make(const QString& type, const QString& customerName, const QString& subject,
                                  const QDateTime& nextTime, const QString& advance, const QDate& today);
};
