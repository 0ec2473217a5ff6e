/*
 * Picks caller numbers out of report lines and checks numbers and commands before they go to a
 * device. The report readers return an empty text for whatever does not fit, so callers need only
 * test for empty. Both phone report formats end in numberField, which decides what counts as a
 * number.
 */
#include "phonelink/CallerNumbers.h"

#include "phonelink/SmsPdu.h"
#include "platform/MessageBox.h"
#include "telephony/DialRules.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
bool isPlainNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\+?\\d+$"));
    return re.match(text).hasMatch();
}
} // namespace

bool CallerNumbers::IsUcs2Hex(const QString& text)
{
    if (text.size() % 4 != 0)
        return false;
    // Only the first half of each group is checked: "00310032" passes as "0031" and "0032", and so
    // would "00ZZ".
    for (qsizetype i = 0; i < text.size(); i += 4)
        if (text[i] != QLatin1Char('0') || text[i + 1] != QLatin1Char('0'))
            return false;
    return true;
}

QString CallerNumbers::numberField(const QString& field)
{
    QString f = field.trimmed();
    f.remove(QLatin1Char('"'));
    if (f.isEmpty())
        return {};
    if (isPlainNumber(f))
        return f;
    // "002B0038" is not plain because of the B, but decodes to "+8" and is returned still in hex.
    // Hex made of digits alone already left through the plain test.
    if (IsUcs2Hex(f) && isPlainNumber(DecodeUcs2Hex(f)))
        return f;
    return {};
}

QString CallerNumbers::ParseClccNumber(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 7)
        return {};
    return numberField(fields[5]);
}

QString CallerNumbers::clipNumber(const QString& line)
{
    // A withheld number, as in +CLIP: "",128, still matches but captures nothing, and numberField
    // turns that into the empty text.
    static const QRegularExpression re(QStringLiteral("^\\+CLIP:\\s*\"?([^\",]*)\"?\\s*,\\s*\\d+"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line.trimmed());
    return m.hasMatch() ? numberField(m.captured(1)) : QString();
}

QString CallerNumbers::ExtractNumber(const QString& text, const QString& pattern)
{
    const QRegularExpression re(pattern);
    if (!re.isValid()) {
        MessageBox::warning(nullptr, QStringLiteral("处理号码错误"));
        return {};
    }
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return digits.match(m.captured(0)).captured(0);
}

bool CallerNumbers::isSmsNumber(const QString& number)
{
    static const QRegularExpression re(QStringLiteral("^\\+?\\d{3,20}$"));
    return re.match(number).hasMatch();
}

bool CallerNumbers::isSafeCommand(const QString& command)
{
    QString body = command;
    if (body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    if (body.isEmpty())
        return false;
    // A carriage return or line feed inside the text would end the command early and start a
    // second one, so only the closing one removed above is allowed.
    for (const QChar c : body)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    static const QRegularExpression dial(QStringLiteral("^ATD([TP]?)(.*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dial.match(body);
    // Outside a dial command a semicolon could chain a further command onto the first.
    if (!m.hasMatch())
        return !body.contains(QLatin1Char(';'));
    QString number = m.captured(2);
    if (number.endsWith(QLatin1Char(';')))
        number.chop(1);
    return number == number.trimmed() && DialRules::isDialable(number);
}
