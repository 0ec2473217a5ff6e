/*
 * Serves a statement's result as a flat Qt table. load copies the values into one byte buffer,
 * m_text, with their end offsets in m_ends, and this storage is not rearranged afterwards. Sorting
 * and removing only rewrite m_shown, which maps a shown row to its stored row, and setText records
 * new values in m_changed beside the buffer. Public methods take shown rows and translate them
 * through m_shown; stored, storedOrChanged and display expect stored rows, and mixing the two
 * gives the wrong customer's data.
 */
#include "sms/RecipientRows.h"

#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>

namespace {
QString fromUtf8(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
} // namespace

RecipientRows::RecipientRows(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

bool RecipientRows::load(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error)
{
    // Views must hear of the reset before the arrays change, and endResetModel is reached on
    // failure too.
    beginResetModel();
    m_text.clear();
    m_ends.clear();
    m_shown.clear();
    m_changed.clear();
    m_fields = 0;
    SqliteRowReader reader;
    bool ok = reader.start(db, sql, values, error);
    if (ok) {
        m_fields = reader.columnCount();
        const auto sink = [this](const std::string_view* v) {
            // Only the end of each value is kept, since its start is the end of the one before.
            // Rows ("ab","c") and ("","de") give the text "abcde" and the ends 2, 3, 3, 5.
            for (int f = 0; f < m_fields; ++f) {
                m_text.insert(m_text.end(), v[f].begin(), v[f].end());
                m_ends.push_back(quint32(m_text.size()));
            }
        };
        ok = reader.read(sink, 0, 0, error) != SqliteRowReader::Step::Failed;
    }
    // Rows read before the failure are dropped, so the row count below comes out as 0 and no
    // partial list is shown.
    if (!ok) {
        m_text.clear();
        m_ends.clear();
    }
    const int rows = m_fields > 0 ? int(m_ends.size() / size_t(m_fields)) : 0;
    m_shown.resize(size_t(rows));
    for (int i = 0; i < rows; ++i)
        m_shown[size_t(i)] = i;
    endResetModel();
    return ok;
}

void RecipientRows::clear()
{
    beginResetModel();
    m_changed.clear();
    m_text.clear();
    m_ends.clear();
    m_shown.clear();
    endResetModel();
}

// Finds value number storageRow * m_fields + field. With two fields and ends 2, 3, 3, 5, row 1
// field 1 is value 3: it runs from ends[2] = 3 to ends[3] = 5. The view points into m_text and
// holds only until the next load or clear. The field is checked here, the row is not.
std::string_view RecipientRows::stored(int storageRow, int field) const
{
    if (field < 0 || field >= m_fields)
        return {};
    const size_t at = size_t(storageRow) * size_t(m_fields) + size_t(field);
    const quint32 begin = at == 0 ? 0 : m_ends[at - 1];
    return std::string_view(m_text.data() + begin, m_ends[at] - begin);
}

QString RecipientRows::text(int row, int field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return storedOrChanged(m_shown[size_t(row)], field);
}

void RecipientRows::setText(int row, int field, const QString& value)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_fields)
        return;
    // The key uses the stored row, so the new value follows its row through sorting and removal.
    // With 5 fields, shown row 2 standing for stored row 7 and field 3, the key is 7 * 5 + 3 = 38.
    m_changed.insert(quint64(m_shown[size_t(row)]) * quint64(m_fields) + quint64(field), value);
    // The whole row is announced, because several columns may show the field and the row style may
    // depend on it.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

qint64 RecipientRows::number(int row, int field) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const std::string_view v = stored(m_shown[size_t(row)], field);
    // Text that is no whole number, an empty one included, gives 0.
    return QByteArray(v.data(), qsizetype(v.size())).toLongLong();
}

// Walks the rows in their shown order, so after a sort the first match can be a different row.
int RecipientRows::rowOf(int field, qint64 value) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (number(row, field) == value)
            return row;
    return -1;
}

int RecipientRows::rowStartingWith(int field, const QString& prefix) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (text(row, field).startsWith(prefix, Qt::CaseSensitive))
            return row;
    return -1;
}

void RecipientRows::removeRowsShown(QVector<int> rows)
{
    if (rows.isEmpty())
        return;
    // Sorted and without repeats, the list can be matched in a single pass. With m_shown {4, 7, 9,
    // 2} and rows {2, 0, 2} it becomes {0, 2}, and {7, 2} stays. The indexes must be those of rows
    // now shown.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    beginResetModel();
    std::vector<int> kept;
    kept.reserve(m_shown.size() - size_t(rows.size()));
    auto next = rows.cbegin();
    for (int row = 0; row < int(m_shown.size()); ++row) {
        if (next != rows.cend() && *next == row) {
            ++next;
            continue;
        }
        kept.push_back(m_shown[size_t(row)]);
    }
    // Just the mapping shrinks; the texts of the removed rows stay in m_text, so the other stored
    // row numbers remain valid.
    m_shown = std::move(kept);
    endResetModel();
}

void RecipientRows::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    sortByField(m_columns[column].field, order, m_columns[column].show == Show::Number);
}

void RecipientRows::sortByField(int field, Qt::SortOrder sortOrder, bool numeric)
{
    // Built on the first sort and shared by all later ones.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // Holds positions in m_shown, not stored rows, because values and keys are filled in shown
    // order. With m_shown {5, 1, 8} and values 30, 10, 20, an ascending sort gives order {1, 2, 0}
    // and m_shown becomes {1, 8, 5}.
    std::vector<int> order(m_shown.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const bool descending = sortOrder == Qt::DescendingOrder;
    if (numeric) {
        std::vector<double> values;
        values.reserve(m_shown.size());
        // Text that is no number counts as 0 and sorts among the zeros.
        for (int storageRow : m_shown)
            values.push_back(storedOrChanged(storageRow, field).toDouble());
        // Descending swaps the comparison instead of reversing the result, so equal rows keep
        // their previous order both ways. Sorting by one field and then another therefore leaves
        // the first as the tie-breaker.
        std::stable_sort(order.begin(), order.end(), [&values, descending](int a, int b) {
            return descending ? values[size_t(a)] > values[size_t(b)] : values[size_t(a)] < values[size_t(b)];
        });
    } else {
        // One key per row, made once: comparing keys is far cheaper than collating texts each time.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(m_shown.size());
        for (int storageRow : m_shown)
            keys.push_back(collator.sortKey(storedOrChanged(storageRow, field)));
        std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
    }
    beginResetModel();
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(m_shown[size_t(i)]);
    m_shown = std::move(sorted);
    endResetModel();
}

QString RecipientRows::storedOrChanged(int storageRow, int field) const
{
    // Skips the hash lookup while nothing has been changed, which matters when a sort asks for
    // every row.
    if (!m_changed.isEmpty()) {
        const auto at = m_changed.constFind(quint64(storageRow) * quint64(m_fields) + quint64(field));
        if (at != m_changed.cend())
            return *at;
    }
    return fromUtf8(stored(storageRow, field));
}

QString RecipientRows::display(int storageRow, const Column& column) const
{
    std::string_view v = stored(storageRow, column.field);
    // Declared outside the block because v may point into it until the end of the function.
    QByteArray changed;
    if (!m_changed.isEmpty()) {
        const auto at = m_changed.constFind(quint64(storageRow) * quint64(m_fields) + quint64(column.field));
        if (at != m_changed.cend()) {
            changed = at->toUtf8();
            v = std::string_view(changed.constData(), size_t(changed.size()));
        }
    }
    switch (column.show) {
    case Show::Points:
        // An empty value stays blank instead of turning into "0.00"; "12.5" is shown as "12.50".
        if (v.empty())
            return {};
        return QString::number(QByteArray(v.data(), qsizetype(v.size())).toDouble(), 'f', 2);
    case Show::Date: {
        const QString s = fromUtf8(v);
        const QDateTime at = fromSqlDateTime(s);
        // A text that is no date is shown as stored, not hidden.
        if (!at.isValid())
            return s;
        if (at.time() == QTime(0, 0))
            return LocaleFormats::formatDate(at.date());
        return LocaleFormats::formatDateTime(at);
    }
    case Show::Text:
    case Show::Number:
        break;
    }
    return fromUtf8(v);
}

// A table has no child rows, so a valid parent gets 0, here and in columnCount.
int RecipientRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int RecipientRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RecipientRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::DisplayRole)
        return display(m_shown[size_t(index.row())], c);
    if (role == Qt::TextAlignmentRole) {
        // A column's own alignment comes before the one its kind of value implies.
        if (c.align)
            return int(c.align | Qt::AlignVCenter);
        if (c.show == Show::Points || c.show == Show::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // The style callback gets the shown row, which fits the public text and number methods it can
    // call on the model.
    if (m_rowStyle && (role == Qt::ForegroundRole || role == Qt::FontRole))
        return m_rowStyle(*this, index.row(), role);
    return {};
}

QVariant RecipientRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    // Row headers count from 1 and follow the position on screen, not the stored row.
    return section + 1;
}
