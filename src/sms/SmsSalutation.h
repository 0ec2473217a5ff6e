#pragma once
// How a group text greets each recipient: the twelve salutation types of the salutation list, the
// placeholder "?%?" that the greeting replaces and the points placeholder "[积分]". No widgets, no
// database.
#include <QString>
#include <QStringList>

struct SmsRecipient {
    QString name;       // CustomName
    QString position;   // CustomPosition
    QString sex;        // CustomSex
    QString nickname;   // StrDef1
    QString points;     // StrDef2, "0.00"; empty for recipients staged without points
};

class SmsSalutation {
public:
    enum Type {
        None = 0,            // 无称呼
        FullName,            // 仅姓名
        FullNamePosition,    // 姓名+职务
        FullNameMissMr,      // 姓名+小姐或先生
        SurnamePosition,     // 姓+职务
        SurnameMissMr,       // 姓+小姐或先生
        FullNameMsMr,        // 姓名+女士或先生
        SurnameMsMr,         // 姓+女士或先生
        SurnameSisterMr,     // 姓+姐或先生
        PositionOnly,        // 仅职务
        GivenName,           // 仅名
        SurnameOnly,         // 仅姓
    };
    static constexpr int typeCount = 12;

    static const QStringList& captions();   // in the order of the types
    static QString placeholder() { return QStringLiteral("?%?"); }
    static QString pointsPlaceholder() { return QStringLiteral("[积分]"); }

    // The full-width "？％？" typed with a Chinese input method counts as the placeholder.
    static QString normalised(const QString& text);
    // The types whose empty job title becomes "经理".
    static bool fillsPosition(int type) { return type == FullNamePosition || type == SurnamePosition; }

    // The greeting of a recipient: the nickname when preferNickname is on and it is not blank,
    // else what the type makes of the name, the job title and the sex. The surname is the name's
    // first character, a whole code point (never half of a surrogate pair).
    static QString of(int type, const SmsRecipient& recipient, bool preferNickname);
    // The text one recipient receives: every "?%?" replaced by the greeting (with a type above
    // None) and every "[积分]" by the points.
    static QString personalised(const QString& text, int type, const SmsRecipient& recipient, bool preferNickname);
};
