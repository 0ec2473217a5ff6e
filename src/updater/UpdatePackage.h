#pragma once
// The downloaded package update/update.data and its signature update/update.data.sig: checked,
// unpacked into update/staging/ and moved into the program folder. The package is read once into
// a mapping, so the bytes unpacked are the bytes whose signature was checked.
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

class UpdatePackage {
public:
    enum class Result { Installed, NoPackage, BadSignature, Failed };
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit UpdatePackage(QString destination);   // the program folder
    ~UpdatePackage();

    QString packageFile() const { return m_update + QStringLiteral("update.data"); }
    QString signatureFile() const { return m_update + QStringLiteral("update.data.sig"); }

    // The steps, in order; run() does them all.
    bool load();                                     // false: there is no update.data
    bool verify(const QString& publicKey) const;
    bool install(const Progress& progress = {});
    Result run(const QString& publicKey, const Progress& progress = {});

    // The names of the package's entries that are not blank, in the archive's order.
    QStringList listed() const { return m_listed; }
    QString problem() const { return m_problem; }

private:
    QString m_destination;
    QString m_update;
    QFile m_file;
    uchar* m_data = nullptr;
    qint64 m_size = 0;
    QByteArray m_signature;
    QStringList m_listed;
    QString m_problem;
};
