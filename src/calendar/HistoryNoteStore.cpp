/*
 * Moves HistoryNote values between memory and S_CustomHistory. saveRemark and saveNotice both end
 * in save, which opens the transaction, calls write for the row, runs an optional second step with
 * the row's key, and commits last. For a special reminder that second step has the ReminderEngine
 * make the event. Errors travel back as text, with empty meaning success.
 */
#include "calendar/HistoryNoteStore.h"

#include "calendar/ReminderEngine.h"
#include "calendar/SpecialNotice.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "platform/Clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// An invalid date is bound as a Null string, so the column ends up empty; dateOf turns that Null
// back into an invalid date.
QVariant dateValue(const QDateTime& value)
{
    return value.isValid() ? QVariant(sqlDateTime(value)) : QVariant(QMetaType(QMetaType::QString));
}

QDateTime dateOf(const QVariant& value) { return value.isNull() ? QDateTime() : fromSqlDateTime(value.toString()); }
} // namespace

// The id stays at -1, which makes write insert the row.
HistoryNote HistoryNote::fresh(qint64 customId, const QString& recNo, const QDate& today)
{
    HistoryNote note;
    note.customId = customId;
    note.recNo = recNo;
    note.recTime = QDateTime(today, QTime(0, 0));
    note.isDone = true;
    return note;
}

std::optional<HistoryNote> HistoryNoteStore::load(qint64 id, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select CHistoryID, customId, recNo, recTime, nextTime, whoDo, howDo, recSubject, "
                             "recContent, NextContent, isDone from S_CustomHistory where CHistoryID = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // A missing row is no database error, so it gets a text of its own.
    if (!q.next()) {
        *error = QStringLiteral("该记录已经不存在。");
        return std::nullopt;
    }
    HistoryNote note;
    // The positions follow the select list above; a column added there in the middle shifts those
    // after it.
    note.id = q.value(0).toLongLong();
    // A row without a customer gets -1, the same value as an unset customId.
    note.customId = q.value(1).isNull() ? -1 : q.value(1).toLongLong();
    note.recNo = q.value(2).toString();
    note.recTime = dateOf(q.value(3));
    note.nextTime = dateOf(q.value(4));
    note.whoDo = q.value(5).toString();
    note.howDo = q.value(6).toString();
    note.recSubject = q.value(7).toString();
    note.recContent = q.value(8).toString();
    note.nextContent = q.value(9).toString();
    note.isDone = q.value(10).toInt() != 0;
    return note;
}

std::optional<QString> HistoryNoteStore::customerName(qint64 customId, QString* error) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select CustomName from S_CustomInfo where CustomId = ?"));
    q.addBindValue(customId);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return std::nullopt;
    }
    // A customer that is gone gives an empty name, while no value at all is kept for a failed
    // read.
    return q.next() ? q.value(0).toString() : QString();
}

qint64 HistoryNoteStore::write(const HistoryNote& note, QString* error)
{
    // Both statements name their columns in the order of this list, so one binding loop serves
    // them: 10 values for an insert, and for an update the key as the eleventh. Change the list
    // and both statements together.
    const QVariantList values = {note.customId,    note.recNo,          dateValue(note.recTime), note.recSubject,
                                 note.recContent,  note.howDo,          note.whoDo,              int(note.isDone),
                                 dateValue(note.nextTime), note.nextContent};
    QSqlQuery q(m_db);
    if (note.id < 0)
        q.prepare(QStringLiteral("insert into S_CustomHistory (customId, recNo, recTime, recSubject, recContent, howDo, "
                                 "whoDo, isDone, nextTime, NextContent) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    else
        q.prepare(QStringLiteral("update S_CustomHistory set customId = ?, recNo = ?, recTime = ?, recSubject = ?, "
                                 "recContent = ?, howDo = ?, whoDo = ?, isDone = ?, nextTime = ?, NextContent = ? "
                                 "where CHistoryID = ?"));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (note.id >= 0)
        q.addBindValue(note.id);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return -1;
    }
    // An update that matches no row still succeeds as a statement. The row count is what shows
    // that the note was deleted in the meantime.
    if (note.id >= 0 && q.numRowsAffected() != 1) {
        *error = QStringLiteral("该记录已经不存在。");
        return -1;
    }
    return note.id >= 0 ? note.id : q.lastInsertId().toLongLong();
}

// The row comes first because the second step needs its key, which a new row has only after the
// insert. Any error returns before the commit. The note receives its key last, so after a failure
// a new note is still at -1 and the next try inserts again.
QString HistoryNoteStore::save(HistoryNote& note, const std::function<QString(qint64 id)>& alongside)
{
    SqlTransaction tx(m_db);
    if (!tx.isOpen())
        return dbMessage(m_db);
    QString error;
    const qint64 id = write(note, &error);
    if (id < 0)
        return error;
    if (alongside) {
        error = alongside(id);
        if (!error.isEmpty())
            return error;
    }
    if (!tx.commit())
        return dbMessage(m_db);
    note.id = id;
    return {};
}

// The empty function makes save skip the second step.
QString HistoryNoteStore::saveRemark(HistoryNote& note) { return save(note, {}); }

QString HistoryNoteStore::saveNotice(HistoryNote& note, const QString& customerName, ReminderEngine* engine,
                                     const QDate& today)
{
    if (!engine)
        return QStringLiteral("日程窗口没有打开，提醒无法保存。");
    // The event is worked out before anything is written, so a date that cannot be converted is
    // refused without opening a transaction.
    const SpecialNoticeCall call =
        SpecialNotice::make(note.whoDo, customerName, note.recSubject, note.nextTime, note.howDo, today);
    if (!call.valid)
        return QStringLiteral("该日期不在农历的换算范围内，无法设置农历提醒。");
    // Outside the transaction: the planner reads its events again only once it has ended, so it
    // never shows an event that was rolled back.
    ReminderEngine::Batch batch(engine);
    // save calls this before it returns, so capturing the locals by reference holds. The event is
    // given the row's key as text, and a failure hands the engine's own error to save, which then
    // does not commit.
    return save(note, [&](qint64 id) {
        const bool made = engine->DoMyEvent(call.kind, QString::number(id), call.description, note.recContent,
                                            call.hzDate, call.beginTime, call.endTime, true, call.leadDays);
        return made ? QString() : engine->lastError();
    });
}
