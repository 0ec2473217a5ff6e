/*
 * Asks the question by running a registered command, then turns the properties the form left on a
 * local QObject into an export choice.
 */
#include "common/ExcelTypeQuestion.h"

#include "common/CommandRegistry.h"

#include <QObject>
#include <QVariant>

std::optional<GridExport::ExcelChoice> ExcelTypeQuestion::ask(QWidget* parent, bool memoOption)
{
    // Lives on this stack frame, so the command has to set its properties before run returns.
    QObject answer;
    if (!CommandRegistry::run(QStringLiteral("TFExpExcelType"), parent,
                              {{QStringLiteral("caption"), QStringLiteral("导出Excel")},
                               {QStringLiteral("memoEnabled"), memoOption},
                               {QStringLiteral("answer"), QVariant::fromValue<QObject*>(&answer)}})
        || !answer.property("accepted").toBool())
        return std::nullopt;
    return GridExport::ExcelChoice{answer.property("quick").toBool(), answer.property("memo").toBool()};
}
