// Draws every picture of the main window (left section tiles, command tiles, top-bar pictures, the exit
// picture, tray and program icons, the title banner) and writes them as PNG files, plus tiles.qrc beside
// the folder so the resource list can never drift from the pictures.
//
//   maketiles <tiles folder> [--sheet <contact sheet.png>] [--zoom <factor>]
//
// The pictures are committed; run this only after changing a drawing. The contact sheet puts every
// picture on one canvas with its name, for checking the drawings by eye.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The brand: a warm orange with blue accents; the blue is the hover colour of the window's labels.
const QColor kOrange(0xE8, 0x70, 0x0F);
const QColor kOrangeLight(0xF7, 0xA2, 0x4A);
const QColor kOrangeDark(0xC9, 0x5C, 0x08);
// The quieter orange, for parts that stand behind or beside the main shape on the light tiles.
const QColor kOrangeSoft(0xF6, 0xB8, 0x78);
const QColor kBlue(2, 85, 198);
const QColor kBlueLight(0x4D, 0x8F, 0xE6);
const QColor kText(0x33, 0x33, 0x33);
const QColor kGrey(0xA6, 0xA6, 0xA6);
const QColor kGreyLight(0xCF, 0xCF, 0xCF);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Besides choosing the font, this name is what main() compares with the font really found, so it
// has to be the family name exactly as the font reports it.
const char* const kCaptionFont = "WenQuanYi Micro Hei";

// One finished drawing on its way from drawAll() to the files. The name serves as PNG file name,
// as alias in the resource list and as label on the contact sheet.
struct Picture {
    QString name;
    QImage image;
    // Used by the contact sheet alone, which starts a new row when it changes. Pictures of one
    // group therefore have to follow each other in the list.
    QString group;
};

// A new QImage holds whatever was in memory, so the fill is needed. The premultiplied format suits
// QPainter; main() converts to plain ARGB before saving.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// To be called right after a painter is made for a picture. The helpers below count on there being
// no pen by default, and they put it back after each stroke.
void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
}

// Takes the colour by value, so the shared constants stay as they are.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

void fill(QPainter& p, const QPainterPath& path, const QBrush& brush)
{
    p.fillPath(path, brush);
}

// Round caps reach half the width past both ends: a line from 32 to 45 with width 3 covers 30.5 to
// 46.5. Leave room for that when placing lines near an edge.
void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width)
{
    p.save();
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
    p.restore();
}

// The stroke is centred on the outline, half of it inside and half outside. The brush is switched
// off so that open paths are not filled.
void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, qreal width)
{
    p.save();
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

// A ring of background colour round a shape that overlaps another, so the two read as separate things.
void halo(QPainter& p, const QPainterPath& path, const QColor& paper, qreal width)
{
    // Doubled because half of a stroke falls inside the shape: a halo of 2.2 is stroked 4.4 wide.
    // The inside is painted over as well, so the caller has to draw the shape itself afterwards.
    strokePath(p, path, paper, width * 2);
    fill(p, path, paper);
}

QPainterPath roundedRect(QRectF r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath circle(QPointF c, qreal r)
{
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// addPolygon leaves the outline open; closing it gives strokes a proper joint at the first point.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------------------------------
// Shapes shared by several pictures. Coordinates are pixels of the picture they are drawn into.

// Head and shoulders; `top` is the top of the head, `s` scales a figure that is 22 wide and 28 high.
QPainterPath person(qreal cx, qreal top, qreal s)
{
    // At scale 1 the head takes the first 13 pixels and the shoulders begin at 15. The gap of 2
    // keeps the two apart although they are one path.
    QPainterPath head = circle(QPointF(cx, top + 6.5 * s), 6.5 * s);
    QPainterPath body;
    body.moveTo(cx - 11 * s, top + 28 * s);
    body.lineTo(cx - 11 * s, top + 24.5 * s);
    // Qt counts angles anticlockwise from three o'clock, so this runs from the left end over the
    // top to the right. The ellipse is 19 high from 15, its middle is at 24.5, and that is where
    // the line before it stops.
    body.arcTo(QRectF(cx - 11 * s, top + 15 * s, 22 * s, 19 * s), 180, -180);
    body.lineTo(cx + 11 * s, top + 28 * s);
    body.closeSubpath();
    return head.united(body);
}

// A telephone handset lying from the top left (ear) to the bottom right (mouth) within `box`.
QPainterPath handset(QRectF box)
{
    // Everything is scaled by the width alone; the box is taken to be square and its height is not
    // looked at.
    const qreal u = box.width();
    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    // The common centre of both arcs, near the top right corner. The grip is a quarter ring that
    // bulges to the bottom left, its outer edge at 0.16 from the left and 0.84 from the top.
    const QPointF c = at(0.86, 0.14);
    const qreal outer = 0.70 * u;
    const qreal band = 0.17 * u;

    QPainterPath arc;
    arc.moveTo(c.x() - outer, c.y());
    // Outer edge from the left end down to the bottom end. The inner arc then goes back the other
    // way, so the path encloses a band 0.17 wide.
    arc.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), 180, 90);
    arc.lineTo(c.x(), c.y() + outer - band);
    const qreal inner = outer - band;
    arc.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), 270, -90);
    arc.closeSubpath();

    const qreal padDepth = 0.29 * u;
    const qreal padLength = 0.25 * u;
    const qreal radius = 0.07 * u;
    // The pad starts at the outer edge and is 0.29 deep against the band's 0.17, so it sticks out
    // by 0.12 on the hollow side.
    QPainterPath ear = roundedRect(QRectF(c.x() - outer, c.y() - 0.02 * u, padDepth, padLength), radius);
    // The ear pad mirrored on the diagonal, with depth and length changing places. Change both
    // pads together or the handset becomes lopsided.
    QPainterPath mouth = roundedRect(QRectF(c.x() - padLength + 0.02 * u, c.y() + outer - padDepth, padLength, padDepth), radius);
    // The three parts overlap; merged into one outline they can be filled in one go.
    return arc.united(ear).united(mouth).simplified();
}

// An arrow from `from` to `to` with a filled head.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width, qreal head)
{
    const QPointF d = to - from;
    // The two points must differ, since their distance is the divisor below.
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF base = to - u * head;
    // The shaft runs a fifth of the head's length into the head, which hides its round end and
    // leaves no gap. With a head of 7 that is 1.4 pixels.
    strokeLine(p, from, base + u * (head * 0.2), c, width);
    QPainterPath tip;
    tip.moveTo(to);
    // Half the head's width is three quarters of its length, so a head of 7 is 10.5 wide before
    // its outline.
    tip.lineTo(base + n * (head * 0.75));
    tip.lineTo(base - n * (head * 0.75));
    tip.closeSubpath();
    p.save();
    // A thin outline in the same colour rounds the corners of the head and makes it 0.6 larger all
    // round.
    p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPath(tip);
    p.restore();
}

// The geometry of arrow(), returned as one outline so that a caller can put a halo under it before
// filling. The proportions stand in both functions and have to be kept alike by hand; this head
// has no rounding outline.
QPainterPath arrowPath(QPointF from, QPointF to, qreal width, qreal head)
{
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF base = to - u * head;
    QPainterPath shaft;
    shaft.moveTo(from);
    shaft.lineTo(base + u * (head * 0.2));
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    // Turns the open line into a closed shape of the given width, which can be united with the
    // head.
    QPainterPath out = stroker.createStroke(shaft);
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(base + n * (head * 0.75));
    tip.lineTo(base - n * (head * 0.75));
    tip.closeSubpath();
    return out.united(tip).simplified();
}

void envelope(QPainter& p, QRectF r, const QColor& body, const QColor& line, qreal lineWidth)
{
    fill(p, roundedRect(r, std::min(r.width(), r.height()) * 0.12), body);
    QPainterPath flap;
    // Keeps the round ends of the flap inside the body: at a line width of 2.4 the inset is 3.12
    // and the end reaches out by only 1.2.
    const qreal inset = lineWidth * 1.3;
    flap.moveTo(r.left() + inset, r.top() + inset);
    // The flap meets a little below the middle of the envelope.
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.56);
    flap.lineTo(r.right() - inset, r.top() + inset);
    strokePath(p, flap, line, lineWidth);
}

QPainterPath folder(QRectF r)
{
    // The tab's share of the height, at least 3 pixels so that it still shows on small folders.
    const qreal tab = std::max<qreal>(3, r.height() * 0.28);
    // Twice as high as the visible tab, so its lower corners vanish behind the body. For a folder
    // of 21 by 14 the body starts at 3.92 and the back reaches down to 7.84.
    QPainterPath back = roundedRect(QRectF(r.left(), r.top(), r.width() * 0.45, tab * 2), 2);
    QPainterPath body = roundedRect(QRectF(r.left(), r.top() + tab, r.width(), r.height() - tab), 2.2);
    return back.united(body).simplified();
}

QPainterPath mobilePhone(QRectF r)
{
    return roundedRect(r, r.width() * 0.2);
}

// Expects the rectangle given to mobilePhone(), and to be called after that shape was filled:
// screen and button are painted over it in the colour of the background.
void mobileDetails(QPainter& p, QRectF r, const QColor& paper)
{
    // On a phone of 23 by 42 the side margin is 3.2 and the screen runs from 5.5 to 33.2, leaving
    // the button its place below.
    const qreal m = r.width() * 0.14;
    fill(p, roundedRect(QRectF(r.left() + m, r.top() + r.height() * 0.13, r.width() - 2 * m, r.height() * 0.66), 1.5), paper);
    fill(p, circle(QPointF(r.center().x(), r.bottom() - r.height() * 0.105), r.width() * 0.09), paper);
}

// A whole orange with its leaf, within `box` (a square).
void orangeFruit(QPainter& p, QRectF box)
{
    const qreal u = box.width();
    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * u, box.top() + y * u); };

    const QPointF centre = at(0.5, 0.565);
    const qreal r = 0.405 * u;
    // The gradient is centred up and left of the fruit and reaches 0.55 of the box. The lower
    // right rim is about 0.58 away, so the darkest colour appears only there and the fruit looks
    // round.
    QRadialGradient peel(at(0.38, 0.44), r * 1.35, at(0.36, 0.40));
    peel.setColorAt(0.0, QColor(0xFF, 0xC8, 0x6A));
    peel.setColorAt(0.45, QColor(0xF5, 0x92, 0x24));
    peel.setColorAt(0.85, QColor(0xE2, 0x6C, 0x0C));
    peel.setColorAt(1.0, QColor(0xC8, 0x58, 0x05));
    QPainterPath body;
    body.addEllipse(centre, r * 1.03, r);
    fill(p, body, peel);
    // A fortieth of the size, but at least 0.8 pixels: 1.6 on the 64-pixel icon and 0.8 on the
    // 32-pixel ones.
    strokePath(p, body, QColor(0xB8, 0x4E, 0x04, 150), std::max<qreal>(0.8, u / 40));

    // Pores of the peel, only where they can be seen.
    if (u >= 48) {
        // Of the sizes drawn here only the 64-pixel program icon gets them, as dots of about 0.8
        // pixels radius.
        const QPointF pores[] = {at(0.66, 0.52), at(0.72, 0.66), at(0.56, 0.78), at(0.40, 0.74), at(0.30, 0.62),
                                 at(0.62, 0.40), at(0.48, 0.62), at(0.76, 0.54), at(0.64, 0.80), at(0.26, 0.50)};
        for (const QPointF& pt : pores)
            fill(p, circle(pt, u * 0.012), QColor(0xC8, 0x5A, 0x05, 90));
    }

    // Shine on the upper left.
    QPainterPath shine;
    // The rectangle is given by two corners; the glow inside it fades to nothing before its left
    // and right ends, so no edge shows.
    shine.addEllipse(QRectF(at(0.25, 0.33), at(0.45, 0.47)));
    QRadialGradient glow(at(0.35, 0.40), u * 0.12);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    fill(p, shine, glow);

    // The stem dimple and stem.
    fill(p, circle(at(0.5, 0.19), u * 0.045), QColor(0x6B, 0x44, 0x12));
    // Drawn before the leaf, so the leaf's base covers part of it.
    strokeLine(p, at(0.5, 0.19), at(0.49, 0.10), QColor(0x6B, 0x44, 0x12), std::max<qreal>(1.2, u * 0.05));

    // The leaf, pointing up and right, in ink-dark green.
    QPainterPath leaf;
    // Both ends are used again by the vein, which keeps it inside the leaf when they are moved.
    const QPointF base = at(0.51, 0.15);
    const QPointF tip = at(0.93, 0.07);
    leaf.moveTo(base);
    leaf.cubicTo(at(0.60, 0.0), at(0.82, -0.005), tip);
    leaf.cubicTo(at(0.84, 0.18), at(0.62, 0.24), base);
    leaf.closeSubpath();
    QLinearGradient green(at(0.55, 0.02), at(0.85, 0.20));
    green.setColorAt(0, QColor(0x5C, 0xB8, 0x45));
    green.setColorAt(1, QColor(0x2C, 0x7A, 0x2E));
    fill(p, leaf, green);
    strokePath(p, leaf, QColor(0x23, 0x5E, 0x24, 160), std::max<qreal>(0.6, u / 64));
    // Both icon sizes in use pass this test; a picture smaller than 24 would get a plain leaf.
    if (u >= 24) {
        QPainterPath vein;
        vein.moveTo(base);
        vein.quadTo(at(0.72, 0.08), tip);
        strokePath(p, vein, QColor(0xD8, 0xF0, 0xC8, 170), std::max<qreal>(0.6, u / 70));
    }
}

// The parameter halo hides the function of that name in here, so the surrounding ring is put
// together from plain strokes and a fill.
void padlock(QPainter& p, QRectF box, const QColor& body, const QColor& halo)
{
    const qreal u = box.width();
    auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    QPainterPath shackle;
    shackle.moveTo(at(0.28, 0.52));
    shackle.lineTo(at(0.28, 0.34));
    // A half circle between 0.12 and 0.56, so its middle is at 0.34, the height where the two
    // straight sides end.
    shackle.arcTo(QRectF(at(0.28, 0.12), at(0.72, 0.56)), 180, -180);
    shackle.lineTo(at(0.72, 0.52));
    QPainterPath case_ = roundedRect(QRectF(at(0.12, 0.45), at(0.88, 0.96)), u * 0.1);

    // All background layers go down before the coloured ones; otherwise the ring of the case would
    // cut through the shackle. In a box of 16 the ring stands out by about 1.6 pixels round the
    // shackle and 1.5 round the case.
    strokePath(p, shackle, halo, u * 0.14 + 3);
    strokePath(p, case_, halo, 3);
    fill(p, case_, halo);
    strokePath(p, shackle, QColor(0x55, 0x5E, 0x6B), u * 0.13);
    // Painted after the shackle to hide its feet, which end at 0.52 while the case begins at 0.45.
    fill(p, case_, body);
    fill(p, circle(at(0.5, 0.66), u * 0.08), kWhite);
    strokeLine(p, at(0.5, 0.68), at(0.5, 0.82), kWhite, u * 0.09);
}

// ---------------------------------------------------------------------------------------------------
// Command tiles: a rounded square with one glyph. Normal: light tile, orange glyph with blue accents.
// Hovered: the tile lifts, fills orange and the glyph turns white.

struct Ink {
    QColor main;    // the glyph
    QColor accent;  // its second colour
    QColor soft;    // a lighter shade of main, for things behind
    // Cut-outs are not transparent but painted in this one flat colour, so it has to lie close to
    // the tile's gradient.
    QColor paper;   // the tile under the glyph: cut-outs and halos
};

using Glyph = std::function<void(QPainter&, const Ink&)>;

// Sits a little high in the 64 by 64 picture: 2.5 is free above, 4.5 below and 3.5 at each side.
// The room below is for the shadow.
const QRectF kTileRect(3.5, 2.5, 57, 57);
const qreal kTileRadius = 12;

// Lays translucent shapes over each other from the widest to the narrowest, so the shadow is
// densest at the tile and fades outwards. It has to be drawn before the tile.
void softShadow(QPainter& p, const QRectF& r, qreal radius, int spread, int alpha, qreal dy)
{
    for (int i = spread; i >= 1; --i) {
        const qreal grow = i;
        // Grows twice as much below as above. With spread 3 and dy 1.5 the lowest edge of a
        // command tile's shadow is 59.5 + 1.8 + 1.5 = 62.8, still inside the 64 pixels.
        QPainterPath path = roundedRect(r.adjusted(-grow * 0.5, -grow * 0.3 + dy, grow * 0.5, grow * 0.6 + dy),
                                        radius + grow * 0.5);
        // The strength is shared out in whole numbers: 90 over 3 layers gives 30 each, 80 over 3
        // gives 26.
        fill(p, path, QColor(0x5A, 0x32, 0x0A, alpha / spread));
    }
}

// Draws shadow, tile, rim and glyph in that order. The glyph works in the picture's own pixels and
// is handed its colours, so it need not know which of the two states it is drawn for.
QImage commandTile(const Glyph& glyph, bool hovered)
{
    QImage image = canvas(64, 64);
    QPainter p(&image);
    begin(p);
    const QPainterPath tile = roundedRect(kTileRect, kTileRadius);
    Ink ink;
    if (!hovered) {
        softShadow(p, kTileRect, kTileRadius, 2, 40, 0.8);
        QLinearGradient bg(kTileRect.topLeft(), kTileRect.bottomLeft());
        bg.setColorAt(0, kWhite);
        bg.setColorAt(1, QColor(0xFD, 0xF1, 0xE4));
        fill(p, tile, bg);
        // Moved in by half the line's width, so that the whole one-pixel border lies on the tile
        // and does not blur its outer edge.
        strokePath(p, roundedRect(kTileRect.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius - 0.5),
                   QColor(0xEE, 0xC9, 0xA2), 1);
        // Filled by position: main, accent, soft, paper. Reordering the fields of Ink would swap
        // colours without an error.
        ink = {kOrange, kBlue, kOrangeSoft, kWhite};
    } else {
        softShadow(p, kTileRect, kTileRadius, 3, 90, 1.5);
        QLinearGradient bg(kTileRect.topLeft(), kTileRect.bottomLeft());
        bg.setColorAt(0, QColor(0xFB, 0xAE, 0x55));
        bg.setColorAt(1, QColor(0xEC, 0x78, 0x14));
        fill(p, tile, bg);
        // A thin light rim on top makes it read as raised.
        strokePath(p, roundedRect(kTileRect.adjusted(1, 1, -1, -1), kTileRadius - 1), QColor(255, 235, 205, 150), 1);
        strokePath(p, roundedRect(kTileRect.adjusted(0.5, 0.5, -0.5, -0.5), kTileRadius - 0.5),
                   QColor(0xD0, 0x62, 0x08), 1);
        // The paper here is an orange between the two ends of the gradient, so cut-outs look like
        // holes in the white glyph.
        ink = {kWhite, QColor(0x0A, 0x4F, 0xB4), QColor(0xFF, 0xE2, 0xC0), QColor(0xF2, 0x8E, 0x32)};
    }
    glyph(p, ink);
    return image;
}

// 101 客户资料维护: a customer's card with a pencil.
void glyphCustomerCard(QPainter& p, const Ink& k)
{
    fill(p, roundedRect(QRectF(12, 16, 40, 30), 5), k.main);
    // Scaled to about 13.6 wide, it ends at 29.3, short of the text lines that begin at 32.
    fill(p, person(22.5, 21, 0.62), k.paper);
    for (qreal y : {24.0, 30.0, 36.0})
        strokeLine(p, QPointF(32, y), QPointF(y < 30 ? 45 : 41, y), k.paper, 3);

    p.save();
    // The pencil is drawn lying along the x axis with its point to the right. The turn of 135
    // degrees is clockwise on screen, so the point (9, 0) lands near (37.6, 50.4), at the lower
    // left.
    p.translate(44, 44);
    p.rotate(135);
    QPainterPath pencil = roundedRect(QRectF(-11, -3.6, 14, 7.2), 1.5);
    QPainterPath tip = polygon({QPointF(3, -3.6), QPointF(9, 0), QPointF(3, 3.6)});
    // One halo for body and point together; separate ones would paint a gap between the two.
    halo(p, pencil.united(tip), k.paper, 2.2);
    fill(p, pencil, k.accent);
    fill(p, tip, k.soft);
    // The lead has the slope of the wooden tip: 2.4 before the point the tip is 1.44 to each side,
    // and the lead takes 1.4.
    fill(p, polygon({QPointF(6.6, -1.4), QPointF(9, 0), QPointF(6.6, 1.4)}), k.accent);
    strokeLine(p, QPointF(-7, -3.2), QPointF(-7, 3.2), k.paper, 1.2);
    p.restore();
}

// 102 客户资料查询: a customer under a magnifier.
void glyphCustomerSearch(QPainter& p, const Ink& k)
{
    fill(p, person(26, 13, 1.05), k.main);
    const QPointF c(40, 38);
    const qreal r = 8;
    // Both halos come before any part of the magnifier, or the one of the handle would cut into
    // the rim. The rim reaches 10 from the centre, and the halo covers 12.2.
    halo(p, circle(c, r + 2.2), k.paper, 2);
    // With a head of 0.01 arrowPath gives just a thick line with round ends, here the outline of
    // the handle.
    halo(p, arrowPath(QPointF(46, 44), QPointF(52, 50), 6, 0.01), k.paper, 2);
    fill(p, circle(c, r), withAlpha(k.paper, 235));
    p.save();
    p.setPen(QPen(k.accent, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.restore();
    strokeLine(p, QPointF(46.2, 44.2), QPointF(51.5, 49.5), k.accent, 6);
    QPainterPath glint;
    // arcMoveTo sets the start on the arc; without it a line would be drawn to it from the origin.
    // The glint runs from 100 to 160 degrees, the upper left of the lens.
    glint.arcMoveTo(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9), 100);
    glint.arcTo(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9), 100, 60);
    strokePath(p, glint, k.accent, 1.8);
}

// 103 交流记录查询: two speech bubbles, a conversation.
void glyphConversation(QPainter& p, const Ink& k)
{
    QPainterPath back = roundedRect(QRectF(27, 13, 26, 20), 6);
    // The tail starts inside the bubble, at 30 and 31 against a lower edge of 33, so the union
    // leaves no seam.
    back = back.united(polygon({QPointF(41, 31), QPointF(49, 40), QPointF(47, 30)}));
    fill(p, back.simplified(), k.accent);

    QPainterPath front = roundedRect(QRectF(11, 22, 32, 23), 7);
    front = front.united(polygon({QPointF(17, 42), QPointF(14, 52), QPointF(27, 43)})).simplified();
    // Separates the front bubble from the one behind, so it has to come after the back one is
    // filled.
    halo(p, front, k.paper, 2.2);
    fill(p, front, k.main);
    for (qreal x : {19.5, 27.0, 34.5})
        fill(p, circle(QPointF(x, 33.5), 2.4), k.paper);
}

// 104 客户类型统计: a bar chart.
void glyphBarChart(QPainter& p, const Ink& k)
{
    // x is the left edge and h the height above 47. Each bar is 7 wide and they stand 9 apart,
    // which leaves gaps of 2.
    struct Bar { qreal x, h; bool accent; };
    const Bar bars[] = {{15, 13, false}, {24, 24, true}, {33, 17, false}, {42, 31, true}};
    for (const Bar& b : bars)
        fill(p, roundedRect(QRectF(b.x, 47 - b.h, 7, b.h + 1.5), 1.8), b.accent ? k.accent : k.main);
    // Drawn last, over the feet of the bars: they end at 48.5, half a pixel below the line's upper
    // edge.
    strokeLine(p, QPointF(12, 49.5), QPointF(52, 49.5), k.main, 3);
}

// 105 按企业分类: office buildings.
void glyphBuildings(QPainter& p, const Ink& k)
{
    fill(p, roundedRect(QRectF(16, 12, 22, 38), 2), k.main);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            fill(p, roundedRect(QRectF(20.5 + col * 8, 17 + row * 7, 5, 4), 0.8), k.paper);
    // The door fits under the last row of windows, which ends at 42.
    fill(p, roundedRect(QRectF(24, 43, 6, 7), 0.8), k.paper);

    QPainterPath side = roundedRect(QRectF(40, 24, 12, 26), 2);
    fill(p, side, k.accent);
    for (int row = 0; row < 3; ++row)
        fill(p, roundedRect(QRectF(43.5, 29 + row * 6.5, 5, 3.5), 0.8), k.paper);
    // Covers 49 to 52 and so joins both buildings, whose walls end at 50.
    strokeLine(p, QPointF(11, 50.5), QPointF(53, 50.5), k.main, 3);
}

// 106 来去电查询: a handset with an incoming and an outgoing arrow.
void glyphCallLog(QPainter& p, const Ink& k)
{
    // The box reaches down to 56, but the handset fills only 84 percent of it and ends at 49.6.
    fill(p, handset(QRectF(8, 16, 40, 40)), k.main);
    // This arrow points up and away from the handset, the next one down towards it.
    arrow(p, QPointF(35, 26), QPointF(47, 14), k.accent, 3.4, 7);
    arrow(p, QPointF(55, 21), QPointF(43, 33), k.main, 3.4, 7);
}

// 107 客户分类设置: a folder tree.
void glyphFolderTree(QPainter& p, const Ink& k)
{
    p.save();
    p.setPen(QPen(k.main, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath lines;
    // The trunk and the lower branch are one line; the second moveTo starts the upper branch. The
    // branches run at 31.5 and 44.5, half the height of the folders they lead to.
    lines.moveTo(18, 24);
    lines.lineTo(18, 44.5);
    lines.lineTo(27, 44.5);
    lines.moveTo(18, 31.5);
    lines.lineTo(27, 31.5);
    p.drawPath(lines);
    p.restore();
    // The folders are filled after the lines and cover their ends.
    fill(p, folder(QRectF(11, 11, 21, 14)), k.main);
    fill(p, folder(QRectF(28, 25, 24, 13)), k.accent);
    fill(p, folder(QRectF(28, 38, 24, 13)), k.accent);
}

// 201 单条发送短信: a mobile phone and one message.
void glyphOneSms(QPainter& p, const Ink& k)
{
    const QRectF phone(13, 10, 23, 42);
    fill(p, mobilePhone(phone), k.main);
    mobileDetails(p, phone, k.paper);
    const QRectF env(28, 28, 25, 18);
    // The envelope overlaps the right side of the phone, so the halo comes after the phone and its
    // screen.
    halo(p, roundedRect(env, 3), k.paper, 2.2);
    envelope(p, env, k.accent, k.paper, 2.4);
}

// 202 按组群发短信: a stack of messages.
void glyphGroupSms(QPainter& p, const Ink& k)
{
    // Listed from back to front, in step with the colours below. The first envelope has nothing
    // behind it and needs no halo.
    const QRectF envs[] = {QRectF(25, 11, 27, 19), QRectF(18, 21, 27, 19), QRectF(11, 31, 29, 20)};
    const QColor bodies[] = {k.soft, k.accent, k.main};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            halo(p, roundedRect(envs[i], 3), k.paper, 2.2);
        envelope(p, envs[i], bodies[i], k.paper, 2.4);
    }
}

// 203 已收短信: a message dropping into the in-tray.
void glyphInbox(QPainter& p, const Ink& k)
{
    QPainterPath tray;
    tray.moveTo(11, 35);
    tray.lineTo(23, 35);
    // The opening of the tray is 5 lower than its sides, and the arrow ends at 34, so 6 pixels
    // stay free between the two.
    tray.lineTo(26, 40);
    tray.lineTo(38, 40);
    tray.lineTo(41, 35);
    tray.lineTo(53, 35);
    tray.lineTo(53, 47);
    tray.quadTo(53, 51, 49, 51);
    tray.lineTo(15, 51);
    tray.quadTo(11, 51, 11, 47);
    tray.closeSubpath();
    fill(p, tray, k.main);
    strokeLine(p, QPointF(12.5, 35), QPointF(18, 25), k.main, 3);
    strokeLine(p, QPointF(51.5, 35), QPointF(46, 25), k.main, 3);
    fill(p, arrowPath(QPointF(32, 9), QPointF(32, 34), 6.5, 11), k.accent);
}

// 204 已发短信: a paper plane flying off.
void glyphPaperPlane(QPainter& p, const Ink& k)
{
    const QPointF tip(53, 12);
    const QPointF tail(11, 29);
    const QPointF fold(29, 37);
    const QPointF keel(40, 50);
    // Both wings share the edge from fold to tip. They have one colour, and only the crease drawn
    // over that edge tells them apart.
    fill(p, polygon({tail, tip, fold}), k.main);
    fill(p, polygon({fold, tip, keel}), k.main);
    strokeLine(p, fold, tip, k.paper, 1.6);
    fill(p, polygon({fold, QPointF(29, 48.5), QPointF(35.5, 42)}), k.soft);
    strokeLine(p, QPointF(10, 44), QPointF(19, 39.5), k.accent, 3);
    strokeLine(p, QPointF(15, 52), QPointF(24, 47.5), k.accent, 3);
}

// 205 下载短信息: messages coming down from the phone.
void glyphDownload(QPainter& p, const Ink& k)
{
    const QRectF phone(12, 10, 23, 42);
    fill(p, mobilePhone(phone), k.main);
    mobileDetails(p, phone, k.paper);
    // The head reaches 8.25 to each side of 45, so it stays 1.75 clear of the phone's right edge
    // at 35.
    fill(p, arrowPath(QPointF(45, 11), QPointF(45, 42), 6.5, 11), k.accent);
    strokeLine(p, QPointF(38, 50), QPointF(52, 50), k.accent, 3.2);
}

// 206 短信库: a book of message texts.
void glyphBook(QPainter& p, const Ink& k)
{
    fill(p, roundedRect(QRectF(15, 10, 34, 42), 4), k.main);
    // Runs to the right edge of the cover at 49, so the pages look open on that side and bound on
    // the other.
    fill(p, roundedRect(QRectF(19, 44, 30, 5), 1.2), k.paper);
    strokeLine(p, QPointF(21, 46.5), QPointF(47, 46.5), k.soft, 1);
    fill(p, roundedRect(QRectF(15, 10, 6, 36), 2), k.accent);
    QPainterPath bubble = roundedRect(QRectF(25, 17, 19, 13), 3.5);
    bubble = bubble.united(polygon({QPointF(29, 28), QPointF(28, 34), QPointF(35, 29)})).simplified();
    fill(p, bubble, k.paper);
    for (qreal x : {30.0, 34.5, 39.0})
        fill(p, circle(QPointF(x, 23.5), 1.5), k.main);
}

// 207 导入号码群发短信: a list of numbers taken in.
void glyphImportList(QPainter& p, const Ink& k)
{
    QPainterPath doc;
    doc.moveTo(22, 14);
    doc.quadTo(22, 10, 26, 10);
    doc.lineTo(44, 10);
    doc.lineTo(52, 18);
    doc.lineTo(52, 48);
    doc.quadTo(52, 52, 48, 52);
    doc.lineTo(26, 52);
    doc.quadTo(22, 52, 22, 48);
    doc.closeSubpath();
    fill(p, doc, k.main);
    // Fills the corner that the slanted line of the sheet leaves out, from (44, 10) to (52, 18),
    // and so looks like folded paper.
    fill(p, polygon({QPointF(44, 10), QPointF(44, 18), QPointF(52, 18)}), k.soft);
    for (int row = 0; row < 4; ++row) {
        // Gives the rows 22, 29.5, 37 and 44.5; the last line of text is shorter, like the end of
        // a list.
        const qreal y = 22 + row * 7.5;
        fill(p, circle(QPointF(30, y), 1.8), k.paper);
        strokeLine(p, QPointF(35, y), QPointF(row == 3 ? 42 : 46, y), k.paper, 2.6);
    }
    const QPainterPath in = arrowPath(QPointF(11, 38), QPointF(28, 38), 6, 10);
    // The arrow crosses the left edge of the sheet at 22; the halo cuts it free there.
    halo(p, in, k.paper, 2);
    fill(p, in, k.accent);
}

// ---------------------------------------------------------------------------------------------------
// Left section tiles, 130 x 56, with their captions: the only labels of the left column.

enum class SideState { Normal, Over, Click };

using SideIcon = std::function<void(QPainter&, const QColor& main, const QColor& accent, const QColor& paper)>;

// The icons are drawn into a 24 x 24 box at the origin.
void sideCustomers(QPainter& p, const QColor& m, const QColor& a, const QColor& paper)
{
    // The rear figure comes first, so the halo of the front one can cut into it.
    fill(p, person(16.5, 2, 0.62), a);
    QPainterPath front = person(9.5, 5, 0.68);
    halo(p, front, paper, 1.4);
    fill(p, front, m);
}

void sideSms(QPainter& p, const QColor& m, const QColor& a, const QColor& paper)
{
    // The icons share one signature so that sideTile() can call any of them; this one has no use
    // for the second colour.
    Q_UNUSED(a);
    envelope(p, QRectF(1, 4.5, 22, 15.5), m, paper, 2);
}

void sideStock(QPainter& p, const QColor& m, const QColor& a, const QColor& paper)
{
    // A parcel: lid, box and a tape strip.
    fill(p, roundedRect(QRectF(1, 3, 22, 6), 1.5), m);
    // Starts one pixel below the lid, and the strip of background between them is what separates
    // the two.
    fill(p, roundedRect(QRectF(2.5, 10, 19, 12), 1.5), m);
    fill(p, roundedRect(QRectF(9, 12.5, 6, 2.6), 1), paper);
    Q_UNUSED(a);
}

void sidePayout(QPainter& p, const QColor& m, const QColor& a, const QColor& paper)
{
    // A wallet with its clasp.
    fill(p, roundedRect(QRectF(1, 5, 22, 17), 3), m);
    strokeLine(p, QPointF(3.5, 8.5), QPointF(17, 8.5), paper, 1.4);
    // Ends flush with the wallet's right side at 23, so in the background colour it looks like a
    // notch, with the button drawn into it.
    QPainterPath clasp = roundedRect(QRectF(14, 11, 9, 7), 2);
    fill(p, clasp, paper);
    fill(p, circle(QPointF(17.5, 14.5), 1.6), a);
}

void sideOther(QPainter& p, const QColor& m, const QColor& a, const QColor& paper)
{
    Q_UNUSED(paper);
    fill(p, roundedRect(QRectF(2, 2, 9, 9), 2.2), m);
    fill(p, roundedRect(QRectF(13, 2, 9, 9), 2.2), a);
    fill(p, roundedRect(QRectF(2, 13, 9, 9), 2.2), m);
    fill(p, roundedRect(QRectF(13, 13, 9, 9), 2.2), m);
}

// Also used by main() to test that the font is there, so the test covers the same settings as the
// drawing.
QFont captionFont()
{
    QFont font(kCaptionFont);
    // Pixels rather than points, so the captions do not change with the screen resolution Qt
    // assumes.
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The three states share shape and layout and differ only in background, border, shadow and the
// four colours set in the switch. Shadow and background are painted there too, so the icon and the
// caption have to follow it.
QImage sideTile(const QString& caption, const SideIcon& icon, SideState state)
{
    QImage image = canvas(130, 56);
    QPainter p(&image);
    begin(p);
    const QRectF r(2.5, 3.5, 125, 48);
    const qreal radius = 8;
    const QPainterPath shape = roundedRect(r, radius);
    // Half a pixel inside the tile, so that the one-pixel border stays on it.
    const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);

    QColor text, main, accent, paper;
    switch (state) {
    case SideState::Normal: {
        softShadow(p, r, radius, 2, 30, 0.6);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, kWhite);
        bg.setColorAt(1, QColor(0xF5, 0xF2, 0xEF));
        fill(p, shape, bg);
        strokePath(p, roundedRect(edge, radius - 0.5), QColor(0xDD, 0xD5, 0xCC), 1);
        text = kText;
        main = kOrange;
        accent = kOrangeSoft;
        // One flat colour from about the middle of the gradient, for the cut-outs of the icon; a
        // change to the gradient calls for a new one here.
        paper = QColor(0xFB, 0xF9, 0xF7);
        break;
    }
    case SideState::Over: {
        softShadow(p, r, radius, 3, 60, 1.0);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, QColor(0xFF, 0xF8, 0xF0));
        bg.setColorAt(1, QColor(0xFF, 0xE7, 0xCC));
        fill(p, shape, bg);
        strokePath(p, roundedRect(edge, radius - 0.5), QColor(0xF3, 0xA8, 0x5C), 1);
        text = kBlue;
        main = kOrange;
        accent = kBlueLight;
        paper = QColor(0xFF, 0xF0, 0xE0);
        break;
    }
    case SideState::Click: {
        softShadow(p, r, radius, 3, 80, 1.2);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, QColor(0xF9, 0xA2, 0x45));
        bg.setColorAt(1, QColor(0xE8, 0x70, 0x0F));
        fill(p, shape, bg);
        // The light rim goes one pixel inside the dark border and gives the pressed tile its
        // depth.
        strokePath(p, roundedRect(r.adjusted(1, 1, -1, -1), radius - 1), QColor(255, 230, 195, 140), 1);
        strokePath(p, roundedRect(edge, radius - 0.5), kOrangeDark, 1);
        text = kWhite;
        main = kWhite;
        accent = QColor(0xFF, 0xDD, 0xB5);
        paper = QColor(0xF1, 0x89, 0x2C);
        break;
    }
    }

    p.save();
    // Moves the icon's 24-pixel box into place: 15.5 + 12 is 27.5, the middle of the tile. The
    // shift is undone before the caption, which uses the picture's own coordinates.
    p.translate(12, 15.5);
    icon(p, main, accent, paper);
    p.restore();

    if (state == SideState::Click) {
        // A chevron marks the section shown in the centre.
        QPainterPath chevron;
        // The point lies at 27.5, level with the middle of the icon.
        chevron.moveTo(116.5, 23.5);
        chevron.lineTo(120.5, 27.5);
        chevron.lineTo(116.5, 31.5);
        strokePath(p, chevron, kWhite, 2.2);
    }

    const QFont font = captionFont();
    p.setFont(font);
    p.setPen(text);
    // Going down from the middle by half of ascent minus descent centres the line. With an ascent
    // of 15 and a descent of 4, for example, 27.5 + 5.5 puts the baseline at 33.
    const QFontMetricsF fm(font);
    // Whole-pixel baseline keeps the strokes of the characters sharp.
    const qreal baseline = std::round(r.center().y() + (fm.ascent() - fm.descent()) / 2);
    // The icon ends at 36, so 6 pixels are left before the text. There is no check of the width: a
    // longer caption would run under the chevron or off the tile.
    p.drawText(QPointF(42, baseline), caption);
    return image;
}

// ---------------------------------------------------------------------------------------------------
// Top bar pictures, 32 x 32, on the light top bar; the exit picture, 24 x 24, sits on the banner.

QImage topCall()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);
    // The box ends at 33, one pixel outside the picture, but the handset stops at 84 percent of
    // it, at about 28.5.
    fill(p, handset(QRectF(0, 5, 28, 28)), kOrange);
    arrow(p, QPointF(18.5, 13.5), QPointF(28.5, 3.5), kBlue, 2.6, 6);
    return image;
}

QImage topSms()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);
    envelope(p, QRectF(1, 9, 25, 18), kOrange, kWhite, 2);
    const QPainterPath out = arrowPath(QPointF(20, 12), QPointF(30, 2), 2.6, 6.5);
    // The arrow crosses the top right corner of the envelope; the white ring keeps them apart
    // there.
    halo(p, out, kWhite, 1.2);
    fill(p, out, kBlue);
    return image;
}

// The sales register is not part of this edition; its picture is drawn greyed out.
QImage topSale()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);
    QPainterPath handle;
    handle.moveTo(11, 12);
    handle.lineTo(11, 9);
    // The box is 10 high from 4, so the half circle begins and ends at 9, where the straight sides
    // stop.
    handle.arcTo(QRectF(11, 4, 10, 10), 180, -180);
    handle.lineTo(21, 12);
    // Drawn before the bag, whose upper edge at 10 hides the ends of the handle at 12.
    strokePath(p, handle, kGrey, 2.2);
    QPainterPath bag;
    bag.moveTo(7, 10);
    bag.lineTo(25, 10);
    bag.lineTo(27, 27);
    bag.quadTo(27.3, 29, 25, 29);
    bag.lineTo(7, 29);
    bag.quadTo(4.7, 29, 5, 27);
    bag.closeSubpath();
    fill(p, bag, kGreyLight);
    strokePath(p, bag, kGrey, 1.2);
    fill(p, circle(QPointF(11, 14), 1.5), kGrey);
    fill(p, circle(QPointF(21, 14), 1.5), kGrey);
    return image;
}

QImage topSchedule()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    begin(p);
    const QRectF page(3, 5, 26, 24);
    fill(p, roundedRect(page, 3.5), kWhite);
    strokePath(p, roundedRect(page.adjusted(0.5, 0.5, -0.5, -0.5), 3), kOrange, 1.4);
    QPainterPath head = roundedRect(QRectF(3, 5, 26, 8), 3.5).united(QPainterPath());
    head.addRect(QRectF(3, 9, 26, 4));
    fill(p, head.simplified(), kOrange);
    strokeLine(p, QPointF(10, 3), QPointF(10, 7.5), kOrangeDark, 2.4);
    strokeLine(p, QPointF(22, 3), QPointF(22, 7.5), kOrangeDark, 2.4);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // Three rows of four days. The marked one grows by 0.8 to each side, which still
            // leaves 1.2 of the 2 pixels to its neighbours left and right.
            const QRectF cell(7 + col * 5, 15.5 + row * 4.3, 3, 2.8);
            const bool today = row == 1 && col == 2;
            fill(p, roundedRect(today ? cell.adjusted(-0.8, -0.8, 0.8, 0.8) : cell, 0.6),
                 today ? kBlue : QColor(0xC9, 0xC2, 0xBA));
        }
    return image;
}

QImage exitPicture()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    begin(p);
    // A translucent disc, slightly larger and half a pixel lower, serves as the shadow of the
    // white button.
    fill(p, circle(QPointF(12, 12.5), 11), QColor(0x80, 0x30, 0x00, 60));
    fill(p, circle(QPointF(12, 12), 10.5), kWhite);
    const QColor red(0xD9, 0x3F, 0x1A);
    QPainterPath ring;
    // Open at the top, where the stroke stands.
    ring.arcMoveTo(QRectF(6.5, 6.8, 11, 11), 122);
    // From 122 degrees round to 58, which leaves a gap of 64 degrees centred on the top. The
    // rectangle is the one given to arcMoveTo and has to stay equal to it.
    ring.arcTo(QRectF(6.5, 6.8, 11, 11), 122, 296);
    strokePath(p, ring, red, 2.2);
    strokeLine(p, QPointF(12, 5.5), QPointF(12, 11.5), red, 2.2);
    return image;
}

// ---------------------------------------------------------------------------------------------------
// Tray and program icons, and the banner.

QImage fruitIcon(int size, bool locked)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    // The fruit fills the whole square. A padlock goes on top of it in the lower right: at size 32
    // its box is 16 wide and starts at (16, 15).
    orangeFruit(p, QRectF(0, 0, size, size));
    if (locked)
        padlock(p, QRectF(size * 0.5, size * 0.47, size * 0.5, size * 0.5), kBlue, kWhite);
    return image;
}

QImage banner()
{
    QImage image = canvas(1000, 64);
    QPainter p(&image);
    begin(p);
    const QRectF all(0, 0, 1000, 64);
    QLinearGradient warm(0, 0, 0, 64);
    warm.setColorAt(0, QColor(0xF6, 0x9E, 0x3E));
    warm.setColorAt(0.55, QColor(0xEC, 0x7A, 0x16));
    warm.setColorAt(1, QColor(0xDE, 0x66, 0x0A));
    p.fillRect(all, warm);
    // A faint tint over the vertical gradient, darker at the left end and lighter at the right,
    // with nothing in the middle. It is translucent and so has to be painted second.
    QLinearGradient across(0, 0, 1000, 0);
    across.setColorAt(0, QColor(0xC0, 0x48, 0x00, 40));
    across.setColorAt(0.5, QColor(0xC0, 0x48, 0x00, 0));
    across.setColorAt(1, QColor(0xFF, 0xD0, 0x80, 40));
    p.fillRect(all, across);

    // Faint diagonal hatching over the whole strip.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    // Each line moves 64 to the right on its way up, so the first ones start left of the strip;
    // starting at 0 would leave the lower left triangle under the first line empty.
    for (int x = -64; x < 1000; x += 8)
        p.drawLine(QPointF(x, 64), QPointF(x + 64, 0));
    p.restore();

    // Orange slices on the right, cut by the edges, kept away from the title on the left.
    auto slice = [&](QPointF c, qreal r, int alpha) {
        p.save();
        p.setPen(QPen(QColor(255, 255, 255, alpha), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        // Multiplied before it is divided, since these are whole numbers: 34 gives 22.
        p.setPen(QPen(QColor(255, 255, 255, alpha * 2 / 3), 1.2));
        p.drawEllipse(c, r * 0.82, r * 0.82);
        for (int i = 0; i < 10; ++i) {
            // Ten spokes, 36 degrees apart. They run from 0.14 to 0.78 of the radius and so stay
            // inside the inner ring at 0.82.
            const qreal a = i * M_PI / 5;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.14,
                       c + QPointF(std::cos(a), std::sin(a)) * r * 0.78);
        }
        p.restore();
    };
    // The largest slice is cut at top and bottom: its radius of 52 round 40 reaches from -12 to
    // 92. The one furthest left begins at 678, which keeps the title's side free.
    slice(QPointF(905, 40), 52, 34);
    slice(QPointF(790, 8), 30, 26);
    slice(QPointF(700, 62), 22, 22);
    slice(QPointF(985, -6), 24, 26);

    // A light line along the top and a dark one along the bottom finish the strip; painted last,
    // they cross the slices and the hatching.
    p.fillRect(QRectF(0, 0, 1000, 1), QColor(255, 230, 190, 150));
    p.fillRect(QRectF(0, 63, 1000, 1), QColor(0x9A, 0x42, 0x00, 110));
    return image;
}

// ---------------------------------------------------------------------------------------------------

std::vector<Picture> drawAll()
{
    // The order of the add() calls is the order in the resource list and on the contact sheet. The
    // calls add up to 52 pictures: 15 for the sections, 28 for the commands and 9 single ones.
    std::vector<Picture> pictures;
    auto add = [&](const QString& name, QImage image, const QString& group) {
        pictures.push_back({name, std::move(image), group});
    };

    struct Side { const char* name; const char* caption; SideIcon icon; };
    const Side sides[] = {
        {"CUSTOM", "客户管理", sideCustomers},
        {"SMS", "短信管理", sideSms},
        {"JXC", "进销存", sideStock},
        {"PAYOUT", "收支管理", sidePayout},
        {"OTHER", "其它功能", sideOther},
    };
    for (const Side& s : sides) {
        // The state is appended to this name, giving for example SMS, SMSOVER and SMSCLICK. A
        // change here renames the PNG files and their aliases together.
        const QString base = QString::fromLatin1(s.name);
        const QString caption = QString::fromUtf8(s.caption);
        add(base, sideTile(caption, s.icon, SideState::Normal), "left");
        add(base + "OVER", sideTile(caption, s.icon, SideState::Over), "left");
        add(base + "CLICK", sideTile(caption, s.icon, SideState::Click), "left");
    }

    struct Command { int tag; Glyph glyph; };
    const Command commands[] = {
        {101, glyphCustomerCard}, {102, glyphCustomerSearch}, {103, glyphConversation}, {104, glyphBarChart},
        {105, glyphBuildings},    {106, glyphCallLog},        {107, glyphFolderTree},
        {201, glyphOneSms},       {202, glyphGroupSms},       {203, glyphInbox},        {204, glyphPaperPlane},
        {205, glyphDownload},     {206, glyphBook},           {207, glyphImportList},
    };
    for (const Command& c : commands) {
        // Command 101 becomes A101, and its hovered picture A101ENTER.
        const QString name = QStringLiteral("A%1").arg(c.tag);
        add(name, commandTile(c.glyph, false), "command");
        add(name + "ENTER", commandTile(c.glyph, true), "command");
    }

    add("TOPCALL", topCall(), "top");
    add("TOPSMS", topSms(), "top");
    add("TOPSALE", topSale(), "top");
    add("TOPSCHEDULE", topSchedule(), "top");
    add("EXIT", exitPicture(), "top");
    add("TRAY", fruitIcon(32, false), "icon");
    add("TRAYLOCKED", fruitIcon(32, true), "icon");
    add("APPICON", fruitIcon(64, false), "icon");
    add("BANNER", banner(), "banner");
    return pictures;
}

bool writeQrc(const QString& path, const QString& folderName, const std::vector<Picture>& pictures)
{
    // QSaveFile writes to a temporary file and replaces the old list only on commit, so a failure
    // on the way leaves the old list intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // With this prefix and the aliases below, a program finds a picture as :/tiles/A101, without
    // folder or file extension. The paths are relative to the list, which therefore has to stay
    // beside the picture folder.
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/tiles\">\n";
    for (const Picture& pic : pictures)
        out << "    <file alias=\"" << pic.name << "\">" << folderName << '/' << pic.name << ".png</file>\n";
    out << "</qresource>\n</RCC>\n";
    // The stream has its own buffer, which has to reach the file before commit() closes it. A
    // write error up to then makes commit() return false.
    out.flush();
    return file.commit();
}

// Every picture with its name, on light grey; `zoom` enlarges without smoothing to show single pixels.
QImage contactSheet(const std::vector<Picture>& pictures, int zoom)
{
    const int margin = 16;
    const int labelHeight = 18;
    const int width = 1000 * std::min(zoom, 1) + 2 * margin;
    QFont font(kCaptionFont);
    font.setPixelSize(12);

    // Points into the caller's vector, which is not changed while the sheet is made.
    struct Placed { const Picture* pic; QRect where; };
    // All places are worked out first, because the height of the sheet is known only after the
    // last row.
    std::vector<Placed> placed;
    int x = margin, y = margin, rowHeight = 0;
    QString group;
    const int sheetWidth = std::max(width, 1000 + 2 * margin);
    for (const Picture& pic : pictures) {
        // The banner keeps its size: at 1000 pixels it already fills the sheet between the
        // margins.
        const QSize size = pic.image.size() * (pic.group == "banner" ? 1 : zoom);
        // The group is empty only before the first picture, which must not open a new row. At zoom
        // 1 command tiles advance by 98, so ten fit: the tenth starts at 898, and an eleventh at
        // 996 would pass the limit of 1016.
        if (!group.isEmpty() && (pic.group != group || x + size.width() > sheetWidth - margin)) {
            x = margin;
            y += rowHeight + labelHeight + (pic.group != group ? 18 : 10);
            rowHeight = 0;
        }
        group = pic.group;
        placed.push_back({&pic, QRect(QPoint(x, y), size)});
        // Small pictures still take 84 pixels, to leave room for their names.
        x += std::max(size.width(), 84) + 14;
        rowHeight = std::max(rowHeight, size.height());
    }
    const int height = y + rowHeight + labelHeight + margin;

    QImage sheet(sheetWidth, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xE6, 0xE6, 0xE6));
    // begin() is left out here on purpose of the sharp enlargement: without the smooth transform
    // hint the painter repeats whole pixels.
    QPainter p(&sheet);
    p.setFont(font);
    p.setPen(QColor(0x44, 0x44, 0x44));
    for (const Placed& pl : placed) {
        p.drawImage(pl.where, pl.pic->image);
        // bottom() of a QRect is its last row, not the one after it, so the baseline is 14 pixels
        // below the picture, within the 18 kept for the label.
        p.drawText(QPointF(pl.where.left(), pl.where.bottom() + 15), pl.pic->name);
    }
    return sheet;
}

// Gives 2 for a wrong command line; failures while working end with 1.
int usage()
{
    std::fprintf(stderr, "usage: maketiles <tiles folder> [--sheet <contact sheet.png>] [--zoom <factor>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Read from the application object, which has already taken out the options meant for Qt
    // itself; mid(1) drops the program's own name.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    QString folder, sheetPath;
    int zoom = 1;
    for (int i = 0; i < args.size(); ++i) {
        // An option that comes last without its value fails this test and, because of its dashes,
        // is not taken for the folder either, so it ends in usage(). A zoom that is no number
        // reads as 0 and is raised to 1. A second folder is refused.
        if (args[i] == "--sheet" && i + 1 < args.size())
            sheetPath = args[++i];
        else if (args[i] == "--zoom" && i + 1 < args.size())
            zoom = std::max(1, args[++i].toInt());
        else if (folder.isEmpty() && !args[i].startsWith("--"))
            folder = args[i];
        else
            return usage();
    }
    if (folder.isEmpty())
        return usage();

    // The captions must be drawn with the CJK font; a fallback would give other pictures on other machines.
    const QFontInfo info(captionFont());
    // QFontInfo tells which font was really found, while QFont would only repeat the name asked
    // for. The check stands before any drawing or writing, so a missing font leaves the existing
    // pictures untouched.
    if (info.family() != QLatin1String(kCaptionFont)) {
        std::fprintf(stderr, "maketiles: the font \"%s\" is not installed (got \"%s\")\n", kCaptionFont,
                     qPrintable(info.family()));
        return 1;
    }

    QDir dir(folder);
    // mkpath also makes missing parent folders.
    if (!dir.exists() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "maketiles: cannot make %s\n", qPrintable(folder));
        return 1;
    }

    // Everything is drawn in memory before the first file is written.
    const std::vector<Picture> pictures = drawAll();
    for (const Picture& pic : pictures) {
        const QString path = dir.filePath(pic.name + ".png");
        // PNG stores colours that are not multiplied by their alpha, so the drawing format is
        // converted first.
        QImage out = pic.image.convertToFormat(QImage::Format_ARGB32);
        // The first failure ends the run: pictures saved before it stay, and the resource list is
        // not rewritten.
        if (!out.save(path, "PNG")) {
            std::fprintf(stderr, "maketiles: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The absolute form has a last part that can serve as the folder's name, even when the folder
    // was given as a single dot.
    const QString absolute = dir.absolutePath();
    // Goes one level up and takes the folder's name: /work/tiles gives /work/tiles.qrc.
    const QString qrc = QFileInfo(absolute).dir().filePath(QFileInfo(absolute).fileName() + ".qrc");
    if (!writeQrc(qrc, QFileInfo(absolute).fileName(), pictures)) {
        std::fprintf(stderr, "maketiles: cannot write %s\n", qPrintable(qrc));
        return 1;
    }
    std::printf("maketiles: %d pictures in %s, list in %s\n", int(pictures.size()), qPrintable(absolute),
                qPrintable(qrc));

    // Made last and only on request; when it fails, the pictures and the list are already in
    // place, but the program still ends with 1.
    if (!sheetPath.isEmpty() && !contactSheet(pictures, zoom).save(sheetPath, "PNG")) {
        std::fprintf(stderr, "maketiles: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
