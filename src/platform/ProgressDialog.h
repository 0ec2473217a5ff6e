#pragma once
// The progress of a long piece of work that the user may stop: a bar from 0 to the total, a
// cancel button "取消", modal to its window. It shows itself only when the work lasts (after a
// moment), and keeps the windows painted while the work runs on the main thread.
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QProgressDialog;
class QWidget;

class ProgressDialog {
public:
    ProgressDialog(QWidget* parent, const QString& title, const QString& label, int total);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Moves the bar to done; false once the user cancelled.
    bool advance(int done);
    bool cancelled() const;
    QProgressDialog* dialog() const { return m_dialog; }

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sincePaint;
};
