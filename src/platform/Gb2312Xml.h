#pragma once
// XML files that older versions and other tools read as GB2312 (DialSetup.xml and its kin). They
// keep their GB2312 declaration and are written in GB2312 bytes; a character GB2312 lacks goes
// into text and attribute values as a character reference (&#x9555;), so the file stays valid
// for a strict reader and nothing is lost. Reading honours what the file declares: GB2312 (and
// its kin) decodes as GB18030, a superset of GB2312 and of the GBK bytes real files carry; a file
// that a user or another tool saved as UTF-8, with that declaration or a byte-order mark, reads
// as UTF-8.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QXmlStreamReader;

class Gb2312Xml {
public:
    static QString declaration();                   // <?xml version="1.0" encoding="GB2312"?>
    // A serialised document to its bytes. Characters outside GB2312 become character references
    // in text and attribute values; in names, comments and the like, where a reference would be
    // an error, they stay as GB18030 bytes, which every reader of these files decodes.
    static QByteArray encode(const QString& xml);
    static QString decode(const QByteArray& bytes);
    // The encoding named by the document's XML declaration, as written; empty when none.
    static QByteArray declaredEncoding(const QByteArray& bytes);
    static bool isGb2312(char32_t c);
    // The text without the characters XML 1.0 cannot hold at all, not even as a reference.
    static QString withoutForbiddenCharacters(const QString& text);

    // The settings files of one root element holding one node of text elements (SmsCount.xml,
    // DefaultArea.xml and their kin): the document with its declaration, the elements in order.
    static QString nodeDocument(const QString& root, const QString& node,
                                const QList<QPair<QString, QString>>& elements);
    // Reading such a file: the text elements of the root's first child when that child is named
    // node, by element name (the first of each name). Nothing of the file counts unless all of it
    // parses; error then holds the parser's message.
    enum class NodeRead { Read, NoNode, NotWellFormed };
    static NodeRead readFirstNode(const QByteArray& bytes, const QString& node, QHash<QString, QString>* elements,
                                  QString* error = nullptr);
    // The document written to path in its GB2312 bytes, whole: the old file stays until the new
    // one is complete. error: why it could not be written.
    static bool saveFile(const QString& path, const QString& xml, QString* error = nullptr);
    // A parse error as the program reports an unreadable file: the reader's text, line, column.
    static QString errorText(const QXmlStreamReader& reader);
};
