#pragma once
// The customer types of S_CustomType, in the table's order. A type's name is the text copied into
// S_CustomInfo.customType; deleting a type changes no customer.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

struct CustomTypeRecord {
    qint64 typeId = -1;   // -1: not yet saved
    QString customType;
    QString remark;
    QVariant fee;         // a double, or null
};

class CustomTypeStore {
public:
    explicit CustomTypeStore(QSqlDatabase db);

    QVector<CustomTypeRecord> list(QString* error = nullptr) const;
    std::optional<CustomTypeRecord> load(qint64 typeId) const;
    // Writes every record in one transaction: new ones are inserted and get their ids. Nothing is
    // written when one fails; the answer is the database's message, empty on success.
    QString save(QVector<CustomTypeRecord*> records);
    QString remove(const QVector<qint64>& typeIds);

private:
    QSqlDatabase m_db;
};
