#pragma once
// Brings a database written by an older version of the program to schema 4.1, step by step, at
// start-up. Each step is one transaction that holds its DDL, the version (or flag) it reaches and
// its fills, so a stop at any moment leaves the database at the last version reached, whole.
// Before the first step that changes anything, a safety copy goes to BackLast. A step that fails
// reports it and keeps the version; the steps after it wait for the next start.
#include <QMessageBox>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class QSqlQuery;
class TDM_ADOConn;

class SchemaUpgrade {
public:
    enum class CommitPoint { BeforeCommit, AfterCommit };
    // Called around the commit of every step ("3.0-3.1", "rights", ... "4.1-objects"); the crash
    // test stops the program there. Empty: no hook.
    using CommitHook = std::function<void(CommitPoint point, const QString& step)>;
    static void setCommitHook(CommitHook hook);

    explicit SchemaUpgrade(TDM_ADOConn& dm);

    // In the order of the start-up sequence.
    void step3_0to3_1();
    void step3_1to3_2();
    void rightsFlagStep();
    void quantityFlagStep();
    void discountStep();
    void callRecordFlagStep();
    // The version steps from 3.2 on, re-reading the version before each, then at 4.1 what a new
    // database has beyond the steps (indexes).
    void runVersionChain();

private:
    struct Step {
        QString name;              // for the commit hook
        QString reaches;           // the version written at the end, empty for the flag steps
        QString failure;           // the message of a failed step
        bool withErrorText = true; // the database's text after the message
        QStringList layoutAlways;  // grid layouts deleted whatever happens
        QStringList layoutOnCommit;
    };

    void step3_2to3_3();
    void step3_3to3_4();
    void step3_4to3_5();
    void step3_5to3_6();
    void step3_6to3_7();
    void step3_7to3_8();
    void step3_8to3_9();
    void step3_9to4_0();
    void step4_0to4_1();
    void makeMissingObjects();
    void importPlannerFile();

    bool runStep(const Step& step, const std::function<void()>& body);
    bool inTransaction(const QString& step, const QStringList& layoutFiles, const std::function<void()>& body,
                       QString* error);
    // A part of a step in a savepoint of its transaction: a failure undoes only that part and
    // shows its message after the commit. True when it went through.
    bool fill(const QString& failure, const std::function<void()>& body,
              QMessageBox::Icon icon = QMessageBox::Critical);
    bool mayChange();
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    void addColumn(const QString& table, const QString& jetDeclaration);
    QString dbVersion() const;
    QString dbInfo(const QString& column) const;
    void deleteLayoutFiles(const QStringList& files) const;

    TDM_ADOConn& m_dm;
    QSqlDatabase m_db;
    bool m_copyMade = false;
    bool m_stopped = false;
    int m_savepoints = 0;
    QVector<std::pair<QMessageBox::Icon, QString>> m_pending;
};
