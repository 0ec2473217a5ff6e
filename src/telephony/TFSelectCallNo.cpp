/*
 * Lets the user pick one number from a short list. setNumbers fills the model and makes the first
 * row current, double-click or Enter accepts, and the caller then reads current. The window keeps
 * its rows between calls, so it can be filled again while open.
 */
#include "telephony/TFSelectCallNo.h"

#include "telephony/NumberListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TFSelectCallNo::TFSelectCallNo(QWidget* owner) : QDialog(owner), m_numbers(new NumberListModel(this))
{
    setObjectName(QStringLiteral("FSelectCallNo"));
    setWindowTitle(QStringLiteral("请选择要拨打的电话号码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* hint = new QLabel(QStringLiteral("小提示：双击或者回车可以选择电话号码。上下箭头可以移动。ESC键可以关闭窗口。"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_numbers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    // City and province stay in the model and so remain part of the entry current returns; they
    // are only not shown.
    DBGridEh1->setColumnHidden(NumberListModel::City, true);
    DBGridEh1->setColumnHidden(NumberListModel::Province, true);
    DBGridEh1->setColumnWidth(NumberListModel::TelCode, 80);
    DBGridEh1->setColumnWidth(NumberListModel::TelNum, 160);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    // Key presses reach the grid first, so the dialog has to filter them there to see Enter.
    DBGridEh1->installEventFilter(this);
    connect(DBGridEh1, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(DBGridEh1, 1);
    resize(420, 300);
}

void TFSelectCallNo::setNumbers(const QVector<PickedNumber>& numbers)
{
    // Repeats are removed before the model sees the list, so count can be lower than the number of
    // entries passed in.
    m_numbers->setNumbers(ScreenPickRules::withoutRepeats(numbers));
    if (m_numbers->rowCount() > 0)
        DBGridEh1->selectRow(0);
    // Arrow keys and Enter work at once, without a click into the grid.
    DBGridEh1->setFocus();
}

PickedNumber TFSelectCallNo::current() const
{
    // Without a current row the first entry is taken.
    const QModelIndex index = DBGridEh1->currentIndex();
    return m_numbers->at(index.isValid() ? index.row() : 0);
}

int TFSelectCallNo::count() const { return m_numbers->rowCount(); }

bool TFSelectCallNo::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid chooses the row; the grid would only move on.
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // Returning true stops the event here, so the grid does not handle the same key again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
