#pragma once
// The outbox tests' setting: the device rig (program folder, scripted phone modem, waits at a
// twentieth), the outbox window over it with no pacing, a main window stand-in that notes its
// counters, and helpers to queue messages and read the log, the outbox and the sent log.
#include "DeviceRig.h"
#include "common/ShellWindow.h"
#include "phonelink/TFSmsState.h"
#include "support/SqlHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QWidget>

namespace testsupport {

// The main window as the outbox sees it.
class FakeShell : public ShellWindow {
public:
    QWidget* shellWidget() override { return &widget; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return false; }
    void setStatusText(const QString& text) override { status = text; }
    void setWaitSmsCount(int count) override { waitSms = count; }
    void StatTotal() override { ++totals; }
    void statTodayTel() override {}
    void statCustom() override {}
    void statHis() override {}
    void StatAlreadySms() override { ++sentCounts; }
    void DoIncOutCall() override {}

    QWidget widget;
    QString status;
    int waitSms = -1;
    int totals = 0;
    int sentCounts = 0;
};

struct LoggedSms {
    QString isOk;
    int operateTime = 0;
    QString smsInfo;
    QString mobileNo;
    QString customName;
    QString mobileSend;
};

// A GSM modem that takes every PDU: the prompt after "at+cmgs=", then +CMGS and OK.
inline void pduModem(PtyModem& m)
{
    gsmModem(m);
    m.on(QStringLiteral("AT\\+CMGF=0"), {"\r\nOK\r\n"});
    m.on(QStringLiteral("at\\+cmgs=\\d+"), {"\r\n> "});
    m.on(QStringLiteral("[0-9A-F]+"), {"\r\n+CMGS: 5\r\n\r\nOK\r\n"});
}

class OutboxRig {
public:
    OutboxRig()
    {
        DeviceTimings::setCurrent(DeviceTimings::scaled(0.05));
        devices.phoneOnly();
    }
    ~OutboxRig() { window.reset(); }

    // The window, its start-up finished, pacing off (no wait, no batch pause).
    TFSmsState& open()
    {
        window = std::make_unique<TFSmsState>();
        if (!QTest::qWaitFor([this] { return !window->links().initRunning(); }, 5000))
            qWarning("the device start-up did not end");
        edit("edtInterval")->setText(QStringLiteral("0"));
        edit("edtInterval2")->setText(QStringLiteral("0"));
        edit("edtTotalCount")->setText(QStringLiteral("0"));
        return *window;
    }
    template <class T = QWidget> T* find(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }

    static void queue(const QString& mobile, const QString& text, const QString& type = QStringLiteral("移动"),
                      const QString& name = QStringLiteral("张三"))
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend) "
                                 "VALUES (?, ?, '客户', ?, ?, '默认')"));
        for (const QString& v : {text, mobile, name, type})
            q.addBindValue(v);
        QVERIFY(q.exec());
    }

    // Presses start and waits until the run has ended (start enabled again).
    bool run(int timeoutMs = 10000)
    {
        button("BB_DealSms")->click();
        return waitIdle(timeoutMs);
    }
    bool waitIdle(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return button("BB_DealSms")->isEnabled() && !button("BB_stop")->isEnabled(); },
                               timeoutMs);
    }
    bool running() const { return !button("BB_DealSms")->isEnabled(); }

    QStringList log() const { return find<QPlainTextEdit>("M_result")->toPlainText().split(QLatin1Char('\n')); }
    // The log lines from the first "正在发送" on: what the run wrote.
    QStringList runLog() const
    {
        QStringList all = log();
        const auto at = std::find_if(all.begin(), all.end(), [](const QString& l) { return l.startsWith("正在发送"); });
        return QStringList(at, all.end());
    }
    static int queued() { return sqlScalar(QStringLiteral("SELECT count(*) FROM Ready_sms")).toInt(); }
    static QList<LoggedSms> logged()
    {
        QList<LoggedSms> out;
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.exec(QStringLiteral("SELECT isOk, OperateTime, SmsInfo, MobileNo, CustomName, mobileSend FROM S_SmsLog "
                              "ORDER BY SmsLogID"));
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
        return out;
    }
    static QStringList outcomes()
    {
        QStringList out;
        for (const LoggedSms& l : logged())
            out << l.isOk;
        return out;
    }

    // The commands the modem received since the last call, terminators dropped.
    QStringList sent()
    {
        QStringList out = devices.phoneCommands();
        devices.phone.clearReceived();
        return out;
    }

    FakeShell shell;
    DeviceRig devices;
    std::unique_ptr<TFSmsState> window;
};

} // namespace testsupport
