#pragma once
// The rules of the link settings without a window: the choices the lists offer, which controls
// a phone type needs, what a caller-id device sets, and the save checks in their order with
// their messages.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

// What the save checks read of the settings form.
struct ComSetupForm {
    QString mobileType;          // userDefField2
    QString wifiCode;            // PortType4
    QString bluePairingCode;     // the Bluetooth link's pairing code (a setting of its own)
    bool bluePhoneChosen = false;
    QString blueAddress;         // COMMEMO
    QString comPort;             // Comport
    QString telPort;             // TelPort
    QString equip;               // PortType3
    QString telRate;             // TelRate
};

struct ComSetupRefusal {
    enum Focus { None, WifiCode, BluePhone, BlueCode, TelPort, TelRate };
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    Focus focus = None;
};

class ComSetupRules {
public:
    static const QString kNormal;         // "常规"
    static const QString kAndroidWifi;    // "安卓(Wifi)"
    static const QString kAppleWifi;      // "苹果(Wifi)"
    static const QString kAndroidBlue;    // "安卓蓝牙"
    static const QString kClosed;         // "关闭"
    static const QString kDedicatedModem; // "专用猫"
    static const QString kFskModem;       // "普通FSK猫"
    static const QString kUsbModem;       // "USB免驱版专用猫"

    static QStringList phoneTypes();
    static QStringList rates();
    static QStringList callerIdDevices();

    // The controls a phone type uses.
    struct Enabling {
        bool wifiCode = false;
        bool iphoneTest = false;
        bool bluetooth = false;
    };
    static Enabling enablingOf(const QString& mobileType);

    // A caller-id device chosen: the speed and port it takes (unchanged where it has none).
    static void deviceChosen(const QString& device, QString* telRate, QString* telPort);

    // Both ports name the same device.
    static bool portsClash(const QString& comPort, const QString& telPort);

    // The save checks in their order; none when the settings may be saved. localBtAddress: the
    // PC's Bluetooth address, empty when not known.
    static std::optional<ComSetupRefusal> checkForSave(const ComSetupForm& form, const QString& localBtAddress);
};
