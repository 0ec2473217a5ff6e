#pragma once
// "下载手机通话记录(WIFI)": the call log of an Android phone that runs the dialer app, fetched
// over Wi-Fi into S_TelRecord. The phone is found and asked (the hello and the offer of command
// 9), the date range chosen, then one TCP session reads the phone's calls one by one; the calls
// the log does not hold yet are written together at the end, in one transaction. A cancel keeps
// what came; a broken connection keeps nothing. Lines the phone sends are bounded, and bad ones
// are skipped and told once, with their count, after the download. Main thread only; the waits
// keep the windows alive and the progress window's cancel button working.
#include <QString>

class QWidget;

class CallLogDownload {
public:
    explicit CallLogDownload(QWidget* owner) : m_owner(owner) {}

    // Every step; true when calls were written (the list is then cleared and searched again).
    bool run();
    // The session with the phone that accepted, for the given date condition.
    bool download(const QString& address, const QString& condition);

    static QString commandArguments(const QString& condition) { return QStringLiteral("<WHERE=%1/>").arg(condition); }

private:
    QWidget* m_owner;
};
