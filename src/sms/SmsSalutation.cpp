/*
 * Builds the greeting for one recipient and puts it, with the points, into the text of a group
 * message. A caller first passes the typed text through normalised, since personalised looks for
 * the half-width placeholder alone. personalised then takes the greeting from of, which picks the
 * nickname or combines name, job title and sex by type. The helpers cut names by code points, and
 * no state is kept between calls.
 */
#include "sms/SmsSalutation.h"

namespace {
// The first code point and the rest, so that a name starting outside the basic plane keeps its
// first character whole.
int firstLength(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // Half a pair standing alone counts as one unit, so a damaged name still yields something.
    return name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
}

QString surname(const QString& name) { return name.left(firstLength(name)); }

int codePoints(const QString& name)
{
    int n = 0;
    // Each step is at least one unit, so the loop ends on malformed text too.
    for (int i = 0; i < name.size(); i += (name.at(i).isHighSurrogate() && i + 1 < name.size()
                                           && name.at(i + 1).isLowSurrogate()) ? 2 : 1)
        ++n;
    return n;
}

QString positionOrManager(const QString& position)
{
    // Blanks count as no title, but a real title is returned untrimmed.
    return position.trimmed().isEmpty() ? QStringLiteral("经理") : position;
}

// The title by sex: the man's, the woman's, or none for any other sex text.
QString bySex(const QString& base, const QString& sex, const QString& woman)
{
    const QString s = sex.trimmed();
    if (s == QStringLiteral("男"))
        return base + QStringLiteral("先生");
    if (s == QStringLiteral("女"))
        return base + woman;
    return base;
}
} // namespace

const QStringList& SmsSalutation::captions()
{
    // The position in this list is the type's number, so a new caption has to go in at the same
    // place as its Type value.
    static const QStringList c = {
        QStringLiteral("无称呼"),         QStringLiteral("仅姓名"),        QStringLiteral("姓名+职务"),
        QStringLiteral("姓名+小姐或先生"), QStringLiteral("姓+职务"),       QStringLiteral("姓+小姐或先生"),
        QStringLiteral("姓名+女士或先生"), QStringLiteral("姓+女士或先生"), QStringLiteral("姓+姐或先生"),
        QStringLiteral("仅职务"),         QStringLiteral("仅名"),          QStringLiteral("仅姓"),
    };
    return c;
}

QString SmsSalutation::normalised(const QString& text)
{
    QString t = text;
    return t.replace(QStringLiteral("？％？"), placeholder());
}

QString SmsSalutation::of(int type, const SmsRecipient& r, bool preferNickname)
{
    // The nickname wins over every type, even None; personalised does not ask for a greeting with
    // None.
    if (preferNickname && !r.nickname.trimmed().isEmpty())
        return r.nickname;
    const QString& n = r.name;
    switch (type) {
    case FullName:
        return n;
    case FullNamePosition:
        return n + positionOrManager(r.position);
    case FullNameMissMr:
        return bySex(n, r.sex, QStringLiteral("小姐"));
    case SurnamePosition:
        return surname(n) + positionOrManager(r.position);
    case SurnameMissMr:
        return bySex(surname(n), r.sex, QStringLiteral("小姐"));
    case FullNameMsMr:
        return bySex(n, r.sex, QStringLiteral("女士"));
    case SurnameMsMr:
        return bySex(surname(n), r.sex, QStringLiteral("女士"));
    case SurnameSisterMr:
        return bySex(surname(n), r.sex, QStringLiteral("姐"));
    case PositionOnly:
        // Without a job title the full name stands in, not "经理" as in the types that join a name
        // and a title.
        return r.position.trimmed().isEmpty() ? n : r.position;
    case GivenName:
        // "ABC" gives "BC", while a name of one character is kept whole, as cutting it would leave
        // an empty greeting.
        return codePoints(n) < 2 ? surname(n) : n.mid(firstLength(n));
    case SurnameOnly:
        return surname(n);
    default:
        return QString();
    }
}

QString SmsSalutation::personalised(const QString& text, int type, const SmsRecipient& recipient, bool preferNickname)
{
    QString t = text;
    // With None or an unknown type "?%?" stays in the text as typed. The greeting goes in before
    // the points, so "[积分]" inside a nickname is replaced as well.
    if (type > None && type < typeCount)
        t.replace(placeholder(), of(type, recipient, preferNickname));
    return t.replace(pointsPlaceholder(), recipient.points);
}
