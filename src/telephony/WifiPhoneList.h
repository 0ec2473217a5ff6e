#pragma once
// The list of Wi-Fi phones a dial window dials through (cbbWifiList with its label): the phones
// online now, the stored default one selected when there are several.
#include <QString>

class QComboBox;
class QLabel;

class WifiPhoneList {
public:
    // Refills the list; the text of an error reading the online phones, else empty.
    static QString fill(QComboBox* list, QLabel* label, const QString& defaultPhone);
};
