#pragma once
// The cached copy of the one device and link settings row.
#include <QString>

struct ComSetup {
    QString comport;          // Comport
    int baudRate = 0;         // ComRate
    bool isAutoRecieve = false;
    bool isBeepError = false;
    QString comport2;         // TelPort
    QString rate2;            // TelRate
    bool isShowTel = false;
    QString mobileType;       // userDefField2
    QString equip;            // PortType3
    QString cardCom;          // Comport2
    QString randCode;         // PortType4
    int faceNum = 0;
    QString disPreHeader;     // userDefField3
    QString autoLoadRecord;   // userDefField4
    QString recordPath;       // userDefField5
    QString blueAddress;      // COMMEMO
};
