#pragma once
// The first steps of every transfer with the phone app over Wi-Fi: find the phones (the hello)
// and offer them the transfer, with the progress window up and its cancel button working. The
// phone that accepts gets the TCP session of the transfer. Main thread only.
#include <QString>

class QWidget;

class PhoneOffer {
public:
    // What one kind of transfer says and offers.
    struct Kind {
        int command;              // the offer's command (WifiPhoneLink::OfferCalls and the like)
        QString requestTitle;     // "查找到手机，正在请求下载…，请稍候......"
        QString refusedText;      // "手机端拒绝了下载…。"
        // The wait for the phones' answer to the hello: a first pause, then polls up to the
        // second; -1 for the device timings' own.
        int helloFirstWait = -1;
        int helloMoreWait = -1;
    };
    static Kind calls();
    static Kind phoneBook();
    // The upload of customers offers the phone-book download too (to see what the phone holds),
    // and waits for the hello in polls alone: 50 of them.
    static Kind phoneBookForUpload();
    static Kind sms();

    // The address of the phone that accepted; empty when none did. Why not (no phone, refused,
    // no answer) has been shown; a cancel ends silently.
    static QString run(QWidget* owner, const Kind& kind);

    // The texts the steps show.
    static QString searchTitle() { return QStringLiteral("正在与手机握手，请稍候......"); }
    static QString noPhoneText() { return QStringLiteral("没有查找到手机。"); }
    static QString noAnswerText() { return QStringLiteral("手机端应答超时。"); }
    // The offer waits for the phone's answer 200 times 100 ms.
    static constexpr int kAnswerWaitMs = 200 * 100;
};
