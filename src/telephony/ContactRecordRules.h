#pragma once
// The rules of the contact-record editor that need no window and no database: the record
// numbers, the quick next-contact dates and the bar of days, the reading of a typed next-contact
// time, and the warnings about a crowded or weekend follow-up day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class ContactRecordRules {
public:
    // The days of the quick buttons rb1..rb8 ("3天" … "1年").
    static constexpr int quickButtons = 8;
    static int quickDays(int button);          // button 0..7
    static QString quickCaption(int button);

    // The next record number after the highest one stored (its text, or null when there is
    // none): that number read as an integer (0 when it is not one) plus one, seven digits.
    static QString nextRecNo(const QVariant& highest);

    // The next-contact text a quick button writes: the record date (today when it has none) plus
    // the button's days, as a short date, at 09:00:00.
    static QString quickNextText(const QDate& recordDate, int button);

    // A typed next-contact time: a short date, optionally followed by a time; none when it does
    // not read as one.
    static std::optional<QDateTime> parseNextTime(const QString& text);
    // A time at 00:00 means "that day": the follow-up then comes at 09:00:00.
    static QDateTime withDefaultHour(const QDateTime& at);
    // As the editor shows it and writes it back into the edit.
    static QString nextTimeText(const QDateTime& at);

    // The bar between record date and next contact, and the quick button whose days it is.
    struct Interval {
        int checkedButton = -1;   // 0..7, -1: none
        int maximum = 30;
        int position = 0;
    };
    static Interval interval(const QDate& recordDate, const QDateTime& next);

    // The warnings of a follow-up day, in the order they are shown. dueThatDay: the reminders of
    // every kind already due that day (only read when nextNum > 0); editText: the day as typed.
    static QStringList warnings(const QDate& day, const QString& editText, int dueThatDay, int nextNum, bool saturday,
                                bool sunday);
};
