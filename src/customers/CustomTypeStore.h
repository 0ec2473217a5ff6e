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
    // None when no row has that id, or when the query fails (its message then goes to error).
    std::optional<CustomTypeRecord> load(qint64 typeId, QString* error = nullptr) const;
    // Writes every record in one transaction: new ones are inserted and get their ids. Nothing is
    // written when one fails; the answer is the database's message (goneText for a row deleted
    // meanwhile), empty on success.
    QString save(QVector<CustomTypeRecord*> records);
    QString remove(const QVector<qint64>& typeIds);

    static QString goneText() { return QStringLiteral("该客户类型已不存在，可能已被删除。"); }

private:
    QSqlDatabase m_db;
};
