/*
 * Runs the call log window: filter boxes to query, rows to grid, and edits back to the database.
 * Searches, one customer's list and rereads share load, which asks CallLogStore for rows, hands
 * them to the model and, for searches, refreshes the totals; m_someone decides which of the two
 * queries runs. Menu slots that act on a call start from the current row or the selection and test
 * it again themselves. m_searching mutes width changes that arrive with new rows, while
 * m_layoutModified makes done offer to save the layout. buildWindow must come before FormCreate,
 * which works on the finished widgets.
 */
#include "telephony/TFSearchTel.h"

#include "calendar/OptionalDateEdit.h"
#include "common/Rights.h"
#include "customers/TFEditPerson.h"
#include "customers/CustomerRecord.h"
#include "data/SharedFunctions.h"
#include "data/TDM_ADOConn.h"
#include "platform/GridLayout.h"
#include "platform/InputBox.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/TablePrinter.h"
#include "platform/ViewTableSource.h"
#include "platform/WaitCursor.h"
#include "telephony/CallLogDownload.h"
#include "telephony/CallLogModel.h"
#include "telephony/RangeButtons.h"
#include "telephony/TFPlayOgg.h"
#include "telephony/TFStatTel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The wording itself is the contract: setDirection finds an entry by its exact text and filter
// passes the chosen text on to the store, so rewording an entry here also affects the openers and
// the query. The position in the list carries no meaning outside the box.
const QStringList kDirections = {QStringLiteral("所有"),     QStringLiteral("来电"),     QStringLiteral("去电"),
                                 QStringLiteral("座机来电"), QStringLiteral("手机来电"), QStringLiteral("座机去电"),
                                 QStringLiteral("手机去电"), QStringLiteral("未接手机来电")};

// Needs DM_ADOConn to exist, since the folder comes from it.
QString programFile(const QString& name) { return QDir(DM_ADOConn->getApplicationPath()).filePath(name); }
} // namespace

TFSearchTel::TFSearchTel(QWidget* parent) : QDialog(parent)
{
    buildWindow();
    FormCreate();
}

void TFSearchTel::buildWindow()
{
    setObjectName(QStringLiteral("FSearchTel"));
    setWindowTitle(QStringLiteral("来去电查询"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1120, 680);

    btnFold = new QToolButton(this);
    btnFold->setObjectName(QStringLiteral("btnFold"));
    btnFold->setText(QStringLiteral("查询条件"));
    btnFold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnFold->setArrowType(Qt::DownArrow);
    btnFold->setAutoRaise(true);

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    // The arrow is set from the panel's state after the switch: down while the filters show, right
    // while they are folded. showSomeone folds the panel without this button and therefore has to
    // set the arrow itself.
    connect(btnFold, &QToolButton::clicked, this, [this] {
        pnlSearch->setVisible(!pnlSearch->isVisible());
        btnFold->setArrowType(pnlSearch->isVisible() ? Qt::DownArrow : Qt::RightArrow);
    });

    DE_Begin = RangeButtons::dateEdit("DE_Begin", pnlSearch);
    DE_End = RangeButtons::dateEdit("DE_End", pnlSearch);
    m_ranges = new RangeButtons(DE_Begin, DE_End, pnlSearch);
    // Choosing one of the range buttons searches at once; typing into the date boxes waits for
    // btnStat.
    connect(m_ranges, &RangeButtons::chosen, this, &TFSearchTel::btnStatClick);

    cbbFromTo = new QComboBox(pnlSearch);
    cbbFromTo->setObjectName(QStringLiteral("cbbFromTo"));
    cbbFromTo->addItems(kDirections);
    // Adding items to an empty box makes the first one current, so the index goes back to -1 to
    // start with no direction chosen.
    cbbFromTo->setCurrentIndex(-1);
    cbbFromTo->setMinimumWidth(130);
    // activated fires for a choice by the user and not for setCurrentIndex, which is why
    // setDirection and btnClearClick can change the box without starting a search.
    connect(cbbFromTo, &QComboBox::activated, this, &TFSearchTel::btnStatClick);
    cbbIsRecord = new QComboBox(pnlSearch);
    cbbIsRecord->setObjectName(QStringLiteral("cbbIsRecord"));
    cbbIsRecord->addItems({QStringLiteral("是"), QStringLiteral("否")});
    cbbIsRecord->setCurrentIndex(-1);
    cbbIsRecord->setMinimumWidth(70);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(pnlSearch);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(120);
        return e;
    };
    edtTelNo = edit("edtTelNo");
    edtCustomName = edit("edtCustomName");
    edtCompanyName = edit("edtCompanyName");
    edtSubject = edit("edtSubject");
    edtCity = edit("edtCity");
    edtProvince = edit("edtProvince");

    auto button = [this](const QString& text, const char* name, QWidget* owner) {
        auto* b = new QPushButton(text, owner);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default and would take Enter when focused. With that
        // off, Enter in a filter box goes to btnStat, the one default button.
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        return b;
    };
    btnStat = button(QStringLiteral("查询(&F)"), "btnStat", pnlSearch);
    btnStat->setDefault(true);
    btnClear = button(QStringLiteral("清除(&C)"), "btnClear", pnlSearch);
    btnPringtAll = button(QStringLiteral("打印(&P)"), "btnPringtAll", pnlSearch);
    btnGroup = button(QStringLiteral("汇总"), "btnGroup", pnlSearch);
    btnClose = button(QStringLiteral("关闭(&X)"), "btnClose", this);
    connect(btnStat, &QPushButton::clicked, this, &TFSearchTel::btnStatClick);
    connect(btnClear, &QPushButton::clicked, this, &TFSearchTel::btnClearClick);
    connect(btnPringtAll, &QPushButton::clicked, this, &TFSearchTel::btnPringtAllClick);
    connect(btnGroup, &QPushButton::clicked, this, &TFSearchTel::btnGroupClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    lblCount = new QLabel(pnlSearch);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblkeeptime = new QLabel(QStringLiteral("通话时长："), pnlSearch);
    lblkeeptime->setObjectName(QStringLiteral("lblkeeptime"));
    // Selectable text lets the user copy the totals with the mouse.
    for (QLabel* l : {lblCount, lblkeeptime}) {
        l->setStyleSheet(QStringLiteral("color: #000080;"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), pnlSearch); };
    auto* filters = new QGridLayout;
    filters->setHorizontalSpacing(8);
    filters->addWidget(label("通话时间"), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(DE_Begin);
    dates->addWidget(label("至"));
    dates->addWidget(DE_End);
    dates->addSpacing(12);
    dates->addWidget(m_ranges);
    dates->addStretch();
    filters->addLayout(dates, 0, 1, 1, 7);
    filters->addWidget(label("通话方向"), 1, 0);
    filters->addWidget(cbbFromTo, 1, 1);
    filters->addWidget(label("是否录音"), 1, 2);
    filters->addWidget(cbbIsRecord, 1, 3);
    filters->addWidget(label("电话号码"), 1, 4);
    filters->addWidget(edtTelNo, 1, 5);
    filters->addWidget(label("通话摘要"), 1, 6);
    filters->addWidget(edtSubject, 1, 7);
    filters->addWidget(label("客户姓名"), 2, 0);
    filters->addWidget(edtCustomName, 2, 1);
    filters->addWidget(label("公司名称"), 2, 2);
    filters->addWidget(edtCompanyName, 2, 3);
    filters->addWidget(label("城市"), 2, 4);
    filters->addWidget(edtCity, 2, 5);
    filters->addWidget(label("省份"), 2, 6);
    filters->addWidget(edtProvince, 2, 7);
    for (int c : {1, 3, 5, 7})
        filters->setColumnStretch(c, 1);
    auto* commands = new QGridLayout;
    commands->addWidget(btnStat, 0, 0);
    commands->addWidget(btnClear, 0, 1);
    commands->addWidget(btnPringtAll, 1, 0);
    commands->addWidget(btnGroup, 1, 1);
    auto* results = new QHBoxLayout;
    results->addWidget(lblCount);
    results->addSpacing(24);
    results->addWidget(lblkeeptime);
    results->addStretch();
    auto* panel = new QGridLayout(pnlSearch);
    panel->setContentsMargins(4, 0, 4, 4);
    panel->addLayout(filters, 0, 0);
    panel->addLayout(commands, 0, 1, Qt::AlignTop);
    panel->addLayout(results, 1, 0, 1, 2);

    m_list = new CallLogModel(this);
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_list);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGE_list->setWordWrap(false);
    DBGE_list->verticalHeader()->setDefaultSectionSize(DBGE_list->fontMetrics().height() + 8);
    DBGE_list->horizontalHeader()->setSectionsMovable(true);
    DBGE_list->horizontalHeader()->setHighlightSections(false);
    // One width per model column, in the model's order: entry 0 is column 0, entry 12 the last one
    // set here. A column inserted in the model needs its width inserted at the same place. A
    // stored layout is applied later, in FormCreate, and overrides these.
    const int widths[] = {96, 120, 150, 100, 80, 80, 160, 160, 60, 60, 140, 80, 220};
    for (int c = 0; c < int(std::size(widths)); ++c)
        DBGE_list->setColumnWidth(c, widths[c]);
    connect(DBGE_list, &QWidget::customContextMenuRequested, this, &TFSearchTel::pmListPopup);
    // A moved column counts as the user's doing whenever the window is visible; a resized one only
    // outside a load, because filling the model may change widths too.
    connect(DBGE_list->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { markLayoutModified(); });
    connect(DBGE_list->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_searching)
            markLayoutModified();
    });

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    // Ties each entry to a slot of this class by member pointer, so the entries differ only in
    // text, name and slot. Whether an entry is enabled is decided at each popup, in pmListPopup.
    auto action = [this](const QString& text, const char* name, void (TFSearchTel::*slot)()) {
        auto* a = pmList->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N_View = action(QStringLiteral("查看客户资料(&V)"), "N_View", &TFSearchTel::N_ViewClick);
    N_Copy = action(QStringLiteral("新增客户资料(&A)"), "N_Copy", &TFSearchTel::N_CopyClick);
    N_Play = action(QStringLiteral("播放录音(&P)"), "N_Play", &TFSearchTel::N_PlayClick);
    // Kept in a member because it has to disappear together with N_delete; otherwise two
    // separators would meet in the menu.
    N_deleteSep = pmList->addSeparator();
    N_deleteSep->setObjectName(QStringLiteral("N_deleteSep"));
    N_delete = action(QStringLiteral("删除选中(&D)"), "N_delete", &TFSearchTel::N_deleteClick);
    pmList->addSeparator();
    N_DownWifiCalls = action(QStringLiteral("下载手机通话记录(WIFI)"), "N_DownWifiCalls", &TFSearchTel::N_DownWifiCallsClick);
    N_ModiSubject = action(QStringLiteral("修改通话摘要"), "N_ModiSubject", &TFSearchTel::N_ModiSubjectClick);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(btnFold, 0, Qt::AlignLeft);
    layout->addWidget(pnlSearch);
    layout->addWidget(DBGE_list, 1);
    layout->addLayout(bottom);
}

void TFSearchTel::FormCreate()
{
    // Hides the delete entry when L1 is withheld. N_deleteClick asks for the same right again,
    // since the slot is public and can be reached without the menu.
    if (Rights::withheld(QStringLiteral("L1"))) {
        N_delete->setVisible(false);
        N_deleteSep->setVisible(false);
    }
    // The layout is applied by column keys, so the model must already be set on the grid. When
    // nothing can be loaded, the widths from buildWindow stay.
    if (const auto layout = GridLayout::load(programFile(layoutFileName()), layoutSection()))
        layout->apply(DBGE_list, CallLogModel::keys());
    m_layoutModified = false;
}

void TFSearchTel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Laying out the window for display can resize header sections, and isVisible is already true
    // here, so whatever was marked up to this point is dropped. Changes count from now on.
    m_layoutModified = false;
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

// Accepting, rejecting, Esc and the title bar's close button all end up here, so the layout
// question needs no other place. A failed save is reported, but the window closes all the same.
void TFSearchTel::done(int r)
{
    if (m_layoutModified) {
        // Cleared before the question opens its own event loop, so a second call of done meanwhile
        // does not ask again.
        m_layoutModified = false;
        const auto answer = MessageBox::show(this, QStringLiteral("列表布局已经改变，保存当前布局吗？"), QStringLiteral("提示"),
                                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes
            && !GridLayout::capture(DBGE_list, CallLogModel::keys()).save(programFile(layoutFileName()), layoutSection()))
            MessageBox::error(this, QStringLiteral("无法保存。\n\n") + programFile(layoutFileName()));
    }
    QDialog::done(r);
}

void TFSearchTel::markLayoutModified()
{
    // Header signals raised while the window is being built or is hidden do not come from the user
    // and are ignored.
    if (isVisible())
        m_layoutModified = true;
}

// An unknown text gives -1 from indexOf and leaves the box without a choice; "去电", for example,
// gives 2.
void TFSearchTel::setDirection(const QString& text) { cbbFromTo->setCurrentIndex(int(kDirections.indexOf(text))); }

void TFSearchTel::setDates(const QDate& begin, const QDate& end)
{
    DE_Begin->setDateOrEmpty(begin);
    DE_End->setDateOrEmpty(end);
}

CallLogFilter TFSearchTel::filter() const
{
    // A box at index -1 yields an empty text and an empty date box a null date; both go to the
    // store as they are. "所有" is passed on as text like the other directions. Typed filters lose
    // blanks at both ends, so a pasted number with a trailing space still matches.
    CallLogFilter f;
    f.begin = DE_Begin->dateOrNull();
    f.end = DE_End->dateOrNull();
    f.direction = cbbFromTo->currentText();
    f.recorded = cbbIsRecord->currentText();
    f.number = edtTelNo->text().trimmed();
    f.customName = edtCustomName->text().trimmed();
    f.company = edtCompanyName->text().trimmed();
    f.subject = edtSubject->text().trimmed();
    f.city = edtCity->text().trimmed();
    f.province = edtProvince->text().trimmed();
    return f;
}

// Returns false after showing the error, and then the old rows, totals and current row remain. A
// search reads the filter boxes at this moment, so a reread uses what they hold now.
bool TFSearchTel::load(bool withTotals)
{
    const CallLogStore store(DM_ADOConn->ADOConn());
    QString error;
    // Declared outside the block so the rows outlive the wait cursor, which must be gone before an
    // error box asks for a click.
    std::optional<QVector<CallLogRow>> rows;
    {
        const WaitCursor wait;
        rows = m_someone >= 0 ? store.ofCustomer(m_someone, &error) : store.search(filter(), &error);
    }
    if (!rows) {
        MessageBox::error(this, error);
        return false;
    }
    {
        // Widths the new rows bring are no change of the user's.
        m_searching = true;
        // Resets the flag on every way out of the block, so a later resize by the user is noticed
        // again.
        const auto done = qScopeGuard([this] { m_searching = false; });
        m_list->setRows(std::move(*rows));
    }
    // Without totals the two labels keep their former text.
    if (withTotals)
        showTotals(CallTotals::of(m_list->rows()));
    // Puts the user on the first row, so the menu has a call to work on right away. With an empty
    // list there is no current row and currentCall returns null.
    if (m_list->rowCount() > 0)
        DBGE_list->setCurrentIndex(m_list->index(0, 0));
    return true;
}

void TFSearchTel::showTotals(const CallTotals& totals)
{
    lblkeeptime->setText(totals.keepTimeText());
    lblCount->setText(totals.countText());
}

void TFSearchTel::btnStatClick()
{
    // Leaves the one-customer list: from here on, load and reload use the filters again.
    m_someone = -1;
    load(true);
}

// Keeps the current kind of list. A search (m_someone is -1) refreshes its totals, one customer's
// calls do not.
void TFSearchTel::reload() { load(m_someone < 0); }

void TFSearchTel::showSomeone(const QString& sCustomId)
{
    bool ok = false;
    const qint64 id = sCustomId.trimmed().toLongLong(&ok);
    // No customer of that id has calls; -1 stands for the callers without one.
    m_someone = ok && id >= 0 ? id : std::numeric_limits<qint64>::max();
    pnlSearch->hide();
    btnFold->setArrowType(Qt::RightArrow);
    load(false);
}

// Only empties boxes; the rows and totals on screen stay until the next search.
void TFSearchTel::btnClearClick()
{
    DE_Begin->clear();
    DE_End->clear();
    cbbFromTo->setCurrentIndex(-1);
    cbbIsRecord->setCurrentIndex(-1);
    for (QLineEdit* e : {edtTelNo, edtCustomName, edtCompanyName, edtCity, edtProvince})
        e->clear();
}

// Null when no row is current. The pointer leads into the model's own data, so copy what is needed
// before anything that can replace the rows, such as a dialog or a load.
const CallLogRow* TFSearchTel::currentCall() const
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid() || current.row() >= m_list->rowCount())
        return nullptr;
    return &m_list->row(current.row());
}

QVector<int> TFSearchTel::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& i : DBGE_list->selectionModel()->selectedRows())
        rows << i.row();
    // With nothing selected, the current row stands in, so a command still has its target. The
    // result is empty only if there is no current call either.
    if (rows.isEmpty() && currentCall())
        rows << DBGE_list->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFSearchTel::pmListPopup(const QPoint& at)
{
    DBGE_list->setFocus();
    const CallLogRow* call = currentCall();
    // A customId of -1 marks a caller without a customer. View and Copy therefore exclude each
    // other: customer 57 enables View, -1 enables Copy, and no current call disables both.
    const bool known = call && call->customId != -1;
    N_View->setEnabled(known);
    N_Copy->setEnabled(call && !known);
    N_Play->setEnabled(call && !call->fileName.isEmpty());
    N_delete->setEnabled(call != nullptr);
    N_ModiSubject->setEnabled(call != nullptr);
    // The point of a scroll area's context menu signal is in viewport coordinates; mapping it from
    // the grid itself would shift the menu by the header sizes.
    pmList->popup(DBGE_list->viewport()->mapToGlobal(at));
}

void TFSearchTel::N_ViewClick()
{
    const CallLogRow* call = currentCall();
    if (!call || call->customId == -1)
        return;
    // The editor is a child of this window and could be destroyed with it while exec runs.
    // QPointer then turns null, and deleting null does nothing.
    QPointer<TFEditPerson> editor = new TFEditPerson(this);
    if (editor->EditState(QString::number(call->customId)))
        editor->exec();
    delete editor.data();
}

void TFSearchTel::N_CopyClick()
{
    const CallLogRow* found = currentCall();
    if (!found || found->customId != -1)
        return;
    // A full copy, because the editor runs an event loop in which the model's rows may change
    // under the pointer.
    const CallLogRow call = *found;
    QPointer<TFEditPerson> editor = new TFEditPerson(this);
    editor->setWindowTitle(QStringLiteral("编辑人员信息"));
    // The user chooses the directory.
    editor->newCustomer(std::nullopt, TFEditPerson::noDirectoryText());
    CustomerRecord* record = editor->ADOQry();
    // Only the parts the call has are filled in. Each value goes into the record first and the
    // editor is told afterwards, so it finds the new value in place.
    if (!call.landline.isEmpty()) {
        record->setValue(QStringLiteral("ContactTel"), call.landline);
        editor->setTelChanged();
    }
    if (!call.areaCode.isEmpty()) {
        record->setValue(QStringLiteral("userDefField3"), call.areaCode);
        editor->setArea(call.areaCode);
    }
    if (!call.mobile.isEmpty()) {
        record->setValue(QStringLiteral("mobileNo"), call.mobile);
        editor->setMobileChanged();
        // The one carrier table of the data module; a number it does not know leaves the field.
        const QString carrier = GetCarrierOfNumber(call.mobile);
        if (carrier != QStringLiteral("未知"))
            record->setValue(QStringLiteral("MobileType"), carrier);
    }
    // The result is taken before the editor is deleted. 1 is QDialog::Accepted; only then is the
    // search run anew, which also ends a one-customer list.
    const int result = editor->exec();
    delete editor.data();
    if (result == 1)
        btnStatClick();
}

void TFSearchTel::N_PlayClick()
{
    const CallLogRow* call = currentCall();
    if (call && !call->fileName.isEmpty())
        TFPlayOgg::play(this, call->fileName);
}

void TFSearchTel::N_deleteClick()
{
    if (Rights::withheld(QStringLiteral("L1")))
        return;
    const QVector<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // No is the default button, so a hasty Enter deletes nothing.
    if (MessageBox::show(this, QStringLiteral("确定要删除所选记录吗？"), QStringLiteral("警告"), QMessageBox::Question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QVector<qint64> ids;
    for (int r : rows)
        ids << m_list->row(r).telRecordId;
    // The list is reread even after an error, so it shows what the database really holds.
    const QString error = CallLogStore(DM_ADOConn->ADOConn()).remove(ids);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    reload();
}

void TFSearchTel::N_ModiSubjectClick()
{
    const CallLogRow* call = currentCall();
    if (!call)
        return;
    // Row, id and old text are taken before the input box opens, since the pointer may not survive
    // its event loop.
    const int row = DBGE_list->currentIndex().row();
    const qint64 id = call->telRecordId;
    const QString before = call->summary;
    QString text = before;
    // Cancelling or leaving the text unchanged writes nothing and shows no confirmation.
    if (!InputBox::getText(this, QStringLiteral("修改通话摘要"), QStringLiteral("请输入通话摘要：      "), &text)
        || text == before)
        return;
    const QString error = CallLogStore(DM_ADOConn->ADOConn()).setSummary(id, text);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    // The database is written first, and the grid follows only if the same record still sits at
    // that row. This spares a reread and keeps the user's place.
    if (row < m_list->rowCount() && m_list->row(row).telRecordId == id)
        m_list->setSummary(row, text);
    MessageBox::information(this, QStringLiteral("保存完成。"));
}

QString TFSearchTel::printTitle() const
{
    return LocaleFormats::formatDate(DE_Begin->dateOrNull()) + QStringLiteral("至")
           + LocaleFormats::formatDate(DE_End->dateOrNull()) + QStringLiteral("来去电列表");
}

void TFSearchTel::btnPringtAllClick()
{
    // Wraps the grid rather than the model and lives on the stack, so it exists only until preview
    // returns.
    const ViewTableSource table(DBGE_list);
    TablePrinter::preview(this, table, printTitle());
}

void TFSearchTel::btnGroupClick()
{
    // Opened without blocking, so the call log stays usable beside it. This window is its parent
    // and destroys it at the latest when it is destroyed itself.
    auto* stat = new TFStatTel(this);
    stat->setWindowFlag(Qt::Window);
    stat->show();
}

void TFSearchTel::N_DownWifiCallsClick()
{
    // A second click while a download is running is ignored. The guard below resets the flag on
    // success, failure and cancelling alike.
    if (m_downloading)
        return;
    m_downloading = true;
    const auto done = qScopeGuard([this] { m_downloading = false; });
    if (!CallLogDownload(this).run())
        return;
    // Dates, direction or number left from an earlier search could hide the calls just fetched, so
    // they are emptied before searching.
    btnClearClick();
    btnStatClick();
}
