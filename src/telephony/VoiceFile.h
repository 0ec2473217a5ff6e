#pragma once
// The voice file of a dial window: a recorded message the window can play into the call, by
// hand or when the call connects. The chosen file's path is kept as the text of a settings file
// of the program folder (playfile.ini for the one-customer window). The controls are made here
// and laid out by the window; btnPlayStop's tag is 1 while the file plays.
#include <QObject>
#include <QString>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;
class VoicePlayer;

class VoiceFile : public QObject {
    Q_OBJECT
public:
    VoiceFile(const QString& settingsFile, QWidget* form);
    ~VoiceFile() override;

    // The file named in the settings file, when there is one.
    void load();
    QString path() const;    // the settings file
    bool playing() const;

    void sbSelectFileClick();
    void btnPlayStopClick();
    // Stops the file when it plays.
    void stopPlaying();
    // A call connected: the file plays when the window plays it automatically.
    void callConnected();
    // The row the dial windows show: caption, file name, gauge, the buttons and the box.
    QHBoxLayout* makeRow();

    QLabel* lblFileName;
    QToolButton* sbSelectFile;
    QPushButton* btnPlayStop;
    QCheckBox* chkAutoplay;
    QProgressBar* Gauge1;
    QTimer* tmrPlay;

private:
    void tmrPlayTimer();
    void playFailed(const QString& reason);

    QWidget* m_form;
    QString m_settingsFile;
    std::unique_ptr<VoicePlayer> m_player;
};
