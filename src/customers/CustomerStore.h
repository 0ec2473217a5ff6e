#pragma once
// The SQL of the customer editor and its small dialogs: one row of S_CustomInfo read by its id
// and written with its side rows in one transaction, the duplicate look-ups, the company names,
// and the remembered lower page. Values are always bound. A failure answers the text to show
// (the database's own message), empty on success.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// A query over customers or company names with its bound values, handed to the list dialogs.
struct CustomerQuery {
    QString sql;
    QVariantList values;
};

// What a save hands over besides the row: received messages and unassigned calls of the
// customer's numbers become the customer's.
struct CustomerSideRows {
    bool giveMessages = false;       // Receive_sms rows of `mobile` take the customer's data
    QString mobile;                  // the trimmed mobile text
    QString nodeName;                // the directory text
    QString customName;
    QString customCompany;
    QString mobileType;
    bool giveMobileCalls = false;    // S_TelRecord rows without customer whose mobile is `mobile`
    QStringList landlineForms;       // S_TelRecord rows without customer whose landline is one of these
};

class CustomerStore {
public:
    explicit CustomerStore(QSqlDatabase db);

    // The columns of S_CustomInfo in table order.
    QStringList columns(QString* error = nullptr) const;
    // "select * from S_CustomInfo where customid = ?"; none when no row has the id (error then
    // empty) or the query fails.
    std::optional<QVariantMap> load(qint64 customId, QString* error = nullptr) const;

    // Inserts (customId -1) or updates the row with `values` and hands the side rows over, all in
    // one transaction: nothing is written unless everything is. savedId receives the row's id.
    // `alongside`, when given, runs inside the same transaction once the row and its side rows are
    // written, with the row's id; what it writes in a unit of its own (a savepoint) may fail
    // without stopping the save.
    QString save(qint64 customId, const QVariantMap& values, const CustomerSideRows& side, qint64* savedId,
                 const std::function<void(qint64)>& alongside = {});

    enum class Duplicate { Mobile, Telephone, Name, Email };
    // Customers whose mobile number or telephone contains the text, or whose name or e-mail
    // address is the text.
    static CustomerQuery duplicates(Duplicate by, const QString& text);
    // True when the query finds a row; nothing with an error when it fails.
    std::optional<bool> hasRows(const CustomerQuery& query, QString* error = nullptr) const;

    // Company names, distinct and not empty, in order: all of them; those that contain the text
    // (letter case counts); those similar to a typed name (containing it or contained in it, but
    // not of its length).
    static CustomerQuery allCompanies();
    static CustomerQuery companiesContaining(const QString& text);
    static CustomerQuery similarCompanies(const QString& typed);

    // The lower page the next editor opens on.
    QString saveFacenum(int page);

private:
    QSqlDatabase m_db;
};
