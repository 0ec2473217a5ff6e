/*
 * Takes the contacts in list order through a look-up, a value list and an insert, all on one
 * connection and inside one transaction. The three statements are prepared once before the loop
 * and bound anew for each contact. A contact ends in one of three counters, imported, duplicates
 * or refused, while a database error leaves the loop before the commit. The counters then feed the
 * closing text, which does not mention the error, so a caller has to look at that first.
 */
#include "sms/PhoneBookImport.h"

#include "data/DbMessage.h"
#include "data/SharedFunctions.h"
#include "data/SqlSavepoint.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"
#include "sms/PhoneRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

PhoneBookImport::Result PhoneBookImport::run(const QVector<PhoneContact>& contacts, qint64 nodeId,
                                             const std::function<void(int, int)>& progress) const
{
    Result result;
    // The counters start over here because rows counted so far are not committed; a failed result
    // carries the message and zeros.
    auto failed = [&](const QSqlError& error) {
        result = Result();
        result.error = dbMessage(error);
        return result;
    };
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return failed(m_db.lastError());
    QSqlQuery byMobile(m_db), byNameTel(m_db), insert(m_db);
    if (!byMobile.prepare(QStringLiteral("select 1 from S_CustomInfo where mobileNo = ? limit 1")))
        return failed(byMobile.lastError());
    // ContactTel holds several telephones in one text, as the insert below writes them, so the
    // number is searched inside it. Any stored text that contains the number counts as a match.
    if (!byNameTel.prepare(QStringLiteral(
            "select 1 from S_CustomInfo where CustomName = ? and instr(ContactTel, ?) > 0 limit 1")))
        return failed(byNameTel.lastError());
    if (!insert.prepare(QStringLiteral(
            "insert into S_CustomInfo (nodeId, CustomBirth, CustomCompany, CustomPosition, MyField10, CustomName, "
            "ContactTel, mobileNo, MobileType, contactFax, CompanyAddress, CustomCity, CustomProvince, "
            "ContactEmail, customweb, MyField11) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return failed(insert.lastError());

    // The look-ups run inside the transaction: a contact twice on the phone comes in once.
    auto found = [](QSqlQuery& q, const QVariantList& values, QSqlError* error) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        // False stands for both "no such row" and "the query failed"; only the error tells them
        // apart, so the caller checks it before trusting the answer.
        if (!q.exec()) {
            *error = q.lastError();
            return false;
        }
        const bool any = q.next();
        // Ends the result set, since the same prepared statement runs again for the next contact.
        q.finish();
        return any;
    };

    // An empty text is no value, as the customer forms store it.
    auto text = [](const QString& value) {
        return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
    };
    const int count = int(contacts.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(i + 1, count);
        const PhoneContact& c = contacts.at(i);
        const QString mobile = c[PhoneContact::mobileno];
        const QString name = c[PhoneContact::customname];
        // The home telephone is not consulted. A contact without a mobile that also lacks a name,
        // or both of these telephones, skips the look-up and is inserted even if it came in
        // before.
        const QString tel = c[PhoneContact::nomaltel].isEmpty() ? c[PhoneContact::worktel] : c[PhoneContact::nomaltel];
        QSqlError error;
        bool duplicate = false;
        if (!mobile.isEmpty())
            duplicate = found(byMobile, {mobile}, &error);
        else if (!name.isEmpty() && !tel.isEmpty())
            duplicate = found(byNameTel, {name, tel}, &error);
        if (error.isValid())
            return failed(error);
        if (duplicate) {
            ++result.duplicates;
            continue;
        }

        QVariant birthday(QMetaType::fromType<QString>());
        bool badBirthday = false;
        if (const QString text = c[PhoneContact::birthday].trimmed(); !text.isEmpty()) {
            if (const QDate d = PhoneRecords::programDate(text); d.isValid())
                birthday = sqlDate(d);
            else
                badBirthday = true;
        }
        // The order follows the column list of the insert, sixteen values for sixteen columns;
        // change both together. The three telephones are joined by spaces even when some are
        // empty: with only the work telephone 555 the text is a space, 555 and a space.
        const QVariantList values = {
            nodeId,
            birthday,
            text(c[PhoneContact::companyname]),
            text(c[PhoneContact::position]),
            text(c[PhoneContact::nickname]),
            text(name),
            c[PhoneContact::nomaltel] + QLatin1Char(' ') + c[PhoneContact::worktel] + QLatin1Char(' ')
                + c[PhoneContact::hometel],
            text(mobile),
            mobile.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(GetCarrierOfNumber(mobile)),
            text(c[PhoneContact::customfax]),
            text(c[PhoneContact::street]),
            text(c[PhoneContact::city]),
            text(c[PhoneContact::state]),
            text(c[PhoneContact::email]),
            text(c[PhoneContact::web]),
            text(c[PhoneContact::notes])};
        // Refused costs this one row and the loop goes on; Failed gives up the whole run.
        const SqlSavepoint::Row written = SqlSavepoint::runRow(m_db, insert, values, &error);
        if (written == SqlSavepoint::Row::Failed)
            return failed(error);
        if (written == SqlSavepoint::Row::Refused) {
            ++result.refused;
            continue;
        }
        ++result.imported;
        // Counted only after the row is written, so a refused contact with an unreadable birthday
        // shows up under refused alone.
        if (badBirthday)
            ++result.badBirthdays;
    }
    if (!tx.commit())
        return failed(m_db.lastError());
    return result;
}

QString PhoneBookImport::resultText(const Result& r, int unrecognized)
{
    // The count of unrecognized records continues the first line; each later part starts after a
    // blank line and appears only when its count is above zero.
    QString text = QStringLiteral("导入记录数：%1").arg(r.imported);
    if (unrecognized > 0)
        text += QStringLiteral("，无法识别：%1").arg(unrecognized);
    if (r.duplicates > 0)
        text += QStringLiteral("\r\n\r\n重复记录%1条没有导入。").arg(r.duplicates);
    if (r.badBirthdays > 0)
        text += QStringLiteral("\r\n\r\n生日无法识别%1条，未导入生日。").arg(r.badBirthdays);
    if (r.refused > 0)
        text += QStringLiteral("\r\n\r\n数据过长无法导入%1条。").arg(r.refused);
    return text;
}
