#pragma once
// One serial port (8 data bits, no parity, 1 stop bit) and its receive buffer. The port lives on
// the main thread, where its data arrives; commands may be written from any thread and go out in
// the order they were written. A port whose device went away (a USB cable pulled) is closed and
// reported, and can be opened again when the device is back.
#include "phonelink/SerialRxBuffer.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <atomic>

class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(SerialRxBuffer::Rules rules, QObject* parent = nullptr);
    ~SerialLink() override;

    // Main thread. Closes the port first; false with errorString() when it does not open.
    bool open(const QString& path, int baudRate);
    // Any thread; from a worker the port closes on the main thread soon after.
    void close();
    bool isOpen() const { return m_open.load(); }
    QString path() const;
    int baudRate() const;
    QString errorString() const;

    // Any thread. On the main thread false when the port did not take the bytes; from a worker
    // they are queued to the main thread and the answer is whether the port is open.
    bool write(const QByteArray& bytes);

    SerialRxBuffer& buffer() { return m_buffer; }

signals:
    // Lines the device sent unasked, in order.
    void reports(const QList<QByteArray>& lines);
    // The device went away; the port has been closed.
    void disconnected();

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);
    bool writeNow(const QByteArray& bytes);

    QSerialPort* m_port;
    SerialRxBuffer m_buffer;
    std::atomic<bool> m_open{false};
    // Counts the openings, so that a close or a write queued by a worker for an earlier opening
    // never reaches the port opened since.
    std::atomic<int> m_opening{0};
    mutable QMutex m_lock;
    QString m_path;
    int m_baudRate = 0;
    QString m_error;
};
