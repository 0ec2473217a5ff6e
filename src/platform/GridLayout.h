#pragma once
// The layout of a grid as its layout file keeps it: a settings file named "GL" + the list's name
// + ".ini" in the program folder, one section per grid, holding the order, widths and visibility
// of the columns, the sort markers and the row height. Columns are known by a key (the field they
// show), so that a grid showing only some columns of the same list takes what applies to it.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QTableView;

class GridLayout {
public:
    struct Column {
        QString key;
        int width = 0;
        bool visible = true;
        bool operator==(const Column&) const = default;
    };
    struct Sort {
        QString key;
        bool descending = false;
        bool operator==(const Sort&) const = default;
    };

    QVector<Column> columns;   // in the order shown
    QVector<Sort> sort;
    int rowHeight = 0;         // 0: the grid's own
    bool operator==(const GridLayout&) const = default;

    static QString fileName(const QString& listName) { return QStringLiteral("GL") + listName + QStringLiteral(".ini"); }

    // keys: the key of each column of the view's model, by model column.
    static GridLayout capture(const QTableView* view, const QStringList& keys);
    // Columns the layout does not name keep their places after the named ones.
    void apply(QTableView* view, const QStringList& keys) const;

    bool save(const QString& file, const QString& section) const;
    // None when the file or the section is missing, or holds no columns.
    static std::optional<GridLayout> load(const QString& file, const QString& section);
};
