#pragma once
// The maker's contact details shown by the about box and the main window: settings (key
// "Settings" of the program's registry) with the values below as defaults.
#include <QString>

class MakerInfo {
public:
    static QString homepage();      // ends with a slash
    static QString company();
    static QString supportPhone();
    static QString wechat();
    static QString email();
};
