#include "phonelink/IncomingCall.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "common/UiLock.h"
#include "customers/CustomerRecord.h"
#include "customers/TFEditPerson.h"
#include "data/SharedFunctions.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/CallerLookup.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/IncomingCallRules.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/WindowMessage.h"
#include "telephony/CityTable.h"
#include "telephony/TFRecordCall.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {
const QString kPopupCaption = QStringLiteral("来电显示客户信息");
const QString kNewCaption = QStringLiteral("新来电添加客户");

// The form of the last call that was never shown: it goes when the next call comes, so hidden
// forms do not pile up over a day of calls.
QPointer<TFEditPerson> g_unshown;

void log(const QString& line)
{
    if (DeviceLinks* links = DeviceLinks::instance())
        links->addLog(line);
}

bool recordingPanelWanted() { return DM_ADOConn->getAutoLoadRecord() == QStringLiteral("是"); }

// A form that was never shown and records nothing has nothing left to do.
void dropIfIdle(TFEditPerson* form)
{
    if (!form || form->isVisible() || form->findChild<TFRecordCall*>())
        return;
    delete form;
}

void restoreMainWindow()
{
    ShellWindow* shell = ShellWindow::current();
    QWidget* main = shell ? shell->shellWidget() : nullptr;
    if (!main)
        return;
    if (main->isMinimized())
        main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
}

void webSearch(const IncomingClass& c)
{
    const bool google = QFileInfo::exists(QDir(DM_ADOConn->getApplicationPath()).filePath(IncomingCallRules::googleFlagFile()));
    const QUrl url = IncomingCallRules::webSearchUrl(IncomingCallRules::webSearchText(c), google);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Shell::openUrl(url.toString(QUrl::FullyEncoded), [](const QString& message) { log(message); });
}

// The record step: the recording panel docked into the form writes the row, or the row is
// written here.
void recordCall(TFEditPerson* form, const CallRecordRow::Values& call)
{
    if (!recordingPanelWanted()) {
        IncomingCall::AppendIncomingCallRow(call);
        return;
    }
    if (form->recordIncomingCall(call, true))
        if (DeviceLinks* links = DeviceLinks::instance())
            links->setFHWCidHandle(form);
}
} // namespace

void IncomingCall::registerCommands()
{
    CommandRegistry::add(QStringLiteral("ShowIncomingCall"), [](QWidget*, const QVariantMap& args) {
        ShowIncomingCall(args.value(QStringLiteral("number")).toString(), args.value(QStringLiteral("kind")).toString());
    });
}

bool IncomingCall::isAreaCode(const QString& sTelCode)
{
    return CityTable::inFolder(DM_ADOConn->getApplicationPath()).isAreaCode(sTelCode);
}

bool IncomingCall::AppendIncomingCallRow(const CallRecordRow::Values& call)
{
    return TFEditPerson::appendIncomingCallRow(call, nullptr);
}

void IncomingCall::ShowIncomingCall(const QString& received, const QString& kind)
{
    if (QWidget* batch = WindowMessage::findWindow(QStringLiteral("TFAutoDial"), QStringLiteral("批量连续自动拨号"))) {
        log(QStringLiteral("正在拨号，不能弹屏！"));
        WindowMessage::post(batch, WM_CALL_DURING_AUTODIAL);
        return;
    }
    const QString number = IncomingCallRules::decoded(received);
    const ShellWindow* shell = ShellWindow::current();
    if (isUserInterfaceLocked() || (shell && shell->locked())) {
        log(QStringLiteral("已锁定界面，不能弹屏！"));
        return;
    }
    // A number that is no number is looked up nowhere: an empty one would match every customer.
    if (!IncomingCallRules::isLookupNumber(number)) {
        if (number.isEmpty()) {
            log(QStringLiteral("来电号码为空，不能弹屏！"));
            return;
        }
        log(QStringLiteral("来电号码无法识别，不能弹屏：") + number);
        CallRecordRow::Values call;
        call.number = number;
        call.kind = kind;
        call.start = Clock::now();
        AppendIncomingCallRow(call);
        return;
    }
    restoreMainWindow();

    const bool popupShown = WindowMessage::findWindow(QStringLiteral("TFEditPerson"), kPopupCaption)
                            || WindowMessage::findWindow(QStringLiteral("TFEditPerson"), kNewCaption);
    if (popupShown && FEditPerson && FEditPerson->getIncallNum() == number) {
        FEditPerson->show();
        FEditPerson->raise();
        FEditPerson->activateWindow();
        log(QStringLiteral("重复的来电号码：") + number);
        return;
    }

    const IncomingClass c = IncomingCallRules::classify(number, &IncomingCall::isAreaCode);
    const bool mobile = c.kind == IncomingClass::Mobile;
    // The unshown form of the previous call goes once its recording, if any, has passed to this call.
    const QPointer<TFEditPerson> previous = g_unshown;
    const auto dropPrevious = qScopeGuard([previous] { dropIfIdle(previous.data()); });
    dropIfIdle(previous.data());
    QPointer<TFEditPerson> form = new TFEditPerson;
    form->emphasiseNumber(mobile);
    form->setIncallNum(number);

    QString error;
    const std::optional<QVector<CallerMatch>> matches = CallerLookup::find(DM_ADOConn->ADOConn(), c.lookup, &error);
    if (!matches) {
        MessageBox::error(nullptr, error);
        dropIfIdle(form.data());
        return;
    }
    CallRecordRow::Values call;
    call.customId = -1;
    call.areaCode = c.areaCode;
    call.landline = c.landline;
    call.mobile = c.mobile;
    call.number = number;
    call.kind = kind;
    call.start = Clock::now();

    if (matches->isEmpty()) {
        if (DM_ADOConn->getIsShowTel())
            webSearch(c);
        if (DM_ADOConn->getBIsAutoRecieve()) {
            form->setWindowTitle(kNewCaption);
            int classId = -1;
            QString nodeName;
            if (shell && shell->getDefaultClass(classId, nodeName))
                form->newCustomer(classId, nodeName);
            else
                form->newCustomer(std::nullopt, QString());
            CustomerRecord* record = form->ADOQry();
            if (mobile) {
                record->setValue(QStringLiteral("mobileNo"), c.lookup);
                // The carrier comes from the data module's table, the one every form uses.
                const QString carrier = GetNoType(CarrierPrefix(c.lookup));
                if (!carrier.isEmpty())
                    record->setValue(QStringLiteral("MobileType"), carrier);
                form->Mobile2City(c.lookup);
            } else {
                record->setValue(QStringLiteral("ContactTel"), c.lookup);
                if (!c.areaCode.isEmpty())
                    record->setValue(QStringLiteral("userDefField3"), c.areaCode);
            }
            form->showAsPopup();
            // Saving the new customer gives it this caller's earlier calls.
            if (mobile)
                form->setMobileChanged();
            else
                form->setTelChanged();
        }
        recordCall(form, call);
    } else if (matches->size() == 1) {
        form->setWindowTitle(kPopupCaption);
        if (!form->EditState(QString::number(matches->first().customId))) {
            delete form.data();
            return;
        }
        form->showAsPopup();
        form->emphasiseName();
        if (form->isVisible())
            form->focusIncomingNumber(c.lookup);
        call.customId = matches->first().customId;
        if (recordingPanelWanted())
            log(QStringLiteral("调出来电自动录音窗口。"));
        recordCall(form, call);
    } else {
        // The list of the customers writes the row when one of them is opened.
        delete form.data();
        CommandRegistry::run(QStringLiteral("IncomingCallChoice"), nullptr,
                             {{QStringLiteral("caption"), QStringLiteral("查询客户信息")},
                              {QStringLiteral("lookup"), c.lookup},
                              {QStringLiteral("number"), number},
                              {QStringLiteral("kind"), kind},
                              {QStringLiteral("autoLoad"), DM_ADOConn->getAutoLoadRecord()},
                              {QStringLiteral("stayOnTop"), WindowMessage::findWindow(QStringLiteral("TFDialUp")) != nullptr}});
        return;
    }

    if (!form)
        return;
    if (!form->isVisible()) {
        dropIfIdle(form.data());
        g_unshown = form;
        return;
    }
    // A pop-up already on screen: the new one opens a little below and to the right of where
    // it would have.
    if (popupShown)
        form->move(form->pos() + QPoint(40, 20));
}
