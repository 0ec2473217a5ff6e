#pragma once
// The frames of the Bluetooth link. The PC sends "####" + its adapter's address + "&&&&" + the
// phone's address + "####" + message + "!!!!", the phone "####" + its address + "&&&&" + message,
// where message is the app's message text in the Chinese ANSI code page, enciphered under the
// message key as hex. Only the message is enciphered; markers and addresses travel in clear.
//
// The RFCOMM stream carries no frame boundaries: BlueFrameReader collects what arrives and
// cuts it at the start of the next frame ("####"), or when nothing more came for a moment.
#include <QByteArray>
#include <QString>

struct BlueFrameParts {
    QString sender;   // the address the phone wrote; may be empty
    QString message;  // the hex of the enciphered message
};

class BlueFrame {
public:
    // A phone frame, whole, is never longer than this.
    static constexpr int kMaxFrame = 16384;

    static QByteArray build(const QString& pcAddress, const QString& phoneAddress, const QString& messageHex);
    // The message text as the frame carries it; LinkCipherError when it cannot be enciphered.
    static QString encipher(const QString& text, const QByteArray& messageKey);
    // A phone frame read as UTF-8 and split with "####(.*?)&&&&(.*)"; false when it does not
    // match, is longer than kMaxFrame, or its address is longer than an address can be.
    static bool parse(const QByteArray& frame, BlueFrameParts* parts);
    // The message text of a frame's message; LinkCipherError when it is no cipher text.
    static QString decipher(const QString& messageHex, const QByteArray& messageKey);
};

class BlueFrameReader {
public:
    // What arrived; returns the frames it completed (each ended by the start of the next).
    QList<QByteArray> append(const QByteArray& bytes);
    // Nothing more came for a while: what is held is a frame (empty when nothing is held).
    QByteArray flush();
    bool holding() const { return !m_buffer.isEmpty(); }
    void clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};
