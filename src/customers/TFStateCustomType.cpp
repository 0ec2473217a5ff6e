#include "customers/TFStateCustomType.h"

#include "calendar/OptionalDateEdit.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

// The result rows and, under them, the footer with the total.
class StatisticsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QVector<StatisticsRow> rows, const QString& title)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_title = title;
        m_total = 0;
        for (const StatisticsRow& r : m_rows)
            m_total += r.count;
        endResetModel();
    }
    const QVector<StatisticsRow>& rows() const { return m_rows; }
    bool isFooter(int row) const { return row == m_rows.size(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()) + 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return isFooter(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const bool footer = isFooter(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (footer)
                return index.column() == 1 ? QVariant(QStringLiteral("总计"))
                     : index.column() == 2 ? QVariant(QString::number(m_total))
                                           : QVariant();
            switch (index.column()) {
            case 0:
                return QString::number(m_rows[index.row()].index);
            case 1:
                return m_rows[index.row()].name;
            default:
                return QString::number(m_rows[index.row()].count);
            }
        case Qt::TextAlignmentRole:
            return index.column() == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::FontRole:
            if (footer) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            return footer ? QVariant(QApplication::palette().color(QPalette::Button)) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case 0:
            return QStringLiteral("序号");
        case 1:
            return m_title;
        default:
            return QStringLiteral("数量");
        }
    }

private:
    QVector<StatisticsRow> m_rows;
    QString m_title = CustomerStatistics::title(CustomerStatistics::By::CustomType);
    qint64 m_total = 0;
};

TFStateCustomType::TFStateCustomType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FStateCustomType"));
    setWindowTitle(QStringLiteral("客户类型统计"));
    resize(560, 520);

    auto* criteria = new QGroupBox(QStringLiteral("统计条件"), this);
    auto radio = [criteria](const QString& text, const char* name) {
        auto* r = new QRadioButton(text, criteria);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    rbCustomType = radio(QStringLiteral("客户类型"), "rbCustomType");
    rbTradeType = radio(QStringLiteral("所属行业"), "rbTradeType");
    rbCity = radio(QStringLiteral("城市"), "rbCity");
    rbProvince = radio(QStringLiteral("省份"), "rbProvince");
    rbCustomType->setChecked(true);
    auto* group = new QButtonGroup(this);
    auto* radios = new QHBoxLayout;
    for (QRadioButton* r : {rbCustomType, rbTradeType, rbCity, rbProvince}) {
        group->addButton(r);
        radios->addWidget(r);
        // A click counts at once, also on the criterion already chosen.
        connect(r, &QRadioButton::clicked, this, &TFStateCustomType::btnStatClick);
    }
    radios->addStretch();

    DE_Begin = new OptionalDateEdit(criteria);
    DE_Begin->setObjectName(QStringLiteral("DE_Begin"));
    DE_End = new OptionalDateEdit(criteria);
    DE_End->setObjectName(QStringLiteral("DE_End"));
    for (OptionalDateEdit* d : {DE_Begin, DE_End}) {
        d->clear();
        d->setMinimumWidth(130);
    }
    btnStat = new QPushButton(QStringLiteral("统计(&S)"), criteria);
    btnStat->setObjectName(QStringLiteral("btnStat"));
    btnStat->setDefault(true);
    connect(btnStat, &QPushButton::clicked, this, &TFStateCustomType::btnStatClick);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("登记日期"), criteria));
    dates->addWidget(DE_Begin);
    dates->addWidget(new QLabel(QStringLiteral("至"), criteria));
    dates->addWidget(DE_End);
    dates->addStretch();
    dates->addWidget(btnStat);
    auto* criteriaLayout = new QVBoxLayout(criteria);
    criteriaLayout->addLayout(radios);
    criteriaLayout->addLayout(dates);

    m_model = new StatisticsModel(this);
    DBGE_List = new QTableView(this);
    DBGE_List->setObjectName(QStringLiteral("DBGE_List"));
    DBGE_List->setModel(m_model);
    DBGE_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_List->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_List->verticalHeader()->hide();
    DBGE_List->verticalHeader()->setDefaultSectionSize(DBGE_List->fontMetrics().height() + 8);
    DBGE_List->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGE_List->setColumnWidth(0, 70);
    DBGE_List->setColumnWidth(2, 110);

    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(criteria);
    outer->addWidget(DBGE_List, 1);
    outer->addLayout(buttons);
}

CustomerStatistics::By TFStateCustomType::criterion() const
{
    using By = CustomerStatistics::By;
    if (rbTradeType->isChecked())
        return By::Trade;
    if (rbCity->isChecked())
        return By::City;
    if (rbProvince->isChecked())
        return By::Province;
    return By::CustomType;
}

const QVector<StatisticsRow>& TFStateCustomType::result() const { return m_model->rows(); }

void TFStateCustomType::btnStatClick()
{
    QString error;
    std::optional<QVector<StatisticsRow>> rows;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        rows = CustomerStatistics::count(DM_ADOConn->ADOConn(), criterion(), DE_Begin->dateOrNull(), DE_End->dateOrNull(),
                                         &error);
    }
    if (!rows) {
        MessageBox::error(this, error);
        return;
    }
    m_model->setRows(*rows, CustomerStatistics::title(criterion()));
    if (!rows->isEmpty())
        DBGE_List->setCurrentIndex(m_model->index(0, 0));
}
