#pragma once
// "通讯设置": the one row of S_ComSetup — the phone port and speed, the kind of phone link with
// its pairing code or paired phone, the caller-id device with its port and speed, what an
// incoming call does, and the recordings' copy folder. A save reloads the settings and restarts
// every device link. The Ctrl+F1 screen-pick hot key is switched at once (gettelsetup.ini), the
// phone link's remembered addresses can be forgotten, and an iPhone link can be tested.
#include "platform/BluetoothStack.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <memory>

class ComSetupStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFComSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFComSetup(QWidget* parent = nullptr);
    ~TFComSetup() override;

    static QString hotKeyFile() { return QStringLiteral("gettelsetup.ini"); }

    void BB_saveClick();
    void sbTestIphoneClick();
    void btnClearPhonesClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void showRow();
    QVariantMap editedRow() const;
    // The save checks, each refusal said with its control focused.
    bool passesSaveChecks();
    bool writeRow();   // when the row changed; false (said) on failure
    void reloadAndRestart();
    void DBComboBox1PropertiesEditValueChanged();
    void dbcb_blueCloseUp();
    void DBCB_equipChange();
    void SpeedButton1Click();
    void chkKeyClick();
    void showLocalAddresses();
    QString programFile(const QString& name) const;

    std::unique_ptr<ComSetupStore> m_store;
    QVariantMap m_row;       // as read, to tell a change
    bool m_newRow = false;
    QList<BluetoothDevice> FPairedDevices;

    QComboBox* DBCB_port;
    QComboBox* DBE_rate;
    QComboBox* DBComboBox1;
    QLabel* lbl_wifi;
    QLineEdit* DBEdit_Wifi;
    QPushButton* sbTestIphone;
    QLabel* lblBlue;
    QComboBox* dbcb_blue;
    QLineEdit* DBEdit3;
    QLabel* lblBlueCode;
    QLineEdit* edtBlueCode;
    QLabel* lblLoalBlueName;
    QPushButton* SB_WifiHelp;
    QPushButton* btnClearPhones;
    QComboBox* DBCB_incallPort;
    QComboBox* DBE_incallRate;
    QComboBox* DBCB_equip;
    QCheckBox* DBCB_autoRecieve;
    QCheckBox* DBCB_ShowTel;
    QCheckBox* DBCB_NoPre;
    QCheckBox* cxDBCheckBox1;
    QCheckBox* DBCB_errorBeep;
    QLineEdit* DBEdit1;
    QPushButton* SpeedButton1;
    QCheckBox* chkKey;
    QPushButton* SB_DialHelp;
    QPlainTextEdit* Memo1;
    QPushButton* BB_save;
    QPushButton* BB_exit;
    QPushButton* BB_Equip;
};
