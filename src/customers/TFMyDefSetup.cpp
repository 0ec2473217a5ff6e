/*
 * Shows the user-defined fields in a three-column grid and writes the edited captions and ticks
 * back to the store. load() adds one row per record in the order of m_rows, and BB_saveClick()
 * relies on that order when it pairs row r with m_rows[r]. Sorting or dropping rows in the model
 * would therefore save captions to the wrong fields. A successful save sets m_saved, which done()
 * turns into the dialog's result.
 */
#include "customers/TFMyDefSetup.h"

#include "data/ColumnWidth.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFMyDefSetup::TFMyDefSetup(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FMyDefSetup"));
    setWindowTitle(QStringLiteral("自定义字段设置"));
    // The dialog deletes itself once closed, so it must be created on the heap and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 380);

    m_model = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid1->verticalHeader()->hide();
    ColumnWidth::limitColumn(DBGrid1, 1, QStringLiteral("S_MyField"), QStringLiteral("MyFieldShow"));
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_save, &QPushButton::clicked, this, &TFMyDefSetup::BB_saveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBGrid1);
    outer->addLayout(buttons);
    load();
}

void TFMyDefSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they do not repeat the notice check.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

void TFMyDefSetup::load()
{
    QString error;
    m_rows = m_store.load(&error);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    m_model->clear();
    m_model->setHorizontalHeaderLabels({QStringLiteral("默认字段名（不可修改）"), QStringLiteral("界面显示的标签（可修改）"),
                                        QStringLiteral("是否显示")});
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Window);
    for (const MyFieldRecord& r : m_rows) {
        auto* fixed = new QStandardItem(r.defaultName);
        // Without ItemIsEditable the default name stays read-only although the grid accepts all
        // edit triggers.
        fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        fixed->setBackground(grey);
        auto* caption = new QStandardItem(r.caption);
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        auto* shown = new QStandardItem;
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        shown->setCheckState(r.shown ? Qt::Checked : Qt::Unchecked);
        m_model->appendRow({fixed, caption, shown});
    }
    DBGrid1->resizeColumnsToContents();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TFMyDefSetup::BB_saveClick()
{
    // Moving the focus ends an edit still open in the grid, so its text counts.
    BB_save->setFocus();
    // The edits go into a copy, so a refused or failed save leaves m_rows as loaded.
    QVector<MyFieldRecord> rows = m_rows;
    QVector<bool> shown;
    for (int r = 0; r < rows.size(); ++r) {
        rows[r].caption = m_model->item(r, 1)->text();
        rows[r].shown = m_model->item(r, 2)->checkState() == Qt::Checked;
        shown << rows[r].shown;
    }
    // Ticks on, on, off form an unbroken run; on, off, on do not, and the dialog stays open for
    // correction.
    if (!MyFieldStore::shownRunIsUnbroken(shown)) {
        MessageBox::warning(this, QStringLiteral("请自上而下连续选择是否显示。\n\r\n\r保存出错。"));
        return;
    }
    const QString error = m_store.save(rows);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + error);
        return;
    }
    m_rows = rows;
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
    close();
}

// The passed code is ignored: close() arrives here through reject() even after a save, so m_saved
// has to decide.
void TFMyDefSetup::done(int) { QDialog::done(m_saved ? Accepted : Rejected); }
