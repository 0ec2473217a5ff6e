/*
 * Fills a combo box with the Wi-Fi phones online now and gives a dial its choice as a callback, so
 * the phone is asked for when the callback runs, not when the device is built. Asking refills an
 * empty list first, and a Wi-Fi dial hands its phone back to the settings as the new default.
 */
#include "telephony/WifiPhoneList.h"

#include "telephony/DialSettingsGroup.h"
#include "telephony/PhoneAppDial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

WifiPhoneList::WifiPhoneList(QComboBox* list, QLabel* label, DialSettingsGroup* settings,
                             std::function<void(const QString&)> memo)
    : m_list(list), m_label(label), m_settings(settings), m_memo(std::move(memo))
{
}

QString WifiPhoneList::fill(QComboBox* list, QLabel* label, const QString& defaultPhone)
{
    QString error;
    const QStringList phones = PhoneAppDial::current().onlinePhones(&error);
    list->clear();
    list->addItems(phones);
    if (phones.size() == 1) {
        list->setCurrentIndex(0);
    } else if (phones.size() > 1) {
        // A default that is blank or not online gives -1, and the first phone is selected instead.
        const int at = phones.indexOf(defaultPhone.trimmed());
        list->setCurrentIndex(at >= 0 ? at : 0);
        list->setEnabled(true);
        label->setEnabled(true);
    }
    return error;
}

void WifiPhoneList::fill()
{
    const QString error = fill(m_list, m_label, m_settings->edtDefaultMobile->text());
    if (!error.isEmpty() && m_memo)
        m_memo(error);
}

QString WifiPhoneList::phone()
{
    if (m_list->currentText().trimmed().isEmpty())
        fill();
    // Still empty when the refill found no phone online.
    return m_list->currentText().trimmed();
}

DialSession::MobileDevice WifiPhoneList::device(DialWindow window)
{
    DialSession::MobileDevice device;
    device.cdmaTerminal = m_settings->chkIsFwt->isChecked();
    device.gsmTerminal = m_settings->chkIsFwtGSM->isChecked();
    // The callback keeps a pointer to this object, which must therefore outlive the device.
    device.wifiPhone = [this] { return phone(); };
    device.window = window;
    return device;
}

void WifiPhoneList::dialled(const DialSession& session)
{
    if (session.mobileType() == DialSession::WifiPhone)
        m_settings->setDefaultMobile(session.wifiPhone());
}
