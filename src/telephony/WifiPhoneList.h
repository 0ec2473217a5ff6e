#pragma once
// The list of Wi-Fi phones a dial window dials through (cbbWifiList with its label): the phones
// online now, the stored default one selected when there are several.
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

class WifiPhoneList {
public:
    // Refills the list; the text of an error reading the online phones, else empty.
    static QString fill(QComboBox* list, QLabel* label, const QString& defaultPhone);
    // The same with the phones given: one phone is selected and the list stays as it was; with
    // several, the default one (else the first) is selected and the list and its label enabled.
    static void fill(QComboBox* list, QLabel* label, const QString& defaultPhone, const QStringList& phones);
};
