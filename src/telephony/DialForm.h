#pragma once
// What the three dial windows (one customer, batch, single number) share: the call session, the
// status lines (Memo1), the recorder panel (PRecord) on the session's call row, the settings
// group "设置", the Wi-Fi phone list, and how such a window ends while a dial command waits or a
// recording runs. Each window lays these controls out among its own.
#include "telephony/DialSession.h"

#include <QDialog>
#include <functional>
#include <memory>

class DialRecordPanel;
class DialSettingsGroup;
class LandlineHandset;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WifiPhoneList;

class DialForm : public QDialog {
    Q_OBJECT
public:
    DialForm(DialWindow window, QWidget* owner);
    ~DialForm() override;

    DialSession& session() const { return *m_session; }
    // The status lines, as the user reads them.
    QStringList memoLines() const;

protected:
    // The two dial strings with their buttons, then the phone list with the hang-up button, as
    // rows of the dial group from the given row on.
    struct DialRows {
        QLineEdit* edtDialTel;
        QLineEdit* edtDialMobile;
        QPushButton* btnDialTel;
        QPushButton* btnDialMobile;
        QPushButton* btnOffHook;
    };
    DialRows addDialRows(QWidget* group, QGridLayout* grid, int row);
    // A button of a dial window: Enter dials nothing and changes nothing by itself.
    static QPushButton* button(const char* name, const QString& caption, QWidget* parent);
    // A label that shows a value the user may copy.
    static QLabel* valueLabel(const char* name, QWidget* parent, int minimumWidth = 60);
    // btnDialTel and the handset messages (pressDial: what the button does); putting the handset
    // down stops the recording.
    void takeHandset(QPushButton* btnDialTel, std::function<void()> pressDial);
    bool event(QEvent* e) override;
    void addMemo(const QString& line);
    void showRowError(const QString& text);
    // A sound card that cannot record, said at creation.
    void noteAudioError();
    // Starts recording the current call.
    void pressRecord();
    // What every window shows of a landline dial's outcome; true when the number was dialled.
    bool landlineOutcome(DialSession::Outcome outcome);
    // The window waits inside a dial command: true, and it closes once the command has returned
    // (closeIfAsked after each dial).
    bool closeWaitsForDial();
    void closeIfAsked();
    // DialSetup.xml written at close when a setting changed; a failure is told.
    void saveSettings();
    // The vendor's help page of the window.
    void showHelp(const QString& page);

    DialSession* m_session;
    DialSettingsGroup* m_settings;
    QPlainTextEdit* Memo1;
    DialRecordPanel* PRecord;
    QLabel* lblDefaultDial;
    QComboBox* cbbWifiList;
    std::unique_ptr<WifiPhoneList> m_phones;
    std::unique_ptr<LandlineHandset> m_handset;

private:
    bool m_closeAfterDial = false;
};
