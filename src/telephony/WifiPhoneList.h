#pragma once
// The list of Wi-Fi phones a dial window dials through (cbbWifiList with its label): the phones
// online now, the stored default one selected when there are several; and the device of a mobile
// dial as the window's settings and this list give it.
#include "telephony/DialSession.h"

#include <QString>
#include <functional>

class DialSettingsGroup;
class QComboBox;
class QLabel;

class WifiPhoneList {
public:
    WifiPhoneList(QComboBox* list, QLabel* label, DialSettingsGroup* settings, std::function<void(const QString&)> memo);

    // Refills a list of phones with its label, the default phone selected; the text of an error
    // reading the online phones, else empty.
    static QString fill(QComboBox* list, QLabel* label, const QString& defaultPhone);

    // Refills the list; an error reading the online phones goes to the status lines.
    void fill();
    // The phone chosen, the list refilled first when none is.
    QString phone();
    // A mobile dial from this window: the fixed-wireless boxes of its settings, the phone of this list.
    DialSession::MobileDevice device(DialWindow window);
    // A Wi-Fi dial through another phone than the stored default makes it the default.
    void dialled(const DialSession& session);

private:
    QComboBox* m_list;
    QLabel* m_label;
    DialSettingsGroup* m_settings;
    std::function<void(const QString&)> m_memo;
};
