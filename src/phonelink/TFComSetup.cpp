/*
 * Shows and edits the communication settings: the phone link, the landline's caller id, the
 * recording folder and the hot key. The constructor builds the controls, loads the stored row into
 * m_row and shows it; saving checks the form, compares it with m_row, writes it if it differs,
 * then reloads the settings and restarts the device links. The Bluetooth pairing code is kept
 * outside the row through LinkKeys, and the hot key goes to an ini file as soon as its box is
 * clicked. The hidden DBEdit3 carries the address of the chosen Bluetooth phone between the row,
 * the phone list and the checks.
 */
#include "phonelink/TFComSetup.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/BlueLink.h"
#include "phonelink/ComSetupRules.h"
#include "phonelink/ComSetupStore.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneAppLinks.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/TFTestIphone.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/FileDialog.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The texts that userDefField3 and userDefField4 hold for a ticked and an unticked box; the
// columns whose names begin with "Is" hold 1 and 0 instead. On loading, anything but an exact kYes
// leaves the box unticked.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// The serial devices present, by path: a port list offers "关闭" and these, and takes a typed
// path (a pseudo-terminal, a device plugged in later).
QStringList serialDevices()
{
    QStringList paths;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        paths << p.systemLocation();
    std::sort(paths.begin(), paths.end());
    paths.removeDuplicates();
    return paths;
}

// The devices are listed once, when the form is built. NoInsert keeps a typed path out of the list
// when Enter is pressed; it stays in the edit line, which is where editedRow() reads the port
// from.
QComboBox* portBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(ComSetupRules::kClosed);
    box->addItems(serialDevices());
    box->setMinimumWidth(180);
    return box;
}

QComboBox* rateBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(ComSetupRules::rates());
    // The line edit exists only once the box is editable, so setEditable() has to come first. The
    // pattern lets the user type up to seven digits and also accepts an empty line, which
    // editedRow() stores as a null ComRate.
    box->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), box));
    return box;
}

// A fixed list that still shows a value it does not offer, so that an older value is not lost.
void showIn(QComboBox* box, const QString& value)
{
    // An editable box can show text that is not in its list, so nothing has to be added to it.
    if (box->isEditable()) {
        box->setCurrentText(value);
        return;
    }
    // An unknown value is appended and selected. An empty one is not added: unless the list offers
    // an empty entry, the index becomes -1 and the box shows no choice.
    int i = box->findText(value);
    if (i < 0 && !value.isEmpty()) {
        box->addItem(value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

QString text(const QVariantMap& row, const char* column) { return row.value(QLatin1String(column)).toString(); }

// A value as the row holds it and as the form writes it compare alike when both mean nothing.
bool same(const QVariant& a, const QVariant& b)
{
    // A column missing from the row, a null and an empty text all count as nothing. The rest is
    // compared as text, so a number 1 equals a stored "1". A single space is not empty: the " "
    // that editedRow() writes for a missing folder differs from a null column and makes the row
    // count as changed.
    if ((a.isNull() || a.toString().isEmpty()) && (b.isNull() || b.toString().isEmpty()))
        return true;
    return a.toString() == b.toString();
}
} // namespace

// DM_ADOConn must exist before the dialog is made, since the store takes its connection. The
// controls have to be built before the row is shown, because showRow() writes straight into them.
TFComSetup::TFComSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FComSetup"));
    setWindowTitle(QStringLiteral("通讯设置"));
    buildForm();

    m_store = std::make_unique<ComSetupStore>(DM_ADOConn->ADOConn());
    QString error;
    // An empty map means that no row is stored yet, while no value at all means that reading
    // failed. Both set m_newRow, which makes writeRow() save without looking for a difference.
    if (const std::optional<QVariantMap> row = m_store->load(&error)) {
        m_row = *row;
        m_newRow = row->isEmpty();
    } else {
        MessageBox::error(this, QStringLiteral("读取通讯设置出错。\r\n") + error);
        m_newRow = true;
    }
    showRow();
    // Setting the box from code does not emit clicked, so chkKeyClick() does not run and the ini
    // file is not written back while the form opens.
    chkKey->setChecked(IniFile(programFile(hotKeyFile())).readBool(QStringLiteral("telsec"), QStringLiteral("telid")));
    edtBlueCode->setText(LinkKeys::bluePairingCode());
    showLocalAddresses();
}

TFComSetup::~TFComSetup() = default;

// Builds the path from the application folder, so the file found does not depend on the current
// working directory.
QString TFComSetup::programFile(const QString& name) const
{
    return QDir(DM_ADOConn->getApplicationPath()).filePath(name);
}

// Creates every control first, then places them in three group boxes beside the address memo, and
// connects the signals last, so that filling the lists here triggers none of the handlers.
void TFComSetup::buildForm()
{
    auto label = [this](const QString& caption) { return new QLabel(caption, this); };

    // The phone.
    DBCB_port = portBox(this, "DBCB_port");
    DBE_rate = rateBox(this, "DBE_rate");
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(ComSetupRules::phoneTypes());
    lbl_wifi = label(QStringLiteral("Wifi认证码"));
    lbl_wifi->setObjectName(QStringLiteral("lbl_wifi"));
    DBEdit_Wifi = new QLineEdit(this);
    DBEdit_Wifi->setObjectName(QStringLiteral("DBEdit_Wifi"));
    DBEdit_Wifi->setMaxLength(255);
    sbTestIphone = new QPushButton(QStringLiteral("测试"), this);
    sbTestIphone->setObjectName(QStringLiteral("sbTestIphone"));
    // A push button in a dialog is an auto-default button unless told otherwise, and would answer
    // the Enter key while it has the focus. The side buttons switch this off so that Enter stays
    // with BB_save.
    sbTestIphone->setAutoDefault(false);
    lblBlue = label(QStringLiteral("配对蓝牙"));
    lblBlue->setObjectName(QStringLiteral("lblBlue"));
    dbcb_blue = new QComboBox(this);
    dbcb_blue->setObjectName(QStringLiteral("dbcb_blue"));
    dbcb_blue->setMinimumWidth(180);
    // Never placed in a layout or shown: it holds the COMMEMO column, the address of the paired
    // phone, while dbcb_blue shows only names.
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->hide();
    lblBlueCode = label(QStringLiteral("蓝牙认证码"));
    lblBlueCode->setObjectName(QStringLiteral("lblBlueCode"));
    edtBlueCode = new QLineEdit(this);
    edtBlueCode->setObjectName(QStringLiteral("edtBlueCode"));
    edtBlueCode->setMaxLength(64);
    edtBlueCode->setToolTip(QStringLiteral("与手机上“墨橙拨号工具”的蓝牙认证码相同"));
    lblLoalBlueName = label(QStringLiteral("本电脑蓝牙名称："));
    lblLoalBlueName->setObjectName(QStringLiteral("lblLoalBlueName"));
    SB_WifiHelp = new QPushButton(QStringLiteral("手机Wifi如何连接"), this);
    SB_WifiHelp->setObjectName(QStringLiteral("SB_WifiHelp"));
    SB_WifiHelp->setAutoDefault(false);
    btnClearPhones = new QPushButton(QStringLiteral("清除记住的手机地址"), this);
    btnClearPhones->setObjectName(QStringLiteral("btnClearPhones"));
    btnClearPhones->setAutoDefault(false);

    auto* phone = new QGroupBox(QStringLiteral("手机设置"), this);
    auto* pl = new QGridLayout(phone);
    // r is the next free grid row; the last widget of each row raises it, so a new line can be put
    // in between without renumbering.
    int r = 0;
    pl->addWidget(label(QStringLiteral("手机连接端口")), r, 0);
    pl->addWidget(DBCB_port, r++, 1, 1, 2);
    pl->addWidget(label(QStringLiteral("手机通讯速率")), r, 0);
    pl->addWidget(DBE_rate, r++, 1, 1, 2);
    pl->addWidget(label(QStringLiteral("手机类型")), r, 0);
    pl->addWidget(DBComboBox1, r++, 1, 1, 2);
    pl->addWidget(lbl_wifi, r, 0);
    pl->addWidget(DBEdit_Wifi, r, 1);
    pl->addWidget(sbTestIphone, r++, 2);
    pl->addWidget(lblBlue, r, 0);
    pl->addWidget(dbcb_blue, r++, 1, 1, 2);
    pl->addWidget(lblBlueCode, r, 0);
    pl->addWidget(edtBlueCode, r++, 1, 1, 2);
    pl->addWidget(lblLoalBlueName, r++, 0, 1, 3);
    auto* phoneButtons = new QHBoxLayout;
    phoneButtons->addWidget(SB_WifiHelp);
    phoneButtons->addWidget(btnClearPhones);
    phoneButtons->addStretch(1);
    pl->addLayout(phoneButtons, r++, 0, 1, 3);
    pl->setColumnStretch(1, 1);

    // The landline's caller id.
    DBCB_incallPort = portBox(this, "DBCB_incallPort");
    DBE_incallRate = rateBox(this, "DBE_incallRate");
    DBCB_equip = new QComboBox(this);
    DBCB_equip->setObjectName(QStringLiteral("DBCB_equip"));
    DBCB_equip->addItems(ComSetupRules::callerIdDevices());
    DBCB_autoRecieve = new QCheckBox(QStringLiteral("陌生来电自动添加新记录"), this);
    DBCB_autoRecieve->setObjectName(QStringLiteral("DBCB_autoRecieve"));
    DBCB_ShowTel = new QCheckBox(QStringLiteral("陌生来电提示来路信息"), this);
    DBCB_ShowTel->setObjectName(QStringLiteral("DBCB_ShowTel"));
    DBCB_NoPre = new QCheckBox(QStringLiteral("去掉来电号码第一位数字"), this);
    DBCB_NoPre->setObjectName(QStringLiteral("DBCB_NoPre"));
    cxDBCheckBox1 = new QCheckBox(QStringLiteral("来电自动调出录音窗口"), this);
    cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
    // Hidden, yet filled by showRow() and read by editedRow(), so that saving the form keeps the
    // stored IsBeepError flag.
    DBCB_errorBeep = new QCheckBox(this);
    DBCB_errorBeep->setObjectName(QStringLiteral("DBCB_errorBeep"));
    DBCB_errorBeep->hide();

    auto* landline = new QGroupBox(QStringLiteral("座机来电设置"), this);
    auto* ll = new QGridLayout(landline);
    r = 0;
    ll->addWidget(label(QStringLiteral("座机来电端口")), r, 0);
    ll->addWidget(DBCB_incallPort, r++, 1);
    ll->addWidget(label(QStringLiteral("座机来电速率")), r, 0);
    ll->addWidget(DBE_incallRate, r++, 1);
    ll->addWidget(label(QStringLiteral("座机来电设备")), r, 0);
    ll->addWidget(DBCB_equip, r++, 1);
    ll->addWidget(DBCB_autoRecieve, r++, 0, 1, 2);
    ll->addWidget(DBCB_ShowTel, r++, 0, 1, 2);
    ll->addWidget(DBCB_NoPre, r++, 0, 1, 2);
    ll->addWidget(cxDBCheckBox1, r++, 0, 1, 2);
    ll->setColumnStretch(1, 1);

    // Recordings and the hot key.
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(255);
    SpeedButton1 = new QPushButton(QStringLiteral("录音文件夹"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    chkKey = new QCheckBox(QStringLiteral("CTRL+F1取电话手机号码"), this);
    chkKey->setObjectName(QStringLiteral("chkKey"));
    SB_DialHelp = new QPushButton(QStringLiteral("帮助"), this);
    SB_DialHelp->setObjectName(QStringLiteral("SB_DialHelp"));
    SB_DialHelp->setAutoDefault(false);
    auto* other = new QGroupBox(QStringLiteral("其他设置"), this);
    auto* ol = new QGridLayout(other);
    ol->addWidget(SpeedButton1, 0, 0);
    ol->addWidget(DBEdit1, 0, 1, 1, 2);
    ol->addWidget(chkKey, 1, 0, 1, 2);
    ol->addWidget(SB_DialHelp, 1, 2);
    ol->setColumnStretch(1, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumWidth(200);

    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_save->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    BB_exit->setAutoDefault(false);
    // There is no device manager to open on this system.
    BB_Equip = new QPushButton(QStringLiteral("设备管理器"), this);
    BB_Equip->setObjectName(QStringLiteral("BB_Equip"));
    BB_Equip->hide();

    auto* left = new QVBoxLayout;
    left->addWidget(phone);
    left->addWidget(landline);
    left->addWidget(other);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(Memo1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);

    // The choice of signal matters. currentIndexChanged also fires when code changes the phone
    // type, which is why showRow() blocks it. activated fires only for the user's own choice, so
    // refilling dbcb_blue does not overwrite the address in DBEdit3, and showing a stored device
    // does not replace its port and rate.
    connect(DBComboBox1, &QComboBox::currentIndexChanged, this, &TFComSetup::DBComboBox1PropertiesEditValueChanged);
    connect(dbcb_blue, &QComboBox::activated, this, &TFComSetup::dbcb_blueCloseUp);
    connect(DBCB_equip, &QComboBox::activated, this, &TFComSetup::DBCB_equipChange);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFComSetup::SpeedButton1Click);
    connect(chkKey, &QCheckBox::clicked, this, &TFComSetup::chkKeyClick);
    connect(sbTestIphone, &QPushButton::clicked, this, &TFComSetup::sbTestIphoneClick);
    connect(btnClearPhones, &QPushButton::clicked, this, &TFComSetup::btnClearPhonesClick);
    // The help page is opened by command name, with its caption and page file passed as arguments,
    // so this form needs no header of the window that shows it.
    connect(SB_WifiHelp, &QPushButton::clicked, this, [this] {
        CommandRegistry::run(QStringLiteral("MakerPage"), this,
                             {{QStringLiteral("caption"), QStringLiteral("手机Wifi如何连接")},
                              {QStringLiteral("page"), QStringLiteral("wifimobile.htm")}});
    });
    connect(SB_DialHelp, &QPushButton::clicked, this, [this] {
        CommandRegistry::run(QStringLiteral("MakerPage"), this,
                             {{QStringLiteral("caption"), QStringLiteral("帮助")},
                              {QStringLiteral("page"), QStringLiteral("dialscreen.htm")}});
    });
    connect(BB_save, &QPushButton::clicked, this, &TFComSetup::BB_saveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFComSetup::showRow()
{
    showIn(DBCB_port, text(m_row, "Comport"));
    // A null rate is shown as an empty box, and editedRow() turns an empty box back into a null,
    // so an unset rate survives loading and saving.
    const QVariant rate = m_row.value(QStringLiteral("ComRate"));
    showIn(DBE_rate, rate.isNull() ? QString() : rate.toString());
    {
        // Without the blocker the change handler would run now, before DBEdit3 has the stored
        // address it looks for among the paired phones. The handler is called once at the end
        // instead, which also covers the case where the index did not change and no signal would
        // come.
        const QSignalBlocker quiet(DBComboBox1);
        showIn(DBComboBox1, text(m_row, "userDefField2"));
    }
    DBEdit_Wifi->setText(text(m_row, "PortType4"));
    DBEdit3->setText(text(m_row, "COMMEMO"));
    showIn(DBCB_incallPort, text(m_row, "TelPort"));
    showIn(DBE_incallRate, text(m_row, "TelRate"));
    showIn(DBCB_equip, text(m_row, "PortType3"));
    DBCB_autoRecieve->setChecked(m_row.value(QStringLiteral("IsAutoRecieve")).toInt() != 0);
    DBCB_ShowTel->setChecked(m_row.value(QStringLiteral("IsShowTel")).toInt() != 0);
    DBCB_errorBeep->setChecked(m_row.value(QStringLiteral("IsBeepError")).toInt() != 0);
    DBCB_NoPre->setChecked(text(m_row, "userDefField3") == kYes);
    cxDBCheckBox1->setChecked(text(m_row, "userDefField4") == kYes);
    // The column holds a single space when no folder is set; trimming turns it into an empty line.
    DBEdit1->setText(text(m_row, "userDefField5").trimmed());
    // The controls the stored phone type needs.
    DBComboBox1PropertiesEditValueChanged();
}

// Collects what the form shows under the column names that showRow() reads. writeRow() compares by
// these keys, so a new column has to be added in both places, spelled alike. Controls that are
// disabled for the chosen phone type are read as well, so their values are kept.
QVariantMap TFComSetup::editedRow() const
{
    QVariantMap row;
    row.insert(QStringLiteral("Comport"), DBCB_port->currentText().trimmed());
    bool rateOk = false;
    // Text that is not a whole number, the empty line included, becomes a typed null instead of 0.
    const int rate = DBE_rate->currentText().trimmed().toInt(&rateOk);
    row.insert(QStringLiteral("ComRate"), rateOk ? QVariant(rate) : QVariant(QMetaType::fromType<int>()));
    row.insert(QStringLiteral("userDefField2"), DBComboBox1->currentText());
    row.insert(QStringLiteral("PortType4"), DBEdit_Wifi->text().trimmed());
    row.insert(QStringLiteral("COMMEMO"), DBEdit3->text());
    row.insert(QStringLiteral("TelPort"), DBCB_incallPort->currentText().trimmed());
    row.insert(QStringLiteral("TelRate"), DBE_incallRate->currentText().trimmed());
    row.insert(QStringLiteral("PortType3"), DBCB_equip->currentText());
    row.insert(QStringLiteral("IsAutoRecieve"), DBCB_autoRecieve->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("IsShowTel"), DBCB_ShowTel->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("IsBeepError"), DBCB_errorBeep->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("userDefField3"), DBCB_NoPre->isChecked() ? kYes : kNo);
    row.insert(QStringLiteral("userDefField4"), cxDBCheckBox1->isChecked() ? kYes : kNo);
    // The folder column never holds an empty text.
    const QString folder = DBEdit1->text().trimmed();
    row.insert(QStringLiteral("userDefField5"), folder.isEmpty() ? QStringLiteral(" ") : folder);
    return row;
}

void TFComSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the notice is checked only when the program itself shows the dialog.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

void TFComSetup::showLocalAddresses()
{
    QStringList lines = {QStringLiteral("如果连接手机，手机和本"), QStringLiteral("机必须是同一网段，也就"),
                         QStringLiteral("是本机的IP的第三位和手"), QStringLiteral("机IP的第三位必须是相同"),
                         QStringLiteral("的。本机IP：")};
    // The addresses follow the hint one to a line, as they stood when the dialog was opened.
    lines += DeviceLinks::LocalAddressList();
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFComSetup::DBComboBox1PropertiesEditValueChanged()
{
    const QString type = DBComboBox1->currentText();
    // The rules decide from the type's text which groups apply. Disabling a control keeps its
    // content, so switching the type back and forth does not lose a typed code.
    const ComSetupRules::Enabling e = ComSetupRules::enablingOf(type);
    sbTestIphone->setEnabled(e.iphoneTest);
    lbl_wifi->setEnabled(e.wifiCode);
    DBEdit_Wifi->setEnabled(e.wifiCode);
    lblBlue->setEnabled(e.bluetooth);
    dbcb_blue->setEnabled(e.bluetooth);
    lblBlueCode->setEnabled(e.bluetooth);
    edtBlueCode->setEnabled(e.bluetooth);
    lblLoalBlueName->setEnabled(e.bluetooth);
    // For other types the paired phones are not queried, and the list keeps what it last showed.
    if (!e.bluetooth)
        return;
    // The phones paired with this PC, the stored one chosen.
    FPairedDevices.clear();
    QString localName;
    if (PhoneAppLinks* phones = PhoneAppLinks::instance()) {
        // With no phone links running, or no answer from Bluetooth, the list ends up empty and no
        // phone is chosen.
        FPairedDevices = phones->bluetooth().GetPairedBlues().value_or(QList<BluetoothDevice>());
        localName = phones->bluetooth().GetLocalBlueName();
    }
    dbcb_blue->clear();
    int chosen = -1;
    // Items are added in the order of FPairedDevices, because dbcb_blueCloseUp() uses the combo
    // index as the index into that list. The stored address is matched without regard to case; if
    // the phone is not among those paired, chosen stays -1 while DBEdit3 still keeps the address.
    for (int i = 0; i < FPairedDevices.size(); ++i) {
        dbcb_blue->addItem(FPairedDevices.at(i).name);
        if (!DBEdit3->text().isEmpty() && FPairedDevices.at(i).address.compare(DBEdit3->text(), Qt::CaseInsensitive) == 0)
            chosen = i;
    }
    // Needed even for -1: adding the first item to an empty box selects it, which would show a
    // phone that nobody picked.
    dbcb_blue->setCurrentIndex(chosen);
    lblLoalBlueName->setText(QStringLiteral("本电脑蓝牙名称：") + localName);
}

void TFComSetup::dbcb_blueCloseUp()
{
    // With no choice, or an index outside the list, the address is emptied rather than left at the
    // earlier phone.
    const int i = dbcb_blue->currentIndex();
    DBEdit3->setText(i >= 0 && i < FPairedDevices.size() ? FPairedDevices.at(i).address : QString());
}

void TFComSetup::DBCB_equipChange()
{
    BB_save->setEnabled(true);
    // deviceChosen() works on copies of the rate and the port and may replace either for the
    // chosen device; both are written back, and the user can still edit them before saving.
    QString rate = DBE_incallRate->currentText();
    QString port = DBCB_incallPort->currentText();
    ComSetupRules::deviceChosen(DBCB_equip->currentText(), &rate, &port);
    DBE_incallRate->setCurrentText(rate);
    DBCB_incallPort->setCurrentText(port);
}

void TFComSetup::SpeedButton1Click()
{
    // The dialog starts in the folder entered so far. An empty result leaves the field untouched.
    const QString folder = FileDialog::folder(this, QStringLiteral("请选择一个文件夹"), DBEdit1->text().trimmed());
    if (!folder.isEmpty())
        DBEdit1->setText(QDir::toNativeSeparators(folder));
}

void TFComSetup::chkKeyClick()
{
    // Takes effect at once and is not part of the saved row, so leaving the dialog without saving
    // does not undo it. When the ini file cannot be written, the user is warned but the hot key is
    // still switched for the running program.
    const bool on = chkKey->isChecked();
    if (!IniFile(programFile(hotKeyFile())).writeBool(QStringLiteral("telsec"), QStringLiteral("telid"), on))
        MessageBox::warning(this, QStringLiteral("无法保存") + hotKeyFile() + QStringLiteral("。"));
    if (ShellWindow* shell = ShellWindow::current())
        shell->RegCTRF1(on);
}

void TFComSetup::btnClearPhonesClick()
{
    // A running Wi-Fi link is asked to clear its own history; without one, an empty PhoneHistory
    // is saved over the file. If that save fails, the method returns before the message that
    // reports success.
    if (WifiPhoneLink* wifi = WifiPhoneLink::instance()) {
        wifi->ClearPhoneHistory();
    } else {
        PhoneHistory none;
        QString error;
        if (!none.save(programFile(PhoneHistory::fileName()), &error)) {
            MessageBox::warning(this, QStringLiteral("无法清除记住的手机地址：") + error);
            return;
        }
    }
    MessageBox::information(this, QStringLiteral("已清除记住的手机地址，下次将重新查找手机。"));
}

// Saves in two steps, the row and then the pairing code. If the second fails, the row is already
// stored and m_row matches it, so another try writes only the code unless the form was changed
// again.
bool TFComSetup::writeRow()
{
    const QVariantMap edited = editedRow();
    // A new row counts as changed from the start; otherwise the loop stops at the first column
    // that differs.
    bool changed = m_newRow;
    for (auto it = edited.cbegin(); !changed && it != edited.cend(); ++it)
        changed = !same(it.value(), m_row.value(it.key()));
    if (changed) {
        const QString error = m_store->save(edited);
        if (!error.isEmpty()) {
            MessageBox::error(this, QStringLiteral("无法保存设置信息。\r\n\r\n保存出错。\r\n") + error);
            return false;
        }
        // From here on the form is compared with what was just stored, so saving again, as after a
        // connection test, does not rewrite an unchanged row.
        m_row = edited;
        m_newRow = false;
    }
    const QString blueCode = edtBlueCode->text().trimmed();
    if (blueCode != LinkKeys::bluePairingCode() && !LinkKeys::setBluePairingCode(blueCode)) {
        MessageBox::error(this, QStringLiteral("无法保存设置信息。\r\n\r\n保存蓝牙认证码出错。"));
        return false;
    }
    return true;
}

void TFComSetup::reloadAndRestart()
{
    // The settings are reread before the links restart, so the new values are in place when
    // DoInitTrd() runs. This happens after every successful save, also when no column had changed.
    DM_ADOConn->SelectComSetup();
    if (DeviceLinks* links = DeviceLinks::instance())
        links->DoInitTrd();
}

// Must run before writeRow(): besides checking, it empties DBEdit3 for every type but Android
// Bluetooth, and editedRow() then stores that as an empty COMMEMO. The address is emptied even if
// the check goes on to refuse the form.
bool TFComSetup::passesSaveChecks()
{
    ComSetupForm form;
    form.mobileType = DBComboBox1->currentText();
    form.wifiCode = DBEdit_Wifi->text();
    form.bluePairingCode = edtBlueCode->text();
    form.bluePhoneChosen = dbcb_blue->currentIndex() >= 0;
    // Only a Bluetooth link keeps a paired phone.
    if (form.mobileType != ComSetupRules::kAndroidBlue)
        DBEdit3->clear();
    form.blueAddress = DBEdit3->text();
    form.comPort = DBCB_port->currentText();
    form.telPort = DBCB_incallPort->currentText();
    form.equip = DBCB_equip->currentText();
    form.telRate = DBE_incallRate->currentText();
    QString localBt;
    // The PC's own Bluetooth address is asked for only when the Bluetooth type is chosen; in the
    // other cases the check receives an empty text.
    if (PhoneAppLinks* phones = PhoneAppLinks::instance(); phones && form.mobileType == ComSetupRules::kAndroidBlue)
        localBt = phones->bluetooth().GetLocalBTAddress();
    const std::optional<ComSetupRefusal> refusal = ComSetupRules::checkForSave(form, localBt);
    if (!refusal)
        return true;
    MessageBox::show(this, refusal->text, QStringLiteral("提示"), refusal->icon);
    // The cursor goes to the field that caused the refusal, so the user can correct it right after
    // closing the message.
    switch (refusal->focus) {
    case ComSetupRefusal::WifiCode: DBEdit_Wifi->setFocus(); break;
    case ComSetupRefusal::BluePhone: dbcb_blue->setFocus(); break;
    case ComSetupRefusal::BlueCode: edtBlueCode->setFocus(); break;
    case ComSetupRefusal::TelPort: DBCB_incallPort->setFocus(); break;
    case ComSetupRefusal::TelRate: DBE_incallRate->setFocus(); break;
    case ComSetupRefusal::None: break;
    }
    return false;
}

void TFComSetup::BB_saveClick()
{
    // The order counts: nothing is written unless the checks pass, and a failure in either step
    // has already shown its message and leaves the dialog open with the input intact.
    if (!passesSaveChecks() || !writeRow())
        return;
    reloadAndRestart();
    MessageBox::information(this, QStringLiteral("保存完成！"));
    accept();
}

void TFComSetup::sbTestIphoneClick()
{
    // Checked before anything is saved, so a missing code leaves the stored row and the running
    // links as they were.
    if (DBEdit_Wifi->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请填写与iPhone握手的认证码。"));
        DBEdit_Wifi->setFocus();
        return;
    }
    // The test runs with what the form shows: the row is checked and saved first.
    BB_save->setFocus();
    // These settings stay stored whatever the test shows, and leaving the dialog afterwards does
    // not take them back.
    if (!passesSaveChecks() || !writeRow())
        return;
    reloadAndRestart();
    // The test window is a child of this dialog, and exec() runs its own event loop in which both
    // could be destroyed. The QPointer then turns null, and deleting null does nothing, so the
    // window is not deleted twice.
    QPointer<TFTestIphone> test = new TFTestIphone(this);
    test->setRegCode(DBEdit_Wifi->text().trimmed());
    test->exec();
    delete test.data();
}
