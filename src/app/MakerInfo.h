#pragma once
// The maker's contact details shown by the about box and the main window: settings (key
// "Settings" of the program's registry) with the values below as defaults.
#include <QString>

class QWidget;

class MakerInfo {
public:
    static QString homepage();      // ends with a slash
    static QString company();
    static QString supportPhone();
    static QString wechat();
    static QString email();
    // A page of the maker's site (homepage + page) in the desktop's browser, under the hourglass;
    // a failure is told to owner, after the hourglass.
    static void openPage(QWidget* owner, const QString& page);
};
