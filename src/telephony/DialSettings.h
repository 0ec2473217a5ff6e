#pragma once
// The prefixes and options of the dial windows, as DialSetup.xml holds them. Texts are kept as
// the user typed them; the dial rules trim them when they build a dial string.
#include <QString>

struct DialSettings {
    QString localAreaCode;     // "本地区号": the user's own area code, with its leading 0
    QString defaultMobile;     // "默认拨号手机": the Wi-Fi phone last used to dial
    QString preDial;           // "座机拨打外线先拨": what a landline dials to reach an outside line
    QString preLong;           // "座机拨打长途电话先拨": landline long-distance prefix
    QString mobileLong;        // "手机拨打长途电话先拨": mobile prefix for a number outside the area
    QString mobileLocal;       // "手机拨打本地电话先拨": mobile prefix for a local number
    bool isFwt = false;        // "是否电信无线座机": a CDMA fixed-wireless terminal on the phone port
    bool isFwtGSM = false;     // "是否GSM无线座机": a GSM fixed-wireless terminal on the phone port
    bool autoRec = false;      // "手机自动录音": the one-customer window records automatically
    bool autoPlay = false;     // "自动放音": the one-customer window plays the voice file
    bool autoDialAutoRec = false;    // "自动拨号自动录音": the batch window records each call
    bool autoDialAutoPlay = false;   // "自动拨号自动放音": the batch window plays the voice file

    bool operator==(const DialSettings&) const = default;
};

// The window that saves the settings: each writes the common settings and only its own flags.
enum class DialWindow { OneCustomer, Batch, SingleNumber };
