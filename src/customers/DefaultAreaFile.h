#pragma once
// DefaultArea.xml: the area most customers come from, offered to the customer editor as a
// one-click fill. Declared GB2312 and written in GB2312 bytes (a character outside it as a
// character reference); read as GB18030. A missing file means no default area.
#include <QString>
#include <optional>

struct DefaultArea {
    QString city;       // 城市
    QString province;   // 省份
    QString telCode;    // 区号
    QString postCode;   // 邮编
    QString address;    // 地址
    QString town;       // 县区
    bool operator==(const DefaultArea&) const = default;
};

class DefaultAreaFile {
public:
    static QString fileName() { return QStringLiteral("DefaultArea.xml"); }

    enum class ReadResult { Read, Missing, NotWellFormed };
    // A file that cannot be opened counts as missing; one that is not well-formed XML answers the
    // parser's message in error. A root without "MyNode" as its first child reads as empty.
    static ReadResult read(const QString& path, DefaultArea& area, QString* error = nullptr);
    // Rewrites the whole file (the old one stays until the new one is complete).
    static bool write(const QString& path, const DefaultArea& area, QString* error = nullptr);
};
