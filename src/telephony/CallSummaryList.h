#pragma once
// The call-summary pick list TelSubject.ini behind the summary combo box of the recording panel
// and the dial windows: loaded when the window is made, and a summary typed by hand that is not
// yet listed is added when the window closes.
#include <QString>

class QComboBox;

class CallSummaryList {
public:
    static QString path();
    static void load(QComboBox* combo);
    // Adds the combo box's trimmed text to the list and the file when it is not blank, not yet
    // listed (letter case aside) and fits a list entry. Empty on success or when nothing was
    // added, else the text to show.
    static QString rememberTyped(QComboBox* combo);
};
