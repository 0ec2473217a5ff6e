#pragma once
// The rows of the call-log grid: thirteen columns, known by the field they show, and the colours
// of a row: a call with a recording in maroon, a call of the phone's own log without recording
// in bold, bold red when nobody took it; black on the window colour otherwise.
#include "telephony/CallLogStore.h"

#include <QAbstractTableModel>
#include <QStringList>

class CallLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CallLogModel(QObject* parent = nullptr);

    void setRows(QVector<CallLogRow> rows);
    const QVector<CallLogRow>& rows() const { return m_rows; }
    const CallLogRow& row(int index) const { return m_rows[index]; }
    void setSummary(int index, const QString& summary);

    // The field of each column, in model order: the keys of the layout file.
    static QStringList keys();
    static int columnOf(const QString& key) { return int(keys().indexOf(key)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(const CallLogRow& r, int column) const;

    QVector<CallLogRow> m_rows;
};
