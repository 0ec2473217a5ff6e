/*
 * Joins a read-only text box and a button to a popup window that holds the directory tree. Opening
 * reloads the tree, selects the directory named in the box and places the popup on the screen. A
 * choice is first kept in m_chosen, and the popup's hide event then reports it through closedUp.
 * As that event also comes when the popup closes without a choice, listeners get exactly one place
 * to learn of either outcome.
 */
#include "customers/DirectoryDropDown.h"

#include "customers/DirectoryTreeView.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSqlDatabase>
#include <QToolButton>
#include <QVBoxLayout>

DirectoryDropDown::DirectoryDropDown(QWidget* parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setObjectName(QStringLiteral("dropDownText"));
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { popupVisible() ? hidePopup() : showPopup(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);
    setFocusProxy(m_edit);

    // The popup flag makes this a window of its own, not clipped to the box, though the box still
    // owns it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_popup->installEventFilter(this);
    m_tree = new DirectoryTreeView(m_popup);
    m_tree->setObjectName(QStringLiteral("dropDownTree"));
    m_tree->installEventFilter(this);
    auto* box = new QVBoxLayout(m_popup);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            choose(DirectoryTreeView::idOf(item));
    });
}

QString DirectoryDropDown::text() const { return m_edit->text(); }

void DirectoryDropDown::setText(const QString& text)
{
    m_edit->setText(text);
    // Shows the start of a name that is too long for the box, not its end.
    m_edit->setCursorPosition(0);
}

void DirectoryDropDown::setSource(const QSqlDatabase& db, const QString& programFolder)
{
    // Only the connection's name is kept, and the connection is looked up again at each opening.
    m_dbConnection = db.connectionName();
    m_folder = programFolder;
}

bool DirectoryDropDown::popupVisible() const { return m_popup->isVisible(); }

void DirectoryDropDown::showPopup()
{
    if (popupVisible())
        return;
    QString error;
    // The false keeps the look-up from opening a closed connection. If loading fails, the popup
    // stays shut and closedUp is not emitted.
    if (!m_tree->loadFromDatabase(QSqlDatabase::database(m_dbConnection, false), m_folder, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // The directory the box names is the one shown chosen.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->text(0) == text()) {
            m_tree->setCurrentItem(*it);
            break;
        }
    m_chosen.reset();
    const int width = std::max(this->width(), 240);
    m_popup->resize(width, 280);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // When the popup would pass the bottom of the screen it goes above the box: with the box
        // at 1000, 24 high, and the screen ending at 1079, 1024 + 280 is too low, so it opens at
        // 720.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // The inner max keeps the upper limit from falling below the lower one on a narrow screen,
        // which std::clamp does not allow.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width)));
    }
    m_popup->move(at);
    m_popup->show();
    m_tree->setFocus();
}

void DirectoryDropDown::hidePopup()
{
    if (popupVisible())
        m_popup->hide();
}

void DirectoryDropDown::choose(qint64 id)
{
    // The choice and the text must be set before hiding, since hiding emits closedUp, whose
    // listeners may read both.
    m_chosen = id;
    setText(m_tree->tree().name(id));
    hidePopup();
}

bool DirectoryDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // Copied and cleared before the signal, so a choice cannot leak into the next closing.
        const std::optional<qint64> chosen = m_chosen;
        m_chosen.reset();
        emit closedUp(chosen);
        m_edit->setFocus();
    } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_tree->currentItem()) {
            choose(DirectoryTreeView::idOf(m_tree->currentItem()));
            return true;
        }
    } else if (watched == m_edit) {
        if (event->type() == QEvent::MouseButtonPress) {
            showPopup();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))
                || key->key() == Qt::Key_Down) {
                showPopup();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
