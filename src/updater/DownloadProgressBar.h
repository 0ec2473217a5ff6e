#pragma once
// The progress bar of a download: bytes received out of the total, or a busy bar while the
// server has not said how much comes. Sizes beyond the range of an int fit, as thousandths.
#include <QProgressBar>

class DownloadProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit DownloadProgressBar(QWidget* parent = nullptr);
    void showProgress(qint64 done, qint64 total);
};
