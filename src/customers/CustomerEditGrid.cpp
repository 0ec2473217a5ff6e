/*
 * Lets the user edit customer rows in place, cell by cell. The delegate builds an editor from the
 * column's kind, fills it from the model's edit value, and passes back what the user changed
 * through setData, where CustomerEditRows converts and keeps it. The delegate finds its columns
 * through the grid's rows(), so setRows must come before any editing. Enter is handled in two
 * places: by the delegate's event filter while an editor is open, and by keyPressEvent otherwise;
 * both end in moveToNextCell.
 */
#include "customers/CustomerEditGrid.h"

#include "calendar/OptionalDateEdit.h"
#include "customers/CustomerEditRows.h"
#include "data/ColumnWidth.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
using Kind = CustomerEditRows::Kind;

class EditDelegate : public QStyledItemDelegate {
public:
    explicit EditDelegate(CustomerEditGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The view owns the returned editor. setEditorData and setModelData recognise it by its widget
    // class, so a new kind of editor needs a branch in both.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const CustomerEditRows::Column& col = column(index);
        switch (col.kind) {
        case Kind::Choice: {
            auto* box = new QComboBox(parent);
            for (const CustomerEditRows::Choice& c : col.choices)
                box->addItem(c.text, c.value);
            return box;
        }
        case Kind::Date:
            return new OptionalDateEdit(parent);
        case Kind::Money: {
            auto* edit = new QLineEdit(parent);
            auto* validator = new QDoubleValidator(edit);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(QLocale::c());
            edit->setValidator(validator);
            return edit;
        }
        case Kind::Number: {
            auto* edit = new QLineEdit(parent);
            edit->setValidator(new QIntValidator(edit));
            return edit;
        }
        case Kind::Text:
            break;
        }
        auto* edit = new QLineEdit(parent);
        // A width of zero or less sets no limit of its own.
        if (const int width = ColumnWidth::of(QStringLiteral("S_CustomInfo"), col.field); width > 0)
            edit->setMaxLength(width);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        // Kept on the editor so that setModelData can tell a real change from a cell that was
        // merely opened.
        editor->setProperty("shownValue", v);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A null or a value missing from the list leaves the box without a selection.
            // setModelData skips index -1, so such a value survives opening and closing the cell.
            int at = -1;
            for (int i = 0; i < box->count() && at < 0; ++i)
                if (!v.isNull() && box->itemData(i).toString() == v.toString())
                    at = i;
            box->setCurrentIndex(at);
        } else if (auto* date = qobject_cast<OptionalDateEdit*>(editor)) {
            date->setDateOrEmpty(v.toDate());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(v.toString());
        }
    }

    // Only what the user changed is handed on: a typed text even when it reads as before (typing
    // a card number again recomputes the birthday), a choice or a date when it differs.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QVariant shown = editor->property("shownValue");
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The null test matters for a choice whose value is an empty string: as text it equals
            // a null, yet picking it counts as a change.
            if (box->currentIndex() >= 0 && (shown.isNull() || box->currentData().toString() != shown.toString()))
                model->setData(index, box->currentData(), Qt::EditRole);
        } else if (auto* date = qobject_cast<OptionalDateEdit*>(editor)) {
            // The edit value carries the date alone, so a stored time of day stays as it is unless
            // another date is chosen.
            if (date->dateOrNull() != shown.toDate())
                model->setData(index, date->dateOrNull(), Qt::EditRole);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // setText clears the modified flag, so only typing sets it. Without this test, opening
            // a money cell holding 12.346 would write back the displayed 12.35.
            if (edit->isModified())
                model->setData(index, edit->text(), Qt::EditRole);
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        // The fill goes under the base painting. A selected cell is left out so that it keeps the
        // selection colour.
        if (index.data(CustomerEditRows::ReadOnlyRole).toBool() && !(opt.state & QStyle::State_Selected))
            painter->fillRect(opt.rect, opt.palette.color(QPalette::Button));
        QStyledItemDelegate::paint(painter, opt, index);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        // Enter in a cell goes on to the next one, as Tab does.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = static_cast<QWidget*>(editor);
                // The order matters: the value is committed while the editor is still there, then
                // the editor is closed, then the current cell moves. NoHint keeps the view from
                // choosing a next cell itself, and returning true keeps the key from the editor.
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                m_grid->moveToNextCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    const CustomerEditRows::Column& column(const QModelIndex& index) const
    {
        return m_grid->rows()->columns()[index.column()];
    }

    CustomerEditGrid* m_grid;
};
} // namespace

CustomerEditGrid::CustomerEditGrid(QWidget* parent) : QTableView(parent)
{
    // The view does not take ownership of a delegate; the grid deletes this one as its parent.
    setItemDelegate(new EditDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setDefaultSectionSize(90);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(14);
}

// The pointer is set before the model so that rows() already answers when the view starts to use
// it. The grid does not own the rows.
void CustomerEditGrid::setRows(CustomerEditRows* rows)
{
    m_rows = rows;
    setModel(rows);
}

// Works in screen order, since columns can be moved and hidden. With columns 0, 2, 1 on screen and
// 2 hidden, the step from 0 goes to 1. Without a current cell the search starts before the first
// column. In the last row, with no shown column left, the current cell stays; that also ends the
// loop when all columns are hidden.
void CustomerEditGrid::moveToNextCell()
{
    if (!model() || model()->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    const QHeaderView* h = horizontalHeader();
    int row = current.isValid() ? current.row() : 0;
    int visual = current.isValid() ? h->visualIndex(current.column()) : -1;
    // The next shown column on screen; past the last one, the first of the next row.
    do {
        ++visual;
        if (visual >= h->count()) {
            visual = 0;
            if (row + 1 >= model()->rowCount())
                return;
            ++row;
        }
    } while (h->isSectionHidden(h->logicalIndex(visual)));
    setCurrentIndex(model()->index(row, h->logicalIndex(visual)));
}

// To be called before the rows are read or written from outside the grid, since text in an open
// editor is not yet in the model. For an open editor, indexWidget returns that editor.
void CustomerEditGrid::commitOpenEdit()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CustomerEditGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        return;
    }
    // The modifiers must be exactly Ctrl; other combinations go to the base class. The grid
    // removes nothing itself, it only reports the row.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && state() != EditingState) {
        if (currentIndex().isValid())
            emit deleteRowRequested(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}
