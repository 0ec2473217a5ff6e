#pragma once
// The log-in dialog "系统登录": lists the users, checks the password, loads the user's rights
// into the data module and keeps the last user, the remembered password and the auto-start.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFLogin : public QDialog {
    Q_OBJECT
public:
    enum class Role { Startup, Unlock };
    // installSwitch: the program was started with /install (by the auto-start entry).
    explicit TFLogin(Role role, bool installSwitch = false, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    // True while the remembered password is being read from the key store.
    bool fillingRemembered() const { return m_filling; }

    static QString rememberedMarker() { return QStringLiteral("keychain:v1"); }
    static QString autoStartCommand();

signals:
    void rememberedFilled();   // the remembered log-in was read (or found missing)

public slots:
    void BB_OKClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    void fillRemembered();
    void setInputsEnabled(bool enabled);
    void finishFill();
    void selectUser(const QString& userId);
    bool changeFlagsArmed() const;
    void saveAutoStart();
    void saveRemembered(const QString& typedPassword, const QString& userId);

    Role m_role;
    bool m_installSwitch;
    bool m_filling = false;
    bool m_loggingIn = false;
    bool m_shownOnce = false;
    bool FLogUserChanged = false;
    bool m_rememberChanged = false;
    bool m_autoRunChanged = false;

    QComboBox* DBLCB_user;
    QLineEdit* Epass;
    QCheckBox* cbAutoRun;
    QCheckBox* cbAutoLog;
    QPushButton* BB_OK;
    QPushButton* BB_exit;
    QLabel* L_passShow;
};
