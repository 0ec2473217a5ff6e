#pragma once
// The grids of the SMS forms: whole rows, several selectable, read-only, one line a row; and the
// rows a command acts on.
#include <QString>
#include <QVector>

class QAbstractItemModel;
class QTableView;
class QWidget;

class SmsGrid {
public:
    static QTableView* make(QWidget* parent, const QString& name, QAbstractItemModel* model);
    // The rows of the selection in grid order; the current row when nothing is selected.
    static QVector<int> chosenRows(const QTableView* grid);
    // The same, the current row selected when nothing was (so that the user sees what goes).
    static QVector<int> selectCurrentIfNone(QTableView* grid);
};
