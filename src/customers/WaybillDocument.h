#pragma once
// A waybill template (.docx or .dotx) filled for one recipient, without Word: the zip package is
// read with libzip, the bookmarks of its main document part are found with QXmlStreamReader and
// only their ranges are rewritten, so that everything else of the document stays as the user
// laid it out, byte for byte.
//
// Filling a bookmark: the runs from its w:bookmarkStart to its w:bookmarkEnd (across any number
// of runs, within its paragraph) become one run carrying the value, with the properties of the
// first of them; an empty bookmark gets a run with the properties of the text before it (or of
// its paragraph mark). The bookmark markers stay. A bookmark in a text box is filled in the
// drawing and in the VML copy that older readers show instead; a name the template lacks is
// passed over. Names compare without case, as Word's do.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

class WaybillDocument {
public:
    // Refuses packages beyond these, so a broken or hostile file cannot exhaust memory.
    static constexpr int maxEntries = 5000;
    static constexpr qint64 maxBytes = 256LL * 1024 * 1024;   // all parts together, unpacked

    // Reads every part of the package. False with the reason, in Chinese, in error.
    bool read(const QString& path, QString* error);

    // The part by its name in the package ("word/document.xml"); empty when there is none.
    QByteArray part(const QString& name) const;
    bool hasPart(const QString& name) const;
    QStringList partNames() const;
    // The main document part, as the package's relationships name it.
    QString mainPartName() const { return m_main; }

    // Fills the bookmarks, in the order given, into the main part; a template's main part becomes
    // a document's. found (optional) receives the names that were in the template. False with
    // the reason when the main part cannot be read as XML (nothing is then changed).
    bool fill(const QList<QPair<QString, QString>>& values, QString* error, QStringList* found = nullptr);

    // Writes the package to path: first as path + ".part", renamed when complete, so that no
    // half-written file is ever left under the name. False with the reason in error.
    bool write(const QString& path, QString* error) const;

    // The bookmark filled into the XML text of a document part: true when the part has it.
    // False with error set when the text is not well-formed XML.
    static bool fillBookmark(QString& xml, const QString& name, const QString& value, QString* error);

    static QString documentContentType();
    static QString templateContentType();

private:
    struct Entry {
        QByteArray name;   // as stored
        QByteArray data;
        bool directory = false;
    };
    int indexOf(const QString& name) const;
    QString findMainPart() const;
    bool makeDocumentContentType(QString* error);

    QVector<Entry> m_entries;
    QString m_main;
};
