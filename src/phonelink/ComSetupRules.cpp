/*
 * Holds the choices of the port settings form and the rules between them: which fields a phone
 * type enables, what choosing a caller-id device presets, and what blocks saving. The functions
 * keep no state and work only on the values passed in. Choices are recognised by their exact text,
 * so the lists and the comparisons share the same constants.
 */
#include "phonelink/ComSetupRules.h"

// These texts are both shown and compared; a value that differs by a single character matches no
// rule and is treated like an unknown type or device.
const QString ComSetupRules::kNormal = QStringLiteral("常规");
const QString ComSetupRules::kAndroidWifi = QStringLiteral("安卓(Wifi)");
const QString ComSetupRules::kAppleWifi = QStringLiteral("苹果(Wifi)");
const QString ComSetupRules::kAndroidBlue = QStringLiteral("安卓蓝牙");
const QString ComSetupRules::kClosed = QStringLiteral("关闭");
const QString ComSetupRules::kDedicatedModem = QStringLiteral("专用猫");
const QString ComSetupRules::kFskModem = QStringLiteral("普通FSK猫");
const QString ComSetupRules::kUsbModem = QStringLiteral("USB免驱版专用猫");

QStringList ComSetupRules::phoneTypes() { return {kNormal, kAndroidWifi, kAppleWifi, kAndroidBlue}; }

QStringList ComSetupRules::rates()
{
    return {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
            QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList ComSetupRules::callerIdDevices() { return {kDedicatedModem, kFskModem, kUsbModem}; }

// Each flag is set from the type alone, so the normal type and an unknown text turn all three off,
// while the Apple type turns on both the code and the test.
ComSetupRules::Enabling ComSetupRules::enablingOf(const QString& mobileType)
{
    Enabling e;
    e.wifiCode = mobileType == kAndroidWifi || mobileType == kAppleWifi;
    e.iphoneTest = mobileType == kAppleWifi;
    e.bluetooth = mobileType == kAndroidBlue;
    return e;
}

// Both pointers must be valid. An unknown device changes nothing, and only the USB modem touches
// the port: it is set to closed and the rate emptied, so it can no longer clash with the phone's
// port.
void ComSetupRules::deviceChosen(const QString& device, QString* telRate, QString* telPort)
{
    if (device == kDedicatedModem) {
        *telRate = QStringLiteral("1200");
    } else if (device == kFskModem) {
        *telRate = QStringLiteral("57600");
    } else if (device == kUsbModem) {
        telRate->clear();
        *telPort = kClosed;
    }
}

// Testing one side for empty or closed is enough, because both are equal by then. "COM3" and "
// COM3 " clash; two closed ports do not.
bool ComSetupRules::portsClash(const QString& comPort, const QString& telPort)
{
    const QString a = comPort.trimmed();
    return a == telPort.trimmed() && !a.isEmpty() && a != kClosed;
}

// Returns the first rule broken, with its text, icon and the field concerned, or nothing when the
// form may be saved. The order decides which message appears when several rules fail.
std::optional<ComSetupRefusal> ComSetupRules::checkForSave(const ComSetupForm& f, const QString& localBtAddress)
{
    if (f.mobileType == kAndroidWifi && f.wifiCode.trimmed().isEmpty())
        return ComSetupRefusal{QStringLiteral("您选择的手机类型为安卓(Wifi)，请设置Wifi认证码 。"),
                               QMessageBox::Information, ComSetupRefusal::WifiCode};
    // These rules apply to the Bluetooth type alone. A chosen phone may still lack an address, so
    // that is checked separately. The adapter test compares the first 15 characters, five of the
    // six address pairs, in any letter case, and is skipped when the local address is unknown.
    if (f.mobileType == kAndroidBlue) {
        if (!f.bluePhoneChosen)
            return ComSetupRefusal{QStringLiteral("您选择的手机类型为安卓蓝牙，请设置要配对的蓝牙（手机） 。"),
                                   QMessageBox::Warning, ComSetupRefusal::BluePhone};
        if (f.blueAddress.trimmed().isEmpty())
            return ComSetupRefusal{QStringLiteral("您选择的手机类型为安卓蓝牙，但是手机蓝牙地址为空 。"),
                                   QMessageBox::Warning, ComSetupRefusal::BluePhone};
        // An adapter series that ships with one address for all: two PCs would be one to the phone.
        if (!localBtAddress.isEmpty() && localBtAddress.left(15).toUpper() == QStringLiteral("00:1A:7D:DA:71:"))
            return ComSetupRefusal{QStringLiteral("您使用的USB蓝牙适配器地址不唯一，请用蓝牙地址修改软件修改！"),
                                   QMessageBox::Warning, ComSetupRefusal::None};
        // The Bluetooth link has no built-in pairing code: the phone and the PC must agree on one.
        if (f.bluePairingCode.trimmed().isEmpty())
            return ComSetupRefusal{QStringLiteral("您选择的手机类型为安卓蓝牙，请设置蓝牙认证码 。"),
                                   QMessageBox::Warning, ComSetupRefusal::BlueCode};
    }
    if (portsClash(f.comPort, f.telPort))
        return ComSetupRefusal{QStringLiteral("手机连接端口和座机来电端口是不同的资源，不能相同。"), QMessageBox::Warning,
                               ComSetupRefusal::TelPort};
    // deviceChosen presets this rate, but the field may hold something else by the time of saving.
    if (f.equip == kDedicatedModem && f.telRate.trimmed() != QStringLiteral("1200"))
        return ComSetupRefusal{QStringLiteral("专用猫的速率请选择1200。"), QMessageBox::Warning, ComSetupRefusal::TelRate};
    return std::nullopt;
}
