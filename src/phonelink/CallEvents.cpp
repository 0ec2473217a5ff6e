/*
 * Turns one-line reports from the phone, the caller-id modem and the caller-id box into a stored
 * number and kind plus window messages. Phone lines also feed a three-step call history, which
 * tells at connect and hang-up whether the call had come in; modem and box lines leave it alone. A
 * number is stored before its message is posted, so the receiver can read it through
 * IncomingNumber. In test mode some reports go to the test window instead.
 */
#include "phonelink/CallEvents.h"

#include "phonelink/CallerNumbers.h"
#include "platform/WindowMessage.h"

#include <QMetaObject>
#include <QWidget>

namespace {
const QString kMobileCall = QStringLiteral("手机来电");
const QString kLandlineCall = QStringLiteral("座机来电");

// The patterns of the reports, applied to the whole line ended by CR LF, so that a number is
// only taken once its line is complete.
std::function<QWidget*()>& customerForm()
{
    // One resolver serves all CallEvents objects and is empty until setCurrentCustomerForm fills
    // it.
    static std::function<QWidget*()> resolver;
    return resolver;
}

// "NUM=123" gets a CR LF on both sides, so a pattern running from CR LF to CR LF accepts digits
// alone after the equals sign: "NUM=12A" gives no number.
QString asReport(const QByteArray& line) { return QStringLiteral("\r\n") + QString::fromLatin1(line) + QStringLiteral("\r\n"); }

// The close is queued, so it runs from the event loop after the current report has been handled,
// not in the middle of it.
void postClose(QWidget* window)
{
    if (window)
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}
} // namespace

CallEvents::CallEvents(CallEventHost& host) : m_host(host) {}

void CallEvents::setIncoming(const QString& number, const QString& kind)
{
    m_incomingNumber = number;
    m_incomingKind = kind;
}

QWidget* CallEvents::handsetWindow() const
{
    if (QWidget* w = WindowMessage::findWindow(QStringLiteral("TFDialUp")))
        return w;
    if (QWidget* w = WindowMessage::findWindow(QStringLiteral("TFOnlyDial")))
        return w;
    // Once a resolver is set its answer is final, even when it is null; the search by class name
    // below serves only while there is none.
    if (customerForm())
        return customerForm()();
    return WindowMessage::findWindow(QStringLiteral("TFEditPerson"));
}

void CallEvents::setCurrentCustomerForm(std::function<QWidget*()> resolver) { customerForm() = std::move(resolver); }

void CallEvents::postToSelf(int message) { WindowMessage::post(m_host.messageTarget(), message); }

// Drops the oldest state and puts the new one at index 2: {0, 1, 2} followed by Ended becomes {1,
// 2, 0}.
void CallEvents::push(int state)
{
    m_history = {m_history[1], m_history[2], state};
}

void CallEvents::phoneLine(const QByteArray& line)
{
    const QByteArray upper = line.toUpper();
    if (upper == "RING" || upper.startsWith("+CRING:")) {
        // Two rings in a row make a call; a single one may be noise on the line.
        if (++m_rings >= 2) {
            m_rings = 0;
            ring();
        }
        return;
    }
    // Any other line breaks a pair of rings. When RING and +CLIP alternate, the count never
    // reaches two and the number report alone announces the call.
    m_rings = 0;

    if (upper.startsWith("+CLCC:") || upper.startsWith("+CLIP:")) {
        // The kind is set and a running batch stopped even if the line yields no number; the
        // earlier number then stays.
        m_incomingKind = kMobileCall;
        if (m_host.batchRunning())
            m_host.stopBatch();
        const QString text = QString::fromLatin1(line);
        const QString number = upper.startsWith("+CLCC:") ? CallerNumbers::ParseClccNumber(text)
                                                           : CallerNumbers::clipNumber(text);
        if (!number.isEmpty())
            phoneNumber(number, kMobileCall);
        return;
    }
    if (upper.startsWith("NUM=")) {
        const QString number = CallerNumbers::ExtractNumber(asReport(line), QStringLiteral("\\r\\nNUM=\\d+\\r\\n"));
        if (!number.isEmpty())
            phoneNumber(number, kLandlineCall);
        return;
    }
    if (upper.startsWith("+CALLIN:")) {
        const QString number = CallerNumbers::ExtractNumber(asReport(line), QStringLiteral("\\+CALLIN:\\d+\\r\\n"));
        if (number.isEmpty())
            return;
        // The number is kept even during a call, but then neither message nor history entry
        // follows, so the states of the call in progress stay intact for its end report.
        setIncoming(number, kLandlineCall);
        if (m_dialup) {
            m_host.addLog(QStringLiteral("正在通话中禁止弹屏。"));
            return;
        }
        postToSelf(WM_INCOMING_CALL);
        push(Ringing);
        return;
    }
    if (upper.startsWith("+CEND") || upper.startsWith("^CEND")) {
        if (m_dialup) {
            WindowMessage::post(m_dialup, WM_CALL_ENDED);
            m_dialup = nullptr;
        }
        // Must be read before push(Ended) shifts the history. An answered incoming call stands at
        // {0, 1, 2} here; an outgoing one at {0, 0, 2} sends no recording message.
        const bool answeredIncoming = m_history[1] == Ringing && m_history[2] == Connected;
        push(Ended);
        if (m_hwCid && m_hwIsAutoRec && answeredIncoming)
            WindowMessage::post(m_hwCid, WM_INCOMING_CALL_ENDED);
        m_hwCid = nullptr;
        return;
    }
    if (upper.startsWith("^CONN:")) {
        WindowMessage::post(m_dialup, WM_DEVICE_CALL_CONNECTED);
        // Taken before the push, after which index 2 would hold Connected. Repeated rings do no
        // harm, as the newest entry is still Ringing.
        const bool wasRinging = m_history[2] == Ringing;
        push(Connected);
        if (m_hwCid && m_hwIsAutoRec && wasRinging)
            WindowMessage::post(m_hwCid, WM_DEVICE_CALL_CONNECTED);
    }
}

// Runs once per pair of rings and has no number to offer, so only the kind changes. The history
// gets its Ringing entry even when the call cannot be handled.
void CallEvents::ring()
{
    m_incomingKind = kMobileCall;
    push(Ringing);
    if (!m_host.batchRunning() && m_ringIdle) {
        m_host.addLog(QStringLiteral("处理来电开始"));
        postToSelf(WM_PHONE_RING);
        m_host.addLog(QStringLiteral("处理来电结束"));
        return;
    }
    // Stopping the batch does not announce this pair of rings; a later pair gets through once the
    // batch is no longer running and m_ringIdle is true.
    if (m_host.batchRunning())
        m_host.stopBatch();
    m_host.addLog(QStringLiteral("无法处理来电，忙着呢。"));
}

void CallEvents::phoneNumber(const QString& number, const QString& kind)
{
    setIncoming(number, kind);
    if (m_testMode)
        m_host.ShowTestLine(QStringLiteral("侦测到号码:") + number);
    else
        postToSelf(WM_INCOMING_CALL);
    push(Ringing);
}

void CallEvents::cidModemLine(const QByteArray& line)
{
    const QByteArray upper = line.toUpper();
    if (upper.contains("ATLINKOK")) {
        m_host.addLog(QStringLiteral("专用猫连接OK."));
        return;
    }
    if (upper == "ONHOOK" || upper == "OFFHOOK") {
        hook(upper);
        return;
    }
    if (upper.startsWith("RING")) {
        m_host.addLog(QStringLiteral("振铃。。。。。。"));
        if (m_testMode)
            m_host.ShowTestLine(QStringLiteral("振铃中......"));
        return;
    }

    // A ring was only logged above; the call is announced by one of the number reports below.
    QString number;
    bool numLine = false;
    if (upper.startsWith("NUM=")) {
        numLine = true;
        postClose(WindowMessage::findWindow(QStringLiteral("TFDialUp")));
        number = CallerNumbers::ExtractNumber(asReport(line), QStringLiteral("\\r\\nNUM=\\d+\\r\\n"));
    } else if (upper.startsWith("ATD")) {
        // The dot takes one character, such as the T in "ATDT12345". In "ATD12345" it takes the 1,
        // which is not lost, because the digits are searched in the whole match.
        number = CallerNumbers::ExtractNumber(asReport(upper), QStringLiteral("\\bATD.\\d+\\r\\n"));
    } else if (upper.startsWith("ATF")) {
        // Example: "ATFT061214301234567" gives 15 digits, of which "1234567" remains; a report of
        // eight digits or fewer is kept whole.
        number = CallerNumbers::ExtractNumber(asReport(upper), QStringLiteral("\\bATF.\\d+\\r\\n"));
        // The first eight digits of a longer report are the date and time of the call.
        if (number.size() > 8)
            number = number.mid(8);
    } else if (upper.startsWith("NMBR")) {
        number = CallerNumbers::ExtractNumber(asReport(upper), QStringLiteral("\\bNMBR.*\\d+\\r\\n"));
    } else {
        return;
    }
    if (number.isEmpty())
        return;
    // Test mode shows the number as received, before a first digit can be dropped, and posts no
    // message.
    if (m_testMode) {
        setIncoming(number, kLandlineCall);
        m_host.ShowTestLine(QStringLiteral("侦测到号码:") + number);
        return;
    }
    // Only the number of a "NUM=" report loses its first digit, as the caller-id box's does.
    if (numLine && m_host.dropFirstDigit())
        number = number.mid(1);
    setIncoming(number, kLandlineCall);
    postToSelf(WM_INCOMING_CALL);
}

void CallEvents::cidLibraryLine(const QByteArray& line)
{
    const QByteArray upper = line.toUpper();
    if (upper == "ONHOOK" || upper == "OFFHOOK") {
        hook(upper);
        return;
    }
    if (!upper.startsWith("NUM="))
        return;
    postClose(WindowMessage::findWindow(QStringLiteral("TFDialUp")));
    QString number = CallerNumbers::ExtractNumber(asReport(line), QStringLiteral("\\r\\nNUM=\\d+\\r\\n"));
    if (number.isEmpty())
        return;
    if (m_host.dropFirstDigit())
        number = number.mid(1);
    setIncoming(number, kLandlineCall);
    postToSelf(WM_INCOMING_CALL);
}

// Both callers pass exactly "ONHOOK" or "OFFHOOK" in capitals, so whatever is not OFFHOOK means
// the handset was put down.
void CallEvents::hook(const QByteArray& upper)
{
    WindowMessage::post(handsetWindow(), upper == "OFFHOOK" ? WM_LINE_OFFHOOK : WM_LINE_ONHOOK);
}
