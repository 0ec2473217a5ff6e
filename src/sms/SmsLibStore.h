#pragma once
// The SQL of the SMS template library: the categories S_SmsClass and the texts S_Sms. Every write
// is one transaction and answers the database's message when it fails (empty on success).
// Categories are always reached by their ClassId: two categories may share a name.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct SmsCategory {
    qint64 id = 0;
    QString name;
};

class SmsLibStore {
public:
    explicit SmsLibStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // By name; false with the error.
    bool categories(QVector<SmsCategory>* out, QString* error) const;
    // The texts' statement for a grid: SmsId, ClassId, SmsContent; classId −1: every text.
    static QString textsSql(qint64 classId, QVariantList* values);

    // Whether the category holds texts; none when the database failed (error set).
    std::optional<bool> hasTexts(qint64 classId, QString* error) const;
    // A name another category already has (exceptId: the one being edited, or −1).
    std::optional<bool> nameTaken(const QString& name, qint64 exceptId, QString* error) const;

    enum class Removal { Removed, HasTexts, Failed };
    // Deletes the category unless it holds texts, in one transaction (the check included).
    Removal removeCategory(qint64 classId, QString* error);
    // A new category (id set) or a renamed one.
    QString saveCategory(std::optional<qint64>* id, const QString& name);

    struct Text {
        qint64 classId = 0;
        QString content;
    };
    bool text(qint64 smsId, Text* out, QString* error) const;
    // A new text (id set) or a changed one.
    QString saveText(std::optional<qint64>* id, const Text& text);
    QString removeTexts(const QVector<qint64>& smsIds);
    // The imported texts of one category, in order, all or none.
    QString importTexts(qint64 classId, const QStringList& contents);

private:
    QSqlDatabase m_db;
};
