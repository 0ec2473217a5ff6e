#pragma once
// The desktop ending the session: the session manager's request to save (commitDataRequest) and
// SIGTERM, which logging out or shutting down sends, both arrive as one signal on the main thread.
// Several may live at once (start-up listens before the main window exists, the main window for
// its lifetime); each one hears every request, in the order they were made. SIGTERM keeps its
// default (the process ends) while none lives.
#include <QObject>

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    void ending();

private:
    static void onSignal(int);
};
