#pragma once
// The main window: caption with the product name and version, the company title and the
// logged-in user in the status bar.
#include <QMainWindow>

class QLabel;

class TFMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMainFrm(QWidget* parent = nullptr);

    void refreshTitle();

private:
    QLabel* L_title;
    QLabel* SB_user;
};
