/*
 * Reads and writes the settings of the user-defined fields in S_MyField. load gives the rows in
 * the order of their ids, and save finds them again by that id, writing back only the caption and
 * the shown flag; it adds and deletes no rows. The two static functions work on plain values and
 * need no database.
 */
#include "customers/MyFieldStore.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

MyFieldStore::MyFieldStore(QSqlDatabase db) : m_db(std::move(db)) {}

QVector<MyFieldRecord> MyFieldStore::load(QString* error) const
{
    QVector<MyFieldRecord> rows;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select * from S_MyField order by MyFieldID"))) {
        // error is written only on failure, so the caller should pass an empty text: an empty list
        // alone may also mean an empty table.
        if (error)
            *error = dbMessage(q.lastError());
        return rows;
    }
    // Columns are found by name because "select *" leaves their order to the table.
    const QSqlRecord rec = q.record();
    while (q.next()) {
        MyFieldRecord r;
        r.id = q.value(rec.indexOf(QStringLiteral("MyFieldID"))).toLongLong();
        r.fieldName = q.value(rec.indexOf(QStringLiteral("MyFieldName"))).toString();
        r.defaultName = q.value(rec.indexOf(QStringLiteral("MyFieldDefault"))).toString();
        r.caption = q.value(rec.indexOf(QStringLiteral("MyFieldShow"))).toString();
        r.shown = q.value(rec.indexOf(QStringLiteral("IsShow"))).toInt() != 0;
        rows << r;
    }
    return rows;
}

QString MyFieldStore::save(const QVector<MyFieldRecord>& rows)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    for (const MyFieldRecord& r : rows) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("update S_MyField set MyFieldShow = ?, IsShow = ? where MyFieldID = ?"));
        q.addBindValue(r.caption);
        q.addBindValue(r.shown ? 1 : 0);
        q.addBindValue(r.id);
        // The first failing row ends the save before commit is reached. Its text comes from the
        // query, whereas failures to open or commit are read from the connection.
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    if (!tx.commit())
        return dbMessage(m_db);
    return {};
}

// Walking from the back, a hidden field may not follow a shown one: hidden fields are allowed only
// at the end. {true, true, false} passes, {true, false, true} and {false, true} fail, and an empty
// list or one with nothing shown passes.
bool MyFieldStore::shownRunIsUnbroken(const QVector<bool>& shown)
{
    bool metShown = false;
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if (*it)
            metShown = true;
        else if (metShown)
            return false;
    }
    return true;
}

// Only the last character counts: "MyField3" gives 3, while a name ending in 0 or in a letter
// gives 0, the answer for no control.
int MyFieldStore::controlNumber(const QString& fieldName)
{
    if (fieldName.isEmpty())
        return 0;
    const QChar last = fieldName.back();
    return last >= QChar('1') && last <= QChar('9') ? last.unicode() - '0' : 0;
}
