#pragma once
// The columns of every customer grid, in their built-in order, with the titles the users know
// them by. The titles are keys elsewhere (rights, export, default sort, hidden columns), so they
// are exact; the nine user-defined fields may be shown under captions of the user's own.
#include <QString>
#include <QVector>

struct CustomerColumn {
    enum class Kind {
        RowNumber,          // 序号: the row's number in the list, no field behind it
        Text,
        Date,               // stored as 'yyyy-MM-dd HH:mm:ss'
        Number,
        OtherDirectories,   // MyDbField3, shown as the names of the listed directories
    };
    QString title;
    QString field;          // as the list query names it
    Kind kind = Kind::Text;
    bool centred = false;
    bool tip = false;       // the cell's text as its tool tip
};

class CustomerColumns {
public:
    static constexpr int count = 44;
    static constexpr int rowNumber = 0;   // the 序号 column

    static const QVector<CustomerColumn>& all();
    static const CustomerColumn& at(int column) { return all().at(column); }
    // The column of a field, compared without case as the database compares names; -1 when the
    // grid has no such column (the row number has no field and is never found).
    static int ofField(const QString& field);
    // The column whose built-in title this is; -1 when none.
    static int ofTitle(const QString& title);
};
