/*
 * Drives two serial ports, one for the phone and one for the caller-id modem, plus a caller-id
 * library. Most commands run through an Exchange that holds the port's answer until it ends, so
 * the start-up thread and the main thread take turns. Lines the devices send unasked go to
 * m_events, and a ring message makes the phone be asked for the caller's number. DoInitTrd opens
 * the ports, a worker thread probes them, and ReportInitResult brings the texts back to the main
 * thread. A generation number raised by each start makes an outdated probe give up.
 */
#include "phonelink/DeviceLinks.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/CallerIdLibrary.h"
#include "phonelink/CallerNumbers.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/DeviceWait.h"
#include "phonelink/PhoneTcpSession.h"
#include "phonelink/SerialLink.h"
#include "phonelink/SmsPdu.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "platform/Wait.h"
#include "platform/WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <limits>

namespace {
// Guards g_instance, which the library's callbacks read. They post their work while holding it, so
// the object cannot go away between the look-up and the post.
QMutex g_instanceLock;
DeviceLinks* g_instance = nullptr;

// The start-up probe marks its thread with the start-up it belongs to; a newer start-up ends it.
thread_local int t_initGeneration = -1;

const QString kWifiAndroid = QStringLiteral("安卓(Wifi)");
const QString kWifiApple = QStringLiteral("苹果(Wifi)");
const QString kBluetooth = QStringLiteral("安卓蓝牙");
const QString kSerialPhone = QStringLiteral("常规");
const QString kDedicatedModem = QStringLiteral("专用猫");
const QString kFskModem = QStringLiteral("普通FSK猫");
const QString kCentreExample = QStringLiteral("+8613800100500");

std::function<QStringList()>& addressSource()
{
    // A static inside the function exists from its first use, whatever the order in which other
    // statics are set up. While it is empty, LocalAddressList asks the network interfaces.
    static std::function<QStringList()> source;
    return source;
}

SerialRxBuffer::Rules phoneRules()
{
    return {{"RING", "+CRING:", "+CLIP:", "+CLCC:", "NUM=", "+CALLIN:", "+CEND", "^CEND", "^CONN:"}, false};
}

SerialRxBuffer::Rules callIdRules() { return {{"RING", "NUM=", "ATD", "ATF", "NMBR", "ATLINKOK"}, true}; }

QString yesNo(bool value) { return value ? QStringLiteral("是") : QStringLiteral("否"); }

// Either OK or an error ends an ordinary command. Exchanges that expect a prompt or a "+CMGS:"
// line bring their own condition instead.
bool finished(const CommandAnswer& a) { return a.ok || a.error; }

// Shows the wait cursor for the life of a scope. The probe's thread and a program without a
// QApplication get none, since override cursors belong to the GUI thread. m_on is settled once, so
// that set and restore stay paired.
class BusyCursor {
public:
    BusyCursor()
    {
        if (m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_on = DeviceWait::onMainThread() && qobject_cast<QApplication*>(QCoreApplication::instance());
};
} // namespace

// One command and its answer on a port: the exchange owns the port's answer from the first write
// until it ends, so that neither another command nor the device's own reports take it over.
class DeviceLinks::Exchange {
public:
    Exchange(DeviceLinks& owner, SerialLink* link) : m_owner(owner), m_link(link) {}
    ~Exchange()
    {
        // Gives the port's answer up on every way out, but only if begin obtained it; otherwise
        // this would end the command of another exchange.
        if (m_owns)
            m_link->buffer().endCommand();
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Waits up to timeout for a command of another thread to end, then sends.
    bool begin(const QString& command, int poll, int timeout)
    {
        if (!m_link->isOpen())
            return false;
        const QByteArray bytes = command.toUtf8();
        // beginCommand is repeated until the buffer grants the port to this exchange. A closed
        // port or an aborted start ends the wait early, and then nothing is written.
        m_owns = DeviceWait::until([&] { return m_link->buffer().beginCommand(bytes); }, poll, timeout,
                                   [this] { return m_owner.aborted() || !m_link->isOpen(); });
        if (!m_owns)
            return false;
        if (m_link == m_owner.m_phone)
            m_owner.m_events.phoneCommandSent();
        return m_link->write(bytes);
    }
    // Sends the second part of a running command, such as the message body after the prompt. The
    // port stays owned between the two parts, so another exchange cannot slip in and have its
    // command taken for message text. It needs a begin that succeeded.
    bool next(const QByteArray& bytes)
    {
        m_link->buffer().nextCommand(bytes);
        return m_link->write(bytes);
    }
    // True when done held before the time was up; false also when the port went away.
    bool wait(int poll, int timeout, const std::function<bool(const CommandAnswer&)>& done)
    {
        // A closed port also ends this wait instead of letting it run to the timeout, so the
        // condition is checked once more below to tell the two endings apart.
        const bool met = DeviceWait::until([&] { return !m_link->isOpen() || m_link->buffer().check(done); }, poll,
                                           timeout, [this] { return m_owner.aborted(); });
        return met && m_link->isOpen() && m_link->buffer().check(done);
    }
    CommandAnswer answer() const { return m_link->buffer().answer(); }

private:
    DeviceLinks& m_owner;
    SerialLink* m_link;
    bool m_owns = false;
};

DeviceLinks::DeviceLinks(QObject* parent)
    : QObject(parent), m_phone(new SerialLink(phoneRules(), this)), m_cid(new SerialLink(callIdRules(), this)),
      m_events(*this)
{
    connect(m_phone, &SerialLink::reports, this, &DeviceLinks::onPhoneReports);
    connect(m_cid, &SerialLink::reports, this, &DeviceLinks::onCidReports);
    connect(m_phone, &SerialLink::disconnected, this, &DeviceLinks::onPhoneGone);
    connect(m_cid, &SerialLink::disconnected, this, &DeviceLinks::onCidGone);
    // Published last, when the links and events that the callbacks' queued work uses are in place.
    QMutexLocker lock(&g_instanceLock);
    g_instance = this;
}

DeviceLinks::~DeviceLinks()
{
    // The flag goes first: it makes aborted() true in the waits, so the thread that stopInit waits
    // for ends soon. The ports close after that thread is gone, and the library is released only
    // if MCLINEInit had given a positive handle.
    m_closing = true;
    stopInit();
    m_phone->close();
    m_cid->close();
    if (m_library && m_libraryHandle > 0)
        m_library->MCLINEFree(m_libraryHandle);
    m_libraryHandle = 0;
    QMutexLocker lock(&g_instanceLock);
    if (g_instance == this)
        g_instance = nullptr;
}

DeviceLinks* DeviceLinks::instance()
{
    QMutexLocker lock(&g_instanceLock);
    return g_instance;
}

void DeviceLinks::create()
{
    // The library comes before the ports because openPorts asks it for the type of box when no
    // caller-id port is set.
    createLibrary();
    startDevices();
}

void DeviceLinks::createLibrary()
{
    QString error;
    // The file name serves only to get the folder: absolutePath drops it, and load receives the
    // program's folder.
    m_library = CallerIdLibrary::load(QFileInfo(programFile(QStringLiteral("MCLINEDLL"))).absolutePath(), &error);
    if (!error.isEmpty())
        addLog(QStringLiteral("来电盒驱动无法加载：") + error);
    m_libraryHandle = m_library->MCLINEInit(&DeviceLinks::CidDataCallback, &DeviceLinks::CidLogCallback);
}

void DeviceLinks::startDevices()
{
    m_events.setRingIdle(true);
    m_events.setGBIsTestIncall(false);
    DoInitTrd();
    m_events.resetHistory();
    m_events.setHwRecrd(QFileInfo::exists(programFile(QStringLiteral("fwtautorec.ini"))));
    m_events.setFHWCidHandle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool DeviceLinks::aborted() const
{
    // True in two cases: the object is closing, or this thread carries a start-up number that is
    // no longer the current one. A thread still at -1, such as the main thread, is stopped by
    // closing alone. For example, a probe marked 3 gives up at its next check once stopInit has
    // raised the count to 4.
    return m_closing || (t_initGeneration >= 0 && t_initGeneration != m_initGeneration);
}

void DeviceLinks::pause(int ms)
{
    DeviceWait::pause(ms, [this] { return aborted(); });
}

// Reads the settings as they are at this moment, or the defaults while there is no data module.
// loadedSettings answers the copy taken when the last probe began, so the two can differ after an
// edit.
ComSetup DeviceLinks::settingsNow() const { return DM_ADOConn ? DM_ADOConn->comSetup() : ComSetup(); }

ComSetup DeviceLinks::loadedSettings() const
{
    // The probe's thread writes m_loaded, so readers take a whole copy under the lock.
    QMutexLocker lock(&m_lock);
    return m_loaded;
}

QString DeviceLinks::programFile(const QString& name) const
{
    const QString folder = DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(name);
}

QString DeviceLinks::portPath(const QString& setting)
{
    // A name such as "COM3", in upper or lower case, gives an empty path just as an empty setting
    // does, and callers then treat the port as closed. Another name, such as "/dev/ttyUSB0", comes
    // back trimmed.
    const QString s = setting.trimmed();
    static const QRegularExpression windowsName(QStringLiteral("^COM\\d+$"), QRegularExpression::CaseInsensitiveOption);
    // "关闭" is the link settings' word for no port.
    if (s.isEmpty() || s == QStringLiteral("关闭") || windowsName.match(s).hasMatch())
        return {};
    return s;
}

int DeviceLinks::phoneBaudRate() const
{
    // The rate held by the phone link wins over the one in the settings, and 115200 serves when
    // neither is positive.
    if (m_phone->baudRate() > 0)
        return m_phone->baudRate();
    const int rate = settingsNow().baudRate;
    return rate > 0 ? rate : 115200;
}

bool DeviceLinks::phonePortOpen() const { return m_phone->isOpen(); }
bool DeviceLinks::callIdPortOpen() const { return m_cid->isOpen(); }

QString DeviceLinks::smsCentre() const
{
    QMutexLocker lock(&m_lock);
    return m_smsCentre;
}

QString DeviceLinks::getRecordPath() const { return loadedSettings().recordPath; }

bool DeviceLinks::dropFirstDigit() const { return loadedSettings().disPreHeader == QStringLiteral("是"); }

bool DeviceLinks::IsUcs2Hex(const QString& text) { return CallerNumbers::IsUcs2Hex(text); }

void DeviceLinks::addLog(const QString& line)
{
    // The log and its signal belong to the main thread. A call from the probe posts itself there
    // and returns before the line is stored.
    if (!DeviceWait::onMainThread()) {
        QMetaObject::invokeMethod(this, [this, line] { addLog(line); }, Qt::QueuedConnection);
        return;
    }
    // The log is shown in a memo; a run of many days keeps its newest lines.
    constexpr int kMaxLines = 5000;
    m_log.append(line);
    // The oldest lines go: with 5003 held, the first 3 are removed.
    if (m_log.size() > kMaxLines)
        m_log.remove(0, m_log.size() - kMaxLines);
    emit logAdded(line);
}

void DeviceLinks::showPhoneStatus(const QString& phoneStatus)
{
    if (!DeviceWait::onMainThread()) {
        QMetaObject::invokeMethod(this, [this, phoneStatus] { showPhoneStatus(phoneStatus); }, Qt::QueuedConnection);
        return;
    }
    // m_cidStatus is the caller-id half kept by ReportInitResult, so a new phone text replaces
    // only its own half of the status.
    m_statusHint = phoneStatus + m_cidStatus;
    setStatus(m_statusHint);
    addLog(phoneStatus);
}

void DeviceLinks::showLine(const QString& line)
{
    if (!DeviceWait::onMainThread()) {
        QMetaObject::invokeMethod(this, [this, line] { showLine(line); }, Qt::QueuedConnection);
        return;
    }
    addLog(line);
    m_statusHint = line;
    setStatus(line);
}

void DeviceLinks::phoneAppIncoming(const QString& number)
{
    m_events.setIncoming(number, QStringLiteral("手机来电"));
    ShowIncomingCall(number);
}

void DeviceLinks::setStatus(const QString& text)
{
    m_statusText = text;
    emit statusChanged(text);
    if (ShellWindow* shell = ShellWindow::current())
        shell->setStatusText(text);
}

bool DeviceLinks::okCommand(SerialLink* link, const QString& command, int poll, int timeout, CommandAnswer* answer)
{
    // The common exchange: send, wait for OK or an error, copy out what came. The answer is handed
    // over even after a timeout or an error, but stays untouched when begin fails. The timeout
    // applies twice, first to the wait for a free port and then to the answer, so with 3000 ms a
    // call may take about 6000.
    Exchange x(*this, link);
    if (!x.begin(command, poll, timeout))
        return false;
    x.wait(poll, timeout, finished);
    const CommandAnswer a = x.answer();
    if (answer)
        *answer = a;
    // An OK does not count if the port has gone in the meantime.
    return a.ok && !a.error && link->isOpen();
}

// ---------------------------------------------------------------------------------------------
// Commands

bool DeviceLinks::isOKMobile(const QString& atStr)
{
    const DeviceTimings t = DeviceTimings::current();
    return okCommand(m_phone, atStr, t.okPoll, t.okTimeout);
}

QString DeviceLinks::getATResult(const QString& AtStr, int waitMsec)
{
    const DeviceTimings t = DeviceTimings::current();
    CommandAnswer a;
    // An error, a timeout and a closed port all give the same empty string; the raw answer comes
    // back only with OK.
    if (!okCommand(m_phone, AtStr, t.okPoll, t.callerWait(waitMsec), &a))
        return {};
    return QString::fromLatin1(a.raw);
}

bool DeviceLinks::isOKCallId(const QString& atStr, int waitMsec)
{
    const DeviceTimings t = DeviceTimings::current();
    return okCommand(m_cid, atStr, t.okPoll, t.callerWait(waitMsec));
}

bool DeviceLinks::SendCidCommand(const QString& command)
{
    const DeviceTimings t = DeviceTimings::current();
    // The carriage return is added here, so callers pass the bare command. isOKCallId sends its
    // text as given and needs it included.
    return okCommand(m_cid, command + QLatin1Char('\r'), t.cidCommandPoll, t.cidCommandTimeout);
}

bool DeviceLinks::TryLinkOK()
{
    const DeviceTimings t = DeviceTimings::current();
    return okCommand(m_cid, QStringLiteral("AT\r"), t.cidCommandPoll, t.cidLinkTimeout);
}

bool DeviceLinks::TryCIDOK()
{
    // Modems differ in the command that turns caller id on, so the forms are tried in turn until
    // one is answered with OK. The abort check between them keeps a newer start from waiting for
    // the whole list.
    for (const char* command : {"AT+VCID=1", "AT#CID=1", "AT%CCID=1", "AT#CC1", "AT*ID1"}) {
        if (aborted())
            return false;
        if (SendCidCommand(QLatin1String(command)))
            return true;
    }
    return false;
}

void DeviceLinks::OnlyAtCmd(const QString& ACmdStr)
{
    if (!CallerNumbers::isSafeCommand(ACmdStr)) {
        addLog(QStringLiteral("命令中有不能发给设备的字符，没有发送：") + QString(ACmdStr).remove(QLatin1Char('\r')));
        return;
    }
    // From here the command goes out without an Exchange: it does not wait its turn and reads no
    // answer. Failures reach the user through the log alone, as there is no return value.
    m_phone->buffer().clear();
    m_events.phoneCommandSent();
    // Kept for the reopen step, which goes back to the same device at the same speed.
    const QString path = m_phone->path();
    const int rate = phoneBaudRate();
    auto reopen = [&] {
        if (!m_phone->open(path, rate)) {
            addLog(m_phone->errorString());
            return false;
        }
        return true;
    };
    if (!m_phone->isOpen() && !reopen())
        return;
    if (!m_phone->isOpen()) {
        addLog(QStringLiteral("USB链接已经断开，请检查并重新初始化！！"));
        return;
    }
    const QByteArray bytes = ACmdStr.toLatin1();
    // A failed write gets one more try with the same bytes on a reopened port. If the port does
    // not open or the second write fails too, the error is logged and the command is dropped.
    if (!m_phone->write(bytes)) {
        addLog(m_phone->errorString().isEmpty() ? QStringLiteral("USB链接已经断开！！") : m_phone->errorString());
        if (!reopen())
            return;
        if (!m_phone->write(bytes)) {
            addLog(m_phone->errorString());
            return;
        }
    }
    if (!m_phone->isOpen())
        addLog(QStringLiteral("USB链接已经断开！！"));
}

bool DeviceLinks::TryComOK(const QString& APort, int ARate)
{
    m_cid->close();
    // The phone link gives way when it holds this very port, since the same device is about to be
    // opened for the caller-id link. On any other port it stays open.
    if (m_phone->path() == APort)
        m_phone->close();
    pause(DeviceTimings::current().tryComPause);
    return m_cid->open(APort, ARate);
}

bool DeviceLinks::CheckMobile(const QString& aPort, int aRate)
{
    const DeviceTimings t = DeviceTimings::current();
    BusyCursor busy;
    m_phone->close();
    if (m_cid->path() == aPort)
        m_cid->close();
    pause(t.checkClosePause);
    if (!m_phone->open(aPort, aRate)) {
        addLog(aPort + QStringLiteral("初试化出错！"));
        MessageBox::warning(nullptr, aPort + QStringLiteral("不存在或者正被占用！"));
        return false;
    }
    pause(t.checkOpenPause);
    // The user is asked only when the phone does not answer the query. A yes goes on to reading
    // the message centre, which then decides the result.
    if (!isOKMobile(QStringLiteral("AT+CGMI\r"))
        && !MessageBox::question(nullptr, QStringLiteral("没有检测到手机，继续吗？")))
        return false;
    pause(t.afterOpenPause);
    return readSmsCentre(aPort);
}

bool DeviceLinks::LinkCom()
{
    const QString path = portPath(settingsNow().comport);
    if (path.isEmpty()) {
        const QString text = QStringLiteral("手机通讯端口已关闭，请正确设置！");
        setStatus(text);
        MessageBox::warning(nullptr, text);
        return false;
    }
    bool ok = false;
    {
        // Lives in a block of its own so that the wait cursor is gone before a message box opens.
        BusyCursor busy;
        ok = ComInit(path);
    }
    if (!ok) {
        setStatus(QStringLiteral("手机端口") + path + QStringLiteral("连接错误！"));
        MessageBox::warning(nullptr, QStringLiteral("初始化出错！"));
        return false;
    }
    const ComSetup loaded = loadedSettings();
    setStatus(QStringLiteral("手机已连接，端口：") + path + QStringLiteral("，新来电自动添加新记录：")
              + yesNo(loaded.isAutoRecieve) + QStringLiteral("，发送出错响铃：") + yesNo(loaded.isBeepError));
    pause(DeviceTimings::current().linkComPause);
    // AT+CLCC lists the current calls, which QueryCallerOnRing relies on. A phone that refuses it
    // is asked to announce callers with AT+CLIP=1 instead. Neither answer changes the result of
    // LinkCom.
    if (!isOKMobile(QStringLiteral("AT+CLCC\r")))
        isOKMobile(QStringLiteral("AT+CLIP=1\r"));
    return true;
}

bool DeviceLinks::ComInit(const QString& port)
{
    const DeviceTimings t = DeviceTimings::current();
    const int rate = phoneBaudRate();
    m_phone->close();
    pause(t.reopenPause);
    if (!m_phone->open(port, rate)) {
        addLog(QStringLiteral("手机端口") + port + QStringLiteral("初试化出错！"));
        return false;
    }
    pause(t.afterOpenPause);
    // An open port is not enough for success: the message centre must have been read as well.
    return readSmsCentre(port);
}

bool DeviceLinks::readSmsCentre(const QString& port)
{
    bool ok = false;
    // At most three reads. CaIsOk also fails on the pass in which it had to ask the user for the
    // number, so a repeat is needed even when the entry was right.
    for (int i = 0; i < 3 && !ok; ++i)
        ok = CaIsOk();
    if (ok)
        addLog(QStringLiteral("正在读取串口") + port + QStringLiteral("的sim卡短信中心地址...... +") + smsCentre()
               + QStringLiteral(" 读取完成！"));
    else
        addLog(QStringLiteral("正在读取串口") + port
               + QStringLiteral("的sim卡短信中心地址...错误！请检查数据线驱动安装是否正确，通讯端口和速率设置是否正确。"));
    return ok;
}

bool DeviceLinks::CaIsOk()
{
    const DeviceTimings t = DeviceTimings::current();
    CommandAnswer cscs;
    // The GSM character set is requested so that the number comes back as plain digits. The result
    // is not checked, because the branches below also cope with a phone that keeps answering in
    // another form.
    okCommand(m_phone, QStringLiteral("AT+CSCS=\"GSM\"\r"), t.okPoll, t.okTimeout, &cscs);
    pause(t.cscsPause);
    const QString received = QString::fromLatin1(cscs.raw).trimmed();
    if (!received.isEmpty())
        addLog(received);

    CommandAnswer a;
    {
        Exchange x(*this, m_phone);
        // The block ends this exchange before the answer is used. AskSmsCentre and the last
        // command of this method need the port for exchanges of their own and would otherwise wait
        // in vain until their timeout.
        if (x.begin(QStringLiteral("at+csca?\r"), t.cscaPoll, t.cscaTimeout))
            x.wait(t.cscaPoll, t.cscaTimeout, finished);
        a = x.answer();
    }
    bool stored = false;
    if (a.ok && !a.error && a.hasLine("+CSCA:")) {
        // Takes the number without quotes and plus sign, and needs the comma after it: +CSCA:
        // "+8613800100500",145 gives 8613800100500.
        static const QRegularExpression re(QStringLiteral("\\+CSCA:\\s*\"?\\+?(\\w+)\"?,"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(a.firstLine("+CSCA:")));
        const QString centre = m.hasMatch() ? m.captured(1) : QString();
        QString value;
        // Thirteen characters fit 86 and an eleven-digit number, so the text is taken as it
        // stands.
        if (centre.size() == 13) {
            value = centre;
            stored = true;
        } else if (centre.isEmpty()) {
            // The next read finds the number the user gave.
            AskSmsCentre();
        } else if (IsUcs2Hex(centre)) {
            // The number came as UCS2 in hex, four digits to a character: 002B00380036 stands for
            // "+86", and the plus is then dropped.
            value = DecodeUcs2Hex(centre).remove(QLatin1Char('+'));
            stored = true;
        } else {
            // What is left is tried as packed 7-bit text and believed only if it yields 13
            // characters. Otherwise it is logged and the read counts as failed.
            value = Unpack7Bit(centre).trimmed().remove(QLatin1Char('+'));
            stored = value.size() == 13;
            if (!stored)
                addLog(QStringLiteral("Error SC:") + centre);
        }
        if (stored) {
            // smsCentre may be called from another thread, hence the lock. A failed read does not
            // come here and leaves the earlier number in place.
            QMutexLocker lock(&m_lock);
            m_smsCentre = value;
        }
    }
    // Sent whether or not a number was found, so that the GSM set chosen above does not stay in
    // force after a failed read.
    okCommand(m_phone, QStringLiteral("at+cscs=\"UCS2\"\r"), t.okPoll, t.okTimeout);
    return stored;
}

void DeviceLinks::AskSmsCentre()
{
    // The question needs the user; only the main thread may ask.
    if (!DeviceWait::onMainThread())
        return;
    const QString file = programFile(QStringLiteral("defaultcsca.ini"));
    // The number saved last time is offered as the default entry; a missing or empty file gives an
    // empty one. Cancelling changes neither the phone nor the file.
    const QStringList lines = TextFile::readLines(file);
    QString entry = lines.isEmpty() ? QString() : lines.first();
    if (!InputBox::getText(nullptr, QStringLiteral("提示"),
                           QStringLiteral("您的手机无法读取短信中心地址，请手工输入，格式例如：") + kCentreExample, &entry))
        return;
    // Only a number goes to the phone: "+86" and eleven digits.
    static const QRegularExpression centre(QStringLiteral("^\\+86\\d{11}$"));
    if (!centre.match(entry).hasMatch()) {
        MessageBox::show(nullptr, QStringLiteral("输入有误，正确的格式类似于：") + kCentreExample, QStringLiteral("提示"),
                         QMessageBox::NoIcon);
        return;
    }
    // 145 marks an international number, which fits because the pattern insists on "+86".
    if (!isOKMobile(QStringLiteral("AT+CSCA=\"") + entry + QStringLiteral("\",145\r")))
        MessageBox::show(nullptr, QStringLiteral("写短信中心地址出错！"), QStringLiteral("提示"), QMessageBox::NoIcon);
    // The entry is saved even if the phone refused it, so the next question offers the same number
    // again.
    if (!TextFile::writeLines(file, {entry}, TextFile::Encoding::Local))
        MessageBox::show(nullptr, QStringLiteral("error code:006"), QStringLiteral("提示"), QMessageBox::NoIcon);
}

namespace {
bool wideCoding(SmsCoding coding, const QString& text)
{
    // A caller that asks for Ucs2 gets it; with ByText the text decides. Any other coding gives
    // false.
    return coding == SmsCoding::Ucs2 || (coding == SmsCoding::ByText && NeedsUcs2(text));
}
} // namespace

bool DeviceLinks::sendMessage(const QString& num, const QString& sMessage, int onlyFlag, int TotalSms, int NowSeq,
                              SmsCoding coding)
{
    // Numbers of one or two characters are refused along with whatever isSmsNumber rejects, before
    // the phone is touched.
    if (num.size() <= 2 || !CallerNumbers::isSmsNumber(num))
        return false;
    const DeviceTimings t = DeviceTimings::current();
    pause(t.pduPause);
    if (m_textMode)
        return sendTextMessage(num, sMessage, coding);

    TSM_PARAM p;
    p.SCA = smsCentre();
    p.TPA = num;
    p.TP_PID = QStringLiteral("00");
    // With ByText, this mode looks for wide characters, while text mode asks NeedsUcs2. 08 is the
    // data coding for UCS2 and 00 the one for the default alphabet.
    p.TP_DCS = (coding == SmsCoding::ByText ? HasWideChars(sMessage) : wideCoding(coding, sMessage))
                   ? QStringLiteral("08")
                   : QStringLiteral("00");
    p.TP_UD = sMessage;
    // A7 in hex is 167, the same relative validity period that text mode sends with AT+CSMP; it
    // stands for 24 hours.
    p.TP_VP = QStringLiteral("A7");
    QString pdu;
    // The result is the length announced in the command, while the PDU itself is sent after the
    // prompt. Zero or less ends the attempt before anything goes out.
    const int length = EncodeSubmitPdu(p, onlyFlag, NowSeq, TotalSms, &pdu);
    if (length <= 0)
        return false;

    Exchange x(*this, m_phone);
    if (!x.begin(QStringLiteral("at+cmgs=%1\r").arg(length), t.promptPoll, t.promptTimeout))
        return false;
    // The phone answers the command with a prompt rather than OK, so the usual condition would run
    // to its timeout here.
    x.wait(t.promptPoll, t.promptTimeout, [](const CommandAnswer& a) { return a.prompt || a.error; });
    const CommandAnswer prompt = x.answer();
    if (!prompt.prompt || prompt.error || !m_phone->isOpen())
        return false;
    pause(t.beforeBodyPause);
    // The byte 1A (Ctrl+Z) ends the body and makes the phone send it. The same exchange carries
    // on, which keeps other commands out between prompt and body.
    if (!x.next(pdu.toLatin1() + '\x1A'))
        return false;
    // An OK alone does not prove the sending; "+CMGS:" has to come with it. The same test is
    // repeated on the final answer because the wait may also have ended by timeout.
    x.wait(t.resultPoll, t.resultTimeout,
           [](const CommandAnswer& a) { return (a.ok && a.hasLine("+CMGS:")) || a.error; });
    const CommandAnswer result = x.answer();
    return result.ok && result.hasLine("+CMGS:") && !result.error && m_phone->isOpen();
}

bool DeviceLinks::sendTextMessage(const QString& num, const QString& text, SmsCoding coding)
{
    if (num.size() <= 2 || !CallerNumbers::isSmsNumber(num))
        return false;
    const DeviceTimings t = DeviceTimings::current();
    pause(t.textPause);
    // Text mode, and the UCS2 character set for both the number and the text: what goes out is
    // hex, whatever the text holds, and the phone reads it as the character set says.
    if (!isOKMobile(QStringLiteral("AT+CMGF=1\r")) || !isOKMobile(QStringLiteral("AT+CSCS=\"UCS2\"\r")))
        return false;
    // The last figure is the data coding, 8 for UCS2 and 0 for the default alphabet. A refusal is
    // ignored and the message is still tried.
    isOKMobile(QStringLiteral("AT+CSMP=17,167,0,%1\r").arg(wideCoding(coding, text) ? 8 : 0));

    // The type goes by the plus sign: "+8613800100500" is sent with 145, "13800100500" with 129.
    const QString type = num.contains(QLatin1Char('+')) ? QStringLiteral("145") : QStringLiteral("129");
    Exchange x(*this, m_phone);
    // The number has to be hex as well, since the UCS2 set is in force: "+" becomes 002B and "8"
    // becomes 0038.
    if (!x.begin(QStringLiteral("at+cmgs=\"") + EncodeUcs2Hex(num) + QStringLiteral("\",") + type
                     + QLatin1Char('\r'),
                 t.promptPoll, t.promptTimeout))
        return false;
    // The exchange already owns the port's answer, so a prompt that arrives during this pause is
    // still found by the wait after it.
    pause(t.afterCommandPause);
    x.wait(t.promptPoll, t.promptTimeout, [](const CommandAnswer& a) { return a.prompt || a.error; });
    const CommandAnswer prompt = x.answer();
    if (!prompt.prompt || prompt.error || !m_phone->isOpen())
        return false;
    pause(t.textBeforeBodyPause);
    if (!x.next(EncodeUcs2Hex(text).toLatin1() + '\x1A'))
        return false;
    pause(t.afterCommandPause);
    x.wait(t.resultPoll, t.resultTimeout,
           [](const CommandAnswer& a) { return (a.ok && a.hasLine("+CMGS:")) || a.error; });
    const CommandAnswer result = x.answer();
    return result.ok && result.hasLine("+CMGS:") && !result.error && m_phone->isOpen();
}

bool DeviceLinks::sendFwtMessage(const QString& num, const QString& text)
{
    if (num.size() < 3 || !CallerNumbers::isSmsNumber(num))
        return false;
    const DeviceTimings t = DeviceTimings::current();
    pause(t.fwtPause);
    Exchange x(*this, m_phone);
    // Number and text travel in one command line, so there is no prompt to wait for and no second
    // part to send.
    if (!x.begin(QStringLiteral("AT+CMGS=") + num + QLatin1Char(',') + EncodeUcs2Hex(text) + QStringLiteral("\r\n"),
                 t.resultPoll, t.resultTimeout))
        return false;
    pause(t.afterCommandPause);
    // An OK alone does not end this wait, so a terminal that sends nothing more takes the whole of
    // resultTimeout.
    x.wait(t.resultPoll, t.resultTimeout,
           [](const CommandAnswer& a) { return (a.ok && a.hasLine("+CMS:")) || a.error; });
    const CommandAnswer a = x.answer();
    if (a.error || !m_phone->isOpen())
        return false;
    // A terminal that confirmed with OK alone has sent it, once the time for "+CMS:" is over.
    return a.ok;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void DeviceLinks::OpenDevicePorts() { m_openTexts = openPorts(); }

DeviceLinks::InitTexts DeviceLinks::openPorts()
{
    const ComSetup s = settingsNow();
    const QString phonePath = portPath(s.comport);
    const int baud = s.baudRate > 0 ? s.baudRate : 115200;
    const QString cidPath = portPath(s.comport2);
    InitTexts t;
    // Both links close before either opens, so that a device moved from one to the other in the
    // settings is free by then.
    m_phone->close();
    m_cid->close();

    if (!phonePath.isEmpty()) {
        if (m_phone->open(phonePath, baud)) {
            t.phoneStatus = QStringLiteral("手机端口:") + phonePath + QStringLiteral(",OK.");
            t.phoneOpened = true;
        } else {
            t.phoneStatus = QStringLiteral("手机端口") + phonePath + QStringLiteral("打开出错。");
            t.phoneError = QStringLiteral("手机端口") + phonePath
                           + QStringLiteral("打开出错！请检查该端口是否存在或者正在被别的程序占用。");
        }
    } else if (s.mobileType != kWifiAndroid && s.mobileType != kWifiApple) {
        // The two Wi-Fi types reach the phone through its app and need no serial port, so a
        // missing port is reported for the other types alone.
        t.phoneStatus = QStringLiteral("手机端口:已关闭; ");
        t.phoneError = QStringLiteral("手机端口没有设置。");
    }

    bool rateOk = false;
    // An empty or non-numeric speed leaves rateOk false. This matters only when a caller-id port
    // is set, and then leads to the text about incomplete settings without an attempt to open it.
    const int rate = s.rate2.trimmed().toInt(&rateOk);
    if (cidPath.isEmpty()) {
        if (s.equip == kDedicatedModem) {
            t.cidStatus = QStringLiteral("来电猫端口：已关闭; ");
            t.cidError = QStringLiteral("来电猫端口没有设置。");
        } else {
            // With no port set, the library is asked which box it sees. An answer outside 1 to 3
            // leaves the status empty and is not reported as an error.
            switch (MyMCLINEGetType()) {
            case 1: t.cidStatus = QStringLiteral("来电盒OK; "); break;
            case 2: t.cidStatus = QStringLiteral("带录音拨号的来电盒OK; "); break;
            case 3: t.cidStatus = QStringLiteral("双路来电盒OK; "); break;
            default: break;
            }
        }
    } else if (rateOk) {
        if (m_cid->open(cidPath, rate)) {
            t.cidStatus = QStringLiteral("来电猫端口:") + cidPath + QStringLiteral(",波特率:") + s.rate2.trimmed();
            t.cidOpened = true;
        } else {
            t.cidStatus = t.cidError = QStringLiteral("来电猫端口") + cidPath
                                       + QStringLiteral("打开出错！请检查该端口是否存在或者正在被别的程序占用。");
        }
    } else {
        t.cidStatus = QStringLiteral("来电猫参数设置不全。");
    }
    return t;
}

void DeviceLinks::stopInit()
{
    // The count is raised before the wait, because the probe compares its own number with it and
    // gives up. Clearing m_initThread afterwards keeps the finished handler, which runs later,
    // from taking the old thread for the current one.
    ++m_initGeneration;
    if (m_initThread) {
        m_initThread->wait();
        m_initThread = nullptr;
    }
}

void DeviceLinks::DoInitTrd()
{
    // The short pause below lets window events run; a start asked for meanwhile is this one.
    if (m_inDoInit)
        return;
    m_inDoInit = true;
    // Clears the flag on each way out, the early return for Bluetooth included; left set, it would
    // turn away later starts.
    const auto done = qScopeGuard([this] { m_inDoInit = false; });
    // A start-up still probing ends first, so that it never talks to the ports opened anew.
    stopInit();
    m_phone->close();
    m_cid->close();
    const ComSetup s = settingsNow();
    if (s.mobileType == kBluetooth) {
        // Bluetooth has no probe. The hello is stopped, both ports stay closed, and the setup
        // window takes over, through the command registry when no handler is installed.
        if (m_phoneApp.stopHello)
            m_phoneApp.stopHello();
        if (ShellWindow* shell = ShellWindow::current())
            shell->setStatusText(QStringLiteral("正在查找蓝牙，请稍候......"));
        if (m_phoneApp.bluetoothSetup)
            m_phoneApp.bluetoothSetup();
        else
            CommandRegistry::run(QStringLiteral("BluetoothSetup"), nullptr,
                                 {{QStringLiteral("caption"), QStringLiteral("手机蓝牙连接")}});
        return;
    }
    pause(DeviceTimings::current().initMessagePause);
    countAddresses();
    if (ShellWindow* shell = ShellWindow::current())
        shell->setStatusText(QStringLiteral("正在初始化相关端口，请稍候......"));
    // The ports are opened here, before the thread exists. The worker receives only the resulting
    // texts and flags and then talks to ports that are already open.
    OpenDevicePorts();

    // The number goes with this run: the thread carries it in t_initGeneration, and the calls it
    // posts to the main thread compare it again. The texts are copied below so that a later start
    // can refill m_openTexts without touching them.
    const int generation = ++m_initGeneration;
    const InitTexts texts = m_openTexts;
    QThread* thread = QThread::create([this, generation, texts] { TInitSetupTrd(generation, texts); });
    thread->setParent(this);
    connect(thread, &QThread::finished, this, [this, thread] {
        // This handler may run after a newer thread has been started. Only the current thread may
        // clear the pointer and the running flag, but each one is deleted.
        if (m_initThread == thread) {
            m_initThread = nullptr;
            m_initRunning = false;
            emit initRunningChanged(false);
        }
        thread->deleteLater();
    });
    m_initThread = thread;
    // When this start replaces one that was still running, the flag is already true, since the old
    // thread's handler skips it, and listeners get no second signal.
    if (!m_initRunning) {
        m_initRunning = true;
        emit initRunningChanged(true);
    }
    thread->start();
}

void DeviceLinks::setLocalAddressSource(std::function<QStringList()> source) { addressSource() = std::move(source); }

QStringList DeviceLinks::LocalAddressList()
{
    // A source that was set replaces the interfaces altogether, and its list is not filtered.
    if (addressSource())
        return addressSource()();
    QStringList addresses;
    // Loopback is left out because the phone could not reach the PC by it. The rest is shown to
    // the user as the local addresses and decides whether the phone's hello is started.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            addresses.append(a.toString());
    return addresses;
}

void DeviceLinks::countAddresses()
{
    m_localAddresses = LocalAddressList();
    if (m_localAddresses.isEmpty())
        addLog(QStringLiteral("电脑没有连接路由器"));
}

void DeviceLinks::TInitSetupTrd(int generation, InitTexts texts)
{
    // The mark comes first: without it aborted() would not notice a newer start, and the commands
    // and pauses below would run to their full time.
    t_initGeneration = generation;
    m_mobileLinked = false;
    m_callIdLinked = false;
    m_fskLinked = false;
    const ComSetup s = settingsNow();
    {
        // This copy is what getRecordPath, dropFirstDigit and LinkCom's status text go by until
        // the next probe, whatever is edited meanwhile.
        QMutexLocker lock(&m_lock);
        m_loaded = s;
    }
    // An empty type is treated as the serial phone, so a table without settings still gets its
    // port probed if one is open.
    if (s.mobileType == kSerialPhone || s.mobileType.isEmpty()) {
        probePhone(texts, s);
    } else if (s.mobileType == kWifiAndroid || s.mobileType == kWifiApple) {
        // The phone app's service belongs to the main thread; the probe waits for it.
        auto shared = std::make_shared<InitTexts>(texts);
        // Shared pointers rather than references: the wait below can be given up while the posted
        // lambda has yet to run, and it must then still find living objects.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            this,
            [this, shared, done, generation] {
                // A newer start may have come while this call was queued. The service is then not
                // started for the old run, but done is set all the same.
                if (generation == m_initGeneration)
                    startPhoneApp(*shared);
                *done = true;
            },
            Qt::QueuedConnection);
        // There is no practical time limit; done or an abort ends the wait. The abort matters
        // because stopInit blocks the main thread until this one ends, and the lambda cannot run
        // meanwhile, so without it the two would wait for each other.
        DeviceWait::until([&] { return done->load(); }, 10, std::numeric_limits<int>::max(),
                          [this] { return aborted(); });
        // The texts are read only once done is set, when the main thread has finished writing
        // them.
        if (*done)
            texts = *shared;
    }
    probeCallId(texts, s);
    m_phone->buffer().clear();
    m_cid->buffer().clear();
    if (aborted())
        return;
    const QString memo = texts.phoneError + texts.cidError;
    const QString prompt = texts.phoneStatus + texts.cidStatus;
    const QString cidStatus = texts.cidStatus;
    // Posted, because the status and the signal belong to the main thread. The number travels
    // along so that a late result can be recognised.
    QMetaObject::invokeMethod(
        this, [this, generation, prompt, memo, cidStatus] { ReportInitResult(generation, prompt, memo, cidStatus); },
        Qt::QueuedConnection);
}

void DeviceLinks::probePhone(InitTexts& texts, const ComSetup& settings)
{
    Q_UNUSED(settings);
    const DeviceTimings t = DeviceTimings::current();
    // The settling time serves both ports. It is spent even if only the caller-id port opened, as
    // probeCallId has no pause of its own before its first command.
    if (texts.phoneOpened || texts.cidOpened)
        pause(t.probeSettle);
    if (!texts.phoneOpened || aborted())
        return;
    // Any OK proves that a phone is there; the maker's name in the answer is not looked at. AT+GMI
    // is tried only when AT+CGMI brought no OK.
    if (isOKMobile(QStringLiteral("AT+CGMI\r")) || (!aborted() && isOKMobile(QStringLiteral("AT+GMI\r")))) {
        m_mobileLinked = true;
        texts.phoneStatus += QStringLiteral(",检测到手机;");
        if (!isOKMobile(QStringLiteral("AT+CLCC\r")) && !aborted())
            isOKMobile(QStringLiteral("AT+CLIP=1\r"));
        return;
    }
    if (aborted())
        return;
    texts.phoneStatus += QStringLiteral(",未检测到手机;");
    // A phone at 1200 baud may answer late; its port stays open.
    if (m_phone->baudRate() != 1200)
        m_phone->close();
}

void DeviceLinks::probeCallId(InitTexts& texts, const ComSetup& settings)
{
    if (!texts.cidOpened || aborted())
        return;
    // This kind counts as linked as soon as its port is open, without a test. The FSK kind must
    // first answer AT, and any other kind is left unmarked.
    if (settings.equip == kDedicatedModem) {
        m_callIdLinked = true;
    } else if (settings.equip == kFskModem) {
        if (TryLinkOK()) {
            m_fskLinked = true;
            texts.cidStatus += QStringLiteral(",检测到来电猫;");
            pause(DeviceTimings::current().fskSettle);
            // The result is not used: the modem stays marked as found even if it accepts none of
            // the caller-id commands.
            TryCIDOK();
        } else if (!aborted()) {
            texts.cidStatus += QStringLiteral(",未检测到来电猫;");
        }
    }
}

void DeviceLinks::startPhoneApp(InitTexts& texts)
{
    texts.phoneStatus = QStringLiteral("正在等待手机握手;");
    // Stays false on each early return below and becomes true only when the service runs and the
    // PC has an address.
    m_wifiOn = false;
    if (!m_phoneApp.StartUdpService) {
        const QString caption = QStringLiteral("手机Wi-Fi连接");
        CommandRegistry::run(QStringLiteral("StartUdpService"), nullptr, {{QStringLiteral("caption"), caption}});
        texts.phoneError += CommandRegistry::notInstalledText(caption);
        return;
    }
    const quint16 port = PhoneTcpSession::port();
    if (!m_phoneApp.StartUdpService(port)) {
        texts.phoneError += QStringLiteral("服务启动失败，原因：端口%1可能被占用。").arg(port);
        return;
    }
    if (m_localAddresses.isEmpty()) {
        texts.phoneError += QStringLiteral("手机服务没有启动，因为电脑没有连接路由器。");
        return;
    }
    // phoneError is the text for the log, not a sign of failure: good news and the address list
    // are added to it too, and ReportInitResult logs the whole.
    texts.phoneError += QStringLiteral("手机服务启动。");
    if (m_phoneApp.startHello)
        m_phoneApp.startHello();
    m_wifiOn = true;
    texts.phoneError += QStringLiteral("\n本地IP：\n") + m_localAddresses.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void DeviceLinks::ReportInitResult(int generation, const QString& prompt, const QString& memo, const QString& cidStatus)
{
    // stopInit waits for the old thread but not for the call that thread had already posted, so a
    // result of an earlier run can still arrive and is dropped here.
    if (generation != m_initGeneration)
        return;
    m_cidStatus = cidStatus;
    m_statusHint = prompt;
    setStatus(prompt);
    if (!memo.isEmpty())
        addLog(memo);
    emit initReported(prompt, memo);
}

// 0 stands for no library and falls into the default case in openPorts, which shows nothing.
int DeviceLinks::MyMCLINEGetType() { return m_library ? m_library->MCLINEGetType() : 0; }

int DeviceLinks::MyMCLINESendCmd(const QString& ACmd)
{
    if (!CallerNumbers::isSafeCommand(ACmd)) {
        addLog(QStringLiteral("命令中有不能发给设备的字符，没有发送：") + QString(ACmd).remove(QLatin1Char('\r')));
        return -1;
    }
    // -1 covers both a missing library and, above, a refused text; only the refusal leaves a line
    // in the log.
    return m_library ? m_library->MCLINESendCmd(ACmd) : -1;
}

// ---------------------------------------------------------------------------------------------
// Call events

void DeviceLinks::onPhoneReports(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        m_events.phoneLine(line);
}

void DeviceLinks::onCidReports(const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        m_events.cidModemLine(line);
}

void DeviceLinks::cidLibraryData(const QByteArray& text)
{
    // The library's text passes through the caller-id link's buffer, which cuts it into lines by
    // the same rules as the serial modem's. The lines then go to a handler of their own. This runs
    // on the main thread, as CidDataCallback posts it.
    for (const QByteArray& line : m_cid->buffer().append(text))
        m_events.cidLibraryLine(line);
}

void DeviceLinks::onPhoneGone()
{
    m_mobileLinked = false;
    const QString text = QStringLiteral("USB链接已经断开，请检查并重新初始化！！");
    addLog(text);
    setStatus(text);
}

void DeviceLinks::onCidGone()
{
    m_callIdLinked = false;
    m_fskLinked = false;
    const QString text = QStringLiteral("来电猫端口") + m_cid->path() + QStringLiteral("已断开，请检查并重新初始化！！");
    addLog(text);
    setStatus(text);
}

bool DeviceLinks::event(QEvent* e)
{
    // 0 means an ordinary Qt event, which has to reach QObject: the calls posted to this object
    // are delivered that way. Window messages other than the two below are accepted and ignored.
    switch (WindowMessage::messageOf(e)) {
    case 0:
        return QObject::event(e);
    case WM_PHONE_RING:
        phoneRing(0);
        return true;
    case WM_INCOMING_CALL:
        incomingCall();
        return true;
    default:
        return true;
    }
}

void DeviceLinks::phoneRing(int waitedMs)
{
    // The ring counts as being handled from here until the query is done or given up; both endings
    // set the flag back, while a retry leaves it as it is.
    m_events.setRingIdle(false);
    // The query waits its turn when a command or the start-up probe has the port.
    if (m_phone->buffer().commandPending() || Wait::active()) {
        const DeviceTimings t = DeviceTimings::current();
        // waitedMs adds up the retries. If ringRetry were 200 and the limit 1000, the port would
        // be looked at after 0, 200, 400, 600, 800 and 1000 ms, and a port still busy at 1000
        // would end the attempt. A timer is used so that the main thread stays free in between.
        if (waitedMs >= t.ringRetryLimit) {
            addLog(QStringLiteral("无法处理来电，忙着呢。"));
            m_events.setRingIdle(true);
            return;
        }
        QTimer::singleShot(t.ringRetry, this, [this, waitedMs, t] { phoneRing(waitedMs + t.ringRetry); });
        return;
    }
    QueryCallerOnRing();
    m_events.setRingIdle(true);
}

void DeviceLinks::QueryCallerOnRing()
{
    const DeviceTimings t = DeviceTimings::current();
    // Clears earlier text so that the number is read from the answer to this query alone.
    m_phone->buffer().clear();
    QString number;
    {
        Exchange x(*this, m_phone);
        // The block gives the port back before AT+CLIP=1 is sent below, which needs an exchange of
        // its own.
        if (x.begin(QStringLiteral("AT+CLCC\r"), t.ringQueryPoll, t.ringQueryTimeout))
            x.wait(t.ringQueryPoll, t.ringQueryTimeout, finished);
        const CommandAnswer a = x.answer();
        if (a.ok && !a.error && a.hasLine("+CLCC:"))
            number = CallerNumbers::ParseClccNumber(QString::fromLatin1(a.firstLine("+CLCC:")));
    }
    if (number.size() > 2) {
        // Only the number is new; the kind that m_events already holds is passed back unchanged.
        m_events.setIncoming(number, m_events.IncomingKind());
        ShowIncomingCall(number);
        return;
    }
    // The call list gave no usable number, so the phone is asked to announce callers itself, and a
    // later ring can bring the number in a "+CLIP:" line.
    isOKMobile(QStringLiteral("AT+CLIP=1\r"));
    m_phone->buffer().clear();
}

void DeviceLinks::incomingCall()
{
    // The number shown comes from m_events and not from the buffers, so both can be emptied first.
    m_phone->buffer().clear();
    m_cid->buffer().clear();
    if (!m_events.IncomingNumber().isEmpty())
        ShowIncomingCall(m_events.IncomingNumber());
}

void DeviceLinks::ShowIncomingCall(const QString& number)
{
    // The display is reached by name, with the details as arguments. The kind is read from
    // m_events at this moment, so a caller with a new number has to call setIncoming first.
    CommandRegistry::run(QStringLiteral("ShowIncomingCall"), nullptr,
                         {{QStringLiteral("caption"), QStringLiteral("来电弹屏")},
                          {QStringLiteral("number"), number},
                          {QStringLiteral("kind"), m_events.IncomingKind()}});
}

void DeviceLinks::CidDataCallback(const char* text)
{
    if (!text)
        return;
    // Copied at once, because the work runs later on the main thread and the library's text may be
    // gone by then.
    const QByteArray copy(text);
    QMutexLocker lock(&g_instanceLock);
    if (DeviceLinks* self = g_instance)
        QMetaObject::invokeMethod(self, [self, copy] { self->cidLibraryData(copy); }, Qt::QueuedConnection);
}

void DeviceLinks::CidLogCallback(const char* text)
{
    if (!text)
        return;
    // Log text is decoded for display here, while CidDataCallback keeps the raw bytes that the
    // line buffer expects.
    const QString copy = TextFile::decode(QByteArray(text));
    QMutexLocker lock(&g_instanceLock);
    if (DeviceLinks* self = g_instance)
        QMetaObject::invokeMethod(self, [self, copy] { self->addLog(copy); }, Qt::QueuedConnection);
}
