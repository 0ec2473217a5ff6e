/*
 * Counts customers by one of four criteria within an optional date range and shows the rows with a
 * total under them. btnStatClick reads the criterion and dates from the controls, runs the count
 * and hands the same rows to two StatisticsModel objects, one for the grid and one for the footer.
 * The footer is a second table that copies the grid's column widths and horizontal scroll
 * position. Nothing is counted until the user clicks, and a failed count leaves the previous rows
 * in place.
 */
#include "customers/TFStateCustomType.h"

#include "calendar/OptionalDateEdit.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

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
#include <QScrollBar>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

// The result rows; with footer set, the one row under them that holds the total.
class StatisticsModel : public QAbstractTableModel {
public:
    explicit StatisticsModel(bool footer, QObject* parent) : QAbstractTableModel(parent), m_footer(footer) {}

    // Swaps in a new result and sums it, so counts of 3, 5 and 2 give an m_total of 10. Rows,
    // heading and total all change between beginResetModel and endResetModel, because views must
    // drop their old indexes before the row count differs.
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

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no child rows, so a valid parent gets 0. The footer keeps its single row
        // even when m_rows is empty and then shows a total of 0.
        return parent.isValid() ? 0 : m_footer ? 1 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return index.column() == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::FontRole && m_footer) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role != Qt::DisplayRole)
            return {};
        // The footer has to return before the row lookup below: its row 0 exists without a
        // matching entry in m_rows.
        if (m_footer)
            return index.column() == 1 ? QVariant(QStringLiteral("总计"))
                 : index.column() == 2 ? QVariant(QString::number(m_total))
                                       : QVariant();
        const StatisticsRow& r = m_rows[index.row()];
        switch (index.column()) {
        case 0:
            return QString::number(r.index);
        case 1:
            return r.name;
        default:
            return QString::number(r.count);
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
    bool m_footer;
    QVector<StatisticsRow> m_rows;
    // The heading needs a text before the first count, and this criterion is the one the
    // constructor preselects.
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
    // The count hangs on clicked, which setChecked does not emit, so preselecting a criterion
    // starts no query.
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

    m_model = new StatisticsModel(false, this);
    m_footerModel = new StatisticsModel(true, this);
    DBGE_List = new QTableView(this);
    DBGE_List->setObjectName(QStringLiteral("DBGE_List"));
    DBGE_List->setModel(m_model);
    DBGE_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_List->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_List->verticalHeader()->hide();
    DBGE_List->verticalHeader()->setDefaultSectionSize(DBGE_List->fontMetrics().height() + 8);
    // The name column takes the width left over by the two number columns.
    DBGE_List->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGE_List->setColumnWidth(0, 70);
    DBGE_List->setColumnWidth(2, 110);
    // The footer stays under the grid however far the rows scroll, its columns under the grid's.
    DBGE_ListFooter = new QTableView(this);
    DBGE_ListFooter->setObjectName(QStringLiteral("DBGE_ListFooter"));
    DBGE_ListFooter->setModel(m_footerModel);
    DBGE_ListFooter->setSelectionMode(QAbstractItemView::NoSelection);
    DBGE_ListFooter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_ListFooter->setFocusPolicy(Qt::NoFocus);
    DBGE_ListFooter->horizontalHeader()->hide();
    DBGE_ListFooter->verticalHeader()->hide();
    DBGE_ListFooter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGE_ListFooter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both tables share one row height, and the footer is fixed to one row plus its frame above
    // and below: a row of 24 with a frame of 1 gives 24 + 2 * 1 = 26 pixels.
    const int rowHeight = DBGE_List->verticalHeader()->defaultSectionSize();
    DBGE_ListFooter->verticalHeader()->setDefaultSectionSize(rowHeight);
    DBGE_ListFooter->setFixedHeight(rowHeight + 2 * DBGE_ListFooter->frameWidth());
    DBGE_ListFooter->setBackgroundRole(QPalette::Button);
    DBGE_ListFooter->viewport()->setBackgroundRole(QPalette::Button);
    // Copies the three grid widths to the footer. It captures only this, so it can be passed by
    // value to the connections below and run long after the constructor has ended.
    auto followWidths = [this] {
        for (int c = 0; c < 3; ++c)
            DBGE_ListFooter->setColumnWidth(c, DBGE_List->columnWidth(c));
    };
    // This covers widths that change by dragging. The zero timer further down puts the copy off
    // until control is back in the event loop, when the stretched column has its new width.
    connect(DBGE_List->horizontalHeader(), &QHeaderView::sectionResized, this, followWidths);
    // A stretched column takes its width when the grid is laid out, without telling.
    connect(DBGE_List->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this, followWidths] { QTimer::singleShot(0, this, followWidths); });
    // The footer's bar is hidden but still holds a value, so setting it moves the footer's columns
    // along with the grid.
    connect(DBGE_List->horizontalScrollBar(), &QScrollBar::valueChanged, DBGE_ListFooter->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The connections only report later changes, so the starting widths are copied once here.
    followWidths();

    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Keeps Enter on 统计, the default button, unless this one is made default.
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(criteria);
    auto* grid = new QVBoxLayout;
    grid->setSpacing(0);
    grid->addWidget(DBGE_List, 1);
    grid->addWidget(DBGE_ListFooter);
    outer->addLayout(grid, 1);
    outer->addLayout(buttons);
}

// The first radio has no test of its own: with none of the other three checked, the answer is
// CustomType.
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

// The reference points into the grid's model: the next successful count changes what it shows, and
// it must not outlive the dialog.
const QVector<StatisticsRow>& TFStateCustomType::result() const { return m_model->rows(); }

void TFStateCustomType::btnStatClick()
{
    QString error;
    std::optional<QVector<StatisticsRow>> rows;
    {
        // The inner block destroys the WaitCursor object before a message box can open.
        const WaitCursor wait;
        rows = CustomerStatistics::count(DM_ADOConn->ADOConn(), criterion(), DE_Begin->dateOrNull(), DE_End->dateOrNull(),
                                         &error);
    }
    // No value means the count failed. An empty vector is a valid result and goes on to the
    // models, which then show no rows and a total of 0.
    if (!rows) {
        MessageBox::error(this, error);
        return;
    }
    m_model->setRows(*rows, CustomerStatistics::title(criterion()));
    m_footerModel->setRows(*rows, CustomerStatistics::title(criterion()));
    // The model reset cleared the current row, so the first one is chosen again; an empty result
    // has no row 0 to choose.
    if (!rows->isEmpty())
        DBGE_List->setCurrentIndex(m_model->index(0, 0));
}
