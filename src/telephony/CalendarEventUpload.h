#pragma once
// Puts one follow-up into the calendar of a phone that runs the dialer app over Wi-Fi (session
// command 3): the handshake "3", the event as one payload of Base64 texts and times, sent in
// slices of 1024 characters that the phone answers "OK" each, then the quit line, which the
// phone answers "bye". The contact-record editor and the contact-history search share it.
//
// Times go as the phone app reads them: a timed event's local times are taken as UTC and moved
// back eight hours (the program assumes UTC+8); an all-day event goes as the UTC midnights of its
// day and of the day after.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class PhoneTcpSession;
struct ContactCustomer;

class CalendarEventUpload {
public:
    static constexpr int sliceLength = 1024;
    // The longest answer of the phone shown in an error text.
    static constexpr int maxAnswerShown = 200;

    CalendarEventUpload();
    ~CalendarEventUpload();
    CalendarEventUpload(const CalendarEventUpload&) = delete;
    CalendarEventUpload& operator=(const CalendarEventUpload&) = delete;

    // The milliseconds the phone is sent for a start or end time.
    static qint64 eventMillis(const QDateTime& local, bool allDay, bool isEnd);
    // "<title=…/><des=…/><start=…/><end=…/><allday=…/><alarm=1/><min=10/><method=1/>"
    static QString payload(const QString& title, const QString& description, const QDateTime& start,
                           const QDateTime& end, bool allDay);

    // The event's description: the record's lines, then the customer's (none when customer is
    // null: the record's lines alone).
    static QString eventDescription(const QDateTime& recTime, const QString& recSubject, const QString& recContent,
                                    const ContactCustomer* customer);
    // The same with the customer read from the database; customerFound says whether it was.
    static QString buildEventDescription(const QSqlDatabase& db, const QDateTime& recTime, const QString& recSubject,
                                         const QString& recContent, qint64 customId, bool* customerFound);

    // The upload to the phone of that name (looked up among the phones online); true only when
    // the phone ended the session with "bye", else error says why.
    bool uploadCalendarEvent(const QString& phoneName, const QString& title, QString* error, bool allDay,
                             const QDateTime& end, const QDateTime& start, const QString& description);

private:
    std::unique_ptr<PhoneTcpSession> m_session;
};
