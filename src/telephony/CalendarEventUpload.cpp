/*
 * Sends one calendar event to an online phone and composes the texts for it. uploadCalendarEvent()
 * finds the phone's address by name, opens a new session, shakes hands, and then sends the payload
 * slice by slice, waiting for an answer after each. The session is a member, so one left open by a
 * failed handshake is closed by the next upload. The description is built separately, from the
 * contact record and, when found, the customer, and is passed in by the caller.
 */
#include "telephony/CalendarEventUpload.h"

#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneTcpSession.h"
#include "platform/LocaleFormats.h"
#include "telephony/ContactHistoryStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStringList>

namespace {
// Encoded from UTF-8, so Chinese text survives. The Base64 alphabet has no "<", ">" or "%", so a
// text can neither break the payload's tags nor be taken for a placeholder.
QString base64(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString answerText(const QString& answer)
{
    return answer.size() > CalendarEventUpload::maxAnswerShown ? answer.left(CalendarEventUpload::maxAnswerShown) + QStringLiteral("…")
                                                               : answer;
}

QString dateText(const QDateTime& at)
{
    if (!at.isValid())
        return {};
    // A time of exactly midnight is taken as a date without a time and shown as the date alone.
    return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
}
} // namespace

// Defined here, where PhoneTcpSession is a complete type; the header only declares it, and the
// unique_ptr needs the full type to destroy it.
CalendarEventUpload::CalendarEventUpload() = default;
CalendarEventUpload::~CalendarEventUpload() = default;

qint64 CalendarEventUpload::eventMillis(const QDateTime& local, bool allDay, bool isEnd)
{
    if (allDay) {
        // For 2024-05-01 the start is 1714521600000 and the end, one day later, 1714608000000. The
        // time of day plays no part.
        const QDate day = isEnd ? local.date().addDays(1) : local.date();
        return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() * 1000;
    }
    // Drops the milliseconds, so the result is a whole second. 09:30 on 2024-05-01 is read as
    // 09:30 UTC and moved back 28800 seconds to 01:30 UTC, which gives 1714527000000.
    const QTime whole(local.time().hour(), local.time().minute(), local.time().second());
    return (QDateTime(local.date(), whole, Qt::UTC).toSecsSinceEpoch() - 28800) * 1000;
}

QString CalendarEventUpload::payload(const QString& title, const QString& description, const QDateTime& start,
                                     const QDateTime& end, bool allDay)
{
    // An all-day event ends on the day after its start.
    return QStringLiteral("<title=%1/><des=%2/><start=%3/><end=%4/><allday=%5/><alarm=%6/><min=%7/><method=%8/>")
        .arg(base64(title), base64(description), QString::number(eventMillis(start, allDay, false)),
             QString::number(allDay ? eventMillis(start, true, true) : eventMillis(end, false, true)))
        .arg(allDay ? 1 : 0)
        .arg(1)
        .arg(10)
        .arg(1);
}

QString CalendarEventUpload::eventDescription(const QDateTime& recTime, const QString& recSubject,
                                              const QString& recContent, const ContactCustomer* customer)
{
    // This line is written even when the date is invalid; the label then stands alone.
    QStringList lines{QStringLiteral("上次交流日期：") + dateText(recTime)};
    if (!recSubject.isEmpty())
        lines << QStringLiteral("上次交流内容：") + recSubject;
    if (!recContent.isEmpty())
        lines << recContent;
    if (customer) {
        // Directory and name appear even when empty, unlike the optional fields below, which are
        // left out with their labels.
        lines << QStringLiteral("所属目录：") + customer->nodeName << QStringLiteral("客户姓名：") + customer->CustomName;
        const std::pair<const char*, QString> optional[] = {
            {"职务：", customer->CustomPosition}, {"城市：", customer->CustomCity},
            {"单位名称：", customer->CustomCompany}, {"单位地址：", customer->CompanyAddress},
            {"家庭地址：", customer->StrDef1},      {"特别关注：", customer->MyField11},
            {"手机：", customer->mobileNo},         {"电话：", customer->ContactTel}};
        for (const auto& [label, value] : optional)
            if (!value.isEmpty())
                lines << QString::fromUtf8(label) + value;
    }
    return lines.join(QLatin1Char('\n'));
}

QString CalendarEventUpload::buildEventDescription(const QSqlDatabase& db, const QDateTime& recTime,
                                                   const QString& recSubject, const QString& recContent,
                                                   qint64 customId, bool* customerFound)
{
    const std::optional<ContactCustomer> customer = ContactHistoryStore(db).customer(customId);
    if (customerFound)
        *customerFound = customer.has_value();
    // The pointer refers to the local optional and is good for this call only.
    return eventDescription(recTime, recSubject, recContent, customer ? &*customer : nullptr);
}

bool CalendarEventUpload::uploadCalendarEvent(const QString& phoneName, const QString& title, QString* error,
                                              bool allDay, const QDateTime& end, const QDateTime& start,
                                              const QString& description)
{
    // Returns false so that a failing step can report and leave in one statement. The caller may
    // pass no error string.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (error)
        error->clear();
    QString address;
    if (DeviceLinks* links = DeviceLinks::instance()) {
        OnlinePhones& online = links->kMT_OnlineMobile();
        // The lock covers only the search. The address is copied out, so the slow connection and
        // transfer below run without holding up other users of the list.
        QMutexLocker guard(&online.lock());
        for (const OnlinePhone& p : std::as_const(online.rows()))
            if (p.MOBILEEQUIP == phoneName) {
                address = p.MOBILEIP;
                break;
            }
    }
    // Reached with an empty address when there is no DeviceLinks, when no phone has that name, and
    // when its entry has no address.
    if (address.isEmpty())
        return fail(QStringLiteral("没有找到该手机：") + phoneName);

    const DeviceTimings timings = DeviceTimings::current();
    if (m_session && m_session->isConnected()) {
        // A session left open by a failed handshake: its last word is dropped before it goes.
        QString dropped;
        if (m_session->bytesWaiting())
            m_session->readLine(&dropped, 1, nullptr);
        m_session->disconnectFromPhone();
        QCoreApplication::processEvents();
    }
    m_session = std::make_unique<PhoneTcpSession>(LinkKeys::fromSettings().sessionKey());
    QString why;
    if (!m_session->connectTo(address, timings.tcpConnectTimeout, &why))
        return fail(why);

    QString answer;
    // The answer is read only if the command went out, so why tells of the step that failed. Both
    // failures below return with the session still open.
    if (!m_session->writeCommand(PhoneTcpSession::UploadEvent, QString(), &why)
        || !m_session->readLine(&answer, timings.eventUploadReadTimeout, &why))
        return fail(phoneName + QStringLiteral("握手失败：") + why);
    if (answer.trimmed() != QLatin1String("3"))
        return fail(phoneName + QStringLiteral("握手失败：返回码不正确。"));

    // One data line and the phone's answer: "OK" asks for more, "bye" ends the upload, anything
    // else is the error.
    enum class Answer { More, Bye, Failed };
    // Failed has already put its reason into error. The answers are compared whole and with case,
    // so "ok" would count as an error text.
    auto exchange = [&](const QString& line) {
        if (!m_session->writeData(line, &why) || !m_session->readLine(&answer, timings.eventUploadReadTimeout, &why)) {
            fail(QStringLiteral("传输失败：") + why);
            return Answer::Failed;
        }
        if (answer == QLatin1String("bye"))
            return Answer::Bye;
        if (answer == QLatin1String("OK"))
            return Answer::More;
        fail(answerText(answer));
        return Answer::Failed;
    };
    const QString data = payload(title, description, start, end, allDay);
    Answer last = Answer::More;
    // Stops at the first answer that is not "OK". A payload of 2500 characters goes as 1024, 1024
    // and 452, and the quit line follows only when each slice was accepted. A "bye" before that
    // also ends the upload as a success.
    for (qsizetype at = 0; at < data.size() && last == Answer::More; at += sliceLength)
        last = exchange(data.mid(at, sliceLength));
    // A phone that answers "OK" even to the quit line ends without success and without a reason.
    if (last == Answer::More)
        last = exchange(PhoneTcpSession::kQuit);
    // Every outcome of the exchange passes here, a failed one too, so the connection does not
    // outlast the transfer.
    m_session->disconnectFromPhone();
    return last == Answer::Bye;
}
