/*
 * Supplies the calendar's starting colours and fonts, partly from the desktop palette and partly
 * fixed, and tells the owning calendar about later changes. Every setter of the class ends in
 * setColor or setFont, which store the value first and then call the owner.
 */
#include "calendar/TLssCalColors.h"

#include "calendar/TLssCalendar.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// The desktop's colours in the roles the calendar was drawn with: the active caption's colour
// for the title, the window colours for the days, the disabled text for days of other months.
QColor activeCaption() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }
QColor window() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor windowText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Text); }
QColor inactiveCaptionText() { return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }

const QColor silver(0xC0, 0xC0, 0xC0);
const QColor maroon(0x80, 0x00, 0x00);
const QColor gray(0x80, 0x80, 0x80);
const QColor navy(0x00, 0x00, 0x80);

// Sizes are in points, and the text colour travels with the font in the returned pair.
TLssCalFont makeFont(const QString& family, int pointSize, const QColor& color, bool bold = false, bool italic = false)
{
    QFont f(family);
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return {f, color};
}
} // namespace

// The palette is read once, here, so a later change of desktop colours does not reach these
// fields. They are filled without the setters, so the owner gets no call while this object is
// being built.
TLssCalColors::TLssCalColors(TLssCalendar* owner)
    : m_owner(owner),
      m_titleBack(activeCaption()),
      m_weekBack(window()),
      m_dayBack(window()),
      m_trailingText(inactiveCaptionText()),
      m_lunarTerm(navy),
      m_sunday(Qt::red),
      m_saturday(maroon),
      m_highlightBack(activeCaption()),
      m_highlightText(Qt::white),
      m_border(gray),
      m_grid(silver),
      m_arrow(Qt::white),
      m_titleText(makeFont(QStringLiteral("Arial Black"), 14, Qt::white, true)),
      m_weekText(makeFont(QStringLiteral("宋体"), 12, activeCaption())),
      m_dayText(makeFont(QStringLiteral("Arial Black"), 10, windowText(), true)),
      m_lunarText(makeFont(QStringLiteral("宋体"), 8, windowText())),
      m_ftvText(makeFont(QStringLiteral("宋体"), 8, Qt::red)),
      m_backMonthText(makeFont(QStringLiteral("Times New Roman"), 240, silver, true, true))
{
}

// The owner is told even when the value is the same as before. Without an owner the value is just
// stored.
void TLssCalColors::setColor(QColor& field, const QColor& value)
{
    field = value;
    if (m_owner)
        m_owner->colorsChanged();
}

// Reports through fontsChanged rather than colorsChanged, even if only the colour inside the font
// differs.
void TLssCalColors::setFont(TLssCalFont& field, const TLssCalFont& value)
{
    field = value;
    if (m_owner)
        m_owner->fontsChanged();
}
