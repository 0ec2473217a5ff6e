/*
 * Shows the customer list as a table and keeps its layout, row colours, sort and selection
 * together for the windows that use it. The header takes the sort keys from the model and the
 * delegate asks rowText for each row's colour, so both are worked out while painting. Title clicks
 * and a loaded layout both end in sortList, which brings the current row and the selection back by
 * customer id. Layout changes count only while the grid is on screen, and offerLayoutSave asks
 * about them later.
 */
#include "customers/CustomerGrid.h"

#include "customers/MyFieldStore.h"
#include "customers/TFShowHideCol.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/GridLayout.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
using SortKey = CustomerListModel::SortKey;

// Paints a cell in the colours of the grid's owner; the row number on the button face.
class CustomerCellDelegate : public QStyledItemDelegate {
public:
    explicit CustomerCellDelegate(CustomerGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A copy, because the option arrives const while its palette and text are changed below
        // before the style draws it.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The row number is painted by hand and returns early, so neither the selection highlight
        // nor the row's text colour reaches it.
        if (index.column() == CustomerColumns::rowNumber) {
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Button));
            painter->setPen(opt.palette.color(QPalette::WindowText));
            painter->setFont(opt.font);
            painter->drawText(opt.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, opt.text);
            return;
        }
        const bool selected = opt.state & QStyle::State_Selected;
        if (m_grid->owner() == CustomerGrid::Owner::Manager) {
            opt.palette.setColor(QPalette::Base, opt.palette.color(QPalette::Base));
            opt.palette.setColor(QPalette::Text, Qt::black);
        }
        // An invalid colour leaves the palette's text colours as they are. A valid one goes into
        // both roles, since the style draws selected cells with HighlightedText and the others
        // with Text.
        const QColor text = CustomerRowColours::colour(m_grid->rowText(index.row(), selected), opt.palette);
        if (text.isValid()) {
            opt.palette.setColor(QPalette::Text, text);
            opt.palette.setColor(QPalette::HighlightedText, text);
        }
        // Memo text is drawn in the cell, on one line.
        opt.text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        // The pairs must go first: "a\r\nb" becomes "a b". With the order reversed, the carriage
        // return would stay in the text.
        opt.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    // Not owned: the grid is the delegate's parent and deletes it.
    CustomerGrid* m_grid;
};

// Titles with the markers of every column the list is sorted by, numbered when there are several.
class SortMarkerHeader : public QHeaderView {
public:
    explicit SortMarkerHeader(CustomerGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

protected:
    // The base class draws the title and the marker is laid over its right end. Sorted by column 5
    // descending, then column 3 ascending, column 5 shows ▼1 and column 3 shows ▲2; a single key
    // has no number.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base class may leave the painter's pen or font changed; restoring them keeps that
        // out of the marker.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const QVector<SortKey>& keys = m_grid->list()->sortKeys();
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i].column != logicalIndex)
                continue;
            QString mark = keys[i].descending ? QStringLiteral("▼") : QStringLiteral("▲");
            if (keys.size() > 1)
                mark += QString::number(i + 1);
            painter->save();
            QFont f = font();
            f.setPointSizeF(f.pointSizeF() * 0.75);
            painter->setFont(f);
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, mark);
            painter->restore();
        }
    }

private:
    CustomerGrid* m_grid;
};
} // namespace

CustomerGrid::CustomerGrid(Owner owner, QWidget* parent) : QTableView(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("DBGE_list"));
    m_gridHint = QStringLiteral("按住CTRL键点击鼠标左键可以非连续批量选中记录");
    // Created before the header and the delegate, which reach the model through the grid when they
    // paint.
    m_list = new CustomerListModel(this);
    // Replaced before the sizes are set and the signals connected, as those belong to the header
    // object in place at that time.
    setHorizontalHeader(new SortMarkerHeader(this));
    setModel(m_list);
    setItemDelegate(new CustomerCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click selects one row, Ctrl+click adds or removes one, Shift+click a run.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setHighlightSections(false);
    // Setting the default size resizes the existing sections, so the widths of single columns have
    // to follow it.
    h->setDefaultSectionSize(90);
    h->setMinimumSectionSize(16);
    h->resizeSection(CustomerColumns::rowNumber, 48);
    // Columns not named in this loop keep the default width of 90.
    for (int c = 0; c < CustomerColumns::count; ++c) {
        const QString& field = CustomerColumns::at(c).field;
        if (field == QLatin1String("CustomMemo") || field == QLatin1String("CompanyAddress")
            || field == QLatin1String("CustomCompany"))
            h->resizeSection(c, 160);
        else if (field == QLatin1String("mobileNo") || field == QLatin1String("ContactTel")
                 || CustomerColumns::at(c).kind == CustomerColumn::Kind::Date)
            h->resizeSection(c, CustomerColumns::at(c).kind == CustomerColumn::Kind::Date ? 130 : 110);
        else if (field == QLatin1String("CustomSex") || field == QLatin1String("CustomAge"))
            h->resizeSection(c, 48);
    }
    // The row indicator at the left: dragging a row's edge sizes every row.
    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Interactive);
    v->setFixedWidth(12);
    v->setDefaultSectionSize(22);
    v->setMinimumSectionSize(14);
    connect(v, &QHeaderView::sectionResized, this, [this](int, int, int size) {
        QHeaderView* rows = verticalHeader();
        if (size == rows->defaultSectionSize())
            return;
        // The new default size resizes every row, and each of them would call this handler again
        // without the block. The block also keeps the table from hearing of the change, so the
        // geometry and the painting are refreshed by hand. Dragging one row from 22 to 30 thus
        // gives all rows 30.
        const QSignalBlocker block(rows);
        rows->setDefaultSectionSize(size);
        updateGeometries();
        viewport()->update();
        markLayoutModified();
    });
    connect(h, &QHeaderView::sectionMoved, this, [this] { markLayoutModified(); });
    // Widths may also change while the window refills the list; m_querying keeps those from
    // counting as the user's.
    connect(h, &QHeaderView::sectionResized, this, [this] {
        if (!m_querying)
            markLayoutModified();
    });
    // The signal carries only the column, so the state of Ctrl is read here, at the click.
    connect(h, &QHeaderView::sectionClicked, this, [this](int column) {
        titleClicked(column, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });

    // Each selection change restarts the timer, so a quick series of changes is counted once, 10
    // ms after the last.
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(10);
    connect(&m_hintTimer, &QTimer::timeout, this, &CustomerGrid::showSelectionHint);
    // A new list starts without a selection.
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { clearSelection(); });
}

// The flag is set after the base class has handled the event, so layout changes made during a
// first showing are not taken for the user's.
void CustomerGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    m_shown = true;
}

void CustomerGrid::hideEvent(QHideEvent* event)
{
    QTableView::hideEvent(event);
    m_shown = false;
}

// A cell's own tip goes before the grid's hint, and with neither a tip still open is closed.
// Passing the cell's rectangle makes its tip vanish when the mouse leaves the cell. Tool tip
// events end here and do not reach the base class.
bool CustomerGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex cell = indexAt(help->pos());
        const QString tip = cell.isValid() ? cell.data(Qt::ToolTipRole).toString() : QString();
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(cell));
        else if (!m_gridHint.isEmpty())
            QToolTip::showText(help->globalPos(), m_gridHint, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

// Changes made while the grid is hidden, such as a layout applied before the window appears, come
// from code and must not lead to a question about saving.
void CustomerGrid::markLayoutModified()
{
    if (!m_shown || !isVisible())
        return;
    m_layoutModified = true;
    emit layoutModifiedByUser();
}

// Applying and capturing a layout both use this one list, so the two name the columns alike.
QStringList CustomerGrid::fieldKeys() const
{
    QStringList keys;
    for (const CustomerColumn& c : CustomerColumns::all())
        keys << c.field;
    return keys;
}

void CustomerGrid::applyLayoutFile(const QString& programFolder)
{
    // The file name is appended directly, so programFolder has to end with a separator. Without a
    // layout the columns and the sort stay as they are.
    const auto layout = GridLayout::load(programFolder + layoutFileName(), layoutSection());
    if (!layout)
        return;
    for (int c = 0; c < CustomerColumns::count; ++c)
        setColumnHidden(c, false);
    layout->apply(this, fieldKeys());
    // Fields that are not columns, and column 0, are dropped from the saved sort. If no key
    // remains, the present sort stays.
    QVector<SortKey> keys;
    for (const GridLayout::Sort& s : layout->sort)
        if (const int c = CustomerColumns::ofField(s.key); c > 0)
            keys.push_back({c, s.descending});
    if (!keys.isEmpty())
        sortList(keys);
}

void CustomerGrid::applyCustomFieldCaptions(const QSqlDatabase& db)
{
    QString error;
    const QVector<MyFieldRecord> rows = MyFieldStore(db).load(&error);
    for (const MyFieldRecord& r : rows) {
        const int c = CustomerColumns::ofField(r.fieldName);
        if (c < 0)
            continue;
        m_list->setTitle(c, r.caption);
        // Outside the manager a shown field leaves the column alone, so one hidden by the layout
        // file stays hidden.
        if (!r.shown)
            setColumnHidden(c, true);
        else if (m_owner == Owner::Manager)
            setColumnHidden(c, false);
    }
}

// Has to come after the layout and the captions, since both can make a column visible again. L14
// restricts rather than grants: a user who holds it loses the two columns.
void CustomerGrid::applyRights()
{
    if (!DM_ADOConn || !DM_ADOConn->getRightByL(QStringLiteral("L14")))
        return;
    setColumnHidden(CustomerColumns::ofField(QStringLiteral("ContactTel")), true);
    setColumnHidden(CustomerColumns::ofField(QStringLiteral("mobileNo")), true);
}

// The column state comes from the header, but the sort lives in the model, so its keys are added
// here. They are stored first key first, the order in which applyLayoutFile reads them back.
bool CustomerGrid::saveLayout(const QString& programFolder) const
{
    GridLayout layout = GridLayout::capture(this, fieldKeys());
    for (const SortKey& k : m_list->sortKeys())
        layout.sort.push_back({CustomerColumns::at(k.column).field, k.descending});
    return layout.save(programFolder + layoutFileName(), layoutSection());
}

void CustomerGrid::offerLayoutSave(QWidget* parent, const QString& programFolder)
{
    if (!m_layoutModified)
        return;
    const auto answer = MessageBox::show(parent, QStringLiteral("客户列表布局已经改变，保存当前布局吗？"),
                                         QStringLiteral("提示"), QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes && !saveLayout(programFolder))
        MessageBox::error(parent, QStringLiteral("无法保存。\n\r\n\r") + programFolder + layoutFileName());
    // Cleared whatever the answer, and after a failed save too, so the question comes once for a
    // set of changes.
    m_layoutModified = false;
}

// A negative number of days counts as 0. Colours are not stored but worked out while painting, so
// a repaint is enough to apply the new threshold.
void CustomerGrid::setThreshold(int days)
{
    m_threshold = qMax(0, days);
    viewport()->update();
}

// Replaces the former set as a whole; ids from an earlier call do not remain.
void CustomerGrid::setSharedMobiles(QSet<qint64> customerIds)
{
    m_sharedMobiles = std::move(customerIds);
    viewport()->update();
}

// Runs for every painted cell outside the row number column, so the lookup by customer id is made
// only for the manager. The time is taken anew at each call, so a row can change colour on a later
// repaint without its data changing.
CustomerRowColours::Text CustomerGrid::rowText(int row, bool selected) const
{
    return CustomerRowColours::text(m_owner, m_list->rowDates(row), selected,
                                    m_owner == Owner::Manager && m_sharedMobiles.contains(m_list->customId(row)),
                                    m_threshold, Clock::now());
}

// Hidden columns are found too. When two columns carry the same title, the one further left wins,
// so moving columns can change the answer.
int CustomerGrid::columnOfTitle(const QString& title) const
{
    const QHeaderView* h = horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int c = h->logicalIndex(visual);
        if (m_list->title(c) == title)
            return c;
    }
    return -1;
}

QString CustomerGrid::fieldOfTitle(const QString& title) const
{
    const int c = columnOfTitle(title);
    return c < 0 ? QString() : CustomerColumns::at(c).field;
}

QStringList CustomerGrid::titlesInGridOrder() const
{
    QStringList titles;
    const QHeaderView* h = horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int c = h->logicalIndex(visual);
        if (c != CustomerColumns::rowNumber)
            titles << m_list->title(c);
    }
    return titles;
}

bool CustomerGrid::runHideColumns(QWidget* parent)
{
    TFShowHideCol dialog(parent);
    const QHeaderView* h = horizontalHeader();
    // Hidden columns are offered as well, with their present state, so that they can be shown
    // again.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int c = h->logicalIndex(visual);
        if (c != CustomerColumns::rowNumber)
            dialog.addTitle(m_list->title(c), isColumnHidden(c));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog has just written the file; should it not read back, its own list holds.
    applyHiddenTitles(TFShowHideCol::readTitles(dialog.filePath()).value_or(dialog.tickedTitles()));
    return true;
}

// Columns are matched by title, so those sharing one are hidden or shown together. A title not
// listed makes its column visible. Only columns whose state differs are touched, which spares
// needless layout work.
void CustomerGrid::applyHiddenTitles(const QStringList& titles)
{
    for (int c = 0; c < CustomerColumns::count; ++c) {
        const bool listed = titles.contains(m_list->title(c));
        if (!isColumnHidden(c) && listed)
            setColumnHidden(c, true);
        else if (isColumnHidden(c) && !listed)
            setColumnHidden(c, false);
    }
}

QVector<int> CustomerGrid::selectedRowsInOrder() const
{
    QVector<int> rows;
    if (!selectionModel())
        return rows;
    // Marks, not a search of the rows so far: a whole list of a hundred thousand is selected at once.
    std::vector<bool> taken(size_t(m_list->rowCount()), false);
    // Ranges are taken as the selection holds them, not sorted: rows 7 to 8 followed by 2 to 3
    // give 7, 8, 2, 3. A row met twice is added once, and rows beyond the list are passed over.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (r >= 0 && size_t(r) < taken.size() && !taken[size_t(r)]) {
                taken[size_t(r)] = true;
                rows << r;
            }
    return rows;
}

int CustomerGrid::selectedCount() const
{
    if (!selectionModel())
        return 0;
    // Whole rows are selected, so the ranges do not overlap.
    int n = 0;
    // Only the ends of the ranges are read, so a huge selection costs little: rows 0 to 99 and row
    // 150 give 100 + 1 = 101.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        n += range.bottom() - range.top() + 1;
    return n;
}

void CustomerGrid::selectAllRows()
{
    if (m_list->rowCount() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Rows not fetched yet are unknown to the view, and selectAll would miss them.
    m_list->fetchAll();
    // The hint is off during the selection and then returns to its former state, which may have
    // been off.
    const bool hint = m_hint;
    setSelectionHint(false);
    selectAll();
    setSelectionHint(hint);
    QApplication::restoreOverrideCursor();
}

void CustomerGrid::setSelectionHint(bool on)
{
    m_hint = on;
    // The earlier connection goes first, so switching the hint on twice does not connect it twice.
    if (m_hintConnection)
        disconnect(m_hintConnection);
    if (on && selectionModel())
        m_hintConnection = connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                   [this] { m_hintTimer.start(); });
}

void CustomerGrid::showSelectionHint()
{
    const int n = selectedCount();
    // A single row needs no count; a hint left from a larger selection is closed.
    if (n < 2) {
        QToolTip::hideText();
        return;
    }
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex cell = indexAt(at);
    const QRect rect = cell.isValid() ? visualRect(cell) : QRect();
    QToolTip::showText(QCursor::pos(), QStringLiteral("已经选中%1条记录。").arg(n), viewport(), rect, 1000);
}

// Sorted by column 5 ascending, a plain click on 5 turns it to descending, and one on 7 sorts by 7
// alone, ascending. Ctrl+click on 7 gives 5, then 7; a second one turns 7 round and keeps its
// place. Column 0 and numbers outside the columns do nothing.
void CustomerGrid::titleClicked(int column, bool add)
{
    if (column <= 0 || column >= CustomerColumns::count)
        return;
    QVector<SortKey> keys = m_list->sortKeys();
    const auto at = std::find_if(keys.begin(), keys.end(), [column](const SortKey& k) { return k.column == column; });
    if (add) {
        if (at != keys.end())
            at->descending = !at->descending;
        else
            keys.push_back({column, false});
    } else {
        // A plain click turns the direction only if this column was the whole sort; out of several
        // keys it starts again ascending. The new list is built while the iterator is still valid,
        // before the assignment replaces the keys.
        const bool alone = keys.size() == 1 && at != keys.end();
        keys = {{column, alone ? !at->descending : false}};
    }
    sortList(keys);
}

void CustomerGrid::sortList(const QVector<CustomerListModel::SortKey>& keys)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // All rows are needed before sorting, or rows fetched later would stand outside the order.
    m_list->fetchAll();
    // Row numbers change with the sort, so the current row and the selection are remembered by
    // customer id.
    const qint64 current = m_list->customId(currentIndex().row());
    // Without a current cell the column is -1; that and the row number column both become 1.
    const int currentColumn = qMax(1, currentIndex().column());
    QSet<qint64> selected;
    for (int r : selectedRowsInOrder())
        selected.insert(m_list->customId(r));
    const bool hint = m_hint;
    setSelectionHint(false);
    m_list->sortBy(keys);
    // The sort markers are painted from the model's keys, so the header needs its own repaint.
    horizontalHeader()->viewport()->update();
    if (!selected.isEmpty()) {
        QItemSelection selection;
        int runStart = -1;
        const int rows = m_list->rowCount();
        // The loop goes one past the last row, where nothing is selected, so that a run reaching
        // the end is closed too. With 5 rows and 2, 3 and 4 selected, the run opens at 2 and
        // closes at r = 5 as the range 2 to 4. Joining neighbours keeps a fully selected list to
        // one range.
        for (int r = 0; r <= rows; ++r) {
            const bool in = r < rows && selected.contains(m_list->customId(r));
            if (in && runStart < 0)
                runStart = r;
            if (!in && runStart >= 0) {
                selection.select(m_list->index(runStart, 0), m_list->index(r - 1, CustomerColumns::count - 1));
                runStart = -1;
            }
        }
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    if (current >= 0) {
        const int row = m_list->rowOfCustomer(current);
        // NoUpdate moves the current cell without disturbing the selection just restored.
        if (row >= 0)
            selectionModel()->setCurrentIndex(m_list->index(row, currentColumn), QItemSelectionModel::NoUpdate);
    }
    setSelectionHint(hint);
    QApplication::restoreOverrideCursor();
}
