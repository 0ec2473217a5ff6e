#pragma once
// ADOQry_wait: the outbox rows the grid shows, fetched as the grid scrolls, with the rows of a
// repeated number drawn in red.
#include <QSet>
#include <QSqlQueryModel>

class OutboxModel : public QSqlQueryModel {
    Q_OBJECT
public:
    // The columns of OutboxStore::gridQuery.
    enum Column { Id, NodeName, CustomName, MobileType, MobileNo, SmsInfo, CurTime, WhoSend };
    using QSqlQueryModel::QSqlQueryModel;

    void reopen(QSqlQuery&& query);
    void setRepeats(QSet<qint64> ids);
    bool isRepeat(qint64 id) const { return m_repeats.contains(id); }
    qint64 idAt(int row) const;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void setCaptions();
    QSet<qint64> m_repeats;
};
