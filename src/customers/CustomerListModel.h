#pragma once
// The rows of a customer grid: the columns of the grid and the few further fields the windows
// need (the customer's id, the membership end), held compact as UTF-8 texts side by side, so that
// a hundred thousand customers take some forty megabytes. A whole record is read only where it is
// needed (the editor, the export). The list opens with its first screen of rows; the rest come in
// on the event loop, in slices that leave the window responsive. Sorting happens in memory on the
// whole result.
#include "customers/CustomerColumns.h"
#include "customers/CustomerCondition.h"
#include "customers/CustomerRowColours.h"
#include "customers/SqliteRowReader.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QTimer>
#include <map>
#include <memory>
#include <vector>

class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct SortKey {
        int column = 0;
        bool descending = false;
        bool operator==(const SortKey&) const = default;
    };
    static constexpr int firstScreenRows = 100;

    explicit CustomerListModel(QObject* parent = nullptr);
    ~CustomerListModel() override;

    // The base list (every customer joined to the directory it is filed in) narrowed by the
    // condition; customers whose directory is missing are never in it.
    static QString selectText(const CustomerCondition& condition);

    // Opens the customers that the condition selects, replacing the list. When it returns the
    // first screen of rows is there; loaded() says when the whole result is. With sort keys the
    // rows show only once they are all in and sorted. False, with the database's message, when
    // the query fails: the list is then closed and empty.
    bool open(const QSqlDatabase& db, const CustomerCondition& condition, const QVector<SortKey>& sort = {},
              QString* error = nullptr);
    void close();
    bool isOpen() const { return m_open; }
    bool loading() const { return m_reader.active(); }
    // Reads the rest of the result at once; false when reading failed (the list is closed).
    // The condition of a closed list is none.
    bool fetchAll(QString* error = nullptr);
    const CustomerCondition& condition() const { return m_condition; }

    // Sorts the whole list by the keys, stably, in memory (the row number and columns without a
    // field are passed over). Empty keys restore the order of the query.
    void sortBy(const QVector<SortKey>& keys);
    const QVector<SortKey>& sortKeys() const { return m_sort; }

    // Row access, by the list's rows as shown.
    qint64 customId(int row) const;
    QString text(int row, int column) const;        // the stored text: dates as the database holds them
    QString shownText(int row, int column) const;   // the text the grid shows
    QString endDate(int row) const;                 // membership end, stored text
    int rowOfCustomer(qint64 customId) const;       // -1 when not listed
    // The dates the colours of a row depend on.
    CustomerRowDates rowDates(int row) const;
    // A stored 'yyyy-MM-dd HH:mm:ss' (or 'yyyy-MM-dd'); invalid when empty or unreadable.
    static QDateTime storedDateTime(std::string_view text);
    // The same as a date and a time of day, without the local time zone (which costs a look at
    // the zone's file each time); false when empty or unreadable.
    static bool storedDateAndTime(std::string_view text, QDate* date, QTime* time);

    // The titles shown; by default the built-in ones.
    void setTitle(int column, const QString& title);
    QString title(int column) const { return m_titles.value(column); }
    // The directories by id, for the names of the 其它目录 column.
    void setDirectoryNames(QHash<qint64, QString> names);
    QString otherDirectoryNames(const QString& further) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What the rows hold in memory, in bytes (benchmarks state it).
    qint64 memoryUsed() const;

signals:
    // The whole result is in (and sorted when sort keys were given).
    void loaded(int rows);
    // Reading stopped on an error after the list opened; the list has been closed.
    void loadFailed(const QString& error);

private:
    static constexpr int kStored = CustomerColumns::count - 1 + 1;   // the grid's fields and endDate
    static constexpr int kEndDate = CustomerColumns::count - 1;

    void clearRows();
    void showNewRows();
    void readSlice();
    bool readSome(int maxRows, int maxMillis, QString* error);
    void finishLoading();
    void fail(const QString& error);
    std::string_view stored(int storageRow, int field) const;
    int storageRow(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    QString display(int storageRow, int column, int row) const;
    void applySort(const QVector<SortKey>& keys);
    // The place of each stored row's value in the column's order; equal values share one.
    const std::vector<int>& ranks(int column);

    SqliteRowReader m_reader;
    QTimer m_slice;
    bool m_open = false;
    bool m_holdRows = false;        // rows show only when complete (a sort waits for them)
    QVector<SortKey> m_pendingSort;
    CustomerCondition m_condition;

    std::vector<char> m_text;       // every stored value of every row, UTF-8, back to back
    std::vector<quint32> m_ends;    // per row kStored ends into m_text
    std::vector<qint64> m_ids;
    std::vector<int> m_order;       // shown row -> stored row; empty: the query's order
    int m_shown = 0;                // rows the view knows of
    QVector<SortKey> m_sort;
    std::map<int, std::vector<int>> m_ranks;   // by column, made at its first sort

    QStringList m_titles;
    QHash<qint64, QString> m_directoryNames;
    QString m_dateFormat;
    QString m_timeFormat;
};
