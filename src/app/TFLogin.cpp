/*
 * Lets a user log in, at start-up or to lift the lock, and hands the user's rights to the data
 * module. The constructor lists the users, and the first showEvent starts fillRemembered, which
 * may wait for the key store; each of its paths ends in finishFill. That clears the change flags
 * and, for an automatic start, posts the message that makes event press BB_OK. BB_OKClick checks
 * the password, loads the rights, writes only those settings the user changed and accepts.
 * m_filling and m_loggingIn keep these steps from overlapping.
 */
#include "app/TFLogin.h"

#include "data/DbMessage.h"

#include "app/PasswordHash.h"
#include "platform/WaitCursor.h"
#include "data/TDM_ADOConn.h"
#include "platform/AutoStart.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ProtectedStore.h"
#include "platform/Registry.h"
#include "platform/Wait.h"
#include "platform/WindowMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Info1 names two things: the registry value holding the marker and the key store entry holding
// the password. Info2 is the registry value with the user's id.
const QString kInfo1 = QStringLiteral("Info1");
const QString kInfo2 = QStringLiteral("Info2");
// The auto-start entry in use; kMochel below is the older one, which is only ever removed.
const QString kStartCrm = QStringLiteral("STARTCRM");
const QString kMochel = QStringLiteral("MOCHEL");
constexpr int kKeyStoreWaitMs = 8000;

} // namespace

TFLogin::TFLogin(Role role, bool installSwitch, QWidget* parent)
    : QDialog(parent), m_role(role), m_installSwitch(installSwitch)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("系统登录"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(440, 270);

    DBLCB_user = new QComboBox(this);
    DBLCB_user->setObjectName(QStringLiteral("DBLCB_user"));
    Epass = new QLineEdit(this);
    Epass->setObjectName(QStringLiteral("Epass"));
    Epass->setEchoMode(QLineEdit::Password);
    cbAutoRun = new QCheckBox(QStringLiteral("开机自动运行"), this);
    cbAutoRun->setObjectName(QStringLiteral("cbAutoRun"));
    cbAutoLog = new QCheckBox(QStringLiteral("记住密码"), this);
    cbAutoLog->setObjectName(QStringLiteral("cbAutoLog"));
    BB_OK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BB_OK->setObjectName(QStringLiteral("BB_OK"));
    BB_OK->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("取消(&C)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    L_passShow = new QLabel(QStringLiteral("* 注：初次使用，默认密码为空。"), this);
    L_passShow->setObjectName(QStringLiteral("L_passShow"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    auto* userLabel = new QLabel(QStringLiteral("用户名："), this);
    auto* passLabel = new QLabel(QStringLiteral("密　码："), this);
    form->addRow(userLabel, DBLCB_user);
    form->addRow(passLabel, Epass);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cbAutoRun);
    checks->addSpacing(16);
    checks->addWidget(cbAutoLog);
    checks->addStretch();
    form->addRow(QString(), checks);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_exit);

    auto* outer = new QVBoxLayout(this);
    // The top margin of 92 keeps the fields below the coloured band that paintEvent draws.
    outer->setContentsMargins(56, 92, 56, 14);
    outer->addLayout(form);
    outer->addSpacing(6);
    outer->addLayout(buttons);
    outer->addStretch();
    outer->addWidget(L_passShow);

    connect(BB_OK, &QPushButton::clicked, this, &TFLogin::BB_OKClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the password field reaches BB_OK as the dialog's default button.
    connect(DBLCB_user, qOverload<int>(&QComboBox::activated), this, [this] {
        // activated comes only from the user's own choice, not from setCurrentIndex, so selectUser
        // leaves the flags alone. A different user also changes whose password is remembered,
        // hence both flags.
        if (changeFlagsArmed()) {
            FLogUserChanged = true;
            m_rememberChanged = true;
        }
    });
    // textEdited is not sent for setText, so filling in the remembered password does not count as
    // a change.
    connect(Epass, &QLineEdit::textEdited, this, [this] {
        if (changeFlagsArmed())
            m_rememberChanged = true;
    });
    connect(cbAutoLog, &QCheckBox::clicked, this, [this] {
        if (changeFlagsArmed())
            m_rememberChanged = true;
    });
    connect(cbAutoRun, &QCheckBox::clicked, this, [this] {
        if (changeFlagsArmed())
            m_autoRunChanged = true;
    });

    // Runs after the widgets exist, since it fills the user list and sets a check box.
    FormCreate();
    // Subtracting the dialog's own centre gives the top left corner that centres it. On a free
    // area of 1920 x 1080 at 0,0 that is (959,539) - (219,134) = (740,405).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The /install argument comes back as installSwitch at the next start, which is what allows
// finishFill to log in without a click.
QString TFLogin::autoStartCommand()
{
    return AutoStart::quotedProgram(QApplication::applicationFilePath()) + QStringLiteral(" /install");
}

// False before the dialog is shown and while the key store is being read, so only changes the user
// makes afterwards are saved at log-in.
bool TFLogin::changeFlagsArmed() const { return isVisible() && !m_filling; }

void TFLogin::FormCreate()
{
    FLogUserChanged = false;
    QSqlQuery ADOQry_user(DM_ADOConn->ADOConn());
    if (ADOQry_user.exec(QStringLiteral("select * from s_user"))) {
        const int idAt = ADOQry_user.record().indexOf(QStringLiteral("user_id"));
        const int nameAt = ADOQry_user.record().indexOf(QStringLiteral("user_name"));
        while (ADOQry_user.next())
            DBLCB_user->addItem(ADOQry_user.value(nameAt).toString(), ADOQry_user.value(idAt).toString());
    }
    if (DBLCB_user->count() > 0)
        DBLCB_user->setCurrentIndex(0);
    else
        DBLCB_user->setCurrentIndex(-1);
    // With a single user the first entry is already the right one. Otherwise the last chosen id is
    // read; -1 means none was stored, and the first entry stays selected.
    if (DBLCB_user->count() > 1) {
        const int id = IniFile(DM_ADOConn->getApplicationPath() + QStringLiteral("LoginUserID.ini"))
                           .readInteger(QStringLiteral("LOGINID"), QStringLiteral("ID"), -1);
        if (id >= 0)
            selectUser(QString::number(id));
    }
    cbAutoRun->setChecked(AutoStart::exists(kStartCrm));
}

// The ids are stored as strings in the item data, so the search needs a string too. An id no
// longer in the list gives index -1, which clears the selection, and BB_OKClick then asks for a
// user.
void TFLogin::selectUser(const QString& userId)
{
    DBLCB_user->setCurrentIndex(DBLCB_user->findData(userId));
}

void TFLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog shown again must not be filled again, or the remembered log-in would replace what
    // has been typed since.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Epass->setFocus();
    fillRemembered();
}

void TFLogin::setInputsEnabled(bool enabled)
{
    // The two boxes go with the others: a click on them while the key store answers would be
    // overwritten by what it answers, or forgotten when the change flags are cleared after it.
    for (QWidget* w : {static_cast<QWidget*>(DBLCB_user), static_cast<QWidget*>(Epass), static_cast<QWidget*>(cbAutoRun),
                       static_cast<QWidget*>(cbAutoLog), static_cast<QWidget*>(BB_OK)})
        w->setEnabled(enabled);
}

void TFLogin::fillRemembered()
{
    const Registry key = Registry::programKey();
    QString marker, userId;
    // Both values must be present and the marker must match exactly; otherwise nothing is
    // remembered and the key store is not asked.
    if (!key.readString(kInfo1, &marker) || !key.readString(kInfo2, &userId) || marker != rememberedMarker()) {
        finishFill();
        return;
    }
    // The unlock log-in asks for the password: filled in, one Enter would lift the lock. It shows
    // who is remembered, and keeps the remembered password as it is unless the box is changed.
    if (m_role == Role::Unlock) {
        selectUser(userId);
        cbAutoLog->setChecked(true);
        finishFill();
        return;
    }
    // The key store answers later; until then the dialog takes no input. A store that never
    // answers counts as one without the password.
    m_filling = true;
    // The timer and the answer race, and m_filling decides: the first to arrive ends in
    // finishFill, which clears it, and the other returns at once. An answer after 3 seconds fills
    // the fields and the timer at 8 seconds does nothing; an answer after 9 seconds is dropped.
    QTimer::singleShot(kKeyStoreWaitMs, this, [this] {
        if (!m_filling)
            return;
        setInputsEnabled(true);
        Epass->setFocus();
        finishFill();
    });
    // BB_exit is not among the disabled widgets, so the user can still cancel during the wait.
    setInputsEnabled(false);
    ProtectedStore::read(
        kInfo1,
        [this, userId](bool ok, const QString& password, const QString&) {
            if (!m_filling)
                return;   // the wait was given up
            if (ok) {
                Epass->setText(password);
                selectUser(userId);
                cbAutoLog->setChecked(true);
            }
            setInputsEnabled(true);
            // Disabling the field took its focus away, so it is given back once the field is
            // enabled.
            Epass->setFocus();
            finishFill();
        },
        this);
}

void TFLogin::finishFill()
{
    FLogUserChanged = false;
    m_rememberChanged = false;
    m_autoRunChanged = false;
    m_filling = false;
    // While the key store is read the box cannot be clicked, so at start-up a tick here means the
    // password was really filled in. After a missing marker, a failed read or a timeout it is
    // clear, and the user has to log in by hand. m_filling is cleared above because BB_OKClick
    // refuses to run while it is set.
    if (m_role == Role::Startup && m_installSwitch && cbAutoLog->isChecked())
        WindowMessage::post(this, WM_AUTO_LOGIN);
    Q_EMIT rememberedFilled();
}

bool TFLogin::event(QEvent* e)
{
    if (WindowMessage::messageOf(e) == WM_AUTO_LOGIN) {
        // Let the dialog paint itself before it logs in by itself.
        {
            WaitCursor cursor;
            // 11 pauses of 80 ms, about 0.9 seconds. The inner block ends this WaitCursor before
            // BB_OKClick creates its own.
            for (int i = 0; i < 11; ++i)
                Wait::pause(80);
        }
        // The dialog may have been closed during the pauses; then there must be no log-in.
        if (isVisible())
            BB_OK->click();
        return true;
    }
    return QDialog::event(e);
}

void TFLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stops at 0.30 and 0.31 make a nearly sharp edge. At the fixed height of 270 the orange
    // band ends at 81 and the pale area begins at about 84.
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(0xF3, 0x8B, 0x2A));
    sky.setColorAt(0.30, QColor(0xFB, 0xC0, 0x6A));
    sky.setColorAt(0.31, QColor(0xFF, 0xF8, 0xEE));
    sky.setColorAt(1.0, QColor(0xFF, 0xEE, 0xD8));
    p.fillRect(rect(), sky);
    // An orange for the maker's name, drawn rather than shipped.
    p.setPen(Qt::NoPen);
    // Radius 22 under radius 18 leaves a pale ring 4 wide. The leaf drawn last spans y 16 to 24
    // and so ends where the orange disc begins, at 42 - 18 = 24.
    p.setBrush(QColor(0xFF, 0xF4, 0xE0));
    p.drawEllipse(QPointF(46, 42), 22, 22);
    p.setBrush(QColor(0xE8, 0x6A, 0x10));
    p.drawEllipse(QPointF(46, 42), 18, 18);
    p.setBrush(QColor(0x4C, 0x9A, 0x2A));
    p.drawEllipse(QRectF(46, 16, 14, 8));
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.7);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(80, 14, width() - 90, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("墨橙客户管理系统"));
    QFont sub = font();
    p.setFont(sub);
    p.drawText(QRect(82, 50, width() - 90, 22), Qt::AlignLeft | Qt::AlignVCenter,
               TDM_ADOConn::getSOFTNAME() + QStringLiteral("  V") + TDM_ADOConn::getVer());
}

void TFLogin::BB_OKClick()
{
    // The key store is written with the windows kept alive; a second click meanwhile waits its turn.
    if (m_filling || m_loggingIn)
        return;
    m_loggingIn = true;
    // Clears the flag on every return below; if one path left it set, BB_OK would do nothing from
    // then on.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loggingIn};
    if (DBLCB_user->currentIndex() < 0 || DBLCB_user->currentText().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择用户！"));
        DBLCB_user->setFocus();
        return;
    }
    WaitCursor cursor;
    // Read once, so that what is checked here is also what is remembered later, even if a field
    // changes while the key store is written.
    const QString userId = DBLCB_user->currentData().toString();
    const QString typed = Epass->text();
    const QString userName = DBLCB_user->currentText();

    QSqlQuery ADOQry(DM_ADOConn->ADOConn());
    ADOQry.prepare(QStringLiteral("select user_Pass from S_User where user_id = ?"));
    ADOQry.addBindValue(userId.toLongLong());
    bool matched = false;
    bool rehash = false;
    if (!ADOQry.exec()) {
        // The normal cursor is restored before each message box, which waits for the user.
        cursor.restore();
        MessageBox::error(this, QStringLiteral("读取用户出错。\r\n") + dbMessage(ADOQry.lastError()));
        return;
    }
    // A user deleted since the list was filled gives no row; matched stays false and the answer is
    // the same as for a wrong password.
    if (ADOQry.next())
        matched = PasswordHash::matches(typed, ADOQry.value(0), &rehash);
    // Ends the select before the update below writes to the same table.
    ADOQry.finish();
    if (!matched) {
        cursor.restore();
        MessageBox::warning(this, QStringLiteral("密码错误！"));
        Epass->setFocus();
        return;
    }

    const QString newHash = rehash ? PasswordHash::hash(typed) : QString();
    if (!newHash.isEmpty()) {
        // A password kept in the clear by an older database is replaced by its hash now; without a
        // hash the clear value stays, never an empty one that would open the account to anybody.
        QSqlQuery update(DM_ADOConn->ADOConn());
        update.prepare(QStringLiteral("update S_User set user_Pass = ? where user_id = ?"));
        update.addBindValue(newHash);
        update.addBindValue(userId.toLongLong());
        // A failed update does not stop the log-in: the password did match, and the stored value
        // is still the one it matched.
        if (!update.exec()) {
            cursor.restore();
            MessageBox::warning(this, QStringLiteral("保存密码出错。\r\n") + dbMessage(update.lastError()));
        }
    }

    // Must succeed before anything else is set or saved, so the dialog is never accepted without
    // the user's rights loaded.
    if (!DM_ADOConn->setRightByUserID(userId)) {
        cursor.restore();
        MessageBox::error(this, QStringLiteral("读取用户权限出错。\r\n") + dbMessage(DM_ADOConn->ADOConn()));
        return;
    }
    DM_ADOConn->SetLogUserName(userName);
    // Settings that were not touched are not rewritten, so an ordinary log-in leaves the
    // auto-start entry and the key store alone.
    if (m_autoRunChanged)
        saveAutoStart();
    if (m_rememberChanged)
        saveRemembered(typed, userId);
    // Comes after the two saves, whose warnings use this dialog as their parent.
    hide();
    // Written only when the user picked a name from the list; FormCreate reads it at the next
    // start.
    if (FLogUserChanged)
        IniFile(DM_ADOConn->getApplicationPath() + QStringLiteral("LoginUserID.ini"))
            .writeString(QStringLiteral("LOGINID"), QStringLiteral("ID"), userId);
    cursor.restore();
    accept();
}

void TFLogin::saveAutoStart()
{
    // The older entry goes whichever way the box is set; one that stays would still start the
    // program at the next log-on.
    QString oldError;
    const bool oldRemoved = AutoStart::remove(kMochel, &oldError);
    QString error;
    // The result is not tested here: with the box ticked, write below reports its own error, and
    // with it clear, exists shows whether the entry is still there.
    AutoStart::remove(kStartCrm, &error);
    if (cbAutoRun->isChecked()) {
        if (!AutoStart::write(kStartCrm, autoStartCommand(), &error))
            MessageBox::warning(this, QStringLiteral("无法设置开机自动运行：") + error);
    } else if (AutoStart::exists(kStartCrm)) {
        MessageBox::warning(this, QStringLiteral("您需要右键以管理员身份运行系统才能取消开机自动运行。"));
    }
    // Told last and separately, since the current entry may have been set correctly even when the
    // old one stayed.
    if (!oldRemoved)
        MessageBox::warning(this, QStringLiteral("无法删除旧的开机自动运行项 %1：%2").arg(AutoStart::entryFile(kMochel), oldError));
}

void TFLogin::saveRemembered(const QString& typedPassword, const QString& userId)
{
    Registry key = Registry::programKey();
    if (cbAutoLog->isChecked()) {
        QString error;
        // The password goes into the key store first and the marker only after that succeeded,
        // because fillRemembered takes the marker as the sign that there is a password to read. On
        // failure both registry values go, so an earlier user's entry is not offered again.
        if (ProtectedStore::writeNow(kInfo1, typedPassword, &error)) {
            key.writeString(kInfo1, rememberedMarker());
            key.writeString(kInfo2, userId);
            return;
        }
        // Never in the clear: without a key store the password is simply not remembered.
        key.deleteValue(kInfo1);
        key.deleteValue(kInfo2);
        MessageBox::warning(this, QStringLiteral("无法记住密码：") + error + QStringLiteral("。下次登录请重新输入密码。"));
        return;
    }
    // With the box clear all three traces go. Without the marker, fillRemembered no longer asks
    // the key store, even if removing the entry there fails.
    key.deleteValue(kInfo1);
    key.deleteValue(kInfo2);
    ProtectedStore::removeNow(kInfo1);
}
