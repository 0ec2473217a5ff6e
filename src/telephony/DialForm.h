#pragma once
// What the three dial windows (one customer, batch, single number) share: the call session, the
// status lines (Memo1), the recorder panel (PRecord) on the session's call row, the settings
// group "设置", the Wi-Fi phone list, and how such a window ends while a dial command waits or a
// recording runs. Each window lays these controls out among its own.
#include "telephony/DialSession.h"

#include <QDialog>
#include <memory>

class DialRecordPanel;
class DialSettingsGroup;
class QComboBox;
class QLabel;
class QPlainTextEdit;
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

    DialSession* m_session;
    DialSettingsGroup* m_settings;
    QPlainTextEdit* Memo1;
    DialRecordPanel* PRecord;
    QLabel* lblDefaultDial;
    QComboBox* cbbWifiList;
    std::unique_ptr<WifiPhoneList> m_phones;

private:
    bool m_closeAfterDial = false;
};
