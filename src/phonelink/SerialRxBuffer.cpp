/*
 * Turns the byte stream of a serial device into lines and sorts them: reports go back to append's
 * caller, lines meant for the waiting command go into m_answer. append passes finished lines
 * through takeSegment to takeLine, then lets checkPrompt look at the unfinished rest. The private
 * methods run with m_lock already held and must not take it again. A command claims the buffer
 * with beginCommand, reads its progress through answer or check, and gives it up with endCommand.
 */
#include "phonelink/SerialRxBuffer.h"

namespace {
bool startsWithNoCase(const QByteArray& line, const QByteArray& prefix)
{
    return line.size() >= prefix.size() && qstrnicmp(line.constData(), prefix.constData(), prefix.size()) == 0;
}

bool isErrorResult(const QByteArray& upper)
{
    return upper == "ERROR" || upper.startsWith("+CMS ERROR:") || upper.startsWith("+CME ERROR:");
}
} // namespace

bool CommandAnswer::hasLine(const QByteArray& prefix) const { return !firstLine(prefix).isNull(); }

QByteArray CommandAnswer::firstLine(const QByteArray& prefix) const
{
    for (const QByteArray& line : lines)
        if (startsWithNoCase(line, prefix))
            return line;
    return {};
}

SerialRxBuffer::SerialRxBuffer(Rules rules) : m_rules(std::move(rules)) {}

QList<QByteArray> SerialRxBuffer::append(const QByteArray& bytes)
{
    QMutexLocker lock(&m_lock);
    QList<QByteArray> reports;
    if (m_pending) {
        m_answer.raw += bytes;
        if (m_answer.raw.size() > kCapacity)
            m_answer.raw = m_answer.raw.right(kCapacity);
    }
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        // A line may come in pieces: "O" waits in m_partial until a later call brings "K\r\n", and
        // only the joined "OK\r" is judged.
        if (m_partial.isEmpty()) {
            takeSegment(bytes.mid(start, end - start), reports);
        } else {
            m_partial += QByteArrayView(bytes).sliced(start, end - start);
            takeSegment(m_partial, reports);
            m_partial.clear();
        }
        start = end + 1;
    }
    if (start < bytes.size()) {
        m_partial += QByteArrayView(bytes).sliced(start);
        // A device that sends without line ends fills no more than the buffer's size.
        if (m_partial.size() > kCapacity)
            m_partial.clear();
    }
    // Runs after the loop because a prompt without a line end is still in m_partial then.
    checkPrompt();
    return reports;
}

void SerialRxBuffer::clear()
{
    QMutexLocker lock(&m_lock);
    if (!m_pending)
        m_partial.clear();
    m_hook.clear();
}

bool SerialRxBuffer::beginCommand(const QByteArray& command)
{
    QMutexLocker lock(&m_lock);
    // Test and claim happen under one lock, so two threads cannot both become the owner.
    if (m_pending)
        return false;
    m_pending = true;
    startAnswer(command);
    return true;
}

void SerialRxBuffer::nextCommand(const QByteArray& command)
{
    QMutexLocker lock(&m_lock);
    // Takes the buffer without asking, so only the current owner may call this. m_partial is kept:
    // a "> " left from the step before joins the bytes that follow it.
    m_pending = true;
    startAnswer(command);
}

void SerialRxBuffer::endCommand()
{
    QMutexLocker lock(&m_lock);
    // m_answer stays as it is and can be read until the next command starts.
    m_pending = false;
}

bool SerialRxBuffer::commandPending() const
{
    QMutexLocker lock(&m_lock);
    return m_pending;
}

CommandAnswer SerialRxBuffer::answer() const
{
    QMutexLocker lock(&m_lock);
    return m_answer;
}

bool SerialRxBuffer::check(const std::function<bool(const CommandAnswer&)>& condition) const
{
    QMutexLocker lock(&m_lock);
    // The condition runs with the lock held; calling a locking method of this buffer from it would
    // deadlock, as QMutex is not recursive by default.
    return condition(m_answer);
}

void SerialRxBuffer::startAnswer(const QByteArray& command)
{
    m_echo = command.trimmed().toUpper();
    m_owned.clear();
    // "at+csca?" becomes "AT+CSCA?", then "+CSCA?", and m_owned ends as "+CSCA:". With "AT+CLIP=1"
    // the "=" leaves m_owned empty.
    if (m_echo.startsWith("AT+") || m_echo.startsWith("AT^")) {
        const QByteArray name = m_echo.mid(2);
        if (!name.contains('=')) {
            qsizetype end = name.indexOf('?');
            m_owned = (end < 0 ? name : name.left(end)) + ':';
        }
    }
    m_answer = CommandAnswer();
    m_answerBytes = 0;
}

void SerialRxBuffer::takeSegment(const QByteArray& segment, QList<QByteArray>& reports)
{
    // A line ends with LF; a CR inside it ends a line as well (an echo "AT\r" straight before the
    // answer), but never completes a half-received one.
    if (!segment.contains('\r')) {
        takeLine(segment, reports);
        return;
    }
    for (const QByteArray& part : segment.split('\r'))
        takeLine(part, reports);
}

void SerialRxBuffer::takeLine(const QByteArray& rawLine, QList<QByteArray>& reports)
{
    const QByteArray line = rawLine.trimmed();
    if (line.isEmpty())
        return;
    const QByteArray upper = line.toUpper();

    // A held hook state waits for the next non-empty line. An "OK" is used up here and does not
    // finish a waiting command; any other line drops the held state and is sorted as usual.
    if (!m_hook.isEmpty()) {
        const QByteArray hook = m_hook;
        m_hook.clear();
        if (upper == "OK") {
            reports.append(hook);
            return;
        }
    }
    if (m_rules.hookReports && (upper == "ONHOOK" || upper == "OFFHOOK")) {
        m_hook = upper;
        return;
    }
    if (m_pending && upper == m_echo)
        return;
    // Must come before isReport, or a "+CLCC:" line asked for by "AT+CLCC" would be handed back as
    // a report when the rules list that prefix.
    if (m_pending && !m_owned.isEmpty() && upper.startsWith(m_owned)) {
        addAnswerLine(line);
        return;
    }
    if (isReport(upper)) {
        reports.append(line);
        return;
    }
    if (!m_pending)
        return;
    if (upper == "OK") {
        m_answer.ok = true;
        return;
    }
    if (isErrorResult(upper)) {
        m_answer.error = true;
        return;
    }
    if (upper.startsWith('>'))
        m_answer.prompt = true;
    addAnswerLine(line);
}

bool SerialRxBuffer::isReport(const QByteArray& upper) const
{
    for (const QByteArray& prefix : m_rules.unsolicited)
        if (upper.startsWith(prefix))
            return true;
    return false;
}

void SerialRxBuffer::checkPrompt()
{
    if (!m_pending || m_partial.isEmpty())
        return;
    // With "AT+CMGS=20\r> " only the text after the CR is tested, so the echo does not hide the
    // prompt.
    const qsizetype cr = m_partial.lastIndexOf('\r');
    const QByteArray tail = (cr < 0 ? m_partial : m_partial.mid(cr + 1)).trimmed();
    if (tail.startsWith('>'))
        m_answer.prompt = true;
}

void SerialRxBuffer::addAnswerLine(const QByteArray& line)
{
    m_answer.lines.append(line);
    m_answerBytes += line.size();
    // The oldest lines go first. m_answerBytes stays the sum of the sizes of the lines kept, and
    // is 0 again if a single oversized line empties the list.
    while (m_answerBytes > kCapacity && !m_answer.lines.isEmpty())
        m_answerBytes -= m_answer.lines.takeFirst().size();
}
