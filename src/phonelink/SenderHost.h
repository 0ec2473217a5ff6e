#pragma once
// What a sender thread asks of the outbox window. Every call but addLog runs on the main thread
// (the thread hands it over through SenderControl::onMain); the window does the database steps
// and the window changes there.
#include "phonelink/OutboxStore.h"

#include <QString>
#include <optional>

class QObject;

class SenderHost {
public:
    virtual ~SenderHost() = default;
    virtual QObject* hostObject() = 0;

    // Any thread: one line of the outbox log.
    virtual void addLog(const QString& line) = 0;

    // A composing form queued messages since the last refresh: refresh the grid.
    virtual void refreshIfChanged() = 0;
    struct NextRow {
        bool ok = true;                    // false: the database failed (the window said so)
        std::optional<OutboxRow> row;      // none: the outbox shows nothing
    };
    // The row the grid shows first, with its carrier filter.
    virtual NextRow firstRow() = 0;
    virtual int rowCount() = 0;
    // The outbox is empty: "发送完毕。" and the main window recounts.
    virtual void batchDone() = 0;
    virtual void StartPause() = 0;
    // Too many failures in a row: the sender's line, the pause minutes, then StartPause.
    virtual void failurePause(const QString& line) = 0;
    // The handled message leaves the outbox for the log (one transaction); the grid, the
    // estimate and the progress bar follow. False when the database refused: nothing changed,
    // "insert log error:" and the database's text are logged, and the run ends.
    virtual bool messageHandled(const OutboxRow& row, bool sent, int seconds, const QString& label) = 0;
    virtual void beep() = 0;
};
