#pragma once
// GBK and GB18030 to and from QString. The program's own files are UTF-8; files written by older
// versions and by other programs carry the Chinese ANSI code page (TextFile reads both).
#include <QByteArray>
#include <QString>

class TextCodec {
public:
    static QByteArray toGbk(const QString& text);        // characters outside GBK become '?'
    static QString fromGbk(const QByteArray& bytes);
    static QByteArray toGb18030(const QString& text);
    static QString fromGb18030(const QByteArray& bytes);
    static bool isValidUtf8(const QByteArray& bytes);
};
