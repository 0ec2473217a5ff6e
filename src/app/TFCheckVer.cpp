/*
 * Checks the server for another version and hands over to a separate updater program. check()
 * fetches ver.ini, compares the version, fetches the history text, asks the user, prepares the
 * update folder, starts the updater and ends this program. The downloads are waited for while the
 * dialog still reacts, so btnStopClick() and reject() can interrupt them through DoCancel and
 * abort(). m_checking prevents a second check, and m_closeAfterCheck delays closing until the
 * running one has returned.
 */
#include "app/TFCheckVer.h"

#include "data/TDM_ADOConn.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "updater/DownloadProgressBar.h"
#include "updater/NetworkPresence.h"
#include "updater/UpdateConfigFile.h"
#include "updater/UpdateDownload.h"
#include "updater/UpdateLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kAppTitle = QStringLiteral("墨橙客户管理系统");
}

TFCheckVer::TFCheckVer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFCheckVer"));
    setWindowTitle(QStringLiteral("下载升级包"));
    auto* layout = new QVBoxLayout(this);
    UpdtMessage = new QPlainTextEdit(this);
    UpdtMessage->setObjectName(QStringLiteral("UpdtMessage"));
    UpdtMessage->setReadOnly(true);
    UpdtMessage->setPlainText(QStringList{QStringLiteral("您可以通过以下任意方式升级："), QString(),
                                          QStringLiteral("1、主界面菜单：帮助->检测新版本，进行自动下载升级"), QString(),
                                          QStringLiteral("2、到官网下载最新版完全安装，注：默认安装到原目录。"), QString(),
                                          QStringLiteral("所有方式的升级安装或者完全安装，原数据库的数据都不变。")}
                                  .join(QChar('\n')));
    layout->addWidget(UpdtMessage, 1);
    PB_Down = new DownloadProgressBar(this);
    layout->addWidget(PB_Down);
    // Never shown and in no layout; it only holds the history text, which comes back from it with
    // uniform line ends for the question.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVisible(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnBegin = new QPushButton(QStringLiteral("检测新版本"), this);
    btnBegin->setObjectName(QStringLiteral("btnBegin"));
    btnStop = new QPushButton(QStringLiteral("停止下载"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    for (QPushButton* b : {btnBegin, btnStop}) {
        // Otherwise Enter in the dialog could press one of these buttons and start or stop a
        // check.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(btnBegin, &QPushButton::clicked, this, &TFCheckVer::btnBeginClick);
    connect(btnStop, &QPushButton::clicked, this, &TFCheckVer::btnStopClick);

    NetHTTPClient1 = new UpdateDownload(this);
    NetHTTPClient1->setObjectName(QStringLiteral("NetHTTPClient1"));
    NetHTTPClient2 = new UpdateDownload(this);
    NetHTTPClient2->setObjectName(QStringLiteral("NetHTTPClient2"));
    // Only the first download drives the bar; the history text is fetched without showing
    // progress.
    connect(NetHTTPClient1, &UpdateDownload::progress, PB_Down, &DownloadProgressBar::showProgress);
    resize(520, 360);
}

void TFCheckVer::append(const QString& line) { UpdtMessage->appendPlainText(line); }

void TFCheckVer::plainMessage(const QString& text) { MessageBox::show(this, text, kAppTitle, QMessageBox::NoIcon); }

void TFCheckVer::btnStopClick()
{
    append(QStringLiteral("下载中止"));
    DoCancel = true;
    // Both are aborted because either may be the one being waited for. DoCancel is set first, so
    // requestOk() sees a cancelled request and shows no error.
    NetHTTPClient1->abort();
    NetHTTPClient2->abort();
}

void TFCheckVer::reject()
{
    // A check still waits for the server: stop it, and close once it has unwound.
    if (m_checking) {
        DoCancel = true;
        m_closeAfterCheck = true;
        NetHTTPClient1->abort();
        NetHTTPClient2->abort();
        return;
    }
    QDialog::reject();
}

void TFCheckVer::btnBeginClick()
{
    // The dialog handles events during the waits, so this can be called again before check() has
    // returned.
    if (m_checking)
        return;
    m_checking = true;
    btnBegin->setEnabled(false);
    check();
    btnBegin->setEnabled(true);
    m_checking = false;
    // A close asked for during the check is carried out here, when no code of check() is still
    // running in the dialog. The base class is called directly, as the postponing part is no
    // longer needed.
    if (m_closeAfterCheck) {
        m_closeAfterCheck = false;
        QDialog::reject();
    }
}

// Waits for the request and returns true if it succeeded. A failure is reported here, except after
// a cancel, so callers simply return on false.
bool TFCheckVer::requestOk(UpdateDownload* request)
{
    if (request->wait())
        return true;
    if (!DoCancel && request->outcome() == UpdateDownload::Outcome::Failed)
        plainMessage(QStringLiteral("请求出错：") + request->errorText());
    return false;
}

void TFCheckVer::check()
{
    if (!NetworkPresence::present()) {
        MessageBox::error(this, QStringLiteral("本机没有连接网络，请排除故障后重新启动！"));
        return;
    }
    // Clears a stop left over from an earlier check or pressed while nothing was running;
    // otherwise this check would end after its first download.
    DoCancel = false;
    append(QString());
    append(QStringLiteral("已连接，正在检测程序版本......"));
    append(QStringLiteral("目前本机程序版本：") + TDM_ADOConn::getVer());

    const QString base = TDM_ADOConn::getHttpPath();
    const QString programDir = DM_ADOConn->getApplicationPath();
    // The second argument limits the size of the reply; the history request below has its own
    // limit.
    NetHTTPClient1->get(QUrl(base + QStringLiteral("ver.ini")), UpdateLimits::current().verIniBytes);
    // DoCancel is tested even after a success, as the stop may come when the reply is already
    // complete.
    if (!requestOk(NetHTTPClient1) || DoCancel)
        return;

    const QString localVer = programDir + QStringLiteral("localver.ini");
    // IniFile reads from a path, so the reply goes through a temporary file in the program folder.
    // QSaveFile puts it in place only at commit(), so a failed write leaves no half-written file
    // to be parsed.
    QSaveFile saved(localVer);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(NetHTTPClient1->body()) != NetHTTPClient1->body().size()
        || !saved.commit()) {
        plainMessage(QStringLiteral("请求出错：无法写入文件 ") + localVer);
        return;
    }
    const QString version = IniFile(localVer).readString(QStringLiteral("VersionInfo"), QStringLiteral("VersionNo"));
    // A reply that is not the expected ini file, such as a web page, also ends here because it has
    // no VersionNo.
    if (version.isEmpty()) {
        plainMessage(QStringLiteral("升级文件不存在！"));
        return;
    }
    QFile::remove(localVer);

    // Only equality counts: any other published text is offered, an older one too.
    const QString server = version.trimmed();
    // With "5.1" installed, a published " 5.1 " is equal after trimming and nothing is offered,
    // while "5.10" differs and is. A published "0" means the server is being updated, and gets an
    // extra line saying so.
    if (server == TDM_ADOConn::getVer().trimmed() || server == QLatin1String("0")) {
        append(QStringLiteral("服务器上的程序没有更新的版本"));
        if (server == QLatin1String("0"))
            append(QStringLiteral("服务器正在更新最新的版本，请稍候再升级"));
        return;
    }
    const QString updateDir = programDir + QStringLiteral("update/");
    if (!QFileInfo(updateDir).isDir()) {
        plainMessage(QStringLiteral("不存在目录update"));
        return;
    }
    append(QStringLiteral("检测到了服务器上有更新的版本：") + version);
    PB_Down->setValue(0);

    Memo1->clear();
    NetHTTPClient2->get(QUrl(base + QStringLiteral("history.txt")), UpdateLimits::current().historyBytes);
    if (!requestOk(NetHTTPClient2) || DoCancel)
        return;
    Memo1->setPlainText(TextFile::decode(NetHTTPClient2->body()));
    const QString history = Memo1->toPlainText();

    if (!MessageBox::question(this, QStringLiteral("服务器有最新版本程序，下载并安装吗？\n\n") + history)) {
        append(QStringLiteral("您放弃了下载最新版本"));
        return;
    }
    // Leftovers of an earlier update are removed only after the user has agreed; a file that is
    // not there is simply passed over.
    for (const char* name : {"history.txt", "update.data", "update.data.sig"})
        QFile::remove(updateDir + QLatin1String(name));
    append(QStringLiteral("开始下载升级包......"));

    const QString config = updateDir + QStringLiteral("updateconfig.ini");
    // Gives the updater the program's name and the server's base address, and must be written
    // before it starts, since it gets no arguments.
    UpdateConfigFile(config).write(TDM_ADOConn::getSOFTNAME(), base);
    if (!QFileInfo::exists(config)) {
        plainMessage(QStringLiteral("不存在配置文件！"));
        return;
    }
    const QString updater = updateDir + QStringLiteral("patchwell");
    if (!QFileInfo(updater).isFile()) {
        plainMessage(QStringLiteral("缺少升级组件，请到网站下载完全版！"));
        return;
    }
    // The updater runs as an independent process with the update folder as its working folder, so
    // it goes on after this program has ended. If it cannot start, the program stays open.
    if (!Shell::startDetached(updater, {}, updateDir)) {
        plainMessage(QStringLiteral("升级程序无法启动：") + updater);
        return;
    }
    showMinimized();
    // The normal end of the program, so the single-instance lock goes when the loop ends.
    QCoreApplication::quit();
}
