#pragma once
// Where the command tiles of the main window's centre go: four a row, rows 118 pixels apart, the
// columns 180 pixels apart on a screen of 120 or 144 dots per inch and 144 apart on any other.
// The dots per inch are those of the screen's device pixels, as Windows reports them: with Qt's
// high-DPI scaling a 144-dpi screen shows as 96 logical dpi at a device pixel ratio of 1.5.
#include <QPoint>

class QScreen;

class TileLayout {
public:
    static bool highDpi(qreal logicalDpi, qreal devicePixelRatio);
    static bool highDpi(const QScreen* screen);

    explicit TileLayout(bool highDpi) : m_highDpi(highDpi) {}
    int pitch() const { return m_highDpi ? 180 : 144; }
    // Tile index from 1; the caption's left edge moves 8 pixels left for each of its characters.
    QPoint picture(int index) const;
    QPoint caption(int index, int characters) const;

private:
    bool m_highDpi;
};
