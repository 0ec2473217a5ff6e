#pragma once
// A workbook read back by openpyxl (python3-openpyxl), a reader independent of the program's
// writer: the sheet names and the cells of the first sheet.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct XlsxCell {
    QVariant value;      // null for an empty cell; text, number or the date as ISO text
    QString type;        // "s" text, "n" number, "d" date
    QString format;      // the number format
};

struct XlsxBook {
    bool read = false;
    QString error;
    QStringList sheets;
    QVector<QVector<XlsxCell>> rows;   // the first sheet
    XlsxCell cell(int row, int column) const { return rows.value(row).value(column); }
};

// Debian's python, where python3-openpyxl is installed; another python3 on the PATH may lack it.
inline QString debianPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

inline XlsxBook readXlsx(const QString& path)
{
    XlsxBook book;
    QProcess p;
    p.start(debianPython(), {QStringLiteral(MOCHEL_TEST_DATA_DIR "/read_xlsx.py"), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        book.error = QString::fromUtf8(p.readAllStandardError());
        return book;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& s : o.value(QStringLiteral("sheets")).toArray())
        book.sheets << s.toString();
    for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray()) {
        QVector<XlsxCell> cells;
        for (const QJsonValue& c : r.toArray()) {
            const QJsonArray a = c.toArray();
            const QJsonValue v = a.at(0);
            cells.push_back({v.isNull() ? QVariant() : v.toVariant(), a.at(1).toString(), a.at(2).toString()});
        }
        book.rows.push_back(cells);
    }
    book.read = true;
    return book;
}

} // namespace testsupport
