/*
 * Runs the hello and the offer as two timed waits, each watching for a cancel, the phone's answer
 * and the loss of the link object. The per-transfer differences sit in a Kind and in a small table
 * of member pointers, so one run() serves them all. Each way out closes the progress window first
 * and returns text: an address when a phone accepted, otherwise an empty string.
 */
#include "sms/PhoneOffer.h"

#include "phonelink/DeviceTimings.h"
#include "phonelink/WifiPhoneLink.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "sms/TfrmShowProgress.h"

#include <memory>

namespace {
// The offer flags of each kind of transfer, behind one set of calls.
struct OfferFlags {
    void (WifiPhoneLink::*clear)();
    bool (WifiPhoneLink::*accepted)() const;
    bool (WifiPhoneLink::*refused)() const;
};

// Any command other than the two named cases gets the call-log flags.
OfferFlags flagsOf(int command)
{
    switch (command) {
    case WifiPhoneLink::OfferSms:
        return {&WifiPhoneLink::setReadSmsFalse, &WifiPhoneLink::getEnreadSms, &WifiPhoneLink::getDisreadSms};
    case WifiPhoneLink::OfferPhoneBook:
        return {&WifiPhoneLink::setReadPbFalse, &WifiPhoneLink::getEnreadPb, &WifiPhoneLink::getDisreadPb};
    default:
        return {&WifiPhoneLink::setReadCallsFalse, &WifiPhoneLink::getEnreadCalls, &WifiPhoneLink::getDisreadCalls};
    }
}
} // namespace

PhoneOffer::Kind PhoneOffer::calls()
{
    return {WifiPhoneLink::OfferCalls, QStringLiteral("查找到手机，正在请求下载通话记录，请稍候......"),
            QStringLiteral("手机端拒绝了下载通话记录。")};
}

PhoneOffer::Kind PhoneOffer::phoneBook()
{
    return {WifiPhoneLink::OfferPhoneBook, QStringLiteral("查找到手机，正在请求下载联系人，请稍候......"),
            QStringLiteral("手机端拒绝了下载联系人。")};
}

PhoneOffer::Kind PhoneOffer::phoneBookForUpload()
{
    Kind kind = phoneBook();
    // Zero, not -1, because a negative value would fall back to the device timings. The polls then
    // get 50 times 100, or 5000 ms, before scaling.
    kind.helloFirstWait = 0;
    kind.helloMoreWait = DeviceTimings::current().callerWait(50 * 100);
    return kind;
}

PhoneOffer::Kind PhoneOffer::sms()
{
    return {WifiPhoneLink::OfferSms, QStringLiteral("查找到手机，正在请求下载短信息，请稍候......"),
            QStringLiteral("手机端拒绝了下载短信息。")};
}

QString PhoneOffer::run(QWidget* owner, const Kind& kind)
{
    const DeviceTimings timings = DeviceTimings::current();
    auto progress = std::make_unique<TfrmShowProgress>(owner);
    progress->setTitle(searchTitle());
    progress->setMaximum(20);
    progress->setPosition(0);
    progress->enableCancel(true);
    progress->showOver();
    // Closes the progress window before the message, so that the two are not up together.
    auto tell = [&](const QString& text) {
        progress->closeProgress();
        MessageBox::warning(owner, text);
        return QString();
    };
    auto quietly = [&] {
        progress->closeProgress();
        return QString();
    };

    // The pointer is kept to notice a change: events run during the waits, and the link may be
    // gone or replaced afterwards. Each later use follows a comparison with the current instance.
    WifiPhoneLink* wifi = WifiPhoneLink::instance();
    if (!wifi)
        return tell(noPhoneText());
    wifi->HandToMobile();
    Wait::pause(kind.helloFirstWait >= 0 ? kind.helloFirstWait : timings.helloFirstWait);
    const Wait::Result hello = Wait::until(
        [&] { return progress->getIsCancel() || WifiPhoneLink::instance() != wifi || wifi->GetMobileHandOk(); },
        timings.helloPoll, kind.helloMoreWait >= 0 ? kind.helloMoreWait : timings.helloMoreWait);
    if (progress->getIsCancel() || hello == Wait::Result::Busy)
        return quietly();
    // The comparison stands first so that the old pointer is not followed once the instance has
    // changed.
    if (WifiPhoneLink::instance() != wifi || !wifi->GetMobileHandOk())
        return tell(noPhoneText());

    progress->setTitle(kind.requestTitle);
    // The flags are cleared before the offer goes out; otherwise an answer left from an earlier
    // offer would end the wait at once.
    const OfferFlags flags = flagsOf(kind.command);
    (wifi->*flags.clear)();
    wifi->BroadToMobile(kind.command, QString());
    Wait::until(
        [&] {
            return progress->getIsCancel() || WifiPhoneLink::instance() != wifi || (wifi->*flags.accepted)()
                   || (wifi->*flags.refused)();
        },
        timings.helloPoll, timings.callerWait(kAnswerWaitMs));
    // The result of the wait is not used; the state is read again in order of precedence. A cancel
    // wins over an acceptance that arrived with it, and acceptance is tested before refusal. With
    // neither flag set, the wait ran out.
    if (progress->getIsCancel())
        return quietly();
    // The outbox window went away while the offer waited: no phone to talk to any more.
    if (WifiPhoneLink::instance() != wifi)
        return tell(noPhoneText());
    if ((wifi->*flags.accepted)()) {
        progress->closeProgress();
        return wifi->GetLastIp();
    }
    if ((wifi->*flags.refused)())
        return tell(kind.refusedText);
    return tell(noAnswerText());
}
