/*
 * Shows a small tooltip-like window that never takes the focus. setHintText splits the text into
 * two parallel lists of names and values and sizes the window; paintEvent draws from those lists
 * with the same font and margins. moveNear uses the current size, so the text has to be set before
 * the window is placed.
 */
#include "calendar/TCalendarHint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QToolTip>

TCalendarHint::TCalendarHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                         | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("CHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
}

void TCalendarHint::setHintText(const QString& text)
{
    m_text = text;
    m_strings.clear();
    m_names.clear();
    // Stays 0 when no line has a name, so plain text starts at the left margin.
    m_maxNameLen = 0;
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = text.split(breaks, Qt::SkipEmptyParts);
    const QFontMetrics fm(font());
    const bool named = text.contains(u'=');
    int widest = 0;
    for (const QString& line : lines) {
        widest = qMax(widest, fm.horizontalAdvance(line));
        const qsizetype eq = named ? line.indexOf(u'=') : -1;
        if (eq < 0) {
            // The empty name keeps both lists the same length, as paintEvent reads them with one
            // index.
            m_names << QString();
            m_strings << line;
            continue;
        }
        // The "=" is replaced by a colon before measuring, so the value column starts after the
        // name as it is drawn. A space after the "=" stays in the value and makes the gap.
        m_names << line.left(eq).trimmed() + u':';
        m_strings << line.mid(eq + 1);
        m_maxNameLen = qMax(m_maxNameLen, fm.horizontalAdvance(m_names.last()));
    }
    if (m_strings.isEmpty()) {
        hide();
        return;
    }
    // The 10 pixels are the 5-pixel margin on each side, where paintEvent begins to draw.
    resize(widest + 10, fm.height() * int(m_strings.size()) + 10);
    show();
    update();
}

void TCalendarHint::moveNear(const QPoint& globalPos)
{
    QPoint at = globalPos + QPoint(16, 16);
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // window 200 wide at x 1800 is pulled back to 1720.
        if (at.x() + width() > area.right() + 1)
            at.setX(area.right() + 1 - width());
        if (at.y() + height() > area.bottom() + 1)
            at.setY(area.bottom() + 1 - height());
    }
    move(at);
}

void TCalendarHint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::ToolTipText));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // shrunk to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int lineHeight = fm.height();   // the text height of "H"
    int y = 5;
    for (qsizetype i = 0; i < m_strings.size(); ++i) {
        if (!m_names[i].isEmpty()) {
            p.setPen(Qt::red);
            // drawText takes the baseline and not the top of the text, so the ascent is added to
            // y.
            p.drawText(QPoint(5, y + fm.ascent()), m_names[i]);
        }
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(QPoint(5 + m_maxNameLen, y + fm.ascent()), m_strings[i]);
        y += lineHeight;
    }
}
