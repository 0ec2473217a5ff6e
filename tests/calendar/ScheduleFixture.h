#pragma once
// The schedule window on a fresh program folder with the clock standing at 2024-05-10 12:00, its
// alarm timer stopped so that tests drive the ticks.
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct ScheduleFixture {
    std::unique_ptr<testsupport::MessageRecorder> messages;
    std::unique_ptr<testsupport::ProgramFolder> folder;
    TFMySch* window = nullptr;

    bool open()
    {
        Clock::setFixed(at("2024-05-10 12:00:00"));
        messages = std::make_unique<testsupport::MessageRecorder>();
        folder = std::make_unique<testsupport::ProgramFolder>();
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
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) || qobject_cast<TFNoticeWin*>(w))
                left << w;
        for (const auto& w : left)
            delete w.data();
        processDeletes();
        folder.reset();
        messages.reset();
        Clock::reset();
    }
};
