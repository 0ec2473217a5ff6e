/*
 * Ties one button to the handset and to a running dial. Handset events reach offHook() and
 * onHook() through handle(). While m_dialRunning is set they only record m_lifted and the last
 * message, and dial() applies that message once the command has returned.
 */
#include "telephony/LandlineHandset.h"

#include "platform/WindowMessage.h"

#include <QPushButton>
#include <utility>

LandlineHandset::LandlineHandset(DialSession& session, QPushButton* btnDialTel) : m_session(session), m_button(btnDialTel) {}

void LandlineHandset::dial(const QString& dialString, const std::function<void(DialSession::Outcome)>& done)
{
    if (m_session.commandRunning())
        return;
    m_button->setEnabled(false);
    m_dialRunning = true;
    m_duringDial = 0;
    // The lambda reads m_lifted afresh at each call, so a lift handled during the command shows.
    const DialSession::Outcome outcome = m_session.dialLandline(dialString, [this] { return m_lifted; });
    m_dialRunning = false;
    if (done)
        done(outcome);
    m_button->setEnabled(true);
    // The handset moved while the command ran: that lift belonged to this dial, a put-down ends it.
    const int handset = std::exchange(m_duringDial, 0);
    // done ran with m_dialRunning already false, so a put-down handled then may have cleared
    // m_lifted.
    if (handset == WM_LINE_OFFHOOK && m_lifted)
        m_button->setEnabled(false);
    else if (handset == WM_LINE_ONHOOK)
        onHook();
}

bool LandlineHandset::handle(const QEvent* event)
{
    switch (WindowMessage::messageOf(event)) {
    case WM_LINE_OFFHOOK:
        offHook();
        return true;
    case WM_LINE_ONHOOK:
        onHook();
        return true;
    default:
        return false;
    }
}

void LandlineHandset::offHook()
{
    m_lifted = true;
    if (m_dialRunning) {
        m_duringDial = WM_LINE_OFFHOOK;
        return;
    }
    // Press first, disable after: a dial() run by pressDial ends by enabling the button.
    if (m_button->isEnabled() && pressDial)
        pressDial();
    m_button->setEnabled(false);
}

void LandlineHandset::onHook()
{
    m_lifted = false;
    if (m_dialRunning) {
        m_duringDial = WM_LINE_ONHOOK;
        return;
    }
    m_button->setEnabled(true);
    if (putDown)
        putDown();
    m_session.landlineEnded();
}
