#pragma once
// The further directories of a customer (S_CustomInfo.MyDbField3): one entry per directory, a
// double quote, the ClassId in decimal digits, a double quote and a comma, nothing between or
// after the entries. Directories 3 and 17 read "3","17", (nine characters).
#include <QString>
#include <QVector>

class BelongList {
public:
    // The ids of the entries in their order; anything that is not an entry is ignored, and so is
    // an entry whose number no directory could have (too large for an id).
    static QVector<qint64> parse(const QString& text);
    static QString format(const QVector<qint64>& ids);
    static QString entry(qint64 id);
};
