#pragma once
// Small fixtures of the customer tests: rows written straight into the program folder's
// database, and answering a modal dialog that a form opens.
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <optional>

namespace customertest {

inline bool exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

inline QVariant scalar(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

inline bool addDirectory(qint64 id, const QString& name, std::optional<qint64> parent = std::nullopt)
{
    return exec(QStringLiteral("insert into S_ClassType (ClassId, nodeName, prentId) values (?, ?, ?)"),
                {id, name, parent ? QVariant(*parent) : QVariant(QMetaType(QMetaType::LongLong))});
}

inline bool addCustomer(qint64 nodeId, const QString& name, const QString& further = {})
{
    return exec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, MyDbField3) values (?, ?, ?)"),
                {nodeId, name, further});
}

inline QVariant parentOf(qint64 id)
{
    return scalar(QStringLiteral("select prentId from S_ClassType where ClassId = ?"), {id});
}

// Types text into the focused part of w as keys with their text, so that edits see a user's
// typing (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs act on the next modal dialog of type T once it is open (within five seconds); the
// caller then starts what opens it. Nested dialogs each get their own call.
template <typename T> void whenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && waited->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (dialog)
            act(dialog);
    });
    timer->start();
}

} // namespace customertest
