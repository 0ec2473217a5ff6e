#pragma once
// The SMS forms' tests: a program folder with its data module and a logged-in user, message
// boxes recorded, and one-line statements to arrange rows and read them back.
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace smstest {

inline bool exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

inline QVariant scalar(const QString& sql)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Every row as its values' texts; a null value reads "<null>".
inline QList<QStringList> rows(const QString& sql)
{
    QList<QStringList> out;
    QSqlQuery q(DM_ADOConn->ADOConn());
    if (!q.exec(sql))
        return out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << row;
    }
    return out;
}

struct Fixture {
    Fixture()
    {
        FileDialog::setRecording(true);
        folder = std::make_unique<testsupport::ProgramFolder>();
        if (!folder->openDataModule())
            qWarning("the data module did not open");
        folder->logIn();
    }
    ~Fixture()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                delete w;
        folder.reset();
        FileDialog::setRecording(false);
    }
    // Withholds a right from the logged-in user.
    void withhold(const char* right)
    {
        exec(QStringLiteral("UPDATE S_User SET %1 = 1 WHERE user_id = 1").arg(QLatin1String(right)));
        folder->logIn();
    }

    testsupport::MessageRecorder messages;
    std::unique_ptr<testsupport::ProgramFolder> folder;
};

} // namespace smstest
