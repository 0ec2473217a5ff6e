/*
 * Holds the look of one calendar as plain values with a getter and a setter each. Setters pass
 * through two private helpers that store the value and notify the owning calendar. The fonts can
 * also be reached by reference, and a change made that way notifies nobody.
 */
#pragma once
// The colours and fonts of the lunar month calendar. A font carries its colour, as the texts of
// each kind are drawn in their font's colour unless a rule of the calendar says otherwise.
#include <QColor>
#include <QFont>

class TLssCalendar;

// Has no link to the calendar, so changing a member does not by itself cause a redraw.
struct TLssCalFont {
    QFont font;
    QColor color;
};

// Belongs to one calendar but does not own it. Colours are handed out as copies, so they can be
// changed only through their setters.
class TLssCalColors {
public:
    // The owner may be null; changes are then stored without a notice.
    explicit TLssCalColors(TLssCalendar* owner);

    TLssCalendar* Owner() const { return m_owner; }

    QColor TitleBackColor() const { return m_titleBack; }
    QColor WeekBackColor() const { return m_weekBack; }
    QColor DayBackColor() const { return m_dayBack; }
    QColor TrailingTextColor() const { return m_trailingText; }
    QColor LunarTermColor() const { return m_lunarTerm; }
    QColor SundayColor() const { return m_sunday; }
    QColor SaturdayColor() const { return m_saturday; }
    QColor HightlightBackColor() const { return m_highlightBack; }
    QColor HightlightTextColor() const { return m_highlightText; }
    QColor BorderColor() const { return m_border; }
    QColor GridColor() const { return m_grid; }
    QColor ArrowColor() const { return m_arrow; }

    // Each colour setter names its field and leaves storing and notifying to setColor, so a new
    // colour needs a field, a getter and one such line.
    void setTitleBackColor(const QColor& c) { setColor(m_titleBack, c); }
    void setWeekBackColor(const QColor& c) { setColor(m_weekBack, c); }
    void setDayBackColor(const QColor& c) { setColor(m_dayBack, c); }
    void setTrailingTextColor(const QColor& c) { setColor(m_trailingText, c); }
    void setLunarTermColor(const QColor& c) { setColor(m_lunarTerm, c); }
    void setSundayColor(const QColor& c) { setColor(m_sunday, c); }
    void setSaturdayColor(const QColor& c) { setColor(m_saturday, c); }
    void setHightlightBackColor(const QColor& c) { setColor(m_highlightBack, c); }
    void setHightlightTextColor(const QColor& c) { setColor(m_highlightText, c); }
    void setBorderColor(const QColor& c) { setColor(m_border, c); }
    void setGridColor(const QColor& c) { setColor(m_grid, c); }
    void setArrowColor(const QColor& c) { setColor(m_arrow, c); }

    // The layout fits the sizes of these when the calendar's AutoFontSize is set.
    TLssCalFont& TitleTextFont() { return m_titleText; }
    // These references are writable and bypass setFont: the owner hears nothing of a change made
    // through them, so the code that makes it has to see to layout and redraw itself. To have the
    // owner told, use the setters below.
    TLssCalFont& WeekTextFont() { return m_weekText; }
    TLssCalFont& DayTextFont() { return m_dayText; }
    TLssCalFont& LunarTextFont() { return m_lunarText; }
    TLssCalFont& FtvTextFont() { return m_ftvText; }
    TLssCalFont& BackMonthTextFont() { return m_backMonthText; }
    // Chosen for a const object, so code that only reads the fonts cannot change them by accident.
    const TLssCalFont& TitleTextFont() const { return m_titleText; }
    const TLssCalFont& WeekTextFont() const { return m_weekText; }
    const TLssCalFont& DayTextFont() const { return m_dayText; }
    const TLssCalFont& LunarTextFont() const { return m_lunarText; }
    const TLssCalFont& FtvTextFont() const { return m_ftvText; }
    const TLssCalFont& BackMonthTextFont() const { return m_backMonthText; }

    // Replaces font and colour together; to change only one, copy the current value, alter it and
    // pass it back.
    void setTitleTextFont(const TLssCalFont& f) { setFont(m_titleText, f); }
    void setWeekTextFont(const TLssCalFont& f) { setFont(m_weekText, f); }
    void setDayTextFont(const TLssCalFont& f) { setFont(m_dayText, f); }
    void setLunarTextFont(const TLssCalFont& f) { setFont(m_lunarText, f); }
    void setFtvTextFont(const TLssCalFont& f) { setFont(m_ftvText, f); }
    void setBackMonthTextFont(const TLssCalFont& f) { setFont(m_backMonthText, f); }

private:
    // The field is passed by reference and must be a member of this object, as the notice goes to
    // this object's owner.
    void setColor(QColor& field, const QColor& value);
    void setFont(TLssCalFont& field, const TLssCalFont& value);

    // Not freed here. The calendar must outlive this object or at least any call of a setter,
    // since each one calls through this pointer when it is not null.
    TLssCalendar* m_owner;
    QColor m_titleBack, m_weekBack, m_dayBack, m_trailingText, m_lunarTerm, m_sunday, m_saturday;
    QColor m_highlightBack, m_highlightText, m_border, m_grid, m_arrow;
    // The constructor's initialiser list follows the order of these declarations, which is the
    // order in which members are initialised; keep both in step when adding one.
    TLssCalFont m_titleText, m_weekText, m_dayText, m_lunarText, m_ftvText, m_backMonthText;
};
