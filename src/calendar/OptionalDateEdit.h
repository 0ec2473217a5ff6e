#pragma once
// A date edit that can also hold no date: it then shows no text. Delete or Backspace over the
// whole text empties it; typing or picking a date fills it again. Dates run from 1900 to 2100.
#include <QDateEdit>

class OptionalDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    bool isEmpty() const;
    void clear() override;
    // An invalid date or one outside the range empties the edit.
    void setDateOrEmpty(const QDate& date);
    // The date, or an invalid one when the edit is empty.
    QDate dateOrNull() const;

signals:
    void changed();   // the date changed or the edit was emptied

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QDate noDate();
};
