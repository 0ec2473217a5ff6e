#pragma once
// "请选择要拨打的电话号码": the numbers a screen pick found, each once, for the user to choose one
// (double-click or Enter; Esc closes without a choice). A pick while the window is open refills it.
#include "telephony/ScreenPickRules.h"

#include <QDialog>

class NumberListModel;
class QTableView;

class TFSelectCallNo : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectCallNo(QWidget* owner = nullptr);

    // The numbers without repeats, the first one current.
    void setNumbers(const QVector<PickedNumber>& numbers);
    // The current row after OK.
    PickedNumber current() const;
    int count() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* DBGridEh1;
    NumberListModel* m_numbers;
};
