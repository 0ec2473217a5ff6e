/*
 * Fills a one-column list from a CustomerQuery and gives the chosen row's text back to the opener.
 * ListSameCompany is the one way into the list: the constructor passes it the query for all
 * companies, btnQueryClick the one built from the trimmed edit text. The button, a double click
 * and the key filter all end in btnSelectClick, which keeps the name in m_picked and closes the
 * dialog. The constructor already queries, so DM_ADOConn must exist before the dialog is made.
 */
#include "customers/TFSearchCompany.h"

#include "customers/TFEditPerson.h"
#include "data/ColumnWidth.h"
#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFSearchCompany::TFSearchCompany(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSearchCompany"));
    setWindowTitle(QStringLiteral("单位名称查询"));
    resize(460, 420);
    E_company = new QLineEdit(this);
    E_company->setObjectName(QStringLiteral("E_company"));
    ColumnWidth::limit(E_company, QStringLiteral("S_CustomInfo"), QStringLiteral("CustomCompany"));
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("单位名称")));
    DBGE_company = new QTableView(this);
    DBGE_company->setObjectName(QStringLiteral("DBGE_company"));
    DBGE_company->setModel(m_model);
    DBGE_company->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_company->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_company->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_company->verticalHeader()->hide();
    DBGE_company->horizontalHeader()->setStretchLastSection(true);
    DBGE_company->installEventFilter(this);
    btnSelect = new QPushButton(QStringLiteral("选中"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a QDialog are auto-default, so Enter in the edit would also click one of
    // them, on top of the returnPressed connection below.
    for (QPushButton* b : {btnQuery, btnSelect, btnClose})
        b->setAutoDefault(false);
    connect(btnQuery, &QPushButton::clicked, this, &TFSearchCompany::btnQueryClick);
    // Enter in the edit runs the query, as a default button would while the edit has the focus.
    connect(E_company, &QLineEdit::returnPressed, this, &TFSearchCompany::btnQueryClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFSearchCompany::btnSelectClick);
    connect(DBGE_company, &QTableView::doubleClicked, this, &TFSearchCompany::btnSelectClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("单位名称："), this));
    search->addWidget(E_company, 1);
    search->addWidget(btnQuery);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClose);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(search);
    outer->addWidget(DBGE_company, 1);
    outer->addLayout(buttons);

    // Runs last because it writes to the model and selects a row in the view. If it fails, the
    // dialog still opens, with an empty list.
    ListSameCompany(CustomerStore::allCompanies());
}

bool TFSearchCompany::ListSameCompany(const CustomerQuery& sqlStr)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.setForwardOnly(true);
    bool ok = q.prepare(sqlStr.sql);
    // Values are bound by position, so their order must follow the placeholders in the SQL text.
    for (const QVariant& v : sqlStr.values)
        q.addBindValue(v);
    if (!ok || !q.exec()) {
        MessageBox::error(this, dbMessage(q.lastError()));
        return false;
    }
    // Old rows go only once the query has succeeded; after a failure the previous list and its
    // selection stay.
    m_model->removeRows(0, m_model->rowCount());
    while (q.next())
        m_model->appendRow(new QStandardItem(q.value(0).toString()));
    // selectRow also makes the row current, which is what btnSelectClick reads, so the first name
    // can be taken without a click.
    if (m_model->rowCount() > 0)
        DBGE_company->selectRow(0);
    return true;
}

void TFSearchCompany::setSearchText(const QString& text) { E_company->setText(text); }

QStringList TFSearchCompany::listed() const
{
    QStringList out;
    for (int r = 0; r < m_model->rowCount(); ++r)
        out << m_model->item(r)->text();
    return out;
}

void TFSearchCompany::btnQueryClick()
{
    // On success the focus moves to the list, where the next Enter picks the row.
    if (ListSameCompany(CustomerStore::companiesContaining(E_company->text().trimmed())))
        DBGE_company->setFocus();
}

void TFSearchCompany::btnSelectClick()
{
    const QModelIndex current = DBGE_company->currentIndex();
    // An empty list has no current index; the dialog then stays open.
    if (!current.isValid())
        return;
    m_picked = m_model->item(current.row())->text();
    // With another parent, or none, the name is available only through picked().
    if (auto* editor = qobject_cast<TFEditPerson*>(parentWidget()))
        editor->setCustomCompany(m_picked);
    // 1 is the value of QDialog::Accepted.
    done(1);
}

bool TFSearchCompany::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGE_company && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSelectClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
