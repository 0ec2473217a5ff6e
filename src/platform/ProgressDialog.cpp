/*
 * Drives a window-modal progress bar from inside a long loop on the main thread. The loop calls
 * advance() with its count and stops on false; painting and cancel clicks are handled within that
 * call.
 */
#include "platform/ProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// How long work runs before its progress shows, and how often the windows are painted meanwhile.
constexpr int kShowAfterMs = 400;
constexpr int kPaintEveryMs = 30;
} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, const QString& title, const QString& label, int total)
{
    // At least 1, since a range of 0 to 0 would show a busy indicator.
    m_dialog = new QProgressDialog(label, QStringLiteral("取消"), 0, qMax(total, 1), parent);
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setMinimumWidth(360);
    // Otherwise reaching the maximum would reset and hide the dialog.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_sincePaint.start();
}

// The pointer is already null if the parent deleted the dialog first.
ProgressDialog::~ProgressDialog() { delete m_dialog.data(); }

bool ProgressDialog::advance(int done)
{
    if (!m_dialog)
        return false;
    if (m_sincePaint.elapsed() >= kPaintEveryMs) {
        m_dialog->setValue(qMin(done, m_dialog->maximum()));
        QCoreApplication::processEvents();
        m_sincePaint.restart();
    }
    return !cancelled();
}

// A dialog that is gone counts as cancelled.
bool ProgressDialog::cancelled() const { return !m_dialog || m_dialog->wasCanceled(); }
