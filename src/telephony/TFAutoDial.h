#pragma once
// "批量连续自动拨号": dials the mobile numbers of a list of customers one after another, modally.
// The customer search fills its queue (kmt_waitcustom) and shows it. Each call goes through the
// configured mobile device (DialSession; several Wi-Fi phones can take turns); when it is over
// the call row is written and the customer moved into one of the target directories (kmt_node,
// chosen in a short count-down or the first) and stamped, in one transaction; after the interval
// the next number is dialled. An incoming call stops the batch (WM_CALL_DURING_AUTODIAL: the
// incoming-call handling finds this window by its class name and caption). Its modal result is
// OK once a call was finished.
#include "telephony/AutoDialTargets.h"
#include "telephony/DialForm.h"

#include <QVariantList>
#include <optional>

class AutoDialQueue;
struct AutoDialEntry;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;
class VoiceFile;

class TFAutoDial : public DialForm {
    Q_OBJECT
public:
    explicit TFAutoDial(QWidget* owner = nullptr);
    ~TFAutoDial() override;

    // What the customer search hands over: the queue's rows and the count line.
    void setQueue(const QVariantList& rows);
    void setStatText(const QString& text);

    AutoDialQueue& waitCustom() const { return *kmt_waitcustom; }
    AutoDialQueue& alreadyDial() const { return *kmt_alreadydial; }
    const QVector<AutoDialTarget>& targets() const { return kmt_node; }
    // btnStartStop's tag: the batch runs.
    bool running() const { return m_tag == 1; }

    static QString layoutSection() { return QStringLiteral("AUTODIALSEC"); }

public slots:
    void btnStartStopClick();
    void btnOffHookClick();
    void btnsetupClick();
    // One tick of TmrAuto: the next number.
    void TmrAutoTimer();
    void SB_DialHelpClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    enum class DialResult { Dialled, BadNumber, Aborted };

    void buildForm();
    void readSetup();
    QString folder() const;
    QString nextWifiPhone();
    void setRunning(bool on);
    int intervalMs() const;
    bool fwtIntervalTooShort() const;
    DialResult dialEntry(const AutoDialEntry& entry, const QString& dialString);
    void showStat();
    void onConnected();
    void finishCall(bool timed, qint64 seconds);
    std::optional<AutoDialTarget> chooseTarget();
    void showCustomer(qint64 customId);
    void tmrMoibleRecordTimer();
    void restoreLayouts();
    void saveLayouts();
    bool closeQuery();

    AutoDialQueue* kmt_waitcustom;
    AutoDialQueue* kmt_alreadydial;
    QVector<AutoDialTarget> kmt_node;

    QTableView* DBGridEh1;
    QTableView* DBGridEh2;
    QLabel* lblStat;
    QPushButton* btnStartStop;
    QPushButton* btnOffHook;
    QPushButton* btnsetup;
    QSpinBox* cxSpinEdit1;
    QLineEdit* edtMoveName;
    QCheckBox* chkUseMult;
    QSpinBox* se_multnum;
    QCheckBox* chkShowCustom;
    QCheckBox* chkAutoRec;
    VoiceFile* m_voice;
    QToolButton* SB_DialHelp;
    QTimer* TmrAuto;
    QTimer* tmrMoibleRecord;

    int m_tag = 0;
    qint64 FCurrentCustomID = -1;
    QString FCurrentMobileNo;
    int FRetCode = QDialog::Rejected;
    int FCurrDialedNum = 0;
    int FDealySelec = 6;
    bool FShowCustoming = false;
    bool FLayOutChanged1 = false;
    bool FLayOutChanged2 = false;
};
