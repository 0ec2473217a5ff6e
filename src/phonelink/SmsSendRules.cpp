/*
 * Collects the small rules of sending: random pauses and part references, time estimates, the
 * timed start, and the texts for labels, counter and log. RandomInterval and partReference draw
 * through random, whose source can be replaced; one lock guards both the replacement and the draw.
 */
#include "phonelink/SmsSendRules.h"

#include "phonelink/SmsPdu.h"

#include <QMutex>
#include <QRandomGenerator>

namespace {
QMutex g_randomLock;
SmsSendRules::RandomSource& randomSource()
{
    static SmsSendRules::RandomSource source;
    return source;
}
} // namespace

void SmsSendRules::setRandomSource(RandomSource source)
{
    QMutexLocker lock(&g_randomLock);
    randomSource() = std::move(source);
}

quint32 SmsSendRules::random(quint32 bound)
{
    bound = qMax<quint32>(1, bound);
    QMutexLocker lock(&g_randomLock);
    // The source runs with g_randomLock held, so it must not call random or setRandomSource. The
    // remainder keeps its result below bound.
    if (randomSource())
        return randomSource()(bound) % bound;
    return QRandomGenerator::global()->bounded(bound);
}

int SmsSendRules::wholeNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int SmsSendRules::RandomInterval(int min, int max)
{
    min = qMax(0, min);
    if (max <= min)
        return min;
    // 35 and 40 give 36 to 40.
    return min + 1 + int(random(quint32(max - min)));
}

// 104 to 142: never 0, which EncodeSubmitPdu reads as a message in one piece, and within its limit
// of 255.
int SmsSendRules::partReference() { return 104 + int(random(39)); }

int SmsSendRules::operateSeconds(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return 0;
    qint64 seconds = milliseconds / 1000;
    const qint64 rest = milliseconds % 1000;
    // Rounds to nearest, a half to even: 1500 and 2500 both give 2, 2501 gives 3.
    if (rest > 500 || (rest == 500 && seconds % 2 == 1))
        ++seconds;
    return int(seconds);
}

QString SmsSendRules::estimateText(int rows, int intervalSeconds)
{
    // Each row counts four seconds on top of the interval: 100 rows at 35 make 3900 seconds, shown
    // as 1 hour, 5 minutes, 0 seconds.
    const qint64 t = qint64(qMax(0, intervalSeconds) + 4) * rows;
    return QStringLiteral("目前待发短信共%1条，需用时约%2小时%3分钟%4秒")
        .arg(rows)
        .arg(t / 3600)
        .arg((t % 3600) / 60)
        .arg(t % 60);
}

QString SmsSendRules::senderLabel(const QString& name)
{
    const QString label = name.left(20);
    return label.isEmpty() ? QStringLiteral("默认") : label;
}

bool SmsSendRules::timedStartDue(QTime now, QTime set)
{
    if (!now.isValid() || !set.isValid())
        return false;
    int after = set.secsTo(now);
    // Carries the window over midnight: set 23:59 and now 00:01 give -86280, then 120, which is
    // still due. One second too early becomes 86399 and is not.
    if (after < 0)
        after += 24 * 3600;
    return after <= 120;
}

bool SmsSendRules::holdsAppMarkup(const QString& text)
{
    for (const char* tag : {"<phone>", "</phone>", "<msgbody>", "</msgbody>"})
        if (text.contains(QLatin1String(tag), Qt::CaseInsensitive))
            return true;
    return false;
}

QString SmsSendRules::appMarkupRefusal()
{
    return QStringLiteral("短信中含有手机程序的标记（<phone>、</phone>、<msgbody>、</msgbody>），没有发送。");
}

QString SmsSendRules::lengthCounter(const QString& text)
{
    if (HasWideChars(text))
        return QStringLiteral("(中文：%1/70)").arg(text.size());
    return QStringLiteral("(英文：%1/160)").arg(text.size());
}

QString SmsSendRules::logText(const QString& text)
{
    if (text.size() <= 200)
        return text;
    // Cuts at 199 when the 200th unit is the first half of a surrogate pair, so no half character
    // is left at the end.
    return text.left(text.at(199).isHighSurrogate() ? 199 : 200);
}
