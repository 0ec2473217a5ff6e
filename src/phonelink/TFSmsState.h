#pragma once
// "待发箱", the outbox window, and the owner of every device link. Created hidden at start-up
// after the schedule window, it lives until the program ends; its close box only hides it. It
// shows the outbox Ready_sms with its repeated numbers, the log of the device links, the pacing
// settings (SmsCount.xml), the timed start and the pause between batches, and starts and stops
// the sender thread of the configured device.
#include "phonelink/LinkKeys.h"
#include "phonelink/PhoneAppLinks.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/OutboxStore.h"
#include "phonelink/SenderControl.h"
#include "phonelink/SenderHost.h"
#include "phonelink/SmsSenderThread.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class DeviceLinks;
class OutboxModel;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimeEdit;
class QTimer;

class TFSmsState : public QWidget, private SenderHost {
    Q_OBJECT
public:
    explicit TFSmsState(QWidget* parent = nullptr);
    ~TFSmsState() override;

    DeviceLinks& links() { return *m_links; }

    // For the composing forms, the restore and the main window.
    void refreshGrid();
    void setAddFlag() { m_addFlag = true; }
    void stat_rec();
    void CountRepeats();
    // The rows ADOQry_wait shows (with the carrier filter).
    int waitCount() const;
    // A batch runs: the start button is disabled.
    bool sendRunning() const;
    void BB_DealSmsClick();
    void BB_stopClick();
    void showOutbox();   // shown, raised, centred on the main window the first time

    // The timers' ticks (tests call them with the clock set).
    void tmrWaitMinTimer();
    void Tm_SendTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QLineEdit* pacingEdit(const QString& name);
    CarrierFilter filter() const;
    void reopenGrid(int keepRow = -1);
    void showDbError(const QString& error);
    void setRunning(bool running);
    SmsSenderThread::Settings runSettings() const;
    void startSender(SmsSenderThread* sender);
    void senderEnded();
    void StartWifiBatch(const SmsSenderThread::Settings& settings);
    void startBluetooth(const SmsSenderThread::Settings& settings);
    void LoadSmsCount();
    void SaveSmsCount();
    QString programFile(const QString& name) const;
    void appendLog(const QString& line);
    void showPauseLine(const QString& line);
    void recountMainWindow();
    void setRepeatCount(int count);

    // The grid menu.
    void PM_waitPopup();
    void N_deleteClick();
    void N_deleteAllClick();
    void N_deleteRepeatClick();
    void N_modiSmsClick();

    // SenderHost
    QObject* hostObject() override { return this; }
    void addLog(const QString& line) override;
    void refreshIfChanged() override;
    NextRow firstRow() override;
    int rowCount() override { return waitCount(); }
    void batchDone() override;
    void StartPause() override;
    void failurePause(const QString& line) override;
    bool messageHandled(const OutboxRow& row, bool sent, int seconds, const QString& label) override;
    void beep() override;

    std::unique_ptr<DeviceLinks> m_links;
    OutboxStore m_store;
    LinkKeys m_keys;
    std::unique_ptr<PhoneAppLinks> m_phoneApp;   // the Wi-Fi and Bluetooth links, over m_links
    SenderControl m_control;
    QPointer<SmsSenderThread> m_sender;
    bool m_starting = false;
    bool m_addFlag = false;
    bool gChangedSms = false;
    int gWaitMin = 0;
    QString m_pauseLine;   // the log's last line while a pause counts its minutes
    bool m_centred = false;
    bool m_columnsSized = false;
    QList<OnlinePhone> KM_MobileSelectTmp;

    OutboxModel* ADOQry_wait;
    QTableView* DBGE_wait;
    QPlainTextEdit* M_result;
    QCheckBox* chkFwtSms;
    QLabel* E_Result;
    QLabel* lblRepeat;
    QCheckBox* chkTimeSend;
    QTimeEdit* TE_TimeSend;
    QProgressBar* PB_resut;
    QLineEdit* edtInterval;
    QLineEdit* edtInterval2;
    QLineEdit* edtTotalCount;
    QLineEdit* edtWaitMin;
    QPushButton* SB_AdvSetup;
    QRadioButton* RB_all;
    QRadioButton* RB_lt;
    QRadioButton* RB_yd;
    QPushButton* BB_DealSms;
    QPushButton* BB_stop;
    QStatusBar* SB_result;
    QLabel* m_statusPanel;
    QLabel* m_pausePanel;
    QMenu* PM_wait;
    QAction* N_delete;
    QAction* N_deleteAll;
    QAction* N_deleteRepeat;
    QAction* N_modiSms;
    QAction* N_refresh;
    QTimer* tmrWaitMin;
    QTimer* Tm_Send;
};

// The one outbox window while it lives.
extern TFSmsState* FSmsState;
