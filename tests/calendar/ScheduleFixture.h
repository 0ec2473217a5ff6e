/*
 * Sets up and takes down everything a schedule test needs, in an order that matters. open() fixes
 * the clock and installs the counting sound before the window exists, then opens the database,
 * logs in and makes the window. close() deletes the windows before the folder they work on. The
 * sound counts into the fixture's own chimes member, so the fixture must stay where it is between
 * the two calls.
 */
#pragma once
// The schedule window on a fresh program folder with the clock standing at 2024-05-10 12:00, its
// alarm timer stopped so that tests drive the ticks, and the alarm's chime recorded, not played.
#include "calendar/AlarmSound.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

inline void processDeletes()
{
    // processEvents() alone does not carry out a deleteLater() posted outside a running event
    // loop, so these deletions are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Counts the chimes the alarm asked for.
class RecordingSound : public AlarmSound {
public:
    explicit RecordingSound(int* plays) : m_plays(plays) {}
    void play() override { ++*m_plays; }

private:
    int* m_plays;
};

struct ScheduleFixture {
    int chimes = 0;
    std::unique_ptr<testsupport::MessageRecorder> messages;
    std::unique_ptr<testsupport::ProgramFolder> folder;
    TFMySch* window = nullptr;

    bool open()
    {
        Clock::setFixed(at("2024-05-10 12:00:00"));
        chimes = 0;
        AlarmSound::install(std::make_unique<RecordingSound>(&chimes));
        messages = std::make_unique<testsupport::MessageRecorder>();
        folder = std::make_unique<testsupport::ProgramFolder>();
        // window is still null on this way out, and close() can cope with that.
        if (!folder->openDataModule())
            return false;
        folder->logIn();
        window = new TFMySch;
        window->engine()->alarmTimer()->stop();
        return true;
    }

    void close()
    {
        delete window;
        window = nullptr;
        // Deleting one window may delete another in the list, whose QPointer then turns null.
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) || qobject_cast<TFNoticeWin*>(w))
                left << w;
        for (const auto& w : left)
            delete w.data();
        processDeletes();
        folder.reset();
        messages.reset();
        AlarmSound::install(nullptr);
        Clock::reset();
    }
};
