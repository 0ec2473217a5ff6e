/*
 * Queries the outgoing calls grouped by directory and shows them in a grid with a totals row
 * beneath. The statistics button and the range buttons both lead to btnStatClick(), which reads
 * the two date fields, asks CallLogStore for the rows, and rebuilds the grid model, the footer
 * model and the count label from that one answer. The rows are also kept in m_rows, so that
 * result() matches what the grid shows.
 */
#include "telephony/TFStatTel.h"

#include "calendar/OptionalDateEdit.h"
#include "data/TDM_ADOConn.h"
#include "platform/GridFooter.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "telephony/CallDuration.h"
#include "telephony/RangeButtons.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// NODENAME, RECNUM, KEEPTIMESTR
const QStringList kTitles = {QStringLiteral("所属目录"), QStringLiteral("去电次数"), QStringLiteral("通话时长")};

// Builds the three cells for a directory row and for the totals row alike, so the columns of grid
// and footer keep the same order, format and alignment. The caller hands the items to a model by
// appendRow(), which takes ownership.
QList<QStandardItem*> rowItems(const QString& name, int calls, qint64 seconds)
{
    QList<QStandardItem*> items{new QStandardItem(name), new QStandardItem(QString::number(calls)),
                                new QStandardItem(CallDuration::totalText(seconds))};
    items[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return items;
}
} // namespace

TFStatTel::TFStatTel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FStatTel"));
    setWindowTitle(QStringLiteral("去电统计"));
    // The window deletes itself on close, so it has to be created with new, and a pointer to it is
    // not valid after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(620, 520);

    DE_Begin = RangeButtons::dateEdit("DE_Begin", this);
    DE_End = RangeButtons::dateEdit("DE_End", this);
    m_ranges = new RangeButtons(DE_Begin, DE_End, this);
    // Picking a range runs the statistics at once, without a click on the button.
    connect(m_ranges, &RangeButtons::chosen, this, &TFStatTel::btnStatClick);
    btnStat = new QPushButton(QStringLiteral("统计(&F)"), this);
    btnStat->setObjectName(QStringLiteral("btnStat"));
    btnStat->setDefault(true);
    connect(btnStat, &QPushButton::clicked, this, &TFStatTel::btnStatClick);
    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    kmt_stat = new QStandardItemModel(0, 3, this);
    kmt_stat->setHorizontalHeaderLabels(kTitles);
    m_footerModel = new QStandardItemModel(0, 3, this);
    // Gives the footer a totals row of zeros to show before the first query has run.
    m_footerModel->appendRow(rowItems(QStringLiteral("总计："), 0, 0));
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(kmt_stat);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->verticalHeader()->hide();
    DBGE_list->verticalHeader()->setDefaultSectionSize(DBGE_list->fontMetrics().height() + 8);
    DBGE_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGE_list->setColumnWidth(1, 110);
    DBGE_list->setColumnWidth(2, 130);
    DBGE_listFooter = new GridFooter(DBGE_list, m_footerModel, this);
    DBGE_listFooter->setObjectName(QStringLiteral("DBGE_listFooter"));
    QFont bold = DBGE_listFooter->font();
    bold.setBold(true);
    DBGE_listFooter->setFont(bold);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("通话时间"), this));
    dates->addWidget(DE_Begin);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(DE_End);
    dates->addStretch();
    dates->addWidget(btnStat);
    auto* ranges = new QHBoxLayout;
    ranges->addWidget(m_ranges);
    ranges->addStretch();
    auto* grid = new QVBoxLayout;
    // No gap, so that the footer sits directly under the grid like its last row.
    grid->setSpacing(0);
    grid->addWidget(DBGE_list, 1);
    grid->addWidget(DBGE_listFooter);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(ranges);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
}

void TFStatTel::btnStatClick()
{
    QString error;
    std::optional<QVector<CallStatRow>> rows;
    {
        // The inner block ends the wait cursor before an error box can open.
        const WaitCursor wait;
        rows = CallLogStore(DM_ADOConn->ADOConn()).outgoingByDirectory(DE_Begin->dateOrNull(), DE_End->dateOrNull(), &error);
    }
    // An empty optional means the query failed, which differs from an empty list. The earlier rows
    // and totals then stay on screen unchanged.
    if (!rows) {
        MessageBox::error(this, error);
        return;
    }
    m_rows = *rows;
    kmt_stat->removeRows(0, kmt_stat->rowCount());
    // The totals are added up from the rows shown, not queried again: directories with 3 calls of
    // 60 seconds and 2 calls of 30 seconds give 5 calls and 90 seconds. The unconnected calls have
    // no column and are summed for the label below the grid.
    CallTotals all;
    for (const CallStatRow& r : m_rows) {
        kmt_stat->appendRow(rowItems(r.nodeName, r.totals.count, r.totals.seconds));
        all.count += r.totals.count;
        all.notConnected += r.totals.notConnected;
        all.seconds += r.totals.seconds;
    }
    // The old totals row goes first, so the footer keeps exactly one row however often the
    // statistics run.
    m_footerModel->removeRows(0, m_footerModel->rowCount());
    m_footerModel->appendRow(rowItems(QStringLiteral("总计："), all.count, all.seconds));
    lblCount->setText(all.connectedText());
}
