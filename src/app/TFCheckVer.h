#pragma once
// "下载升级包": asks the update server whether another version is published, shows its change
// history, and when the user agrees prepares update/updateconfig.ini, starts the updater
// update/patchwell and ends the program. Each request runs in a local event loop, so "停止下载"
// can stop it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class DownloadProgressBar;
class UpdateDownload;

class TFCheckVer : public QDialog {
    Q_OBJECT
public:
    explicit TFCheckVer(QWidget* parent = nullptr);
    bool checking() const { return m_checking; }

public slots:
    void reject() override;

private:
    void btnBeginClick();
    void btnStopClick();
    void check();
    // false: the request failed; its error has been shown unless the user stopped it.
    bool requestOk(UpdateDownload* request);
    void append(const QString& line);
    void plainMessage(const QString& text);

    QPlainTextEdit* UpdtMessage;
    QPushButton* btnBegin;
    QPushButton* btnStop;
    DownloadProgressBar* PB_Down;
    QPlainTextEdit* Memo1;
    UpdateDownload* NetHTTPClient1;
    UpdateDownload* NetHTTPClient2;

    bool DoCancel = false;
    bool m_checking = false;
    bool m_closeAfterCheck = false;
};
