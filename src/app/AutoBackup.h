#pragma once
// The timed backup of the main window: once a day or once a week at the chosen hour, checked
// every 10 minutes while the program runs (locked or not). The archive is made in TEMP and moved
// to the backup folder; an archive whose move failed waits in TEMP and is moved at the next try
// that day, instead of a new one being made every 10 minutes; a new day's archive replaces it.
#include <QDateTime>
#include <QObject>
#include <QString>

class QTimer;
class QWidget;

class AutoBackup : public QObject {
    Q_OBJECT
public:
    explicit AutoBackup(QWidget* window);

    // Reads Autoback.ini again and switches the timer.
    void readBackIni();
    void tmrAutoBackupTimer();
    void CheckAutoBackup();
    bool DoAutoBackup();
    bool MoveAutoBackup(const QString& archive);

    QTimer* timer() const { return tmrAutoBackup; }
    // The archive of a failed move, waiting in TEMP; empty when none.
    QString waitingArchive() const { return m_waiting; }

private:
    QWidget* m_window;
    QTimer* tmrAutoBackup;
    bool FIsNeedBackHD = false;
    int m_day = -1;
    int m_hour = -1;
    QDateTime m_lastTime;
    QString m_waiting;
    QDate m_waitingDate;
};
