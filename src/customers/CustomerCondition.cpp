/*
 * Builds the where conditions of the customer queries as SQL text with "?" marks and a list of
 * values in the same order. Small conditions for one column are joined by operator&& and anyOf,
 * which append the values in the order of the texts. An empty condition means no restriction and
 * drops out of either join, so the filter classes can start from an empty one and add a part for
 * each field that is filled in. Column names enter the SQL text as they are and must come from
 * code, while what the user typed is always bound.
 */
#include "customers/CustomerCondition.h"

#include "customers/BirthdayReminder.h"
#include "customers/DirectoryCounts.h"
#include "platform/Clock.h"

namespace {
// Puts "%" on both sides for a match anywhere in the text; wildcards inside the text keep their
// effect unless it was escaped before.
QString pattern(const QString& text) { return QLatin1Char('%') + text + QLatin1Char('%'); }
} // namespace

// Both sides get parentheses because either may contain an "or" at its top level. As an overloaded
// operator it evaluates both operands, without the short circuit of the built-in one.
CustomerCondition CustomerCondition::operator&&(const CustomerCondition& other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    return {QLatin1Char('(') + m_sql + QStringLiteral(") and (") + other.m_sql + QLatin1Char(')'),
            m_values + other.m_values};
}

// Alternatives need no parentheses of their own, since "and" binds tighter than "or". With nothing
// but empty conditions the result is empty too, which restricts nothing rather than matching
// nothing.
CustomerCondition CustomerCondition::anyOf(const QVector<CustomerCondition>& conditions)
{
    QStringList parts;
    QVariantList values;
    for (const CustomerCondition& c : conditions) {
        if (c.isEmpty())
            continue;
        parts << c.m_sql;
        values += c.m_values;
    }
    if (parts.isEmpty())
        return {};
    if (parts.size() == 1)
        return {parts.first(), values};
    return {QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')'), values};
}

// "%" and "_" in the text act as wildcards, so "a_c" also finds "abc"; containsLiterally is the
// form that takes them as plain characters.
CustomerCondition CustomerCondition::contains(const QString& column, const QString& text)
{
    return {column + QStringLiteral(" like ?"), {pattern(text)}};
}

CustomerCondition CustomerCondition::containsLiterally(const QString& column, const QString& text)
{
    return {column + QStringLiteral(" like ? escape '\\'"), {pattern(escapeLike(text))}};
}

CustomerCondition CustomerCondition::equals(const QString& column, const QString& text)
{
    return {column + QStringLiteral(" = ?"), {text}};
}

// Dates are stored as 'yyyy-MM-dd HH:mm:ss', where the order of the texts is the order of the
// times, so a plain comparison is enough.
CustomerCondition CustomerCondition::onOrAfter(const QString& column, const QDateTime& at)
{
    return {column + QStringLiteral(" >= ?"), {sqlDateTime(at)}};
}

CustomerCondition CustomerCondition::onOrBefore(const QString& column, const QDateTime& at)
{
    return {column + QStringLiteral(" <= ?"), {sqlDateTime(at)}};
}

// The form in which MyDbField3 lists a directory. The quotes keep ids apart: "5", is not found
// inside "15",.
QString CustomerCondition::entryTest(qint64 classId) { return QStringLiteral("\"%1\",").arg(classId); }

// Finds customers filed in the directory or below it, and those that list the directory itself
// among their further ones; entries for its subdirectories are not looked for. If the subtree is 7
// and 9, the text holds "in (?,?)" and the values are 7, 9 and then the entry for 7, which must
// come last as its mark does.
CustomerCondition CustomerCondition::inDirectory(const DirectoryTree& tree, qint64 classId)
{
    QVector<qint64> ids = DirectoryCounts::subtree(tree, classId);
    if (ids.isEmpty())
        ids << classId;   // a directory the tree does not know: itself alone
    QVariantList values;
    QStringList marks;
    for (qint64 id : ids) {
        values << id;
        marks << QStringLiteral("?");
    }
    // An entry is a plain substring of MyDbField3: instr finds it without a pattern.
    values << entryTest(classId);
    return {QStringLiteral("(NodeId in (%1) or instr(MyDbField3, ?) > 0)").arg(marks.join(QLatin1Char(','))), values};
}

// MyDbField3 holds ids, not names, so the names are matched here in memory and each hit adds a
// test for its id. likeMatches has to follow the rules of the database's like, or the two halves
// would disagree.
CustomerCondition CustomerCondition::directoryNameContains(const QVector<DirectoryRow>& directories,
                                                           const QString& text)
{
    QVector<CustomerCondition> alternatives{contains(QStringLiteral("NodeName"), text)};
    const QString p = pattern(text);
    for (const DirectoryRow& d : directories)
        if (likeMatches(p, d.name))
            alternatives << CustomerCondition(QStringLiteral("instr(MyDbField3, ?) > 0"), {entryTest(d.id)});
    return anyOf(alternatives);
}

// Both days count in full, from 00:00:00 to 23:59:59, so the same day given twice selects that one
// day.
CustomerCondition CustomerCondition::registeredIn(const QDate& first, const QDate& last)
{
    return onOrAfter(QStringLiteral("curDate"), QDateTime(first, QTime(0, 0)))
           && onOrBefore(QStringLiteral("curDate"), QDateTime(last, QTime(23, 59, 59)));
}

// With 30 days on 31 March the bound is 1 March: a contact on 1 March is not yet matched, one on
// the last day of February is. A null date fails the comparison and is left out.
CustomerCondition CustomerCondition::notContactedFor(int days, const QDate& today)
{
    // More than N whole days between the day of the contact and today: the contact lies before
    // the start of the day N days ago.
    // A date column holding an empty text counts as not set, as an empty date would in Jet.
    return {QStringLiteral("(AlarmDate < ? and AlarmDate <> '')"), {sqlDate(today.addDays(-days))}};
}

// A customer whose end date is today has not expired yet, and one without an end date is never
// matched.
CustomerCondition CustomerCondition::expired(const QDate& today)
{
    return {QStringLiteral("(endDate < ? and endDate <> '')"), {sqlDate(today)}};
}

CustomerCondition CustomerCondition::mobileLongerThan(int characters)
{
    return {QStringLiteral("length(mobileNo) > ?"), {characters}};
}

CustomerCondition CustomerCondition::withoutBirthdayReminder()
{
    return {QStringLiteral("(userDefField5 is null or userDefField5 = '' or userDefField5 = ?)"),
            {BirthdayReminder::noneKind()}};
}

QString CustomerCondition::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the characters, so the added backslashes are not escaped again: "5%_" becomes
    // "5\%\_". The backslash must be the one named in the escape clause of containsLiterally.
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Has no escape character, just like the like in contains, so a backslash matches only itself.
// Case is ignored for ASCII letters alone.
bool CustomerCondition::likeMatches(const QString& pattern, const QString& text)
{
    auto same = [](QChar a, QChar b) {
        if (a == b)
            return true;
        const ushort x = a.unicode(), y = b.unicode();
        return x < 128 && y < 128 && QChar::toLower(x) == QChar::toLower(y);
    };
    // Greedy matching with one back-track point: the last "%" seen.
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        // The wildcard is tested before the plain comparison, because a "%" in the text would
        // otherwise use it up as an ordinary character.
        if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // On a mismatch the last "%" swallows one more character and matching resumes after
            // it. For "%ab%" on "aab", the "b" fails at position 1, the retry starts there and
            // "ab" then matches.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up; what is left of the pattern may only be "%", which also matches
    // nothing.
    while (p < pattern.size() && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// ---------------------------------------------------------------------------------------------

CustomerCondition CustomerFilters::condition(const QVector<DirectoryRow>& directories, Use use) const
{
    // Search differs from the other use in two ways: company, position and name are matched
    // literally, and the last two fields are taken into account at all.
    const bool search = use == Use::Search;
    using C = CustomerCondition;
    auto textual = [](const QString& column, const QString& value, bool literal) {
        const QString t = value.trimmed();
        if (t.isEmpty())
            return C();
        return literal ? C::containsLiterally(column, t) : C::contains(column, t);
    };
    C c;
    // One number is looked for in both phone columns, and a hit in either is enough.
    if (const QString n = number.trimmed(); !n.isEmpty())
        c = c && C::anyOf({C::contains(QStringLiteral("mobileNo"), n), C::contains(QStringLiteral("ContactTel"), n)});
    c = c && textual(QStringLiteral("CustomCompany"), company, search);
    c = c && textual(QStringLiteral("CompanyAddress"), companyAddress, false);
    c = c && textual(QStringLiteral("CustomCity"), city, false);
    c = c && textual(QStringLiteral("customType"), customType, false);
    c = c && textual(QStringLiteral("ContactEmail"), email, false);
    c = c && textual(QStringLiteral("CustomPosition"), position, search);
    c = c && textual(QStringLiteral("CustomWork"), whoSale, false);
    c = c && textual(QStringLiteral("CustomProvince"), province, false);
    if (const QString n = nodeName.trimmed(); !n.isEmpty())
        c = c && C::directoryNameContains(directories, n);
    c = c && textual(QStringLiteral("CustomName"), name, search);
    c = c && textual(QStringLiteral("CustomNo"), customNo, false);
    c = c && textual(QStringLiteral("CustomMemo"), remark, false);
    if (registeredFrom)
        c = c && C::onOrAfter(QStringLiteral("curDate"), QDateTime(*registeredFrom, QTime(0, 0)));
    if (registeredTo)
        c = c && C::onOrBefore(QStringLiteral("curDate"), QDateTime(*registeredTo, QTime(23, 59, 59)));
    c = c && textual(QStringLiteral("userDefField1"), qq, false);
    // Sex is compared as a whole, not as a part of the text.
    if (const QString s = sex.trimmed(); !s.isEmpty())
        c = c && C::equals(QStringLiteral("customSex"), s);
    if (search) {
        c = c && textual(QStringLiteral("MyField11"), customNotice, false);
        c = c && textual(QStringLiteral("StrDef3"), wangwang, false);
    }
    return c;
}

CustomerCondition CustomFieldFilters::condition(const QDate& today) const
{
    CustomerCondition c;
    // The array counts from 0 and the columns from 1, so myFields[0] filters MyField1.
    for (int i = 0; i < 9; ++i)
        if (const QString t = myFields[i].trimmed(); !t.isEmpty())
            c = c && CustomerCondition::contains(QStringLiteral("MyField%1").arg(i + 1), t);
    // Age is the difference of the years alone, and the limit itself is included. In 2024,
    // olderThan 20 accepts births up to the end of 2004 and youngerThan 30 those from the start of
    // 1994; together they select 1994 to 2004.
    if (olderThan)
        c = c && CustomerCondition::onOrBefore(QStringLiteral("CustomBirth"),
                                               QDateTime(QDate(today.year() - *olderThan, 12, 31), QTime(23, 59, 59)));
    if (youngerThan)
        c = c && CustomerCondition::onOrAfter(QStringLiteral("CustomBirth"),
                                              QDateTime(QDate(today.year() - *youngerThan, 1, 1), QTime(0, 0)));
    if (endFrom)
        c = c && CustomerCondition::onOrAfter(QStringLiteral("endDate"), QDateTime(*endFrom, QTime(0, 0)));
    return c;
}
