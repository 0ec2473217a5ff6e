/*
 * Carries out the bulk actions on S_CustomInfo and on the SMS staging table, with the database
 * handle as the only state the methods share. A method opens its SqlTransaction before the first
 * statement and commits as its last step, so an early return on an error drops what was written up
 * to then. Statements that run per customer are prepared once and given new values for each row.
 * Results travel back in a small struct or a string whose error text is empty on success, and the
 * counts in it are meant to describe committed rows.
 */
#include "customers/CustomerBatch.h"

#include "customers/NumberSplit.h"
#include "data/DbMessage.h"
#include "data/SharedFunctions.h"
#include "data/SqlTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

CustomerBatch::CustomerBatch(QSqlDatabase db) : m_db(std::move(db)) {}

// The names go straight into the SQL text of splitMobiles, both its select and its inserts, so
// they must be exact column names. CustomName, mobileNo and CustomMemo have to stay in the list,
// because splitMobiles reads them from the selected row and replaces their values in the copy.
// nodeId is left out since splitMobiles adds it itself; listed here too, it would appear twice in
// the insert.
const QStringList& CustomerBatch::splitCopyColumns()
{
    static const QStringList columns = {
        QStringLiteral("CustomCompany"), QStringLiteral("CustomName"),     QStringLiteral("CustomSex"),
        QStringLiteral("CustomPart"),    QStringLiteral("CustomPosition"), QStringLiteral("mobileNo"),
        QStringLiteral("MobileType"),    QStringLiteral("ContactTel"),     QStringLiteral("contactFax"),
        QStringLiteral("CompanyAddress"), QStringLiteral("postCode"),      QStringLiteral("CustomProvince"),
        QStringLiteral("CustomCity"),    QStringLiteral("ContactEmail"),   QStringLiteral("customweb"),
        QStringLiteral("customType"),    QStringLiteral("curDate"),        QStringLiteral("beginDate"),
        QStringLiteral("endDate"),       QStringLiteral("fee"),            QStringLiteral("CustomNo"),
        QStringLiteral("CustomBirth"),   QStringLiteral("PersonId"),       QStringLiteral("CustomWork"),
        QStringLiteral("CustomAge"),     QStringLiteral("CustomMemo"),     QStringLiteral("userDefField1"),
        QStringLiteral("userDefField2"), QStringLiteral("userDefField3"),  QStringLiteral("MyField1"),
        QStringLiteral("MyField2"),      QStringLiteral("MyField3"),       QStringLiteral("MyField4"),
        QStringLiteral("MyField5"),      QStringLiteral("MyField6"),       QStringLiteral("MyField7"),
        QStringLiteral("MyField8"),      QStringLiteral("MyField9"),       QStringLiteral("StrDef1"),
        QStringLiteral("NowPoint"),      QStringLiteral("totalPoint"),     QStringLiteral("StrDef3"),
        QStringLiteral("CUSTOMREGION"),  QStringLiteral("MyField11"),      QStringLiteral("MyField10"),
    };
    return columns;
}

// An id that matches no row updates nothing and is not an error, and an empty list commits an
// empty transaction and answers success.
QString CustomerBatch::moveTo(const QVector<qint64>& customIds, qint64 nodeId)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update S_CustomInfo set nodeId = ? where CustomId = ?"));
    for (qint64 id : customIds) {
        // Values are bound by position, directory first and customer second as in the statement;
        // after each exec the positions start again from the first.
        q.addBindValue(nodeId);
        q.addBindValue(id);
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    return tx.commit() ? QString() : dbMessage(m_db);
}

// The old staging rows are deleted in the same transaction as the inserts, so a failing insert
// leaves the previous list in place. An empty recipient list is valid and simply clears the table.
SmsStaging CustomerBatch::stageSms(const QVector<StagedRecipient>& recipients)
{
    SmsStaging out;
    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        out.error = dbMessage(m_db);
        return out;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("delete from Temp_Ready_sms"))) {
        out.error = dbMessage(q.lastError());
        return out;
    }
    // The directory is the customer's own: a number that two customers share stays with each.
    q.prepare(QStringLiteral("insert into Temp_Ready_sms (MobileNo, CustomName, MobileType, CustomPosition, CustomSex, "
                             "StrDef1, NodeName) values (?, ?, ?, ?, ?, ?, ?)"));
    for (const StagedRecipient& r : recipients) {
        // Trimming serves only this test for blanks; the number is staged exactly as it was passed
        // in.
        if (r.mobileNo.trimmed().isEmpty()) {
            ++out.skipped;
            continue;
        }
        // The order must follow the column list of the insert above. The nickname goes into
        // StrDef1 here, although in S_CustomInfo it lives in MyField10 and StrDef1 is another
        // field.
        for (const QString& v : {r.mobileNo, r.customName, r.mobileType, r.position, r.sex, r.nickname, r.nodeName})
            q.addBindValue(v);
        if (!q.exec()) {
            out.error = dbMessage(q.lastError());
            // Rows counted so far are not kept without the commit, so the count goes back to zero.
            out.added = 0;
            return out;
        }
        ++out.added;
    }
    if (!tx.commit()) {
        out.error = dbMessage(m_db);
        out.added = 0;
    }
    return out;
}

// The query picks rows by length and first character alone, without trimming, so a number stored
// with blanks around it is passed over. A number starting "138" is looked up in GetNoType as
// "138".
CarrierFill CustomerBatch::fillCarriers()
{
    CarrierFill out;
    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        out.error = dbMessage(m_db);
        return out;
    }
    QSqlQuery rows(m_db);
    if (!rows.exec(QStringLiteral("SELECT CustomId, mobileNo FROM S_CustomInfo where (MobileType is null or "
                                  "length(MobileType) = 0) and length(mobileNo) = 11 and substr(mobileNo, 1, 1) = '1'"))) {
        out.error = dbMessage(rows.lastError());
        return out;
    }
    // The rows are collected before any update runs, because the updates change MobileType, which
    // the select tests, and the select should not still be reading then.
    QVector<QPair<qint64, QString>> found;
    while (rows.next())
        found.push_back({rows.value(0).toLongLong(), rows.value(1).toString()});
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("update S_CustomInfo set MobileType = ? where CustomId = ?"));
    for (const auto& [id, mobile] : std::as_const(found)) {
        update.addBindValue(GetNoType(mobile.left(3)));
        update.addBindValue(id);
        if (!update.exec()) {
            out.error = dbMessage(update.lastError());
            return out;
        }
        ++out.counted;
    }
    if (!tx.commit()) {
        out.error = dbMessage(m_db);
        out.counted = 0;
    }
    return out;
}

// Works customer by customer: read the row, skip or refuse it, update the original, then insert
// one copy for each extra number. A refused customer does not stop the others, while a database
// error ends the whole run.
SplitResult CustomerBatch::splitMobiles(const QVector<qint64>& customIds)
{
    SplitResult out;
    // Puts the result into its failure state: the message stays, while counts and refusals are
    // cleared since none of the work is kept. It changes the captured out and returns a copy of
    // it.
    auto failed = [&out](const QString& error) {
        out.error = error;
        out.split = out.added = 0;
        out.refused.clear();
        return out;
    };
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return failed(dbMessage(m_db));
    const QStringList& copied = splitCopyColumns();
    QSqlQuery read(m_db);
    read.prepare(QStringLiteral("select nodeId, ") + copied.join(QStringLiteral(", "))
                 + QStringLiteral(" from S_CustomInfo where CustomId = ?"));
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("update S_CustomInfo set CustomName = ?, mobileNo = ?, CustomMemo = ? where CustomId = ?"));
    for (qint64 id : customIds) {
        read.addBindValue(id);
        if (!read.exec())
            return failed(dbMessage(read.lastError()));
        if (!read.next())
            continue;   // gone meanwhile
        // The row keeps the values from before the update below, so the copies start from the old
        // fields and differ only where the loop replaces them.
        const QSqlRecord row = read.record();
        const QString field = row.value(QStringLiteral("mobileNo")).toString().trimmed();
        // Blanks at the ends do not count: a trimmed field of 17 characters is left alone, one of
        // 18 is split.
        if (field.size() <= severalNumbers)
            continue;
        const QString name = row.value(QStringLiteral("CustomName")).toString() + QStringLiteral("(*)");
        // The suffix adds three characters, so a name of 37 just fits the limit of 40 and one of
        // 38 is refused. The refusal happens before any write for this customer and reports the
        // name without the suffix.
        if (name.size() > nameLimit) {
            out.refused << row.value(QStringLiteral("CustomName")).toString();
            continue;
        }
        // The memo keeps the complete old number field, which the update is about to overwrite
        // with the main number alone.
        const QString memo = row.value(QStringLiteral("CustomMemo")).toString() + QStringLiteral(" 多号码：") + field;
        const MobileNumbers numbers = SplitMobileNumbers(field);
        update.addBindValue(name);
        update.addBindValue(numbers.main);
        update.addBindValue(memo);
        update.addBindValue(id);
        if (!update.exec())
            return failed(dbMessage(update.lastError()));
        ++out.split;
        for (const QString& extra : numbers.extras) {
            // Columns and values grow in step, so that the value at a position belongs to the
            // column at the same position.
            QStringList columns{QStringLiteral("nodeId")};
            QVariantList values{row.value(QStringLiteral("nodeId"))};
            // Empty and blank fields are left out of the insert and take the table's defaults. The
            // name, number and memo are tested first and so are always written.
            for (const QString& c : copied) {
                QVariant v = row.value(c);
                if (c == QLatin1String("CustomName"))
                    v = name;
                else if (c == QLatin1String("mobileNo"))
                    v = extra;
                else if (c == QLatin1String("CustomMemo"))
                    v = memo;
                else if (v.isNull() || v.toString().trimmed().isEmpty())
                    continue;
                columns << c;
                values << v;
            }
            // The statement is prepared anew for each copy because its column list depends on
            // which fields hold something. Three columns give "(?, ?, ?)".
            QSqlQuery insert(m_db);
            insert.prepare(QStringLiteral("insert into S_CustomInfo (%1) values (%2)")
                               .arg(columns.join(QStringLiteral(", ")),
                                    QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
            for (const QVariant& v : std::as_const(values))
                insert.addBindValue(v);
            if (!insert.exec())
                return failed(dbMessage(insert.lastError()));
            ++out.added;
        }
    }
    if (!tx.commit())
        return failed(dbMessage(m_db));
    return out;
}
