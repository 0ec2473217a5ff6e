/*
 * Turns the text a phone sends into typed values with static helpers that keep no state of their
 * own. A record line goes through elements, which wraps it as XML and lets childTexts collect its
 * element texts into a hash by name. The remaining helpers then convert single values from that
 * hash: a contact, a message text, a sender number, a date. Input that does not fit comes back as
 * false, nullopt or an invalid date, so the caller decides what to skip.
 */
#include "sms/PhoneRecords.h"

#include "platform/LocaleFormats.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

bool PhoneRecords::elements(const QString& line, QHash<QString, QString>* values)
{
    // The line is a fragment: a root of our own makes it a document. A declaration or a doctype
    // inside it is then an error, as it should be.
    QXmlStreamReader xml(QStringLiteral("<r>") + line + QStringLiteral("</r>"));
    if (!xml.readNextStartElement())
        return false;
    QHash<QString, QString> found = childTexts(xml);
    // Whatever follows the last element must still be well-formed up to the end.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // The reader's loops end the same way on an error as at the end, so only this check tells them
    // apart. *values is assigned after it and stays untouched on failure.
    if (xml.hasError())
        return false;
    *values = std::move(found);
    return true;
}

QHash<QString, QString> PhoneRecords::childTexts(QXmlStreamReader& xml)
{
    QHash<QString, QString> found;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        // Reading the text also moves the reader past the element's end, so it must happen for a
        // repeated name too. Nested text is joined: "<a>x<b>y</b></a>" gives "xy" under "a".
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!found.contains(name))
            found.insert(name, text);
    }
    return found;
}

QString PhoneRecords::mobileDigits(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('#') || c == QLatin1Char('*')
            || c == QLatin1Char(','))
            kept.append(c);
    return kept;
}

PhoneContact PhoneRecords::contactOf(const QHash<QString, QString>& values)
{
    PhoneContact c;
    const QStringList& names = PhoneContact::fieldNames();
    // Field numbers index fieldNames(), so the enum and that list must keep the same order.
    for (int i = 0; i < PhoneContact::FieldCount; ++i)
        c.set(PhoneContact::Field(i), values.value(names.at(i)));
    c.set(PhoneContact::mobileno, mobileDigits(c[PhoneContact::mobileno]));
    return c;
}

bool PhoneRecords::isSmsLine(const QString& line) { return line.contains(QLatin1String("</smsinfo>")); }

std::optional<QString> PhoneRecords::smsText(const QString& smsinfo)
{
    // Before any trimming: a trailing "+" arrives as a space too.
    QString base64 = smsinfo;
    base64.replace(QLatin1Char(' '), QLatin1Char('+'));
    base64 = base64.trimmed();
    // Checked before toLatin1, which cannot represent every character.
    for (QChar c : base64)
        if (c.unicode() >= 0x80)
            return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QString::fromUtf8(*decoded);
}

QString PhoneRecords::smsNumber(const QString& mobileno)
{
    static const QRegularExpression withCountry(QStringLiteral("^(?:\\+86|86)(1[0-9]{10})$"));
    const QRegularExpressionMatch m = withCountry.match(mobileno);
    return m.hasMatch() ? m.captured(1) : mobileno;
}

QDateTime PhoneRecords::programDateTime(const QString& text)
{
    const QString t = text.trimmed();
    // The system's own format goes first, so a text that fits both is read by it.
    for (const QString& format : {LocaleFormats::shortDateFormat() + QLatin1Char(' ') + LocaleFormats::timeFormat(),
                                  QStringLiteral("yyyy-M-d H:mm:ss")}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

QDate PhoneRecords::programDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {LocaleFormats::shortDateFormat(), QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return {};
}
