/*
 * Splits the number box into tokens, filters what may be typed into it, and words the doubts about
 * a listed number; the functions keep no state and refuse nothing themselves.
 */
#include "sms/SmsNumbers.h"

QStringList SmsNumbers::tokens(const QString& box)
{
    const QString text = box.trimmed();
    QStringList out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype next = text.indexOf(QLatin1Char(';'), at);
        if (next < 0) {
            out << text.mid(at).trimmed();
            break;
        }
        out << text.mid(at, next - at).trimmed();
        // For "a;;b;" this gives "a", an empty token and "b": after the last ";" the position
        // equals the size and the loop ends, so no empty token follows.
        at = next + 1;
    }
    return out;
}

bool SmsNumbers::keyAllowed(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    switch (c) {
    case u';': case u'+': case u'.': case u'(': case u'#': case u'$': case u'%': case u'&': case u'\'':
    case 0x08:   // Backspace
    case 0x03:   // Ctrl+C
    case 0x16:   // Ctrl+V
    case 0x18:   // Ctrl+X
        return true;
    default:
        return false;
    }
}

QStringList SmsNumbers::listQuestions(const QString& number)
{
    QStringList out;
    if (number.size() != 11)
        out << QStringLiteral("手机号码") + number + QStringLiteral("不是11位，返回检查吗？");
    // A wrong character that occurs twice is asked about twice. "12x" gives two questions, one for
    // its length and one for the "x".
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            out << QStringLiteral("手机号码") + number + QStringLiteral("包含非数字") + c + QStringLiteral("，返回检查吗？");
    return out;
}
