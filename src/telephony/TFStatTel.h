#pragma once
// "去电统计": the outgoing calls of a span of days counted per customer directory, with their
// talk time, a footer with the totals, and how many were connected. Opened beside the call log,
// not modal; it frees itself when closed.
#include "telephony/CallLogStore.h"

#include <QDialog>

class GridFooter;
class OptionalDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class RangeButtons;

class TFStatTel : public QDialog {
    Q_OBJECT
public:
    explicit TFStatTel(QWidget* parent = nullptr);

    QTableView* grid() const { return DBGE_list; }
    GridFooter* footer() const { return DBGE_listFooter; }
    const QVector<CallStatRow>& result() const { return m_rows; }

public slots:
    void btnStatClick();

private:
    OptionalDateEdit* DE_Begin;
    OptionalDateEdit* DE_End;
    RangeButtons* m_ranges;
    QPushButton* btnStat;
    QPushButton* btnClose;
    QTableView* DBGE_list;
    GridFooter* DBGE_listFooter;
    QLabel* lblCount;
    QStandardItemModel* kmt_stat;
    QStandardItemModel* m_footerModel;
    QVector<CallStatRow> m_rows;
};
