/*
 * Runs an update as a chain of events. The constructor builds the window and calls FormCreate(),
 * which undoes an interrupted install and starts the first download; each finished handler starts
 * the next, from history to package to signature, and the last one presses btnBegin itself, which
 * leads to install(). Downloads land in the updater's own folder, the install goes to the folder
 * above. m_mainLock is held during a restore or an install, m_installing blocks a second start and
 * closing, and m_stop silences failures after a stop.
 */
#include "updater/TFUpdateForm.h"

#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "updater/DownloadProgressBar.h"
#include "updater/PackageMoves.h"
#include "updater/UpdateConfigFile.h"
#include "updater/UpdateDownload.h"
#include "updater/UpdateLimits.h"
#include "updater/UpdatePackage.h"
#include "updater/UpdateSignature.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kAppTitle = QStringLiteral("升级程序");

QString withSlash(QString path)
{
    if (!path.endsWith(QChar('/')))
        path += QChar('/');
    return path;
}

// The lock is ours from the check until the install has ended, whichever way it ends.
struct LockRelease {
    // Acquires nothing itself, so it must be made only after tryAcquire() has succeeded.
    SingleInstance& lock;
    ~LockRelease() { lock.release(); }
};
} // namespace

// cleanPath() drops a trailing slash and withSlash() puts one back, so file names can be appended
// to m_folder directly.
TFUpdateForm::TFUpdateForm(const QString& updaterFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_folder(withSlash(QDir::cleanPath(updaterFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                 : updaterFolder))),
      m_mainLock(QStringLiteral("m_APP_NAME"))
{
    setObjectName(QStringLiteral("TFUpdateForm"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    PB_Down = new DownloadProgressBar(this);
    layout->addWidget(PB_Down);
    auto* row = new QHBoxLayout;
    auto button = [this, row](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        row->addWidget(b);
    };
    row->addStretch();
    button(btnBegin, "btnBegin", QStringLiteral("开始升级"));
    button(btnStop, "btnStop", QStringLiteral("停止下载"));
    button(btnClose, "btnClose", QStringLiteral("关闭(&X)"));
    layout->addLayout(row);
    // Stays off until HTTPGetSigDoneFile(), when the downloads the install needs have ended.
    btnBegin->setEnabled(false);
    connect(btnBegin, &QPushButton::clicked, this, &TFUpdateForm::btnBeginClick);
    connect(btnStop, &QPushButton::clicked, this, &TFUpdateForm::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // The form is the parent of each download and deletes it; all three report to the one bar.
    auto download = [this](const char* name) {
        auto* d = new UpdateDownload(this);
        d->setObjectName(QLatin1String(name));
        connect(d, &UpdateDownload::progress, PB_Down, &DownloadProgressBar::showProgress);
        return d;
    };
    HTTPGetFile = download("HTTPGetFile");
    HTTPGetData = download("HTTPGetData");
    HTTPGetSig = download("HTTPGetSig");
    connect(HTTPGetFile, &UpdateDownload::finished, this, &TFUpdateForm::HTTPGetFileDoneFile);
    connect(HTTPGetData, &UpdateDownload::finished, this, &TFUpdateForm::HTTPGetDataDoneFile);
    connect(HTTPGetSig, &UpdateDownload::finished, this, &TFUpdateForm::HTTPGetSigDoneFile);

    setFixedSize(560, 420);
    // Comes last, as it writes to Memo1 and starts a download whose signals must already be
    // connected.
    FormCreate();
}

TFUpdateForm::~TFUpdateForm() = default;

// Climbs n levels: "/opt/app/update/" with n = 1 gives "/opt/app", without a trailing slash.
QString TFUpdateForm::UpDirectory(const QString& folder, int n)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    for (int i = 0; i < n; ++i)
        path = QDir::cleanPath(path + QStringLiteral("/.."));
    return path;
}

void TFUpdateForm::plainMessage(const QString& text)
{
    MessageBox::show(this, text, kAppTitle, QMessageBox::NoIcon);
}

void TFUpdateForm::append(const QString& line) { Memo1->appendPlainText(line); }

void TFUpdateForm::FormCreate()
{
    const UpdateConfigFile config(m_folder + QStringLiteral("updateconfig.ini"));
    m_title = config.title();
    m_httpPath = config.httpPath();
    setWindowTitle(m_title + QStringLiteral("升级程序"));
    // Stands before the check of the path, so a half-done install is undone even when no server is
    // configured.
    restorePending();
    if (m_httpPath.isEmpty()) {
        plainMessage(QStringLiteral("不存在配置文件！"));
        return;
    }
    startDownload(HTTPGetFile, QStringLiteral("history.txt"), UpdateLimits::current().historyBytes);
}

// A crash during the moves left a marker: the folder goes back to the old version before
// anything else, as long as the main program is not using it.
void TFUpdateForm::restorePending()
{
    PackageMoves moves(UpDirectory(m_folder, 1));
    if (!moves.pending())
        return;
    // Without the lock nothing is moved and the marker stays for a later attempt.
    if (!m_mainLock.tryAcquire()) {
        append(QStringLiteral("上次升级没有完成；关闭主程序后开始升级时，将先恢复升级前的文件。"));
        return;
    }
    LockRelease release{m_mainLock};
    if (moves.restore())
        append(QStringLiteral("上次升级没有完成，已恢复升级前的文件。"));
    else
        append(QStringLiteral("上次升级没有完成，恢复升级前的文件失败：") + moves.problem());
}

void TFUpdateForm::startDownload(UpdateDownload* download, const QString& name, qint64 cap)
{
    PB_Down->setValue(0);
    // No separator is added, so m_httpPath has to bring its own. The file keeps its name in the
    // updater's folder.
    download->getToFile(QUrl(m_httpPath + name), m_folder + name, cap);
}

bool TFUpdateForm::downloadOk(UpdateDownload* download)
{
    if (download->succeeded())
        return true;
    // Only a real failure is reported. After a stop the chain ends silently, since btnStopClick()
    // has already written its line.
    if (download->outcome() == UpdateDownload::Outcome::Failed && !m_stop) {
        append(QStringLiteral("下载 %1 失败：%2").arg(QFileInfo(download->fileName()).fileName(), download->errorText()));
        plainMessage(QStringLiteral("文件不存在或者没有正常连接到网络！"));
    }
    return false;
}

void TFUpdateForm::HTTPGetFileDoneFile()
{
    if (!downloadOk(HTTPGetFile))
        return;
    QFile history(HTTPGetFile->fileName());
    // The history is only for display: when it cannot be opened, the package is fetched all the
    // same.
    if (history.open(QIODevice::ReadOnly))
        Memo1->setPlainText(TextFile::decode(history.readAll()));
    startDownload(HTTPGetData, QStringLiteral("update.data"), UpdateLimits::current().packageBytes);
}

void TFUpdateForm::HTTPGetDataDoneFile()
{
    if (!downloadOk(HTTPGetData))
        return;
    startDownload(HTTPGetSig, QStringLiteral("update.data.sig"), UpdateLimits::current().signatureBytes);
}

void TFUpdateForm::HTTPGetSigDoneFile()
{
    // A server that answers but has no signature leaves the package unsigned: the check refuses
    // it with its own message. No answer at all is a network failure like the others.
    if (!HTTPGetSig->succeeded() && HTTPGetSig->outcome() == UpdateDownload::Outcome::Failed && !m_stop
        && HTTPGetSig->httpStatus() >= 400) {
        // Removes whatever stands under this name, so that a signature from an earlier run is not
        // checked against the new package. A 404 comes this way; a failure with a status below 400
        // goes to downloadOk() and ends the chain.
        QFile::remove(HTTPGetSig->fileName());
    } else if (!downloadOk(HTTPGetSig)) {
        return;
    }
    // Must come before click(), which does nothing on a disabled button. The install starts
    // without waiting for the user.
    btnBegin->setEnabled(true);
    btnBegin->click();
}

void TFUpdateForm::btnStopClick()
{
    append(QStringLiteral("下载中止"));
    // Set before the aborts, so that a handler called during abort() already sees it and shows no
    // error.
    m_stop = true;
    for (UpdateDownload* d : {HTTPGetFile, HTTPGetData, HTTPGetSig})
        d->abort();
}

// The question has a side effect: on false the lock is now held, and the caller must release it.
bool TFUpdateForm::MainProgramRunning() { return !m_mainLock.tryAcquire(); }

void TFUpdateForm::btnBeginClick()
{
    // install() lets events run while it works, so this slot could be entered again before it
    // returns.
    if (m_installing)
        return;
    if (MainProgramRunning()) {
        MessageBox::show(this, QStringLiteral("请先关闭") + m_title + QStringLiteral("再进行升级。"),
                         QStringLiteral("警告"), QMessageBox::Warning);
        return;
    }
    // MainProgramRunning() has just taken the lock; from here each way out gives it back.
    LockRelease release{m_mainLock};
    btnBegin->setEnabled(false);
    // install() restores the cursor on each of its ways out, before it shows a message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_installing = true;
    install();
    m_installing = false;
}

void TFUpdateForm::install()
{
    const QString destination = UpDirectory(m_folder, 1) + QChar('/');
    UpdatePackage package(destination);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto progress = [this, &sinceEvents](qint64 done, qint64 total) {
        PB_Down->showProgress(done, total);
        // Events run at most once in 50 ms, enough to repaint the bar without a pass through the
        // event loop for each block. User input is held back until later.
        if (sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceEvents.restart();
        }
    };
    if (!package.load()) {
        QApplication::restoreOverrideCursor();
        MessageBox::show(this, QStringLiteral("不存在升级源文件！"), QStringLiteral("警告"), QMessageBox::Warning);
        return;
    }
    // Comes before package.install(), so a package that fails the check changes nothing in the
    // program folder.
    if (!package.verify(UpdateSignature::publicKey())) {
        QApplication::restoreOverrideCursor();
        MessageBox::show(this, QStringLiteral("升级包签名无效，没有安装。"), QStringLiteral("警告"),
                         QMessageBox::Warning);
        return;
    }
    if (!package.install(progress)) {
        QApplication::restoreOverrideCursor();
        if (!package.problem().isEmpty())
            append(package.problem());
        MessageBox::show(this, QStringLiteral("升级失败！"), QStringLiteral("警告"), QMessageBox::Warning);
        return;
    }
    append(QStringLiteral("更新的文件如下："));
    append(QString());
    for (const QString& name : package.listed())
        append(name);
    PB_Down->setValue(PB_Down->maximum());
    QApplication::restoreOverrideCursor();
    MessageBox::show(this, QStringLiteral("升级完成。"), QStringLiteral("提示"), QMessageBox::Information);
    // btnBeginClick() clears the flag only after this method returns, too late for close():
    // closeEvent() would ignore it while the flag is set.
    m_installing = false;
    close();
}

void TFUpdateForm::closeEvent(QCloseEvent* event)
{
    // Files are moving: the window stays until the program folder is whole again.
    if (m_installing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
