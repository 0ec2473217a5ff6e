/*
 * Turns a failed statement's error into the text to show. dbMessage picks the raw text and the
 * numeric code out of the QSqlError, explanation looks both up in a fixed order of cases, and a
 * Chinese sentence that is found goes before the raw text on a line of its own. An error that fits
 * no case is passed on in the driver's words.
 */
#include "data/DbMessage.h"

#include <QRegularExpression>

namespace {
// SQLite's primary result codes, as the driver reports them.
enum SqliteCode { Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, NotADb = 26 };

QString explanation(const QString& text, int code)
{
    static const QRegularExpression tooLong(QStringLiteral(R"(CHECK constraint failed:.*\blength\s*\(\s*\w+\s*\)\s*<=\s*(\d+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noTable(QStringLiteral(R"(no such table:\s*(\S+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noColumn(QStringLiteral(R"(no such column:\s*(\S+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The text is matched before any code is looked at, since only it holds the limit:
    // "length(GoodsNo) <= 40" puts 40 into the sentence. Other constraint failures match nothing
    // here and end in the empty string.
    if (const auto m = tooLong.match(text); m.hasMatch())
        return QStringLiteral("输入的文字超过了该项允许的长度（最多%1个字符）。").arg(m.captured(1));
    if (code == Full || text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return QStringLiteral("磁盘空间已满，数据无法写入数据库。");
    if (code == ReadOnly || text.contains(QLatin1String("readonly database"), Qt::CaseInsensitive))
        return QStringLiteral("数据库文件是只读的，数据无法写入。请检查程序文件夹和数据库文件的写入权限。");
    if (const auto m = noTable.match(text); m.hasMatch())
        return QStringLiteral("数据库中缺少数据表 %1。").arg(m.captured(1));
    if (const auto m = noColumn.match(text); m.hasMatch())
        return QStringLiteral("数据库中缺少字段 %1。").arg(m.captured(1));
    if (code == Busy || code == Locked || text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return QStringLiteral("数据库正被其他程序占用，请稍后再试。");
    if (code == Corrupt || code == NotADb || text.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("malformed"), Qt::CaseInsensitive))
        return QStringLiteral("数据库文件已损坏，或不是本程序的数据库。");
    if (code == IoError || text.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive))
        return QStringLiteral("读写数据库文件出错。");
    return {};
}
} // namespace

QString dbMessage(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    // SQLite's extended codes keep the primary code in the low byte, so 266 (10 + 256) is treated
    // as IoError. When the driver gives no number, -1 equals none of the enum values and the text
    // alone decides.
    const QString chinese = explanation(text, numeric ? (code & 0xFF) : -1);
    if (text.isEmpty())
        return chinese.isEmpty() ? QStringLiteral("数据库操作失败。") : chinese;
    return chinese.isEmpty() ? text : chinese + QStringLiteral("\r\n") + text;
}
