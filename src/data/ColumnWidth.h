#pragma once
// How many characters each text column of the database holds, read from the CHECK constraints
// that enforce the widths (length(column) <= N) in the database itself, so that an edit bound to
// a column stops at its width and the database's refusal stays a last line. A form calls, for
// each edit bound to a text column:
//     ColumnWidth::limit(DBE_NationFrom, "S_CustomType", "CustomType");
// and, for a grid or tree whose cells are edited in place:
//     ColumnWidth::limitColumn(DBGrid1, 1, "S_MyField", "MyFieldShow");
// Names compare without case, as the database's do.
#include <QHash>
#include <QSqlDatabase>
#include <QString>

class QAbstractItemView;
class QComboBox;
class QLineEdit;

class ColumnWidth {
public:
    // The width in characters; 0 when the column has none (memo, numbers, dates) or is unknown.
    // The first form asks the data module's database.
    static int of(const QString& table, const QString& column);
    static int of(const QSqlDatabase& db, const QString& table, const QString& column);
    // The widths a CREATE TABLE text declares, by case-folded column name.
    static QHash<QString, int> widthsIn(const QString& createTableSql);

    // The edit takes no more characters than the column holds; a column without width leaves it
    // as it is. The combo box form limits the edit of an editable combo box.
    static void limit(QLineEdit* edit, const QString& table, const QString& column);
    static void limit(QComboBox* combo, const QString& table, const QString& column);
    // The in-place editor of every cell of viewColumn is limited alike.
    static void limitColumn(QAbstractItemView* view, int viewColumn, const QString& table, const QString& column);
};
