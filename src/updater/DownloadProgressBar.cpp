/*
 * Scales a download to thousandths, 512 of 2048 bytes giving 250, and clamps a count that runs
 * past the total.
 */
#include "updater/DownloadProgressBar.h"

DownloadProgressBar::DownloadProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("PB_Down"));
    setRange(0, 1000);
    setValue(0);
    setTextVisible(false);
}

void DownloadProgressBar::showProgress(qint64 done, qint64 total)
{
    if (total > 0) {
        setRange(0, 1000);
        setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    } else {
        // QProgressBar shows an empty range as busy.
        setRange(0, 0);
    }
}
