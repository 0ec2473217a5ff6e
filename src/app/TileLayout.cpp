/*
 * Turns a tile's number into pixel positions, with the column pitch chosen from the screen's
 * resolution.
 */
#include "app/TileLayout.h"

#include <QScreen>
#include <QtMath>

bool TileLayout::highDpi(qreal logicalDpi, qreal devicePixelRatio)
{
    // 96 at a ratio of 1.5 gives 144, but 192 counts as not high.
    const int dpi = qRound(logicalDpi * devicePixelRatio);
    return dpi == 120 || dpi == 144;
}

bool TileLayout::highDpi(const QScreen* screen)
{
    return screen && highDpi(screen->logicalDotsPerInchY(), screen->devicePixelRatio());
}

QPoint TileLayout::picture(int index) const
{
    const int r = (index - 1) / 4;
    const int c = (index - 1) % 4;
    return {pitch() * c + 48, 118 * r + 32};
}

QPoint TileLayout::caption(int index, int characters) const
{
    const int r = (index - 1) / 4;
    const int c = (index - 1) % 4;
    // Tile 6 with four characters at pitch 180 gives 228, 220.
    return {pitch() * c + 80 - 8 * characters, 118 * r + 102};
}
