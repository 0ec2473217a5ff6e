#pragma once
// The GSM 7-bit default alphabet and its escape table (3GPP TS 23.038). A 7-bit SMS carries
// these codes, not ASCII: "@" is 0, "$" is 2, "_" is 17, and { } [ ] \ ~ ^ | € take two septets,
// the escape code 27 and their code in the escape table.
#include <QByteArray>
#include <QString>

class GsmAlphabet {
public:
    // The septets of the text, or false when a character has no GSM form (the backtick, most
    // control characters, every character outside the alphabet).
    static bool toSeptets(const QString& text, QByteArray* septets);
    static bool canEncode(const QString& text);
    // Septets the text needs, escape codes included; -1 when it has no GSM form.
    static int septetCount(const QString& text);
    // The septets of one character (one or two), or an empty array when it has none.
    static QByteArray septetsOf(QChar c);
    static QString fromSeptets(const QByteArray& septets);
};
