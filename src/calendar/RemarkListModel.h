#pragma once
// The memos of all customers as the memo search lists them: the rows of S_CustomHistory whose
// recNo is "remark", each with its customer, newest memo first. The filters are the search's
// boxes, each a "contains" match on its column that takes every character as itself, and the
// bounds of the memo's date. Values are bound; nothing typed is ever part of the statement.
#include "customers/CustomerCondition.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <string>
#include <vector>

struct RemarkFilters {
    QString notice;           // 备注: recContent
    QString company;          // 公司名称
    QString name;             // 客户姓名
    QString subject;          // 记录摘要
    QString province;         // 省份
    QString companyAddress;   // 单位地址
    QString city;             // 城市
    QString number;           // 手机或电话: mobileNo or ContactTel
    QDate from;               // invalid: no bound
    QDate to;

    // All the filters, and those on the customer's fields alone.
    CustomerCondition condition() const;
    CustomerCondition customerCondition() const;
};

class RemarkListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int HistoryIdRole = Qt::UserRole + 1;

    explicit RemarkListModel(QObject* parent = nullptr);

    // The fields of the columns, in the grid's order: the keys of its layout.
    static const QStringList& fields();
    // customersFirst: the customers the condition selects are found first, then their memos.
    static QString selectText(const CustomerCondition& condition, bool customersFirst);

    // Replaces the list by the memos the filters select. False with the database's message; the
    // list is then empty.
    bool open(const QSqlDatabase& db, const RemarkFilters& filters, QString* error);
    qint64 historyId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Up to this share of all customers, a search finds them before their memos.
    static constexpr int kFewCustomersPercent = 15;
    static bool fewCustomers(const QSqlDatabase& db, const CustomerCondition& customers);

    // Each row: CHistoryID, then the columns; UTF-8 as the database holds them.
    std::vector<std::string> m_cells;
    int m_rows = 0;
};
