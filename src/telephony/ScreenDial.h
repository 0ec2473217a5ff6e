#pragma once
// The screen-pick dial (Ctrl+F1 of the main window): the text the user selected in another
// program, the phone numbers in it, the user's choice when there are several, and then the
// customer who has the number (in the customer form, dial button first) or, for a number nobody
// has, the single-number dial window. A pick while the choice window or the single-number window
// is open fills that window anew instead.
#include "telephony/ScreenPickRules.h"

class QWidget;

class ScreenDial {
public:
    // TFMainFrm.DoScreenDial: mainWindow is the window the messages and dialogs belong to.
    static void DoScreenDial(QWidget* mainWindow);
    // Opens what the number leads to: its customer, or the single-number window.
    static void lookUp(QWidget* mainWindow, const PickedNumber& number);
};
