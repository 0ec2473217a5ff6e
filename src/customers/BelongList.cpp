/*
 * Converts between the stored text of directory entries and a list of ids, keeping order and
 * duplicates.
 */
#include "customers/BelongList.h"

#include <QRegularExpression>

QVector<qint64> BelongList::parse(const QString& text)
{
    // The closing comma belongs to an entry: "3","17" without a final comma yields only 3.
    static const QRegularExpression entryPattern(QStringLiteral("\"(\\d+)\","));
    QVector<qint64> ids;
    for (auto it = entryPattern.globalMatch(text); it.hasNext();) {
        bool ok = false;
        const qint64 id = it.next().captured(1).toLongLong(&ok);
        // Digits beyond the 64-bit range fail to convert, and the entry is skipped.
        if (ok)
            ids << id;
    }
    return ids;
}

QString BelongList::entry(qint64 id) { return QChar('"') + QString::number(id) + QStringLiteral("\","); }

QString BelongList::format(const QVector<qint64>& ids)
{
    QString text;
    for (qint64 id : ids)
        text += entry(id);
    return text;
}
