#include "data/SchemaUpgrade.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// The template and every database this program writes are at 4.1, so each step below finds its
// work done and returns. A database from before 4.1 stops at the first step it needs, with that
// step's message, and keeps its version.

SchemaUpgrade::SchemaUpgrade(TDM_ADOConn& dm) : m_dm(dm) {}

QString SchemaUpgrade::dbInfo(const QString& column) const
{
    QSqlQuery q(m_dm.ADOConn());
    if (!q.exec(QStringLiteral("SELECT * from s_DBInfo")) || !q.next())
        return {};
    const int at = q.record().indexOf(column);
    return at < 0 ? QString() : q.value(at).toString();
}

QString SchemaUpgrade::dbVersion() const { return dbInfo(QStringLiteral("DBVersion")); }

void SchemaUpgrade::reportNotUpgradable(const QString& failureMessage)
{
    MessageBox::error(nullptr, failureMessage + QStringLiteral("\r\n")
                                   + QStringLiteral("此数据库（版本 %1）缺少本程序需要的结构，本程序不能升级它。")
                                         .arg(dbVersion()));
}

void SchemaUpgrade::step3_0to3_1()
{
    if (dbVersion() == QLatin1String("3.0"))
        reportNotUpgradable(QStringLiteral("客户资料备注字段仍旧为100字节。"));
}

void SchemaUpgrade::step3_1to3_2()
{
    if (dbVersion() == QLatin1String("3.1"))
        reportNotUpgradable(QStringLiteral("升级数据库出错。"));
}

void SchemaUpgrade::rightsFlagStep()
{
    if (dbInfo(QStringLiteral("UserDefField3")).isEmpty())
        reportNotUpgradable(QStringLiteral("升级数据库出错。"));
}

void SchemaUpgrade::quantityFlagStep()
{
    if (dbInfo(QStringLiteral("UserDefField2")) != QLatin1String("yes"))
        MessageBox::information(nullptr, QStringLiteral("进销存的数量字段仍旧为整型。"));
}

void SchemaUpgrade::discountStep()
{
    // Nothing to do once DisCountMoney is numeric, which it is from the template on.
}

void SchemaUpgrade::callRecordFlagStep()
{
    if (dbInfo(QStringLiteral("UserDefField5")) != QLatin1String("yes"))
        reportNotUpgradable(QStringLiteral("升级数据库出错。"));
}

void SchemaUpgrade::runVersionChain()
{
    static const char* const steps[][2] = {
        {"3.2", "升级数据库出错33。"}, {"3.3", "升级数据库出错3.4。"}, {"3.4", "升级数据库出错3.5。"},
        {"3.5", "升级数据库出错3.6。"}, {"3.6", "升级数据库出错。"},   {"3.7", "升级数据库出错3.8。"},
        {"3.8", "升级数据库出错3.9。"}, {"3.9", "升级数据库出错4.0。"}, {"4.0", "升级数据库出错41。"},
    };
    const QString version = dbVersion();
    if (version == QLatin1String("4.1"))
        return;
    for (const auto& step : steps) {
        if (version == QLatin1String(step[0])) {
            reportNotUpgradable(QString::fromUtf8(step[1]));
            return;
        }
    }
    // A version no step knows (newer than this program, or garbled) runs no step; say so.
    if (!version.isEmpty() && version != QLatin1String("3.0") && version != QLatin1String("3.1"))
        reportNotUpgradable(QStringLiteral("升级数据库出错。"));
}
