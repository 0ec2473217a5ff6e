#pragma once
// A list of the batch dial window: the customers still to dial (kmt_waitcustom) or those dialled
// since it opened (kmt_alreadydial, newest on top), as its grids show them.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVector>

struct AutoDialEntry {
    int theNo = 0;             // THENO
    QString customName;        // CUSTOMNAME
    QString customSex;         // CUSTOMSEX
    QString customPosition;    // CUSTOMPOSITION
    QString customCompany;     // CUSTOMCOMPANY
    QString companyAddress;    // COMPANYADDRESS
    QString mobileNo;          // MOBILENO
    QString dialState;         // DIALSTATE
    qint64 customId = -1;      // CUSTOMID
};

class AutoDialQueue : public QAbstractTableModel {
    Q_OBJECT
public:
    static QString notDialled() { return QStringLiteral("未拨打"); }
    static QString running() { return QStringLiteral("进行中"); }
    static QString finished() { return QStringLiteral("结束"); }
    static QString badNumber() { return QStringLiteral("号码包含非法字符"); }

    using QAbstractTableModel::QAbstractTableModel;

    // Rows as the customer search hands them over: one map per row keyed by the field names (in
    // any letter case).
    static QVector<AutoDialEntry> fromVariant(const QVariantList& rows);
    // The field of each column, the key of the grid's layout file.
    static QStringList fieldKeys();

    void append(const QVector<AutoDialEntry>& entries);
    void prepend(const AutoDialEntry& entry);
    AutoDialEntry takeFirst();
    const QVector<AutoDialEntry>& entries() const { return m_rows; }
    AutoDialEntry at(int row) const { return m_rows.value(row); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The state of the newest entry of that customer in state from becomes to.
    void changeState(qint64 customId, const QString& from, const QString& to);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<AutoDialEntry> m_rows;
};
