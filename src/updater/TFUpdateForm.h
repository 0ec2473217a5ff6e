#pragma once
// The updater's one window: downloads the change history, the package and its signature from the
// update server named in updateconfig.ini, shows the history, waits until the main program has
// ended, and installs the package into the program folder above the updater's own folder.
#include "platform/SingleInstance.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class DownloadProgressBar;
class UpdateDownload;

class TFUpdateForm : public QWidget {
    Q_OBJECT
public:
    // updaterFolder: the folder of the updater (update/ in the program folder); empty means the
    // folder of the running executable.
    explicit TFUpdateForm(const QString& updaterFolder = {}, QWidget* parent = nullptr);
    ~TFUpdateForm() override;

    QString title() const { return m_title; }
    bool installing() const { return m_installing; }

    // The folder n levels above folder, without a trailing slash; the current folder stays.
    static QString UpDirectory(const QString& folder, int n);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void restorePending();
    void startDownload(UpdateDownload* download, const QString& name, qint64 cap);
    // false: the download failed, and the user has been told unless they stopped it.
    bool downloadOk(UpdateDownload* download);
    void HTTPGetFileDoneFile();
    void HTTPGetDataDoneFile();
    void HTTPGetSigDoneFile();
    void btnBeginClick();
    void btnStopClick();
    bool MainProgramRunning();
    void install();
    void plainMessage(const QString& text);
    void append(const QString& line);

    QPlainTextEdit* Memo1;
    DownloadProgressBar* PB_Down;
    QPushButton* btnBegin;
    QPushButton* btnStop;
    QPushButton* btnClose;
    UpdateDownload* HTTPGetFile;
    UpdateDownload* HTTPGetData;
    UpdateDownload* HTTPGetSig;

    QString m_folder;        // the updater's folder, with a trailing slash
    QString m_title;
    QString m_httpPath;
    bool m_stop = false;
    bool m_installing = false;
    SingleInstance m_mainLock;
};
