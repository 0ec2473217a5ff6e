#include "data/ColumnWidth.h"

#include "data/TDM_ADOConn.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QVariant>

namespace {
// Cells edited in place get the delegate's usual editor, with the column's width.
class WidthLimitDelegate : public QStyledItemDelegate {
public:
    WidthLimitDelegate(int width, QObject* parent) : QStyledItemDelegate(parent), m_width(width) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(m_width);
        return editor;
    }

private:
    int m_width;
};
} // namespace

QHash<QString, int> ColumnWidth::widthsIn(const QString& createTableSql)
{
    // Every width of the schema is written CHECK (length(Column) <= N); a name may be quoted.
    static const QRegularExpression check(
        QStringLiteral(R"(\blength\s*\(\s*["`\[]?(\w+)["`\]]?\s*\)\s*<=\s*(\d+))"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, int> widths;
    auto it = check.globalMatch(createTableSql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString column = m.captured(1).toCaseFolded();
        if (!widths.contains(column))
            widths.insert(column, m.captured(2).toInt());
    }
    return widths;
}

int ColumnWidth::of(const QSqlDatabase& db, const QString& table, const QString& column)
{
    if (!db.isOpen())
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ? collate nocase"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return 0;
    return widthsIn(q.value(0).toString()).value(column.toCaseFolded(), 0);
}

int ColumnWidth::of(const QString& table, const QString& column)
{
    return DM_ADOConn ? of(DM_ADOConn->ADOConn(), table, column) : 0;
}

void ColumnWidth::limit(QLineEdit* edit, const QString& table, const QString& column)
{
    if (!edit)
        return;
    // QLineEdit counts UTF-16 units, the database characters: a character outside the BMP counts
    // twice here, so the edit never takes more than the column holds.
    if (const int width = of(table, column); width > 0)
        edit->setMaxLength(width);
}

void ColumnWidth::limit(QComboBox* combo, const QString& table, const QString& column)
{
    if (combo)
        limit(combo->lineEdit(), table, column);
}

void ColumnWidth::limitColumn(QAbstractItemView* view, int viewColumn, const QString& table, const QString& column)
{
    if (!view)
        return;
    if (const int width = of(table, column); width > 0)
        view->setItemDelegateForColumn(viewColumn, new WidthLimitDelegate(width, view));
}
