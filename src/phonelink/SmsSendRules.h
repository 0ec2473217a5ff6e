#pragma once
// The small rules of sending the outbox: the random pacing interval, the seconds a send took,
// the outbox estimate, the sender label, the timed start and the texts the phone app's session
// cannot carry. Plain functions; the random source can be replaced by a test.
#include <QString>
#include <QTime>
#include <functional>

class SmsSendRules {
public:
    // A uniform whole number in [0, bound); bound is at least 1.
    using RandomSource = std::function<quint32(quint32 bound)>;
    static void setRandomSource(RandomSource source);   // empty: the system's generator
    static quint32 random(quint32 bound);

    // The text of a pacing edit as a number of seconds, minutes or messages: 0 when it is not a
    // whole number (or below 0).
    static int wholeNumber(const QString& text);
    // Seconds to wait between two messages: min when max is not above it, otherwise a whole
    // number drawn from min + 1 to max (min itself is never drawn).
    static int RandomInterval(int min, int max);
    // The reference number shared by the parts of one long message: 104 to 142.
    static int partReference();
    // OperateTime of the log: the milliseconds in whole seconds, rounded to nearest, a half to
    // the even neighbour.
    static int operateSeconds(qint64 milliseconds);
    // E_Result: (interval + 4) seconds a message.
    static QString estimateText(int rows, int intervalSeconds);
    // The label a logged message carries: the phone's name cut to 20 characters, or "默认".
    static QString senderLabel(const QString& name);
    // The timed start fires at the first look at or after the set time and at most 120 s after
    // it, also when those two minutes span midnight.
    static bool timedStartDue(QTime now, QTime set);
    // The phone app reads a message line as <phone>…</phone><msgbody>…</msgbody>; a text or
    // number holding one of these tags would steer its parser.
    static bool holdsAppMarkup(const QString& text);
    static QString appMarkupRefusal();
    // The length counter of an SMS text: "(中文：n/70)" when a character is above code 127,
    // otherwise "(英文：n/160)", n in UTF-16 units.
    static QString lengthCounter(const QString& text);
    // The first 200 characters of a text, never half of a surrogate pair.
    static QString logText(const QString& text);
};
