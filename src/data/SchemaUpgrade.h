#pragma once
// Brings a database written by an older version of the program to schema 4.1, step by step.
// A step that fails reports it, leaves the version where it was and is tried again next start.
#include <QString>

class TDM_ADOConn;

class SchemaUpgrade {
public:
    explicit SchemaUpgrade(TDM_ADOConn& dm);

    void step3_0to3_1();
    void step3_1to3_2();
    void rightsFlagStep();
    void quantityFlagStep();
    void discountStep();
    void callRecordFlagStep();
    // Runs the version steps from 3.2 on, re-reading the version before each.
    void runVersionChain();

private:
    QString dbVersion() const;
    QString dbInfo(const QString& column) const;
    void reportNotUpgradable(const QString& failureMessage);

    TDM_ADOConn& m_dm;
};
