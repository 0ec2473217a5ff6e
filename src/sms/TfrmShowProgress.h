#pragma once
// The small progress window of every transfer with the phone: a title, a prompt line, a bar and
// a cancel button that the caller enables. It shows without waiting, stays on top, centred over
// its owner, without system buttons, and holds the other windows while it is up; the caller's
// loop keeps the events running and asks getIsCancel() between its steps. Made for one step and
// freed by the caller.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmShowProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmShowProgress(QWidget* owner = nullptr);

    void setTitle(const QString& text);
    QString title() const;
    void setPrompt(const QString& text);
    void setMaximum(int maximum);
    void setPosition(int position);
    int position() const;
    void advance() { setPosition(position() + 1); }
    void enableCancel(bool on);
    // Shown over the owner and painted at once; closed by the caller alone (a close from the
    // window system counts as cancel).
    void showOver();
    void closeProgress() { hide(); }

    // True once the user pressed "取消".
    bool getIsCancel() const { return gisCancel; }

public slots:
    void BcancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* STtitle;
    QLabel* STprompt;
    QProgressBar* PB_status;
    QPushButton* Bcancel;
    bool gisCancel = false;
};
