#pragma once
// Fixtures of the update tests: zip packages made with libzip, a signing key pair whose public
// half is the program's setting, a program folder with its update/ folder, the loopback server
// that publishes a package, and a fingerprint of a folder tree to show what changed.
#include "HttpTestServer.h"
#include "support/ProgramFolder.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <list>

class PackageMaker {
public:
    // name: the entry's name as UTF-8 (flagged as such when it is not plain ASCII).
    PackageMaker& file(const QString& name, const QByteArray& content, uint mode = 0644);
    // The name stored in GBK bytes without the UTF-8 flag, as Chinese Windows archivers write it.
    PackageMaker& gbkFile(const QString& name, const QByteArray& content);
    // Made on Windows: no Unix mode in the entry.
    PackageMaker& dosFile(const QString& name, const QByteArray& content);
    PackageMaker& dir(const QString& name);
    PackageMaker& link(const QString& name, const QByteArray& target);
    QByteArray bytes() const;

private:
    struct Entry {
        QByteArray name;
        QByteArray content;
        enum Kind { File, GbkFile, DosFile, Dir, Link } kind;
        uint mode;
    };
    std::list<Entry> m_entries;
};

// Version 4.6 as a package: a replaced program, a replaced and a new file in a new sub-folder,
// and a new updater; the moves go in this order.
QByteArray newVersionPackage();

// Every file, folder and link below root with its content and mode; update/ left out when asked.
QMap<QString, QByteArray> treeState(const QString& root, bool withUpdateFolder = false);
QByteArray readAll(const QString& file);
bool writeAll(const QString& file, const QByteArray& bytes);

class UpdateFixture {
public:
    UpdateFixture();
    ~UpdateFixture();

    testsupport::ProgramFolder folder;
    HttpTestServer server;
    QByteArray publicKey;   // raw
    QByteArray secretKey;

    QString httpPath() const { return server.base() + QStringLiteral("/deskupdate/"); }
    QString updateDir() const { return folder.file(QStringLiteral("update/")); }
    QByteArray sign(const QByteArray& package) const;
    // Publishes history.txt, update.data and (unless empty) update.data.sig on the server.
    void publish(const QByteArray& package, const QByteArray& signature,
                 const QByteArray& history = QByteArrayLiteral("4.6 新版"));
    void writeConfig(const QString& title = QStringLiteral("墨橙客管理软件电销版"));
    // A few program files, a sub-folder and the database, as an installed program has them.
    void installOldProgram();
};
