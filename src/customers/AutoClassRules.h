#pragma once
// The rules that file a customer in a directory by the total amount the customer has paid
// (S_AUTOCLASSSETUP): at most one rule per directory, each with the lowest total for it. Only
// their storage and editing belong to this program; classifying happens where sales are made.
#include <QString>
#include <QVector>
#include <optional>

struct AutoClassRule {
    qint64 autoClassId = 0;
    qint64 classId = 0;
    QString nodeName;
    double lowest = 0;   // SALEMONEY_LOW, two decimals
};

class AutoClassRules {
public:
    explicit AutoClassRules(QVector<AutoClassRule> rules = {}) : m_rules(std::move(rules)) {}

    const QVector<AutoClassRule>& rules() const { return m_rules; }
    bool isEmpty() const { return m_rules.isEmpty(); }
    const AutoClassRule* forClass(qint64 classId) const;
    bool hasZeroRule() const;
    // The directory a customer with this total belongs in: the rule with the highest lowest
    // amount not above the total; none when the total is below every rule.
    std::optional<qint64> classFor(double total) const;

    // An amount as typed: a decimal number (blanks around it allowed), rounded to two decimals.
    static std::optional<double> parseAmount(const QString& text);
    static QString amountText(double amount);   // "2000", "8000.5": as the input shows it again

private:
    QVector<AutoClassRule> m_rules;
};
