#pragma once
// A self-painted month calendar: six weeks around the selected date, each day with its
// Gregorian number and its lunar day, solar term or festival, a title with navigation arrows,
// a week row, and a pop-up hint that spells out the day under the mouse. The lunar engine is
// LunarCalendar; the calendar keeps one for its festival texts and week numbering.
#include "calendar/LunarCalendar.h"
#include "calendar/TLssCalColors.h"

#include <QDate>
#include <QRect>
#include <QWidget>
#include <memory>

class TCalendarHint;

enum class TLssCalStyle { csBottom, csRight, csNone };

// The kinds of text the calendar draws, each in its own font of the colour set.
enum class TLssCalText { Title, Week, Day, Lunar, Festival, BackMonth };

class TLssCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TLssCalendar(QWidget* parent = nullptr);
    ~TLssCalendar() override;

    // The selection. Dates outside the years 1900 to 2100 are ignored; a time of day is cut off.
    QDate Date() const { return FViewDate; }
    void setDate(const QDate& value);
    void setDate(const QDateTime& value) { setDate(value.date()); }
    int Year() const { return FYear; }
    int Month() const { return FMonth; }
    int Day() const { return FDay; }
    void setYear(int value);
    void setMonth(int value);
    void setDay(int value);

    TLssCalColors* CalColors() { return FCalColors.get(); }
    LunarCalendar& engine() { return m_engine; }
    const LunarCalendar& engine() const { return m_engine; }
    TFestivalList& FtvList() { return m_engine.FtvList(); }

    TLssCalStyle LunarCalStyle() const { return FLunarCalStyle; }
    void setLunarCalStyle(TLssCalStyle value);
    TLssCalStyle FtvCalStyle() const { return FFtvCalStyle; }
    void setFtvCalStyle(TLssCalStyle value);
    bool UseISO8601() const { return m_engine.UseISO8601(); }
    void setUseISO8601(bool value);
    bool ShowBackMonth() const { return FShowBackMonth; }
    void setShowBackMonth(bool value);
    bool ShowArrow() const { return FShowArrow; }
    void setShowArrow(bool value);
    double VerticalScale() const { return FVerticalScale; }
    void setVerticalScale(double value);
    double HorizonScale() const { return FHorizonScale; }
    void setHorizonScale(double value);
    bool AutoFontSize() const { return FAutoFontSize; }
    void setAutoFontSize(bool value);
    bool ShowHint() const { return FShowHint; }
    void setShowHint(bool value);

    // Geometry of the last layout.
    QDate FirstDate() const { return FFirstDate; }
    QRect TitleRect() const { return FTitleRect; }
    QRect WeekRect() const { return FWeekRect; }
    QRect DaysRect() const { return FDaysRect; }
    QRect SolarRect() const { return FSolarRect; }
    QRect LunarRect() const { return FLunarRect; }
    QRect FtvRect() const { return FFtvRect; }
    QRect PrevYearRect() const { return FPrevYearRect; }
    QRect PrevMonthRect() const { return FPrevMonthRect; }
    QRect NextMonthRect() const { return FNextMonthRect; }
    QRect NextYearRect() const { return FNextYearRect; }
    int MaxFtvLen() const { return FMaxFtvLen; }
    // The font a kind of text is drawn in: the colour set's, at the fitted size while
    // AutoFontSize is on. The colour set's own sizes stay as the form set them.
    QFont shownFont(TLssCalText kind) const;
    // The day cell of a date on the grid, or an empty rectangle when it is not shown.
    QRect cellRect(const QDate& date) const;
    TCalendarHint* CHint() const { return m_hint; }

    // What the cell of a date shows below its day number: the festival text (cut to fit) and
    // the lunar text (solar term, month name on a month's first day, else the lunar day), each
    // empty when its area is hidden; both share a strip when the styles place them together.
    struct CellTexts {
        QString lunar;
        QColor lunarColor;
        QString festival;
        QColor festivalColor;
    };
    CellTexts cellTexts(const QDate& date) const;
    // The hint's text for the day under the mouse.
    QString dayHintText(const QDate& date) const;

    // Called by the colour set when one of its colours or fonts changes.
    void colorsChanged();
    void fontsChanged();

signals:
    void OnChange();
    void OnClick();      // Enter
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateLayout();
    void UpdateFirstDate();
    void SelectDateAt(const QPoint& pos);
    QDate dateAt(const QPoint& pos) const;
    int FitFontSize(const QFont& font, const QString& sample, int maxWidth, int maxHeight) const;
    const TLssCalFont& calFont(TLssCalText kind) const;
    void DrawLunarText(class QPainter& p, const QRect& cell, const CellTexts& texts) const;
    void DrawFestivalText(class QPainter& p, const QRect& cell, const CellTexts& texts) const;
    void drawInArea(class QPainter& p, const QRect& area, TLssCalStyle style, const QString& text) const;
    bool sharedStrip() const;
    void hideHint();

    LunarCalendar m_engine;
    std::unique_ptr<TLssCalColors> FCalColors;
    TCalendarHint* m_hint = nullptr;   // CHint; a child window, freed with the calendar

    QDate FViewDate;
    int FYear = 0, FMonth = 0, FDay = 0;
    QDate FFirstDate;
    int FCellWidth = 0, FCellHeight = 0;
    QRect FTitleRect, FWeekRect, FDaysRect;
    QRect FSolarRect, FLunarRect, FFtvRect;
    QRect FPrevYearRect, FPrevMonthRect, FNextMonthRect, FNextYearRect;
    QRect FOldRect, FOldViewRect;
    int FMaxFtvLen = 6;
    int m_fittedSize[6] = {};   // point sizes by TLssCalText, from the last layout with AutoFontSize

    TLssCalStyle FLunarCalStyle = TLssCalStyle::csRight;
    TLssCalStyle FFtvCalStyle = TLssCalStyle::csBottom;
    bool FShowBackMonth = true;
    bool FShowArrow = true;
    double FVerticalScale = 4.0;
    double FHorizonScale = 2.5;
    bool FAutoFontSize = true;
    bool FShowHint = true;
};
