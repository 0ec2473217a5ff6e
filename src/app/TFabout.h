#pragma once
// The about box "关于": product, version and the maker's contact details.
#include <QDialog>

class QLabel;
class QPushButton;

class TFabout : public QDialog {
    Q_OBJECT
public:
    explicit TFabout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lbVer;
    QLabel* LBHomepage;
    QLabel* LBAuthor;
    QPushButton* Bok;
};
