#pragma once
// The rows of the contact-history search as its grids show them: record dates as dates, next
// times with their time, the handled mark as a check box, and the rows not yet handled in red.
// Rows arrive as the grid scrolls to them; fetchAll() reads the rest (export, print).
#include "telephony/ContactHistoryQuery.h"

#include <QSqlQueryModel>

class ContactHistoryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    // Opens the list of the filter; false with error (the list is then empty).
    bool open(QSqlDatabase db, const ContactHistoryFilter& filter, QString* error);
    void fetchAll();

    qint64 idAt(int row) const;
    QVariant valueAt(int row, int column) const;   // as stored
    int rowOf(qint64 historyId) const;             // among the rows fetched; -1 when none

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
