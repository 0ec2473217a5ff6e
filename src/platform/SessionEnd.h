#pragma once
// The desktop ending the session: the session manager's request to save (commitDataRequest) and
// SIGTERM, which logging out or shutting down sends, both arrive as one signal on the main thread.
#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void ending();

private:
    static void onSignal(int);
    QSocketNotifier* m_notifier = nullptr;
};
