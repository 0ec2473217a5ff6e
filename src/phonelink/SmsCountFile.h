#pragma once
// SmsCount.xml: the outbox window's pacing settings, as the four edits hold them (texts, since a
// hand-edited file may hold anything and the edits show it as it is). Declared GB2312 and
// written in GB2312 bytes; read as GB18030.
#include <QString>

struct SmsCountSettings {
    QString totalCount;   // 群发数: pause after this many messages
    QString waitMin;      // 暂停分钟
    QString interval;     // 间隔秒: least seconds between two messages
    QString interval2;    // 间隔秒2: most seconds
    bool operator==(const SmsCountSettings&) const = default;
};

class SmsCountFile {
public:
    static QString fileName() { return QStringLiteral("SmsCount.xml"); }
    // What the edits get when there is no file: 99, 51, 35 and 35.
    static SmsCountSettings defaults();

    enum class ReadResult { Read, Missing, NotWellFormed };
    // A missing file gives the defaults; one that is not well-formed XML leaves every value empty
    // and answers the parser's message; one without "MyNode" under its root reads empty.
    static ReadResult read(const QString& path, SmsCountSettings& settings, QString* error = nullptr);
    // Rewrites the whole file (the old one stays until the new one is complete).
    static bool write(const QString& path, const SmsCountSettings& settings, QString* error = nullptr);
};
