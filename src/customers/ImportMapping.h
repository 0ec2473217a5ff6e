#pragma once
// Which sheet column feeds which customer field in an import: the 45 fields that can be imported,
// in their fixed order, each with its caption, column of S_CustomInfo, kind and greatest length,
// and the sheet title mapped to it ("空" for none). The six fields that take the width of their
// own column read it from the database; the user-defined fields show the captions their users
// gave them.
#include "customers/MyFieldStore.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

struct ImportField {
    enum class Kind { Text, Date, Number };
    int index = 0;      // FINDEX, 1 to 45
    QString caption;    // FHZNAME
    QString column;     // FSYSNAME
    Kind kind = Kind::Text;
    int length = 0;     // FLENGTH: greatest length of a text, 0 for dates and numbers
    QString title;      // FEXCELNAME

    bool used() const { return !title.isEmpty() && title != noTitle(); }
    QString kindText() const;   // "字符", "日期", "数字"
    static QString noTitle() { return QStringLiteral("空"); }
};

class ImportMapping {
public:
    // The 45 fields, none mapped; the starred widths as the schema declares them.
    static QVector<ImportField> fields(const QSqlDatabase& db);
    // The captions of the user-defined fields: the field whose column is a row's MyFieldName
    // (letter case aside) takes its MyFieldShow.
    static void applyCaptions(QVector<ImportField>* fields, const QVector<MyFieldRecord>& captions);
    // Every field unmapped, then mapped to the first title equal to its caption or its column.
    static void mapByTitles(QVector<ImportField>* fields, const QStringList& titles);
    static QVector<ImportField> used(const QVector<ImportField>& fields);
    // The field of a column (letter case aside); null when there is none.
    static const ImportField* byColumn(const QVector<ImportField>& fields, const QString& column);
};
