#pragma once
// The question "导出Excel" (quick or formatted, with or without the contact records in the memo)
// that the list exports of every subsystem ask before writing a workbook. Its form belongs to the
// customer subsystem and is run by name ("TFExpExcelType"): the form's command hands the answer
// back through the QObject passed as "answer" (properties "accepted", "quick", "memo").
#include "platform/GridExport.h"

#include <optional>

class QWidget;

class ExcelTypeQuestion {
public:
    // None when the user cancelled, or when the form is not installed (which is said).
    static std::optional<GridExport::ExcelChoice> ask(QWidget* parent, bool memoOption);
};
