/*
 * Holds what two message log windows have in common: a grid over one loaded result, its count, the
 * date bounds, and the commands that delete, export, print or open the single-send form. A derived
 * window turns its filters into a condition and hands it to openLog, which keeps it in m_condition
 * and fills m_rows. The deletes depend on that state: deleteChosen takes row keys from field 0,
 * clearShown takes the kept condition and the highest key loaded, then reads the result again.
 * Replies, forwards and views meet in openSendOne, where the right to send is checked.
 */
#include "sms/SmsLogWindow.h"

#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/SmsGrid.h"
#include "sms/SmsGridExport.h"
#include "sms/TFSendOneSms.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

// DM_ADOConn must exist by now, since the store takes its connection in the initialiser list. The
// widgets belong to the dialog through their parent, but no layout is set and no rows are read
// here.
SmsLogWindow::SmsLogWindow(SmsLogStore::Log log, const QString& caption, QVector<RecipientRows::Column> columns,
                           QWidget* parent)
    : QDialog(parent), m_log(log), m_store(DM_ADOConn->ADOConn()), m_heading(caption)
{
    setWindowTitle(caption);
    m_rows = new RecipientRows(std::move(columns), this);
    m_rows->setObjectName(QStringLiteral("ADOQry_log"));
    DBGEh_Log = SmsGrid::make(this, QStringLiteral("DBGEh_Log"), m_rows);
    DBGEh_Log->horizontalHeader()->setSectionsMovable(true);
    DBGEh_Log->horizontalHeader()->setSortIndicatorShown(true);
    DBGEh_Log->horizontalHeader()->setSectionsClickable(true);
    connect(DBGEh_Log->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* header = DBGEh_Log->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicator(column, order);
        WaitCursor cursor;
        m_rows->sortByColumn(column, order);
    });
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    const QDate today = Clock::today();
    chkBegin = new QCheckBox(this);
    chkBegin->setObjectName(QStringLiteral("chkBegin"));
    DTPicker_Begin = new QDateEdit(today, this);
    DTPicker_Begin->setObjectName(QStringLiteral("DTPicker_Begin"));
    chkEnd = new QCheckBox(this);
    chkEnd->setObjectName(QStringLiteral("chkEnd"));
    DTPicker_end = new QDateEdit(today, this);
    DTPicker_end->setObjectName(QStringLiteral("DTPicker_end"));
    for (QDateEdit* d : {DTPicker_Begin, DTPicker_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setEnabled(false);
    }
    // The tick decides whether a date counts as a bound; the greying just follows it. An unticked
    // picker keeps its date, so ticking it again brings the same bound back.
    connect(chkBegin, &QCheckBox::toggled, DTPicker_Begin, &QWidget::setEnabled);
    connect(chkEnd, &QCheckBox::toggled, DTPicker_end, &QWidget::setEnabled);

    BB_export = makeButton("BB_export", QStringLiteral("导出(&E)"));
    BB_print = makeButton("BB_print", QStringLiteral("打印(&P)"));
    connect(BB_export, &QPushButton::clicked, this, &SmsLogWindow::exportClick);
    connect(BB_print, &QPushButton::clicked, this, &SmsLogWindow::printClick);
    PM_log = new QMenu(this);
    PM_log->setObjectName(QStringLiteral("PM_log"));
    // The grid is a scroll area, so the position arrives in viewport coordinates. Mapping it from
    // the grid itself would shift the menu by the size of the headers.
    connect(DBGEh_Log, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_log->popup(DBGEh_Log->viewport()->mapToGlobal(at)); });
    N_export = new QAction(QStringLiteral("导出文件(&E)"), this);
    N_export->setObjectName(QStringLiteral("N_export"));
    connect(N_export, &QAction::triggered, this, &SmsLogWindow::exportClick);
    resize(1100, 640);
}

QPushButton* SmsLogWindow::makeButton(const char* name, const QString& text)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // In a dialog a push button is auto-default, so Enter in an input field could otherwise set
    // off one of these commands.
    b->setAutoDefault(false);
    return b;
}

QAction* SmsLogWindow::menuAction(const char* name, const QString& text)
{
    auto* a = PM_log->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

void SmsLogWindow::setPeriod(const QDate& first, const QDate& last)
{
    DTPicker_Begin->setDate(first);
    DTPicker_end->setDate(last);
    chkBegin->setChecked(true);
    chkEnd->setChecked(true);
}

// Passing false cannot reveal numbers to a user from whom L14 is withheld. Call it once
// m_numberColumn is set and the E_num box exists: a column of -1 or an absent box is passed over
// and not caught up later. The result stays in m_hideNumbers, which openSendOne hands on to its
// form.
void SmsLogWindow::setHideNumbers(bool hide)
{
    m_hideNumbers = hide || Rights::withheld(QStringLiteral("L14"));
    if (m_numberColumn >= 0)
        DBGEh_Log->setColumnHidden(m_numberColumn, m_hideNumbers);
    if (auto* number = findChild<QLineEdit*>(QStringLiteral("E_num")))
        number->setEchoMode(m_hideNumbers ? QLineEdit::Password : QLineEdit::Normal);
}

// A null date stands for "no bound", as the filters of SmsLogStore expect.
QDate SmsLogWindow::fromDate() const { return chkBegin->isChecked() ? DTPicker_Begin->date() : QDate(); }

QDate SmsLogWindow::toDate() const { return chkEnd->isChecked() ? DTPicker_end->date() : QDate(); }

void SmsLogWindow::openLog(const CustomerCondition& condition)
{
    // Kept even if the load fails, so that reopen and clearShown work with the condition last
    // asked for.
    m_condition = condition;
    QVariantList values;
    const QString sql = SmsLogStore::selectSql(m_log, condition, &values);
    WaitCursor cursor;
    QString error;
    const bool ok = m_rows->load(DM_ADOConn->ADOConn(), sql, values, &error);
    // The new rows come in the order of the statement, newest first, so an arrow left from an
    // earlier sort would be untrue. Section -1 shows none.
    DBGEh_Log->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGEh_Log->clearSelection();
    // NoUpdate makes the first row current without selecting it. Forward and view then have a row
    // to work on while the selection stays empty.
    if (m_rows->rowCount() > 0)
        DBGEh_Log->selectionModel()->setCurrentIndex(m_rows->index(0, 0), QItemSelectionModel::NoUpdate);
    updateCount();
    // The busy cursor has to go before the message box opens, or it would stay over the box until
    // the user closes it.
    cursor.restore();
    if (!ok)
        MessageBox::error(this, error);
}

void SmsLogWindow::updateCount() { lblCount->setText(QStringLiteral("总共记录数：%1").arg(m_rows->rowCount())); }

// Asks for no confirmation itself. The database goes first and the grid follows only on success,
// so a failed delete leaves the rows and their selection in view. Taking the rows out of the
// model, not reading the log again, keeps the current sort order.
bool SmsLogWindow::deleteChosen()
{
    const QVector<int> chosen = SmsGrid::selectCurrentIfNone(DBGEh_Log);
    QVector<qint64> ids;
    // The keys are read while the row numbers in chosen still fit the model; after removeRowsShown
    // they would point at other rows.
    for (int row : chosen)
        ids << m_rows->number(row, 0);
    if (ids.isEmpty())
        return false;
    WaitCursor cursor;
    const QString error = m_store.deleteIds(m_log, ids);
    cursor.restore();
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("删除失败。\n\r\n\r") + error);
        return false;
    }
    m_rows->removeRowsShown(chosen);
    DBGEh_Log->clearSelection();
    updateCount();
    return true;
}

void SmsLogWindow::clearShown()
{
    // The maximum is searched for because the user may have sorted the grid, so neither the first
    // nor the last row need hold it. With keys 12, 40 and 31 shown, lastId is 40, and a message
    // stored meanwhile under 41 survives even if it meets the condition. An empty grid gives 0.
    qint64 lastId = 0;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        lastId = std::max(lastId, m_rows->number(row, 0));
    // Marks what is about to go while the delete runs; on failure the marking is taken back.
    DBGEh_Log->selectAll();
    WaitCursor cursor;
    int removed = 0;
    const QString error = m_store.clearResult(m_log, m_condition, lastId, &removed);
    cursor.restore();
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("删除失败。\n\r\n\r") + error);
        DBGEh_Log->clearSelection();
        return;
    }
    // Reading again, in place of just emptying the grid, brings in rows that met the condition but
    // were stored after the result was read.
    reopen();
}

void SmsLogWindow::exportClick()
{
    // Asked again here although applyRights greys the button, because the menu action leads to
    // this method too.
    if (!Rights::require(QStringLiteral("L5"), this))
        return;
    SmsGridExport::exportGrid(this, DBGEh_Log, SmsGridExport::First::Text, m_heading);
}

void SmsLogWindow::printClick()
{
    if (!Rights::require(QStringLiteral("L5"), this))
        return;
    SmsGridExport::printGrid(this, DBGEh_Log, m_heading);
}

// Opens the form modally and returns when it is closed. An empty caption keeps the form's own
// title, and empty numbers leave its box untouched. Viewing needs no right to send.
void SmsLogWindow::openSendOne(const QString& numbers, const QString& text, const QString& caption, bool viewOnly)
{
    // Sending is refused to a user without 管理短信 wherever it starts from.
    if (!viewOnly && !Rights::require(QStringLiteral("L5"), this))
        return;
    // exec runs its own event loop, in which the form can be destroyed together with its parent.
    // The QPointer is null then, and the delete at the end does nothing instead of freeing the
    // form twice.
    QPointer<TFSendOneSms> form = new TFSendOneSms(this);
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->setHideNumbers(m_hideNumbers);
    if (!numbers.isEmpty()) {
        form->setNumbers(numbers);
        form->dealInput();
    }
    form->setText(text);
    if (viewOnly)
        form->setViewOnly();
    form->exec();
    delete form.data();
}

void SmsLogWindow::replyChosen(int numberField)
{
    QStringList numbers;
    // The ";" is the separator SmsNumbers::tokens splits at, so two chosen rows become two tokens.
    // A number that occurs in several rows is passed on as often.
    for (int row : SmsGrid::chosenRows(DBGEh_Log))
        numbers << m_rows->text(row, numberField);
    if (!numbers.isEmpty())
        openSendOne(numbers.join(QLatin1Char(';')), QString(), QString(), false);
}

void SmsLogWindow::forwardCurrent(int textField)
{
    const QModelIndex current = DBGEh_Log->currentIndex();
    // Without a current row the form still opens, with an empty text; viewCurrent does nothing in
    // that case.
    openSendOne(QString(), current.isValid() ? m_rows->text(current.row(), textField) : QString(),
                QStringLiteral("转发短信"), false);
}

void SmsLogWindow::viewCurrent(int numberField, int textField)
{
    const QModelIndex current = DBGEh_Log->currentIndex();
    if (current.isValid())
        openSendOne(m_rows->text(current.row(), numberField), m_rows->text(current.row(), textField),
                    QStringLiteral("查看短信"), true);
}

// The layout has no parent yet, so the caller must add it to the window's layout, which then owns
// it.
QHBoxLayout* SmsLogWindow::dateRow()
{
    auto* dates = new QHBoxLayout;
    dates->addWidget(chkBegin);
    dates->addWidget(DTPicker_Begin);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(chkEnd);
    dates->addWidget(DTPicker_end);
    dates->addStretch();
    return dates;
}

void SmsLogWindow::applyRights()
{
    const bool withheld = Rights::withheld(QStringLiteral("L5"));
    BB_export->setEnabled(!withheld);
    BB_print->setEnabled(!withheld);
    N_export->setVisible(!withheld);
}

void SmsLogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window.
    // Leaving those out keeps the notice check to the times the program itself shows the window.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}
