/*
 * Decides what an identity card number means for the stored birthday, converts birthdays between
 * the two calendars and checks the days of notice. Nothing is stored or shown here: the caller
 * acts on the outcome it gets back.
 */
#include "customers/BirthdayFields.h"

#include "calendar/LunarCalendar.h"
#include "customers/FieldAssist.h"

BirthdayFields::Card BirthdayFields::fromCard(const QString& personId, const QDate& stored, bool typed)
{
    Card card;
    if (personId.isEmpty())
        return card;
    // The length is tested first so that a number still too short is told apart from one whose
    // characters name no date.
    if (!FieldAssist::idCardLengthOk(personId)) {
        card.outcome = CardOutcome::WrongLength;
        return card;
    }
    card.birth = FieldAssist::birthFromIdCard(personId);
    if (!card.birth.isValid())
        card.outcome = CardOutcome::Invalid;
    else if (!stored.isValid())
        card.outcome = CardOutcome::BirthdaySet;
    else if (stored == card.birth)
        card.outcome = CardOutcome::Same;
    else
        card.outcome = typed ? CardOutcome::Replaced : CardOutcome::KeptDiffering;
    return card;
}

std::optional<BirthdayFields::Lunar> BirthdayFields::lunarOf(const QDate& birth)
{
    if (!birth.isValid())
        return std::nullopt;
    const THzDate lunar = LunarCalendar::ToLunar(birth);
    if (lunar.isNull())
        return std::nullopt;
    return Lunar{lunar.Year, lunar.Month, lunar.Day};
}

std::optional<QDate> BirthdayFields::gregorianOf(const Lunar& lunar)
{
    THzDate date;
    date.Year = lunar.year;
    date.Month = lunar.month;
    date.Day = lunar.day;
    // Lunar carries no leap flag, so the month is taken as the ordinary one.
    date.isLeap = false;
    if (!LunarCalendar::ChkHzDate(date))
        return std::nullopt;
    return LunarCalendar::ToGreg(date);
}

std::optional<int> BirthdayFields::leadDays(const QString& text)
{
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    // " 7 " gives 7; "", "3.5", "-1" and "19" give none.
    if (!ok || days < 0 || days > maxLeadDays)
        return std::nullopt;
    return days;
}
