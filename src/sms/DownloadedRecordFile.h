#pragma once
// The file a download from the phone leaves in the program folder: "zdownpb.xml" (contacts,
// root "downloadpb", one "pbrec" per record) or "testdownsms.xml" (messages, "downloadsms" and
// "smsrec"). Each record is the line the phone sent, after URL decoding, between its element's
// lines. Only lines that parsed alone go in, so the file is well-formed whatever the phone sent.
// Declared GB2312 and written in GB2312 bytes, characters it lacks as character references.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class DownloadedRecordFile {
public:
    enum Kind { Contacts = 1, Messages = 2 };

    static QString fileName(Kind kind);
    static QString rootName(Kind kind);
    static QString recordName(Kind kind);

    explicit DownloadedRecordFile(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    void add(const QString& recordLine) { m_lines.append(recordLine); }
    int count() const { return int(m_lines.size()); }
    QString document() const;
    bool save(const QString& path, QString* error = nullptr) const;

    // Reading it back: the elements of every record, in order.
    enum class Read { Ok, NotXml, WrongRoot, Empty };
    static Read parse(const QByteArray& bytes, Kind kind, QVector<QHash<QString, QString>>* records,
                      QString* error = nullptr);
    // The file cannot be opened: NotXml with the reason.
    static Read load(const QString& path, Kind kind, QVector<QHash<QString, QString>>* records,
                     QString* error = nullptr);

private:
    Kind m_kind;
    QStringList m_lines;
};
