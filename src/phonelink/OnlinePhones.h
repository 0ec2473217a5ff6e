#pragma once
// kMT_OnlineMobile: the phones that run the dialer app and answered over Wi-Fi, told apart by
// name. The Wi-Fi link fills it from the phones' answers on the main thread; the outbox window,
// the dial windows and the customer form read it. Every reader and writer holds its lock.
#include <QList>
#include <QMutex>
#include <QString>

struct OnlinePhone {
    QString MOBILEIP;
    QString MOBILEEQUIP;   // the phone's name
    bool ISSELECTED = false;
    bool ISCANSEND = false;
};

class OnlinePhones {
public:
    // Held around every use of rows().
    QMutex& lock() { return m_lock; }
    QList<OnlinePhone>& rows() { return m_rows; }

    // Each takes the lock itself.
    void add(const QString& address, const QString& name);   // a known name gets the new address
    void remove(const QString& name);
    void clear();
    QList<OnlinePhone> snapshot();

private:
    QMutex m_lock;
    QList<OnlinePhone> m_rows;
};
