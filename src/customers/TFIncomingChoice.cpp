/*
 * Lists the customers found for a caller's number and opens the chosen one with the call recorded
 * on it. listMatches fills the table and setRecValue stores the call's details; both have to run
 * before BB_openClick, which joins the row's customer id with those details. The dialog stays open
 * after that, so another customer can be opened for the same call.
 */
#include "customers/TFIncomingChoice.h"

#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/CallerLookup.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "telephony/CallRecordRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The customer id travels in the first cell of a row under this role, where BB_openClick reads it
// back.
constexpr int IdRole = Qt::UserRole;
// The order must match the cells built in listMatches; columns 2 and 3 are the numbers that the
// constructor may hide.
const char* const kTitles[] = {"姓名", "单位名称", "手机号码", "联系电话"};
}

TFIncomingChoice::TFIncomingChoice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FIncomingChoice"));
    setWindowTitle(QStringLiteral("选择来电客户"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 320);
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    m_model = new QStandardItemModel(0, 4, this);
    for (int c = 0; c < 4; ++c)
        m_model->setHorizontalHeaderItem(c, new QStandardItem(QString::fromUtf8(kTitles[c])));
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_model);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->verticalHeader()->hide();
    DBGE_list->horizontalHeader()->setStretchLastSection(true);
    // The numbers stay out of sight for a user who may not see them.
    const bool hide = TFEditPerson::numbersHidden();
    DBGE_list->setColumnHidden(2, hide);
    DBGE_list->setColumnHidden(3, hide);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFIncomingChoice::BB_openClick);

    BB_open = new QPushButton(QStringLiteral("打开(&O)"), this);
    BB_open->setObjectName(QStringLiteral("BB_open"));
    BB_open->setAutoDefault(false);
    connect(BB_open, &QPushButton::clicked, this, &TFIncomingChoice::BB_openClick);
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_open);
    buttons->addWidget(BB_close);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lblPrompt);
    box->addWidget(DBGE_list, 1);
    box->addLayout(buttons);
}

bool TFIncomingChoice::listMatches(const QString& lookup)
{
    QString error;
    // No value means the look-up failed, while an empty list is a success with no customers and
    // still returns true.
    const std::optional<QVector<CallerMatch>> matches = CallerLookup::find(DM_ADOConn->ADOConn(), lookup, &error);
    if (!matches) {
        MessageBox::error(this, error);
        return false;
    }
    lblPrompt->setText(QStringLiteral("来电号码对应%1位客户，双击或点“打开”查看客户资料：").arg(matches->size()));
    // removeRows keeps the column headers, which clear would drop.
    m_model->removeRows(0, m_model->rowCount());
    for (const CallerMatch& m : *matches) {
        QList<QStandardItem*> row;
        for (const QString& text : {m.name, m.company, m.mobile, m.telephone}) {
            auto* item = new QStandardItem(text.simplified());
            item->setToolTip(item->text());
            row << item;
        }
        row.first()->setData(m.customId, IdRole);
        m_model->appendRow(row);
    }
    DBGE_list->resizeColumnsToContents();
    // Widths are held between 80 and 240: a column of 30 becomes 80 and one of 500 becomes 240,
    // with the full text left to the tooltip.
    for (int c = 0; c < 4; ++c)
        DBGE_list->setColumnWidth(c, std::clamp(DBGE_list->columnWidth(c), 80, 240));
    // A current row lets the open button work without a click in the table first.
    if (m_model->rowCount() > 0)
        DBGE_list->setCurrentIndex(m_model->index(0, 0));
    return true;
}

void TFIncomingChoice::setRecValue(const QString& sRecIncall, const QString& sRecFromto, const QString& sAutoLoad)
{
    m_incall = sRecIncall;
    m_fromTo = sRecFromto;
    m_autoLoad = sAutoLoad;
}

void TFIncomingChoice::BB_openClick()
{
    const QModelIndex at = DBGE_list->currentIndex();
    if (!at.isValid())
        return;
    const qint64 id = m_model->item(at.row(), 0)->data(IdRole).toLongLong();
    // The customer's window belongs to no list: it stays when this one is closed.
    QPointer<TFEditPerson> editor = new TFEditPerson;
    editor->setWindowTitle(QStringLiteral("编辑客户资料"));
    if (!editor->EditState(QString::number(id))) {
        // The editor has no parent to delete it, so a failed load has to be cleaned up here. If it
        // is already gone, the QPointer is null and the delete does nothing.
        delete editor.data();
        return;
    }
    // The window is shown before the call is recorded, since the recording panel may be docked
    // into it.
    editor->showAsPopup();
    CallRecordRow::Values call;
    call.customId = id;
    call.number = m_incall;
    call.kind = m_fromTo;
    // The start time is the moment the customer is opened, as setRecValue brings no time with it.
    call.start = Clock::now();
    editor->recordIncomingCall(call, m_autoLoad == QStringLiteral("是"));
}
