#pragma once
// "客户类型统计": the customers counted by type, trade, city or province, optionally within a
// range of registration dates, listed with their share of the total under "总计". Modal.
#include "customers/CustomerStatistics.h"

#include <QDialog>

class OptionalDateEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class StatisticsModel;

class TFStateCustomType : public QDialog {
    Q_OBJECT
public:
    explicit TFStateCustomType(QWidget* parent = nullptr);

    CustomerStatistics::By criterion() const;
    const QVector<StatisticsRow>& result() const;
    QTableView* grid() const { return DBGE_List; }
    QTableView* footer() const { return DBGE_ListFooter; }

public slots:
    void btnStatClick();

private:
    QRadioButton* rbCustomType;
    QRadioButton* rbTradeType;
    QRadioButton* rbCity;
    QRadioButton* rbProvince;
    OptionalDateEdit* DE_Begin;
    OptionalDateEdit* DE_End;
    QPushButton* btnStat;
    QPushButton* btnClose;
    QTableView* DBGE_List;
    QTableView* DBGE_ListFooter;
    StatisticsModel* m_model;
    StatisticsModel* m_footerModel;
};
