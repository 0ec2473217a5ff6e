/*
 * Takes a sheet into S_CustomInfo in up to three passes that share no state except the sheet
 * itself. validate edits the sheet in place, so it belongs before the other two: it clears dates,
 * drops records without content and collects messages. repeatedMobiles only reads, and its answers
 * are record positions that hold until records are removed. run looks each record up in the
 * database, then skips or inserts it, with everything inside one transaction that only its last
 * step commits.
 */
#include "customers/CustomerImport.h"

#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

CustomerImport::CustomerImport(QSqlDatabase db, ImportRules rules) : m_db(std::move(db)), m_rules(std::move(rules)) {}

QStringList CustomerImport::validate(ImportSheet* sheet, const QVector<ImportField>& used, int* emptyRemoved) const
{
    QStringList errors;
    // Parallel to used: entry i is the sheet column of used field i, negative when the sheet has
    // no such title.
    QVector<int> columns;
    for (const ImportField& f : used)
        columns << sheet->column(f.title);
    QVector<int> empty;
    for (int r = 0; r < sheet->recordCount(); ++r) {
        QStringList lines;
        bool content = false;
        for (int i = 0; i < used.size(); ++i) {
            if (columns.at(i) < 0)
                continue;
            const QString value = ImportSheet::trimmed(sheet->value(r, columns.at(i)));
            // Taken from the value before a date is cleared below, so a record holding nothing but
            // such a date still counts as having content and stays.
            content = content || !value.isEmpty();
            bool clearDate = false;
            // New messages go in front, so those of later fields come first: messages a for field
            // 0 and b for field 1 end up as b, a.
            lines = m_rules.check(used.at(i), value, &clearDate) + lines;
            if (clearDate)
                sheet->setValue(r, columns.at(i), QString());
        }
        // Messages gathered for a blank record are dropped with it, for instance any about an
        // empty field.
        if (!content) {
            empty << r;
            continue;
        }
        if (!lines.isEmpty()) {
            // The row as the sheet numbers it, wherever blank rows or deleted records lie before it.
            errors << QStringLiteral("第%1行：").arg(sheet->record(r).number);
            errors += lines;
        }
    }
    // Removed only after the loop, because deleting inside it would shift the records that r still
    // has to reach.
    sheet->remove(empty);
    *emptyRemoved = int(empty.size());
    return errors;
}

QVector<int> CustomerImport::repeatedMobiles(const ImportSheet& sheet, int mobileColumn)
{
    QVector<std::pair<QString, int>> values;
    for (int r = 0; r < sheet.recordCount(); ++r) {
        QString v = ImportSheet::trimmed(sheet.value(r, mobileColumn));
        // Blank cells stay out, otherwise all records without a mobile number would count as
        // repeats of each other.
        if (!v.isEmpty())
            values.append({std::move(v), r});
    }
    // The stable sort keeps equal numbers in record order, so the earliest record of a group is
    // the one that stays. Records 0 to 3 with A, B, A, A sort to A0, A2, A3, B1, and 2 and 3 are
    // answered.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<int> repeated;
    for (int i = 1; i < values.size(); ++i)
        if (values.at(i).first == values.at(i - 1).first)
            repeated << values.at(i).second;
    std::sort(repeated.begin(), repeated.end());
    return repeated;
}

CustomerImport::Result CustomerImport::run(const ImportSheet& sheet, const QVector<ImportField>& used, qint64 nodeId,
                                           Mode mode, const std::function<bool(int, int)>& progress) const
{
    Result result;
    QVector<int> columns;
    for (const ImportField& f : used)
        columns << sheet.column(f.title);
    // Answers a column of the sheet, not a position in used, and -1 when the field is not mapped
    // or its title is absent.
    auto columnOf = [&](const char* name) {
        for (int i = 0; i < used.size(); ++i)
            if (used.at(i).column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return columns.at(i);
        return -1;
    };
    const int nameColumn = columnOf("CustomName");
    const int telColumn = columnOf("ContactTel");
    const int mobileColumn = columnOf("mobileNo");
    const bool typeMapped = columnOf("MobileType") >= 0;

    // One statement for every record: the used fields, the directory, and the carrier of the
    // mobile number where its own field is not mapped.
    QStringList names{QStringLiteral("nodeId")};
    for (const ImportField& f : used)
        names << f.column;
    const bool computedType = mobileColumn >= 0 && !typeMapped;
    if (computedType)
        names << QStringLiteral("MobileType");
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");

    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        result.error = dbMessage(m_db);
        return result;
    }
    QSqlQuery insert(m_db), byNameTel(m_db), byMobile(m_db);
    if (!insert.prepare(QStringLiteral("insert into S_CustomInfo (%1) values (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))
        || !byNameTel.prepare(QStringLiteral("select 1 from S_CustomInfo where CustomName = ? and ContactTel = ? limit 1"))
        || !byMobile.prepare(QStringLiteral("select 1 from S_CustomInfo where mobileNo = ? limit 1"))) {
        // The prepares stop at the first failure, so the first statement with a valid error is the
        // one to report.
        result.error = dbMessage(insert.lastError().isValid() ? insert.lastError()
                                 : byNameTel.lastError().isValid() ? byNameTel.lastError() : byMobile.lastError());
        return result;
    }
    // The look-ups run inside the transaction, so they also see the rows this import took.
    auto found = [&](QSqlQuery& q, const QVariantList& values) -> std::optional<bool> {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            // No value means the look-up itself failed, which callers must keep apart from false,
            // meaning not found.
            result.error = dbMessage(q.lastError());
            return std::nullopt;
        }
        const bool any = q.next();
        // Releases the result but keeps the statement prepared, ready for the values of the next
        // record.
        q.finish();
        return any;
    };

    const int count = sheet.recordCount();
    for (int r = 0; r < count; ++r) {
        if (progress && !progress(r + 1, count)) {
            result.cancelled = true;
            // Rows inserted so far are not committed, so their count goes back to 0; skipped and
            // duplicateMobiles keep what was gathered up to here.
            result.imported = 0;
            return result;
        }
        const QString name = nameColumn >= 0 ? ImportSheet::trimmed(sheet.value(r, nameColumn)) : QString();
        const QString tel = telColumn >= 0 ? ImportSheet::trimmed(sheet.value(r, telColumn)) : QString();
        const QString mobileCell = mobileColumn >= 0 ? ImportSheet::trimmed(sheet.value(r, mobileColumn)) : QString();
        // Stored numbers are in this form: a number is looked for as it would be stored.
        const QString mobile = ImportRules::storedText(mobileCell, false);
        bool duplicate = false;
        bool byNumber = false;
        // Starts as false, so a record that needs no look-up is inserted; it loses its value only
        // when a query fails.
        std::optional<bool> hit = false;
        switch (mode) {
        case NameAndTel:
            if (!name.isEmpty() && !tel.isEmpty())
                hit = found(byNameTel, {name, tel});
            duplicate = hit.value_or(false);
            break;
        case Mobile:
            // The length is that of the trimmed cell. "12345" has five characters, so it is
            // imported without a look-up in this mode, whereas Both looks up any number that is
            // not empty.
            if (mobileCell.size() >= 6)
                hit = found(byMobile, {mobile});
            duplicate = byNumber = hit.value_or(false);
            break;
        case Both:
            if (!name.isEmpty() && !tel.isEmpty())
                hit = found(byNameTel, {name, tel});
            duplicate = hit.value_or(false);
            // The mobile number is tried only after a name and telephone look-up that neither
            // failed nor matched. A record caught by name and telephone is therefore skipped
            // without its number entering duplicateMobiles.
            if (hit && !duplicate && !mobile.isEmpty()) {
                hit = found(byMobile, {mobile});
                duplicate = byNumber = hit.value_or(false);
            }
            break;
        case NoCheck:
            break;
        }
        // found has already put the message into result.error.
        if (!hit) {
            result.imported = 0;
            return result;
        }
        if (duplicate) {
            ++result.skipped;
            if (byNumber)
                result.duplicateMobiles << mobile;
            continue;
        }
        // Values must be bound in the order names was built: nodeId at 0, the used fields from 1,
        // a computed MobileType last. With two used fields that one is at 3.
        int at = 0;
        insert.bindValue(at++, nodeId);
        for (int i = 0; i < used.size(); ++i) {
            const ImportField& f = used.at(i);
            // A field without a sheet column is still bound, as an empty cell, because the
            // statement has a mark for it.
            const QString cell = columns.at(i) >= 0 ? sheet.value(r, columns.at(i)) : QString();
            QVariant v;
            switch (f.kind) {
            case ImportField::Kind::Text:
                // Text is handed over untrimmed, unlike numbers and dates; the flag is true for
                // CustomMemo alone.
                v = ImportRules::storedText(cell, f.column.compare(QLatin1String("CustomMemo"), Qt::CaseInsensitive) == 0);
                break;
            case ImportField::Kind::Number:
                // A cell that yields no number is bound as a null of type double, so the column
                // gets NULL and not 0. Dates below follow the same pattern.
                if (const auto n = ImportRules::number(ImportSheet::trimmed(cell)))
                    v = *n;
                else
                    v = QVariant(QMetaType(QMetaType::Double));
                break;
            case ImportField::Kind::Date:
                if (const auto d = m_rules.dateTime(ImportSheet::trimmed(cell)))
                    v = sqlDateTime(*d);
                else
                    v = QVariant(QMetaType(QMetaType::QString));
                break;
            }
            insert.bindValue(at++, v);
        }
        if (computedType) {
            // Worked out from the trimmed cell, not from its stored form; an unknown carrier is
            // stored as NULL.
            const QString carrier = ImportRules::carrierOf(mobileCell);
            insert.bindValue(at++, carrier.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(carrier));
        }
        if (!insert.exec()) {
            result.error = dbMessage(insert.lastError());
            result.imported = 0;
            return result;
        }
        ++result.imported;
    }
    if (!tx.commit()) {
        result.error = dbMessage(m_db);
        result.imported = 0;
    }
    return result;
}
