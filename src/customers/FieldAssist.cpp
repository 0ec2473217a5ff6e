/*
 * Text rules for the customer editor, worked out from their arguments alone; carrierOf is the one
 * that goes further, asking the shared functions for the carrier. The methods share no state, so
 * they can be called in any order. Patterns are static locals, compiled at the first call and
 * reused.
 */
#include "customers/FieldAssist.h"

#include "data/SharedFunctions.h"

#include <QRegularExpression>

QString FieldAssist::carrierOf(const QString& mobile)
{
    const QString carrier = GetNoType(CarrierPrefix(mobile));
    return carrier.isEmpty() ? QStringLiteral("未知") : carrier;
}

bool FieldAssist::isElevenDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
    return digits.match(text).hasMatch();
}

bool FieldAssist::idCardLengthOk(const QString& id) { return id.size() == 15 || id.size() == 18; }

QDate FieldAssist::birthFromIdCard(const QString& id)
{
    QString digits;
    if (id.size() == 15)
        digits = QStringLiteral("19") + id.mid(6, 6);
    else if (id.size() == 18)
        digits = id.mid(6, 8);
    else
        return {};
    // The digits are tested before any conversion, so a stray letter gives a null date instead of
    // a zero year. "110105491231002" yields "19" + "491231", the last day of 1949; an impossible
    // day such as 0230 also ends as a null date.
    static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
    if (!eight.match(digits).hasMatch())
        return {};
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

QString FieldAssist::titleWords() { return QStringLiteral("先生小姐女士总经理大爷叔叔哥姐阿姨主任局长处长科长部长"); }

bool FieldAssist::nameWorthChecking(const QString& name)
{
    // The title words stand in one unbroken string and the rest of the name is sought as a piece
    // of it: "张先生" leaves "先生" and "张哥" leaves "哥", so neither is worth checking. The length test
    // comes first because an empty rest is contained in any string.
    return name.size() >= 2 && !titleWords().contains(name.mid(1));
}

bool FieldAssist::emailLooksValid(const QString& text)
{
    // The first alternative needs a semicolon after each address but the last; the second takes a
    // single address. A list ending in a semicolon therefore fails, while blanks at the end pass.
    static const QRegularExpression address(QStringLiteral(
        "^([\\w-]+(\\.[\\w-]+)*@[\\w-]+(\\.[\\w-]+)+\\s*;\\s*)+[\\w-]+(\\.[\\w-]+)*@[\\w-]+(\\.[\\w-]+)+\\s*$"
        "|^[\\w-]+(\\.[\\w-]+)*@[\\w-]+(\\.[\\w-]+)+\\s*$"));
    return address.match(text).hasMatch();
}

QStringList FieldAssist::landlineForms(const QString& contactTel, const QString& areaCode)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;/，；、]+"));
    static const QRegularExpression leadingCode(QStringLiteral("^0[0-9]{2,3}$"));
    const QString area = areaCode.trimmed();
    QStringList forms;
    auto add = [&forms](const QString& form) {
        if (!form.isEmpty() && !forms.contains(form))
            forms << form;
    };
    for (const QString& number : contactTel.split(separators, Qt::SkipEmptyParts)) {
        add(number);
        const QString joined = QString(number).remove(QChar('-'));
        add(joined);
        const int dash = number.indexOf(QChar('-'));
        // The part before the dash is dropped only when it looks like an area code, 0 and two or
        // three more digits, whatever the customer's own code is. In "8888-12" the dash part
        // stays.
        if (dash > 0 && leadingCode.match(number.left(dash)).hasMatch())
            add(number.mid(dash + 1).remove(QChar('-')));
        if (area.isEmpty())
            continue;
        // With area 010, "01010086123" also gives "10086123", and "10086123" also gives
        // "01010086123". A number that starts with 0 but not with this area is taken to carry
        // another code, so none is put in front.
        if (joined.startsWith(area) && joined.size() > area.size())
            add(joined.mid(area.size()));
        else if (!joined.startsWith(QChar('0')))
            add(area + joined);
    }
    return forms;
}
