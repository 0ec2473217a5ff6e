#pragma once
// One row of Events as the planner works with it. Times are wall-clock values; the "no date"
// value of the table (1899-12-30) stands for "no snooze" and "no repetition range".
#include <QDateTime>
#include <QString>
#include <array>

struct PlannerEvent {
    enum AdvanceType { Minutes = 0, Hours = 1, Days = 2 };
    enum Repeat {
        NoRepeat = 0,
        Daily = 1,
        Weekly = 2,
        MonthlyByWeekday = 3,
        MonthlyByDate = 4,
        YearlyByDay = 5,
        YearlyByDate = 6,
        CustomDays = 7,
    };

    int RecordID = 0;
    QDateTime StartTime;
    QDateTime EndTime;
    int ResourceID = 0;
    QString Description;
    QString Notes;
    int Category = 0;
    bool AllDayEvent = false;
    QString DingPath;
    bool AlarmSet = false;
    int AlarmAdvance = 0;
    int AlarmAdvanceType = Minutes;
    QDateTime SnoozeTime;
    int RepeatCode = NoRepeat;
    QDateTime RepeatRangeEnd;
    int CustomInterval = 0;
    std::array<QString, 10> UserField;

    QString id() const { return QString::number(RecordID); }
    QString kind() const { return UserField[0]; }
    QString key() const { return UserField[1]; }
    QString lunarDate() const { return UserField[4]; }
    // A monthly or yearly repetition by date that had to fall on a month's last day keeps the
    // date its series began on here (yyyy-MM-dd), so the day comes back in longer months.
    // Empty otherwise; the column is free in every kind of reminder.
    QString keptDay() const { return UserField[2]; }
    void setKeptDay(const QString& date) { UserField[2] = date; }

    static QDateTime noDate()
    {
        static const QDateTime none(QDate(1899, 12, 30), QTime(0, 0));
        return none;
    }
};
