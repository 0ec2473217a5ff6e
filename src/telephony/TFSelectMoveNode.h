#pragma once
// "请选择要转移到的目录": after a batch call, the target directories to choose from. A click on one
// closes the window with it; after the count-down it closes with none chosen, and the caller
// takes the first.
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QTimer;

class TFSelectMoveNode : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectMoveNode(QWidget* owner = nullptr);

    // RadioGroup1's items.
    void setItems(const QStringList& names);
    // The seconds of the count-down.
    void SetDelay(int ASec);
    // The item chosen after OK; -1 when none was.
    int itemIndex() const { return m_chosen; }

public slots:
    // One tick of TmrClose.
    void TmrCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* RadioGroup1;
    QButtonGroup* m_items;
    QLabel* lbldelay;
    QTimer* TmrClose;
    int m_delay = 6;
    int m_chosen = -1;
};
