/*
 * Keeps a QSerialPort on the main thread and lets workers use it by queuing their writes and
 * closes there. Queued work carries the opening number it was made under and does nothing once
 * open has raised it. Arriving bytes pass through the receive buffer, and the lines it returns are
 * emitted as reports. m_lock guards the path, the speed and the error text, which other threads
 * may read.
 */
#include "phonelink/SerialLink.h"

#include "phonelink/DeviceWait.h"

#include <QMetaObject>

SerialLink::SerialLink(SerialRxBuffer::Rules rules, QObject* parent)
    : QObject(parent), m_port(new QSerialPort(this)), m_buffer(std::move(rules))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::readAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLink::portError);
}

SerialLink::~SerialLink() { m_port->close(); }

bool SerialLink::open(const QString& path, int baudRate)
{
    if (m_port->isOpen())
        m_port->close();
    // Done before the attempt, so that even a failed open cancels work queued for the earlier
    // port, and an error raised while opening is not reported as a disconnect.
    m_open = false;
    ++m_opening;
    {
        QMutexLocker lock(&m_lock);
        m_path = path;
        m_baudRate = baudRate;
        m_error.clear();
    }
    m_port->setPortName(path);
    bool ok = m_port->open(QIODevice::ReadWrite);
    ok = ok && m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8)
         && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
         && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        QMutexLocker lock(&m_lock);
        // The text is read before the close, because closing a QIODevice resets it.
        m_error = m_port->errorString();
        m_port->close();
        return false;
    }
    m_open = true;
    return true;
}

void SerialLink::close()
{
    // Cleared at once, so a worker sees the link as closed before the port is. Writes it queued
    // earlier still run ahead of the queued close.
    m_open = false;
    if (!DeviceWait::onMainThread()) {
        const int opening = m_opening;
        QMetaObject::invokeMethod(
            this,
            [this, opening] {
                if (opening == m_opening)
                    m_port->close();
            },
            Qt::QueuedConnection);
        return;
    }
    m_port->close();
}

QString SerialLink::path() const
{
    QMutexLocker lock(&m_lock);
    return m_path;
}

int SerialLink::baudRate() const
{
    QMutexLocker lock(&m_lock);
    return m_baudRate;
}

QString SerialLink::errorString() const
{
    QMutexLocker lock(&m_lock);
    return m_error;
}

bool SerialLink::write(const QByteArray& bytes)
{
    if (!DeviceWait::onMainThread()) {
        const int opening = m_opening;
        QMetaObject::invokeMethod(
            this,
            [this, bytes, opening] {
                if (opening == m_opening)
                    writeNow(bytes);
            },
            Qt::QueuedConnection);
        return isOpen();
    }
    return writeNow(bytes);
}

bool SerialLink::writeNow(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return false;
    // True means that the port's buffer took all the bytes, not that the device has received them.
    return m_port->write(bytes) == bytes.size();
}

void SerialLink::readAvailable()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    const QList<QByteArray> lines = m_buffer.append(bytes);
    if (!lines.isEmpty())
        emit reports(lines);
}

void SerialLink::portError(QSerialPort::SerialPortError error)
{
    // Only these two count as a lost device; after other errors the port stays open.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // One lost device can raise several errors. The exchange lets only the first through, and none
    // after close has been called.
    if (!m_open.exchange(false))
        return;
    {
        QMutexLocker lock(&m_lock);
        m_error = m_port->errorString();
    }
    // The port is closed once control is back in the loop, not inside its own signal.
    const int opening = m_opening;
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            // If the error came under opening 3 and open has since made it 4, the new port is left
            // alone and disconnected is not emitted.
            if (opening != m_opening)
                return;
            m_port->close();
            emit disconnected();
        },
        Qt::QueuedConnection);
}
