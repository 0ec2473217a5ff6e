// The parsers of what phones send, fed 100 000 random and mutated datagrams and frames from
// believed and unbelieved senders: nothing crashes, and whatever gets through has passed the
// field and source checks (names bounded, numbers digits, states only from the phone dialled,
// offer answers only from the phone offered, hellos only from the hello's networks).
#include "PhoneAppFixtures.h"
#include "phonelink/BlueFrame.h"
#include "phonelink/LinkCipher.h"
#include "phonelink/OnlinePhones.h"
#include "phonelink/PhoneHistory.h"
#include "phonelink/PhoneUdpMessage.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QHostAddress>
#include <QTest>

using namespace testsupport;

namespace {
const QByteArray kKey = "mumbaWqqq";
const QString kCode = QStringLiteral("8888");
const QString kDialled = QStringLiteral("192.168.1.7");   // online, the dial went to it, offered
const QString kOther = QStringLiteral("192.168.1.8");     // online
const QString kOutside = QStringLiteral("172.16.5.5");    // not where the hello went

const int kCodes[] = {0, 4, 200, 205, 206, 301, 306, 309, 405, 501, 506, 509, 900, 906, 907, 912, 914, 2050, 2051,
                      2060, 2061, 7, 99999};

QString randomText(QRandomGenerator& r)
{
    static const QString alphabet = QStringLiteral("0123456789+abcXYZ/<>=;#&!红米 \t");
    const int length = r.bounded(100) < 3 ? 180 + r.bounded(100) : r.bounded(24);
    QString s;
    for (int i = 0; i < length; ++i)
        s += alphabet[r.bounded(int(alphabet.size()))];
    return s;
}

QString randomMessage(QRandomGenerator& r)
{
    const int code = kCodes[r.bounded(int(std::size(kCodes)))];
    const QString rand = r.bounded(10) == 0 ? QStringLiteral("8889") : kCode;
    QString msg = randomText(r);
    if (r.bounded(2))
        msg = QString::number(r.bounded(1, 1000000000)) + (r.bounded(4) == 0 ? QStringLiteral("99999999999") : QString());
    QString equip = r.bounded(5) == 0 ? QString() : randomText(r);
    if (r.bounded(3) == 0)
        equip = QString::fromLatin1(randomText(r).toUtf8().toBase64());
    return appText(code, rand, msg, equip);
}

QByteArray mutate(QByteArray d, QRandomGenerator& r)
{
    static const char digits[] = "0123456789ABCDEFxZ";
    switch (r.bounded(5)) {
    case 0: d[r.bounded(int(d.size()))] = digits[r.bounded(18)]; break;
    case 1: d.remove(r.bounded(int(d.size())), 1); break;
    case 2: d.insert(r.bounded(int(d.size())), digits[r.bounded(18)]); break;
    case 3: d.truncate(r.bounded(int(d.size()))); break;
    default: d += QByteArray(r.bounded(1, 40), digits[r.bounded(18)]); break;
    }
    return d;
}

QByteArray randomBytes(QRandomGenerator& r)
{
    QByteArray b(r.bounded(0, 300), '\0');
    for (char& c : b)
        c = char(r.bounded(256));
    return b;
}
} // namespace

class TestPhoneLinkFuzz : public QObject {
    Q_OBJECT

private slots:
    void randomAndMutatedInput()
    {
        RecordingHost host;
        MessageWindow window;
        OnlinePhones phones;
        PhoneHistory history;
        PhoneMessageDispatcher d(host, phones, history);
        d.setPairingCode(kCode);
        QRandomGenerator r(20240506);
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{1,20}$"));
        const QStringList senders{kDialled, kOther, kOutside};

        int accepted = 0;
        QString incomingPeer;   // who reported the last incoming call may report its states
        for (int i = 0; i < 100000; ++i) {
            if (i % 1000 == 0) {
                // A fresh round: the hello, two phones online, a dial and an offer to one of them.
                d.helloSent({QStringLiteral("192.168.1.")}, {});
                phones.clear();
                phones.add(kDialled, QStringLiteral("甲"));
                phones.add(kOther, QStringLiteral("乙"));
                d.dialSent(PhonePeer::wifi(kDialled));
                d.offerSent(9, {kDialled});
                d.clearOffer(PhoneMessageDispatcher::CallsOffer);
                host.window = &window;
                incomingPeer.clear();
            }
            const bool bluetooth = r.bounded(4) == 0;
            const QString from = senders[r.bounded(3)];
            const PhonePeer peer = bluetooth ? PhonePeer::bluetooth() : PhonePeer::wifi(from);
            QByteArray wire;
            const int kind = r.bounded(4);
            const QString text = randomMessage(r);
            if (kind == 0)
                wire = randomBytes(r);
            else if (kind == 1)
                wire = mutate(EncryptStrToHex(text.toUtf8(), kKey).toLatin1(), r);
            else
                wire = EncryptStrToHex(text.toUtf8(), kKey).toLatin1();

            const int incomingBefore = int(host.incoming.size());
            const int dialBefore = d.dialResult();
            const bool offerBefore = d.accepted(PhoneMessageDispatcher::CallsOffer)
                                     || d.refused(PhoneMessageDispatcher::CallsOffer);
            window.take();
            QString decoded;
            if (bluetooth) {
                // The frame as the phone sends it, whole or mutated, through the frame parser.
                QByteArray frame = "####AA:BB:CC:DD:EE:01&&&&" + wire;
                if (kind == 1)
                    frame = mutate(frame, r);
                BlueFrameParts parts;
                if (!BlueFrame::parse(frame, &parts))
                    continue;
                try {
                    decoded = BlueFrame::decipher(parts.message, kKey);
                } catch (const LinkCipherError&) {
                    continue;
                }
            } else if (!PhoneUdpMessage::decode(wire, kKey, &decoded)) {
                continue;
            }
            const int droppedBefore = d.droppedMessages();
            d.DispatchPhoneMessage(decoded, peer);
            if (d.droppedMessages() == droppedBefore)
                ++accepted;

            // What got through passed the checks.
            for (int n = incomingBefore; n < host.incoming.size(); ++n) {
                QVERIFY2(number.match(host.incoming[n]).hasMatch(), qPrintable(host.incoming[n]));
                QVERIFY(bluetooth || from != kOutside);
            }
            for (const OnlinePhone& p : phones.snapshot()) {
                QVERIFY(!p.MOBILEEQUIP.isEmpty() && p.MOBILEEQUIP.size() <= PhoneUdpMessage::kMaxEquip);
                QVERIFY2(p.MOBILEIP.startsWith(QStringLiteral("192.168.1.")), qPrintable(p.MOBILEIP));
            }
            const QString peerKey = bluetooth ? QStringLiteral("bt") : from;
            const QStringList got = window.take();
            const QString handshake = QStringLiteral("HANDSHAKE:0:%1").arg(QHostAddress(from).toIPv4Address());
            if (got.contains(handshake))
                QVERIFY(!bluetooth && from != kOutside);
            else if (!got.isEmpty())
                QVERIFY2(peerKey == kDialled || peerKey == incomingPeer, qPrintable(got.join(',') + peerKey));
            if (host.incoming.size() > incomingBefore)
                incomingPeer = peerKey;
            if (d.dialResult() != dialBefore)
                QVERIFY(!bluetooth && from == kDialled);
            const bool offerNow = d.accepted(PhoneMessageDispatcher::CallsOffer)
                                  || d.refused(PhoneMessageDispatcher::CallsOffer);
            if (offerNow != offerBefore)
                QVERIFY(!bluetooth && from == kDialled);
            if (host.window == nullptr)
                host.window = &window;   // a call ended: registered again for the next round's states
        }
        // Enough of them were whole messages for the checks above to mean something.
        QVERIFY2(accepted > 5000, qPrintable(QString::number(accepted)));
    }

    void theFrameReaderLosesNothing()
    {
        // A stream of frames and noise, cut into random pieces: the frames that come out, joined,
        // are the stream, and each after the first starts a frame.
        QRandomGenerator r(7);
        for (int round = 0; round < 2000; ++round) {
            QByteArray stream;
            for (int n = r.bounded(1, 6); n > 0; --n)
                stream += (r.bounded(5) ? QByteArray("####AA:BB&&&&") : QByteArray("##&&")) + randomBytes(r).toHex();
            BlueFrameReader reader;
            QList<QByteArray> frames;
            for (qsizetype at = 0; at < stream.size();) {
                const qsizetype piece = r.bounded(1, 64);
                frames << reader.append(stream.mid(at, piece));
                at += piece;
            }
            if (reader.holding())
                frames << reader.flush();
            QCOMPARE(frames.join(), stream);
            for (qsizetype i = 1; i < frames.size(); ++i)
                QVERIFY(frames[i].startsWith("####"));
        }
    }
};

MOCHEL_TEST(TestPhoneLinkFuzz);
#include "TestPhoneLinkFuzz.moc"
