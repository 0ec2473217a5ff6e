#pragma once
// The rules of the birthday tool for one customer: the birthday an identity card number names
// against the one stored, the lunar birthday fields kept in step with the Gregorian birthday (and
// back), and the days of notice a reminder may have. No widgets, no database.
#include <QDate>
#include <QString>
#include <optional>

class BirthdayFields {
public:
    enum class CardOutcome {
        Nothing,        // no number
        WrongLength,    // neither 15 nor 18 characters
        Invalid,        // the characters name no date
        Same,           // the stored birthday is the card's
        BirthdaySet,    // no birthday was stored: the card's becomes it
        Replaced,       // typed: the card's replaces a different stored birthday (after a message)
        KeptDiffering,  // prepared: a different stored birthday stays
    };
    struct Card {
        CardOutcome outcome = CardOutcome::Nothing;
        QDate birth;    // the card's date, when it names one
    };
    // typed: the user typed the number (messages on); else the tool prepares its rows.
    static Card fromCard(const QString& personId, const QDate& stored, bool typed);

    struct Lunar {
        int year = 0;
        int month = 0;
        int day = 0;
    };
    // The lunar date of a Gregorian birthday; none outside the lunar calendar's range.
    static std::optional<Lunar> lunarOf(const QDate& birth);
    // The Gregorian date of a lunar birthday (an ordinary month); none when it is no lunar date.
    static std::optional<QDate> gregorianOf(const Lunar& lunar);

    // The longest notice a birthday reminder takes, in days.
    static constexpr int maxLeadDays = 18;
    // A whole number of days from 0 to 18; none otherwise.
    static std::optional<int> leadDays(const QString& text);
};
