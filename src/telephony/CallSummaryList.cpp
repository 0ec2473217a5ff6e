#include "telephony/CallSummaryList.h"

#include "data/PickList.h"

#include <QComboBox>

QString CallSummaryList::path() { return PickList::path(PickList::Kind::TelSubject); }

void CallSummaryList::load(QComboBox* combo) { PickList::fillCombo(combo, path()); }

QString CallSummaryList::rememberTyped(QComboBox* combo)
{
    const QString summary = combo->currentText().trimmed();
    // The list editor refuses entries longer than its limit, so a longer summary stays on the
    // call row only and never makes the list unsaveable.
    if (summary.isEmpty() || summary.size() > PickList::maxEntryLength
        || combo->findText(summary, Qt::MatchFixedString) >= 0)
        return {};
    TextFile::Encoding encoding = TextFile::Encoding::Local;
    QStringList lines = PickList::readLines(path(), &encoding);
    lines.append(summary);
    QString error;
    if (!PickList::write(path(), lines, encoding, &error))
        return QStringLiteral("通话摘要列表没有保存：") + path() + QStringLiteral("\n") + error;
    combo->addItem(summary);
    return {};
}
