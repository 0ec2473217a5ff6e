#pragma once
// The import of a loaded sheet into S_CustomInfo, without widgets: the check of every mapped
// value, the repeats of mobile numbers inside the sheet, the duplicate rules against the
// database, and the insert of all new customers in one transaction.
#include "customers/ImportMapping.h"
#include "customers/ImportRules.h"
#include "customers/ImportSheet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class CustomerImport {
public:
    // Which customers count as already there: 0 none, 1 same name and telephone, 2 same mobile
    // number, 3 either.
    enum Mode { NoCheck = 0, NameAndTel = 1, Mobile = 2, Both = 3 };
    static Mode modeOf(bool mobile, bool nameAndTel)
    {
        return Mode((mobile ? 2 : 0) | (nameAndTel ? 1 : 0));
    }

    CustomerImport(QSqlDatabase db, ImportRules rules);

    // Checks the used fields of every record: records whose used values are all empty are
    // deleted (counted in emptyRemoved) and dates beginning "0000" cleared, both in the sheet.
    // Answers the error list: for each bad record "第" + its sheet row + "行：" and its lines.
    QStringList validate(ImportSheet* sheet, const QVector<ImportField>& used, int* emptyRemoved) const;

    // The records whose trimmed mobile value repeats one of an earlier record in sorted order
    // (one of each group stays), found by one sort; in record order.
    static QVector<int> repeatedMobiles(const ImportSheet& sheet, int mobileColumn);

    struct Result {
        int imported = 0;
        int skipped = 0;                 // already in the database
        QStringList duplicateMobiles;    // mobile numbers of the skipped rows, as searched
        bool cancelled = false;
        QString error;                   // the database's message when the insert failed
    };
    // Appends every record that is not already there into the directory, all in one transaction
    // that is rolled back on an error or when progress answers false (cancelled). progress gets
    // the 1-based record number and the record count before each record.
    Result run(const ImportSheet& sheet, const QVector<ImportField>& used, qint64 nodeId, Mode mode,
               const std::function<bool(int record, int count)>& progress) const;

private:
    QSqlDatabase m_db;
    ImportRules m_rules;
};
