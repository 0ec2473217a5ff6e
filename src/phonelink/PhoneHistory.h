#pragma once
// KM_MobileHis: the addresses of the phones that said hello or answered one, kept in
// MobileHis.ini of the program folder (one address a line) so that the next hello reaches them
// directly, also across routers that drop broadcasts. At most 20, each once; a new address beyond
// them pushes out the oldest. Every use holds the list's own lock.
#include <QMutex>
#include <QString>
#include <QStringList>

class PhoneHistory {
public:
    static constexpr int kMaxAddresses = 20;
    static QString fileName() { return QStringLiteral("MobileHis.ini"); }

    // RememberPhoneAddress: false when the address is there already or is no IPv4 address.
    bool remember(const QString& address);
    QStringList addresses() const;
    bool contains(const QString& address) const;
    // Forgets every address (the link settings offer it); the file is rewritten at the end.
    void clear();
    // FMobileHisChanged: the list changed since it was loaded or saved.
    bool changed() const;

    // LoadPhoneHistory: lines that hold no IPv4 address are skipped, repeats kept once.
    void load(const QString& path);
    // SavePhoneHistory: the whole file replaced; false (error says why) keeps the old file.
    bool save(const QString& path, QString* error = nullptr);

    static bool isAddress(const QString& text);

private:
    bool add(const QString& address);   // under the lock

    mutable QMutex m_lock;
    QStringList m_addresses;
    bool m_changed = false;
};
