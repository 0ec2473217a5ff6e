#pragma once
// The numbers of the two direct-send forms, as plain rules: the ";"-separated number box of the
// single send with the keys it lets through, and the one-number-a-line list of the number-list
// send with its questions. No widgets, no database.
#include <QChar>
#include <QString>
#include <QStringList>

class SmsNumbers {
public:
    // The tokens of the number box, each trimmed: a ";" at the very end adds none, two in a row
    // or a leading one give an empty token. A box of blanks has no tokens.
    static QStringList tokens(const QString& box);
    // The characters a key may type into the number box: digits, ";", "+", ".", "(", "#", "$",
    // "%", "&", the apostrophe, and the control characters of Backspace, Ctrl+C, Ctrl+V, Ctrl+X.
    static bool keyAllowed(QChar typed);

    // What the number-list send asks about one trimmed line before it queues the list: the
    // question on its length, then one per character that is not a digit; empty when none.
    static QStringList listQuestions(const QString& number);
};
