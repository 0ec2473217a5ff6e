#pragma once
// The picture control of the main window's tiles: a label showing a pixmap that reports the
// mouse entering, leaving, pressing and clicking, and carries the tile's tag.
#include <QLabel>

class myImage1 : public QLabel {
    Q_OBJECT
public:
    explicit myImage1(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Loads the named picture of the program's resources (names without case).
    bool loadPicture(const QString& name);
    QString pictureName() const { return m_picture; }

    static QPixmap LoadPngResource(const QString& name);

signals:
    void mouseEnter(myImage1* self);
    void mouseLeave(myImage1* self);
    void mouseDown(myImage1* self);
    void clicked(myImage1* self);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    bool m_pressed = false;
    QString m_picture;
};

// A caption label of the main window that reports enter, leave and click, with the tag of its tile.
class TileLabel : public QLabel {
    Q_OBJECT
public:
    explicit TileLabel(const QString& text, QWidget* parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void mouseEnter(TileLabel* self);
    void mouseLeave(TileLabel* self);
    void clicked(TileLabel* self);
    void doubleClicked(TileLabel* self);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
};
