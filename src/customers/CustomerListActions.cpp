/*
 * Runs the list commands of a customer window, mostly in the same course: find the rows, ask or
 * show a dialog, change the database, then load the list again. Loading goes through openList, and
 * reopenList feeds it the condition and order the model already holds. Row numbers are good only
 * until that reload, so customers are carried across it by id. The editor and the picker answer
 * through m_addCustomId and m_moveNodeId, which are reset to -1 before the dialog runs and read
 * after it closes.
 */
#include "customers/CustomerListActions.h"

#include "calendar/TFMySch.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/ContactRecordMemo.h"
#include "customers/CustomerBatch.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridTable.h"
#include "customers/CustomerRemoval.h"
#include "customers/TFEditPerson.h"
#include "customers/TFExpExcelType.h"
#include "customers/TFSaveAsNode.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/GridExport.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSqlQuery>

namespace {
QSqlDatabase db() { return DM_ADOConn->ADOConn(); }

void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}
} // namespace

CustomerListActions::CustomerListActions(QDialog* window, CustomerGrid* grid, QWidget* content, QLabel* count)
    : QObject(window), m_window(window), m_grid(grid), m_content(content), m_count(count)
{
    connect(grid->list(), &CustomerListModel::loaded, this, [this] { showCount(); });
    connect(grid->list(), &CustomerListModel::loadFailed, this, [this](const QString& error) {
        // The label is refreshed first, since the message holds this handler up until the user
        // closes it.
        showCount();
        plain(m_window, error);
    });
}

// The flag is not counted: the end of an inner BusyScope would enable the content while an outer
// one still runs, so scopes must not be nested.
void CustomerListActions::setBusy(bool on)
{
    m_busy = on;
    m_content->setEnabled(!on);
}

CustomerListActions::BusyScope::BusyScope(CustomerListActions* actions) : m_actions(actions) { m_actions->setBusy(true); }

CustomerListActions::BusyScope::~BusyScope() { m_actions->setBusy(false); }

bool CustomerListActions::openList(const CustomerCondition& condition, const QVector<CustomerListModel::SortKey>& sort)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->setQuerying(true);
    m_grid->setUpdatesEnabled(false);
    QString error;
    // The result is kept instead of returned at once, because updates, the querying state and the
    // cursor must be put back on failure too. The message comes last, when the window paints again
    // and the wait cursor is gone.
    const bool ok = m_grid->list()->open(db(), condition, sort, &error);
    m_grid->setUpdatesEnabled(true);
    m_grid->clearSelection();
    showCount();
    m_grid->setQuerying(false);
    QApplication::restoreOverrideCursor();
    if (!ok)
        plain(m_window, error);
    return ok;
}

QVector<CustomerListModel::SortKey> CustomerListActions::defaultSortKeys()
{
    // Only columns of the grid are sorted by: a name from the settings file that is none of them
    // leaves the list as the query gave it.
    QVector<CustomerListModel::SortKey> keys;
    const std::pair<QString, int> named[] = {{DM_ADOConn->getSortFieldName1(), DM_ADOConn->getSortType1()},
                                             {DM_ADOConn->getSortFieldName2(), DM_ADOConn->getSortType2()}};
    for (const auto& [field, type] : named) {
        // A blank name is passed over, so the second field can sort alone. An unknown name drops
        // both keys, even when the first was good.
        if (field.trimmed().isEmpty())
            continue;
        const int column = CustomerColumns::ofField(field);
        if (column < 0)
            return {};
        keys.push_back({column, type == 1});
    }
    return keys;
}

void CustomerListActions::applyDefaultSort()
{
    const QVector<CustomerListModel::SortKey> keys = defaultSortKeys();
    if (!keys.isEmpty() && m_grid->list()->isOpen())
        m_grid->sortList(keys);
}

bool CustomerListActions::reopenList(qint64 moveTo)
{
    CustomerListModel* list = m_grid->list();
    if (!list->isOpen())
        return false;
    // Copies: opening the list clears what it held.
    const CustomerCondition condition = list->condition();
    const QVector<CustomerListModel::SortKey> sort = list->sortKeys();
    if (!openList(condition, sort))
        return false;
    moveToCustomer(moveTo);
    return true;
}

void CustomerListActions::moveToCustomer(qint64 customId)
{
    // -1 stands for no customer to go to, as after a deletion or a move.
    if (customId < 0)
        return;
    CustomerListModel* list = m_grid->list();
    // The customer may be among rows not loaded yet, and rowOfCustomer could then miss it.
    list->fetchAll();
    const int row = list->rowOfCustomer(customId);
    if (row < 0)
        return;
    // Keeps the column the cursor was in, but at least column 1: with no current cell the column
    // is -1 and becomes 1, as does column 0.
    const QModelIndex at = list->index(row, qMax(1, m_grid->currentIndex().column()));
    // NoUpdate moves the cursor without selecting the row, so actionRows still sees an empty
    // selection and falls back on this row.
    m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    m_grid->scrollTo(at);
}

void CustomerListActions::showCount()
{
    CustomerListModel* list = m_grid->list();
    if (list->loading())
        m_count->setText(QStringLiteral("记录数：读取中……"));
    else
        m_count->setText(QStringLiteral("记录数：%1").arg(list->rowCount()));
}

void CustomerListActions::setUpThreshold(QLineEdit* box, QLabel* label)
{
    m_thresholdBox = box;
    m_thresholdLabel = label;
    box->setMaxLength(3);
    box->setFixedWidth(40);
    // The pattern also accepts an empty box, which thresholdTyped then has to deal with.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), box));
    QSqlQuery q(db());
    if (q.exec(QStringLiteral("select userDefField1 from S_ComSetup")) && q.next()) {
        bool ok = false;
        const int n = q.value(0).toString().trimmed().toInt(&ok);
        // " 7 " gives 7, while "abc", "-3" and an empty field give 0. When the query fails or
        // finds no row, the threshold keeps its earlier value.
        m_threshold = ok && n >= 0 ? n : 0;
    }
    {
        const QSignalBlocker block(box);
        box->setText(QString::number(m_threshold));
    }
    m_grid->setThreshold(m_threshold);
    // Connected after the stored value is in the box, so filling it is not taken for typing and
    // written back.
    connect(box, &QLineEdit::textChanged, this, &CustomerListActions::thresholdTyped);
    countNotContacted();
}

void CustomerListActions::thresholdTyped(const QString& text)
{
    // Changes made to the box while the window is hidden are neither stored nor counted.
    if (!m_window->isVisible())
        return;
    bool ok = false;
    const int n = text.toInt(&ok);
    // An emptied box ends here as well. Only the threshold in memory and in the grid becomes 0;
    // the stored value is left alone, so the old number returns when the window is set up again.
    if (!ok || n < 0) {
        m_threshold = 0;
        m_grid->setThreshold(0);
        MessageBox::warning(m_window, QStringLiteral("请填写数值。"));
        m_thresholdBox->setFocus();
        return;
    }
    m_threshold = n;
    // Stored as typed, so "007" stays "007" and reads back as 7. If storing fails the user is
    // told, but the new number still applies to the grid and the count.
    const QString error = SqlTransaction::runOne(db(), QStringLiteral("update S_ComSetup set userDefField1 = ?"), {text});
    if (!error.isEmpty())
        plain(m_window, error);
    m_grid->setThreshold(n);
    countNotContacted();
}

void CustomerListActions::countNotContacted()
{
    // Counting works before setUpThreshold too, with threshold 0 and no label to write to.
    const int n = countCustomers(CustomerCondition::notContactedFor(m_threshold, Clock::today()));
    if (m_thresholdLabel)
        m_thresholdLabel->setText(QStringLiteral("天没联系的客户(%1)").arg(n));
}

int CustomerListActions::countCustomers(const CustomerCondition& condition)
{
    // Counted over every customer, as the labels always were, with or without a directory.
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT count(*) from S_CustomInfo where ") + condition.sql());
    // The values are bound by position, so values() must match the question marks in sql() in
    // number and order.
    for (const QVariant& v : condition.values())
        q.addBindValue(v);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    plain(m_window, dbMessage(q.lastError()));
    return 0;
}

// The cursor's row is checked against the rows loaded now, so callers can use any answer other
// than -1 as a row of the list. An invalid index has row -1 and gives -1 as well.
int CustomerListActions::currentRow() const
{
    const int row = m_grid->currentIndex().row();
    return row >= 0 && row < m_grid->list()->rowCount() ? row : -1;
}

bool CustomerListActions::listHasRows()
{
    if (m_grid->list()->rowCount() > 0)
        return true;
    MessageBox::warning(m_window, QStringLiteral("没有客户记录。"));
    return false;
}

int CustomerListActions::customerRowForAction()
{
    if (!listHasRows())
        return -1;
    const int row = currentRow();
    if (row < 0)
        MessageBox::warning(m_window, QStringLiteral("请先选择客户。"));
    return row;
}

QVector<int> CustomerListActions::actionRows(bool selectCurrent)
{
    // The selection may reach rows that are still coming in.
    m_grid->list()->fetchAll();
    if (selectCurrent && m_grid->selectedCount() == 0) {
        const int row = currentRow();
        if (row < 0)
            return {};
        // The current row becomes a real selection, so selectedRowsInOrder answers it like rows
        // the user picked. The Rows flag widens the one cell to its whole row.
        m_grid->selectionModel()->select(m_grid->list()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return m_grid->selectedRowsInOrder();
}

// field has to name a column of the grid, since ofField answers a negative number for others.
QString CustomerListActions::cell(int row, const char* field) const
{
    return m_grid->list()->text(row, CustomerColumns::ofField(QLatin1String(field)));
}

bool CustomerListActions::addCustomer(qint64 classId, const QString& noDirectory)
{
    QString name;
    bool found = false;
    if (classId >= 0) {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select nodeName from S_ClassType where ClassId = ?"));
        q.addBindValue(classId);
        // A failed query counts like a missing directory: the caller's warning is shown, not the
        // database's message.
        if (q.exec() && q.next()) {
            found = true;
            name = q.value(0).toString();
        }
    }
    if (!found) {
        MessageBox::warning(m_window, noDirectory);
        return false;
    }
    // The window owns the editor and could be destroyed while exec runs. The QPointer is then
    // null, and deleting null does nothing, where a plain pointer would be deleted twice.
    QPointer<TFEditPerson> editor = new TFEditPerson(m_window);
    editor->setWindowTitle(QStringLiteral("新增客户资料"));
    editor->newCustomer(classId, name);
    // Clears the id of an earlier addition. If the editor saves without reporting one, the list is
    // reopened and the cursor is not sent to any customer.
    m_addCustomId = -1;
    const bool saved = editor->exec() == 1;
    delete editor.data();
    if (!saved)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reopenList(m_addCustomId);
    QApplication::restoreOverrideCursor();
    return true;
}

bool CustomerListActions::editCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    // The id is read before the editor runs, as reopening the list may put the customer on another
    // row.
    const qint64 id = m_grid->list()->customId(row);
    QPointer<TFEditPerson> editor = new TFEditPerson(m_window);
    editor->setWindowTitle(QStringLiteral("编辑客户资料"));
    bool saved = false;
    // When EditState answers false the editor is never shown, and the call ends as if nothing was
    // saved.
    if (editor->EditState(QString::number(id)))
        saved = editor->exec() == 1;
    delete editor.data();
    if (!saved)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reopenList(id);
    QApplication::restoreOverrideCursor();
    return true;
}

bool CustomerListActions::deleteSelection(const QString& question, const QString& caption, QMessageBox::Icon icon)
{
    // The rights check stands last, so it is not reached when the window is busy or no row is
    // current.
    if (m_busy || currentRow() < 0 || !Rights::require(QStringLiteral("L1"), m_window))
        return false;
    // Asked before actionRows selects the current row, so answering No leaves the selection as it
    // was.
    if (MessageBox::show(m_window, question, caption, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    const QVector<int> rows = actionRows(true);
    CustomerListModel* list = m_grid->list();
    QVector<qint64> ids;
    QHash<qint64, QString> names;
    for (int row : rows) {
        const qint64 id = list->customId(row);
        ids << id;
        // Names are collected now, because the deletion reports customers by id only and the
        // message about a sold customer needs the name.
        names.insert(id, cell(row, "CustomName"));
    }
    QVector<qint64> deleted;
    {
        // deleteCustomers processes events between customers, so without this scope a click could
        // start another command halfway through. The scope ends before the list is reopened.
        BusyScope busy(this);
        deleted = deleteCustomers(m_window, ids, [&names](qint64 id) { return names.value(id); });
    }
    if (deleted.isEmpty())
        return false;
    reopenList(-1);
    return true;
}

QVector<qint64> CustomerListActions::deleteCustomers(QWidget* parent, const QVector<qint64>& customIds,
                                                     const std::function<QString(qint64)>& nameOf)
{
    QVector<qint64> deleted;
    // Without a calendar window there is no engine to pass, and the removal gets null.
    CustomerRemoval remover(db(), FMySch ? FMySch->engine() : nullptr);
    const QString error = remover.removeUnlessSold(
        customIds,
        [parent, &nameOf](qint64 id, bool sold) {
            // Between the customers the window paints.
            QCoreApplication::processEvents();
            if (sold)
                MessageBox::warning(parent, QStringLiteral("客户：") + nameOf(id) + QStringLiteral(" 有销售记录，不能删除！"));
        },
        &deleted);
    // After an error the answer is empty, so the caller does not reopen the list and the main
    // window is not told of a change.
    if (!error.isEmpty()) {
        MessageBox::error(parent, QStringLiteral("无法删除。\n\r\n\r") + error);
        return {};
    }
    if (deleted.isEmpty())
        return {};
    DM_ADOConn->SetCustomChange(true);
    // There may be no main window; the data module has been told by then in either case.
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->setIsNeedSave(true);
        shell->statCustom();
        shell->StatTotal();
    }
    return deleted;
}

bool CustomerListActions::moveSelection(const std::function<void()>& afterMove)
{
    if (m_busy || !Rights::require(QStringLiteral("L2"), m_window))
        return false;
    const QVector<int> rows = actionRows(true);
    if (rows.isEmpty())
        return false;
    // Reset so that a picker accepted without handing over a directory is recognised below and
    // moves nothing.
    m_moveNodeId = -1;
    QPointer<TFSaveAsNode> picker = new TFSaveAsNode(m_window);
    const bool chosen = picker->exec() == QDialog::Accepted;
    delete picker.data();
    if (!chosen || m_moveNodeId < 0)
        return false;
    // Rows are turned into ids before reopenList, after which the row numbers may stand for other
    // customers.
    QVector<qint64> ids;
    for (int row : rows)
        ids << m_grid->list()->customId(row);
    const QString error = CustomerBatch(db()).moveTo(ids, m_moveNodeId);
    if (!error.isEmpty()) {
        MessageBox::error(m_window, QStringLiteral("无法保存。\n\r\n\r") + error);
        return false;
    }
    reopenList(-1);
    if (afterMove)
        afterMove();
    m_grid->clearSelection();
    MessageBox::information(m_window, QStringLiteral("操作完成。\n\r\n\r共移动了%1条记录。").arg(rows.size()));
    return true;
}

void CustomerListActions::exportList(Export kind)
{
    const bool records = kind == Export::WithContactRecords;
    // The request keeps pointers to both tables, and its callbacks refer to all and contacts, so
    // these locals must live until run has returned.
    const CustomerGridTable shown(m_grid, CustomerGridTable::Columns::AsShown);
    CustomerGridTable all(m_grid, CustomerGridTable::Columns::All, Rights::withheld(QStringLiteral("L14")));
    all.setSkipBlank(true);
    all.setOtherDirectoriesAsStored(kind == Export::OtherDirectoriesAsStored);
    ContactRecordMemo contacts(db());
    GridExport::Request request;
    request.filters = {GridExport::xlsx(), GridExport::html(), GridExport::text(), GridExport::csv()};
    request.shown = &shown;
    request.formatted = &all;
    request.memoOption = records;
    request.askExcelType = [](QWidget* parent, bool memoOption) -> std::optional<GridExport::ExcelChoice> {
        QPointer<TFExpExcelType> choice = new TFExpExcelType(parent);
        choice->setMemoEnabled(memoOption);
        // The dialog may have gone with its parent during exec, hence the tests of the pointer.
        // Both answers are read before the delete, and no value tells the export that the user
        // backed out.
        const bool chosen = choice->exec() == QDialog::Accepted && choice;
        const GridExport::ExcelChoice answer{choice && choice->quick(), choice && choice->memo()};
        delete choice.data();
        return chosen ? std::optional(answer) : std::nullopt;
    };
    request.prepareFormatted = [&all, &contacts, records](const GridExport::ExcelChoice& choice) {
        // The prefix is set only once the user has asked for it; the contact records are then
        // fetched customer by customer, as the table asks for each memo.
        if (records && choice.memo)
            all.setMemoPrefix([&contacts](qint64 id) { return contacts.text(id); });
    };
    request.progressText = QStringLiteral("正在导出客户资料，请稍候……");
    // Rows still coming in would otherwise be missing from the written file.
    request.beforeWriting = [this] { m_grid->list()->fetchAll(); };
    request.busy = [this](bool on) { setBusy(on); };
    GridExport::run(m_window, request);
}
