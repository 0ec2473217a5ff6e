#pragma once
// "填充手机号码归属地": customers without an area code get the place of their mobile number. A
// customer qualifies when its area code (userDefField3) is shorter than three characters and its
// mobile field holds exactly eleven characters; the first seven are looked up. A number whose
// prefix is unknown is passed over. All updates of one fill are one transaction.
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

struct MobilePlace {
    QString province;
    QString city;
    QString postCode;
    QString areaCode;
};

class LocationFill {
public:
    struct Candidate {
        qint64 customId = 0;
        QString areaCode;   // userDefField3
        QString mobileNo;
    };
    struct Update {
        qint64 customId = 0;
        MobilePlace place;
    };
    // The place of a seven-digit prefix; false when unknown.
    using Locator = std::function<bool(const QString& prefix, MobilePlace* place)>;

    static bool qualifies(const Candidate& candidate);
    // The update of one customer, when it qualifies and its prefix is known.
    static std::optional<Update> lookUp(const Candidate& candidate, const Locator& locate);

    // The updates, each one statement with bound values, in one transaction: all or none. Empty
    // on success, else the database's text.
    static QString write(QSqlDatabase db, const QVector<Update>& updates);

    // The data module's location database.
    static Locator dataModuleLocator();
};
