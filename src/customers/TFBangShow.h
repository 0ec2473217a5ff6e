#pragma once
// A toast: a borderless window that stays on top with one line of text, closes itself after a
// while or when clicked, and frees itself when closed.
#include <QWidget>

class QLabel;
class QTimer;

class TFBangShow : public QWidget {
    Q_OBJECT
public:
    explicit TFBangShow(QWidget* parent = nullptr);

    // The text between two blanks, the window as wide as it, closed after ADealyMSec ms.
    void SetTitle(const QString& ATitle, int ADealyMSec);
    QString title() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblTitle;
    QTimer* m_timer;
};
