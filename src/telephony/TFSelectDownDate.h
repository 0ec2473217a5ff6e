#pragma once
// "请选择日期": the date range of a download from the phone (its call log, its messages). Both
// dates start empty; "今天", "本周", "本月" and "今年" set both and close at once. Callers read
// the two dates after OK; an empty one sets no bound.
#include <QDate>
#include <QDialog>

class OptionalDateEdit;
class QPushButton;

class TFSelectDownDate : public QDialog {
    Q_OBJECT
public:
    explicit TFSelectDownDate(QWidget* parent = nullptr);

    QDate beginDate() const;
    QDate endDate() const;

    // The date condition the phone app reads: column + ">=" + the begin day's 00:00:00 and
    // column + "<=" + the end day's 23:59:59, in milliseconds since 1970, joined by " and ". The
    // days are read as if they were UTC (the app expects it so). Empty when neither
    // date is set.
    static QString phoneCondition(const QString& column, const QDate& begin, const QDate& end);

private:
    void setBoth(const QDate& first, const QDate& last);

    OptionalDateEdit* DE_Begin;
    OptionalDateEdit* DE_End;
    QPushButton* SB_Today;
    QPushButton* SB_Week;
    QPushButton* SB_Month;
    QPushButton* SB_Year;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
