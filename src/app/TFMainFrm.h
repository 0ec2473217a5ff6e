#pragma once
// The main window: the launcher of the whole program. Section tiles on the left, the command tiles
// of the chosen section in the centre, today's calls, the outbox and the schedule in the top bar,
// setting links and totals on the right, the dashboard of this day, week and month, a help strip,
// the menus, the tray icon and the global hot keys. Its close box hides the program to the tray;
// only the exit command or the end of the desktop session ends it.
#include "common/ShellWindow.h"

#include <QMainWindow>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class AutoBackup;
class GlobalHotKey;
class IdleLock;
class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTextBrowser;
class SessionEnd;
class TileLabel;
class myImage1;

class TFMainFrm : public QMainWindow, public ShellWindow {
    Q_OBJECT
public:
    explicit TFMainFrm(QWidget* parent = nullptr);
    ~TFMainFrm() override;

    // For other subsystems (through ShellWindow).
    QWidget* shellWidget() override { return this; }
    QString getUserName() const override;
    static QString getTitleStr() { return {}; }
    bool getDefaultClass(int& iClassID, QString& sNodeName) const override;
    void setIsNeedSave(bool aIsNeedSave) override { m_needsBackup = aIsNeedSave; }
    bool isNeedSave() const { return m_needsBackup; }
    bool RegCTRF1(bool AReg) override;
    void setTitleText(const QString& company);
    // The logged-in user's name and the menus their rights allow; again after an unlock.
    void applyLoggedInUser();
    void setStatusText(const QString& text) override;   // the first panel of the status bar: link states
    void setWaitSmsCount(int count) override;
    bool exitFlag() const { return m_exitFlag; }

    // The idle lock shows its state here: the tray icon, the lock items, the hot keys.
    void setLocked(bool locked);
    bool locked() const override { return m_locked; }

    // The outbox window tells whether a send runs and stops it when asked.
    static void setSendHooks(std::function<bool()> sendRunning, std::function<void()> stopSend);
    static bool sendRunning();
    static void stopSend();

    // The timed backup and the idle lock read their settings files again.
    void readBackIni();
    void readLockIni();
    AutoBackup* autoBackup() const { return m_autoBackup; }
    IdleLock* idleLock() const { return m_idleLock; }
    // Ends the program without questions, as after a restore.
    void endApplication();

    // Dashboard counters.
    void StatTotal() override;
    void statTodayTel() override;
    void statCustom() override;
    void statHis() override;
    void StatAlreadySms() override;
    void DoIncOutCall() override;

    // Commands.
    void RunCommand(int tag);
    void ShowSection(int section);
    void N_exitClick();
    void ToggleHelpTip();
    void showMainForm();
    void CoolTrayIcon1Click();
    void WMQueryEnd();
    void WMHotKey(int id);

    int hotKeyF2() const { return HK_F2; }
    int hotKeyF3() const { return HK_F3; }
    int hotKeyCtrlF1() const { return HK_CTRLF1; }
    bool hotKeyRegistered(int id) const;
    QSystemTrayIcon* trayIcon() const { return CoolTrayIcon1; }

signals:
    // The close went through: the program ends (the start-up code quits the event loop).
    void applicationEnding();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildTray();
    QWidget* buildBanner();
    QWidget* buildTopBar();
    QWidget* buildLeftColumn();
    QWidget* buildCentre();
    QWidget* buildRightColumn();
    QWidget* buildDashboard();
    void AddTile(int baseTag, int index, const QString& caption);
    void TileMouseEnter(int tag);
    void TileMouseLeave(int tag);
    void SideTileMouseDown(myImage1* tile);
    void SideTileClick(myImage1* tile);
    void readHideTipIni();
    void notePicture(const QString& name);   // remembered for the next report when missing
    void reportMissingPictures();
    void showHelpPage();
    void openMakerPage(const QString& page);
    void hideToTray();
    void runForm(const QString& name, const QString& caption, const QVariantMap& args = {});
    void openPeriodList(const QString& kind, const QString& period);
    void setPeriodLabels(int subject, const QVector<TileLabel*>& labels);
    TileLabel* hoverLabel(const QString& objectName, const QString& text, QWidget* parent);

    QString m_userName;
    bool FNoF3 = false;
    bool FNeedResize = false;
    bool FHideHelpTip = false;
    bool m_exitFlag = false;
    bool m_sessionEnding = false;
    bool m_needsBackup = false;
    bool m_locked = false;
    int m_selectedSection = 0;
    int FTodayInCall = 0;
    int FTodayOutCall = 0;
    int HK_F2 = 1;
    int HK_F3 = 2;
    int HK_CTRLF1 = 3;
    QVector<int> m_registeredKeys;
    QStringList m_missingPictures;
    std::unique_ptr<GlobalHotKey> m_hotKeys;
    SessionEnd* m_sessionEnd = nullptr;
    AutoBackup* m_autoBackup = nullptr;
    IdleLock* m_idleLock = nullptr;

    QLabel* AALTitle = nullptr;
    TileLabel* lblshutdown = nullptr;
    myImage1* imgexit = nullptr;
    TileLabel* lblTodayTel = nullptr;
    TileLabel* lblTodayCall = nullptr;
    TileLabel* lblWaitSms = nullptr;
    TileLabel* lblWaitEmail = nullptr;
    TileLabel* lblShedule = nullptr;
    QVector<myImage1*> m_sideTiles;
    QWidget* pcenter = nullptr;
    QTextBrowser* EmbeddedWB1 = nullptr;
    QMenu* PM_ShowHelp = nullptr;
    QAction* N_Helptip = nullptr;
    TileLabel* lblTotal = nullptr;
    TileLabel* lblTotalCustom = nullptr;
    TileLabel* lblTotalHis = nullptr;
    TileLabel* lblTotalSms = nullptr;
    TileLabel* lblTodayCustom = nullptr;
    TileLabel* lblWeekCustom = nullptr;
    TileLabel* lblMonthCustom = nullptr;
    TileLabel* lblTodayHis = nullptr;
    TileLabel* lblWeekHis = nullptr;
    TileLabel* lblMonthHis = nullptr;
    TileLabel* lblTodaySms = nullptr;
    TileLabel* lblWeekSms = nullptr;
    TileLabel* lblMonthSms = nullptr;
    TileLabel* LBHomepage = nullptr;
    QLabel* SB_panel0 = nullptr;
    QLabel* SB_panel1 = nullptr;
    QSystemTrayIcon* CoolTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N_LockSetup = nullptr;
    QAction* N_LockMain = nullptr;
    QAction* N_backDB = nullptr;
    QAction* N_restoreDB = nullptr;
    QAction* N_backSeparator = nullptr;
    QAction* N_UserRight = nullptr;
};

extern TFMainFrm* FMainFrm;
