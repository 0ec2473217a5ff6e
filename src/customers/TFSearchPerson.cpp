/*
 * Runs the customer query window, where tree clicks, the filter form and the quick lists each
 * become a CustomerCondition that goes through openList into the grid. m_lastQuery keeps the last
 * tree or form condition; some quick lists narrow it without replacing it. Actions coded here,
 * such as dialling or splitting, first check busy(), then pick their rows, and afterwards reopen
 * the list and recount the tree if data changed. Dial windows report through dialUpClosed and
 * autoDialClosed before their command returns. Editor pop-ups belong to the main window and are
 * detached before this one closes.
 */
#include "customers/TFSearchPerson.h"

#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/CustomerBatch.h"
#include "customers/CustomerGridTable.h"
#include "customers/DialQueue.h"
#include "customers/DirectoryCounts.h"
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "customers/PhoneBookFile.h"
#include "customers/TFDefaultCol.h"
#include "customers/TFEditPerson.h"
#include "customers/TFManContact.h"
#include "customers/TFSearchField.h"
#include "customers/LabelClicks.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/GridExport.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/TablePrinter.h"
#include "telephony/CallRecordRow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QWindow>

namespace {
void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}

// Asks DM_ADOConn on each call, so the connection object must exist before this window is
// constructed.
QSqlDatabase db() { return DM_ADOConn->ADOConn(); }
} // namespace

// Points to the window constructed last. The destructor clears it only if it still points to the
// window being destroyed, so an older window going away does not unset a newer one.
TFSearchPerson* TFSearchPerson::s_current = nullptr;

TFSearchPerson* TFSearchPerson::current() { return s_current; }

TFSearchPerson::TFSearchPerson(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FSearchPerson"));
    setWindowTitle(QStringLiteral("查询客户信息"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1180, 760);
    s_current = this;
    buildControls();
    // The helper is given the grid, the splitter and the count label, so it can only be made after
    // buildControls. buildMenu has to run before the rights step below, which hides and disables
    // its actions.
    m_actions = new CustomerListActions(this, DBGE_list, m_content, ST_num);
    buildMenu();

    // 1-2. The tree with its counts, the first node highlighted (not clicked).
    loadTree();
    // 3. The not-contacted threshold N of the settings row, with its count.
    m_actions->setUpThreshold(cxTE_MaxDays, lblNotContact);
    // 4. The quick-list counts.
    countExpired();
    // 5. Every customer.
    openList({}, false);
    // 6. The registration dates: today, not ticked.
    BB_ClearClick();
    // 7. Rights, the saved layout and the captions of the user-defined fields.
    DBGE_list->applyLayoutFile(folder());
    DBGE_list->applyCustomFieldCaptions(db());
    DBGE_list->applyRights();
    // A true result from getRightByL means the function is taken away. L1 removes the delete entry
    // from the menu altogether, while the other rights only disable their entries.
    if (DM_ADOConn->getRightByL(QStringLiteral("L1"))) {
        N_delete->setVisible(false);
    }
    // PM_listPopup sets N_MoveNode again each time the menu opens and so has to test L2 a second
    // time.
    if (DM_ADOConn->getRightByL(QStringLiteral("L2"))) {
        N_MoveNode->setEnabled(false);
        N_splitmobilecumstom->setEnabled(false);
        N_FillType->setEnabled(false);
    }
    // The handlers behind these five controls ask for L3 again through Rights::require, so the
    // check does not depend on the disabled state alone.
    if (DM_ADOConn->getRightByL(QStringLiteral("L3"))) {
        BB_report->setEnabled(false);
        BB_print->setEnabled(false);
        N_ExportMobieNo->setEnabled(false);
        N_upWifi->setEnabled(false);
        N_PrintExpress->setEnabled(false);
    }
    // Exporting mobile numbers needs both L3 and L14; losing either one disables it, and
    // N_ExportMobieNoClick tests the two again.
    if (DM_ADOConn->getRightByL(QStringLiteral("L14"))) {
        N_hideCol->setEnabled(false);
        N_ExportMobieNo->setEnabled(false);
    }
    // 8. No call kind, no auto-load.
    m_recFromto.clear();
    // While the call kind and the auto-load value are both empty, N_editClick edits in the
    // ordinary way instead of opening a recording pop-up. setRecValue fills them for an incoming
    // call.
    m_recAutoLoad.clear();
    // 9. The default sort.
    applyDefaultSort();
    // 10.
    DBGE_list->clearLayoutModified();
    // The empty condition stands for the full list opened in step 5, so a narrowing quick list
    // used before any search starts from every customer.
    m_lastQuery = {};
    // The destructor switches the hint off again.
    DBGE_list->setSelectionHint(true);
    // 11. Top-level directories open, the rest closed.
    DBTreeView1->collapseAll();
    for (int i = 0; i < DBTreeView1->topLevelItemCount(); ++i)
        DBTreeView1->topLevelItem(i)->setExpanded(true);
}

TFSearchPerson::~TFSearchPerson()
{
    // done() normally releases the pop-ups already, and this call then finds an empty list. It
    // matters when the window is destroyed without having been closed through done().
    releasePopups();
    DBGE_list->setSelectionHint(false);
    if (s_current == this)
        s_current = nullptr;
}

QString TFSearchPerson::folder() const { return DM_ADOConn->getApplicationPath(); }

void TFSearchPerson::buildControls()
{
    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    DBTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBTreeView1->setMinimumWidth(160);
    pmTree = new QMenu(this);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    N_RefreshTree = pmTree->addAction(QStringLiteral("统计全目录"));
    N_RefreshTree->setObjectName(QStringLiteral("N_RefreshTree"));
    N_ManTree = pmTree->addAction(QStringLiteral("管理目录"));
    N_ManTree->setObjectName(QStringLiteral("N_ManTree"));
    connect(N_RefreshTree, &QAction::triggered, this, &TFSearchPerson::N_RefreshTreeClick);
    connect(N_ManTree, &QAction::triggered, this, &TFSearchPerson::N_ManTreeClick);
    // An item view reports the menu position in viewport coordinates, so the viewport has to do
    // the mapping; mapping from the tree itself would be off by its frame and header.
    connect(DBTreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTree->popup(DBTreeView1->viewport()->mapToGlobal(at)); });
    // Connected to the click and not to a change of the current item, so highlighting the first
    // node while loading does not open a directory.
    connect(DBTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { DBTreeView1Click(item); });

    // The filter fields.
    auto* filters = new QGroupBox(QStringLiteral("查询条件"), this);
    filters->setObjectName(QStringLiteral("gbFilters"));
    auto* grid = new QGridLayout(filters);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto edit = [filters](const char* name) {
        auto* e = new QLineEdit(filters);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(90);
        return e;
    };
    E_name = edit("E_name");
    E_num = edit("E_num");
    E_customCompany = edit("E_customCompany");
    E_customCity = edit("E_customCity");
    E_Sex = edit("E_Sex");
    E_nodeName = edit("E_nodeName");
    E_customPosition = edit("E_customPosition");
    E_ContactEmail = edit("E_ContactEmail");
    E_companyAddress = edit("E_companyAddress");
    E_customProvince = edit("E_customProvince");
    E_CustomNo = edit("E_CustomNo");
    E_whoSale = edit("E_whoSale");
    E_QQ = edit("E_QQ");
    edtWangwang = edit("edtWangwang");
    edtCustomNotice = edit("edtCustomNotice");
    E_CustomType = edit("E_CustomType");
    E_Remark = edit("E_Remark");
    // The order of this table is the order on screen, filled row by row with five pairs to a row.
    // A new filter also needs its line in filters() and in BB_ClearClick, or it is neither
    // searched nor cleared.
    const std::pair<const char*, QLineEdit*> cells[] = {
        {"姓名", E_name},          {"手机或电话", E_num},       {"单位名称", E_customCompany},
        {"城市", E_customCity},    {"性别", E_Sex},             {"所属目录", E_nodeName},
        {"职务", E_customPosition}, {"电子邮件", E_ContactEmail}, {"单位地址", E_companyAddress},
        {"省份", E_customProvince}, {"客户编号", E_CustomNo},     {"归属业务员", E_whoSale},
        {"QQ", E_QQ},              {"淘宝旺旺", edtWangwang},   {"客户关注", edtCustomNotice},
        {"客户类型", E_CustomType}, {"备注", E_Remark},
    };
    constexpr int perRow = 5;
    int i = 0;
    for (const auto& [caption, e] : cells) {
        auto* label = new QLabel(QString::fromUtf8(caption), filters);
        label->setBuddy(e);
        // Each pair takes two columns. For i = 7 the row is 7 / 5 = 1 and the remainder 2, so the
        // label goes to column 4 and the edit to column 5.
        grid->addWidget(label, i / perRow, (i % perRow) * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(e, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    // 登记日期 ... 至 ..., each bound only when ticked.
    auto* dates = new QHBoxLayout;
    chkBegin = new QCheckBox(filters);
    chkBegin->setObjectName(QStringLiteral("chkBegin"));
    DTPicker_Begin = new QDateEdit(filters);
    DTPicker_Begin->setObjectName(QStringLiteral("DTPicker_Begin"));
    chkEnd = new QCheckBox(filters);
    chkEnd->setObjectName(QStringLiteral("chkEnd"));
    DTPicker_End = new QDateEdit(filters);
    DTPicker_End->setObjectName(QStringLiteral("DTPicker_End"));
    for (QDateEdit* d : {DTPicker_Begin, DTPicker_End}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    connect(chkBegin, &QCheckBox::toggled, DTPicker_Begin, &QWidget::setEnabled);
    connect(chkEnd, &QCheckBox::toggled, DTPicker_End, &QWidget::setEnabled);
    dates->addWidget(chkBegin);
    dates->addWidget(DTPicker_Begin);
    dates->addWidget(new QLabel(QStringLiteral("至"), filters));
    dates->addWidget(chkEnd);
    dates->addWidget(DTPicker_End);
    dates->addStretch();
    auto* dateLabel = new QLabel(QStringLiteral("登记日期"), filters);
    // i is 17 after the loop, so the dates continue in row 3: the label in column 4, the date
    // layout across columns 5 to 7.
    grid->addWidget(dateLabel, i / perRow, (i % perRow) * 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addLayout(dates, i / perRow, (i % perRow) * 2 + 1, 1, 3);

    BQuery = new QPushButton(QStringLiteral("查找"), filters);
    BQuery->setObjectName(QStringLiteral("BQuery"));
    // Enter in a filter edit runs the search. The other buttons of this window have auto-default
    // switched off so that they do not take Enter over when focused.
    BQuery->setDefault(true);
    BB_Clear = new QPushButton(QStringLiteral("清除"), filters);
    BB_Clear->setObjectName(QStringLiteral("BB_Clear"));
    SB_SearchField = new QPushButton(QStringLiteral("自定义字段"), filters);
    SB_SearchField->setObjectName(QStringLiteral("SB_SearchField"));
    for (QPushButton* b : {BB_Clear, SB_SearchField})
        b->setAutoDefault(false);
    connect(BQuery, &QPushButton::clicked, this, &TFSearchPerson::BQueryClick);
    connect(BB_Clear, &QPushButton::clicked, this, &TFSearchPerson::BB_ClearClick);
    connect(SB_SearchField, &QPushButton::clicked, this, &TFSearchPerson::SB_SearchFieldClick);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(BQuery);
    searchButtons->addWidget(BB_Clear);
    searchButtons->addWidget(SB_SearchField);
    // With i at 17 the buttons start at column 8 and span 10 - 8 = 2 columns, up to the end of the
    // ten. One more filter would make the start 10 and the span 0, so this placement has to be
    // changed together with the table above.
    grid->addLayout(searchButtons, i / perRow, (i % perRow) * 2 + 4, 1, 10 - ((i % perRow) * 2 + 4));

    DBGE_list = new CustomerGrid(CustomerGrid::Owner::QueryWindow, this);
    // The query window's long hint; the short one is the grid's own.
    DBGE_list->setStatusTip(QStringLiteral("按住CTRL键点击鼠标左键可以非连续批量选"));
    DBGE_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGE_list, &QAbstractItemView::doubleClicked, this, [this] { DBGE_listDblClick(); });

    // Under the grid: the count, the quick lists, the buttons.
    ST_num = new QLabel(this);
    ST_num->setObjectName(QStringLiteral("ST_num"));
    ST_num->setMinimumWidth(120);
    lblExpired = clickableLabel("lblExpired", QStringLiteral("蓝色标示为已经过期的客户"), QColor(0x00, 0x00, 0xFF), this);
    Label4 = clickableLabel("Label4", QStringLiteral("绿色标识为超过"), notContactedColour(), this);
    cxTE_MaxDays = new QLineEdit(this);
    cxTE_MaxDays->setObjectName(QStringLiteral("cxTE_MaxDays"));
    lblNotContact = clickableLabel("lblNotContact", QStringLiteral("天没联系的客户"), notContactedColour(), this);
    // Label4, the threshold edit and lblNotContact read as one sentence, so a click on either
    // green label runs the same list. Only lblExpired takes the other branch.
    auto* clicks = new LabelClicks(this, [this](QObject* label) {
        if (label == lblExpired)
            lblExpiredClick();
        else
            lblNotContactClick();
    });
    for (QLabel* l : {lblExpired, Label4, lblNotContact})
        l->installEventFilter(clicks);

    // The slot is passed as a member pointer, so buttons made here must call a TFSearchPerson
    // method without arguments; reject fits as well.
    auto button = [this](const char* name, const QString& text, void (TFSearchPerson::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    SB_SelectAll = button("SB_SelectAll", QStringLiteral("全选"), &TFSearchPerson::SB_SelectAllClick);
    btnDezerAVE = button("btnDezerAVE", QStringLiteral("群发短信(&S)"), &TFSearchPerson::btnDezerAVEClick);
    BB_report = button("BB_report", QStringLiteral("导出(&E)"), &TFSearchPerson::BB_reportClick);
    BB_print = button("BB_print", QStringLiteral("打印(&P)"), &TFSearchPerson::BB_printClick);
    BB_exit = button("BB_exit", QStringLiteral("关闭(&X)"), &TFSearchPerson::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ST_num);
    bottom->addSpacing(12);
    bottom->addWidget(lblExpired);
    bottom->addSpacing(12);
    bottom->addWidget(Label4);
    bottom->addWidget(cxTE_MaxDays);
    bottom->addWidget(lblNotContact);
    bottom->addStretch();
    for (QPushButton* b : {SB_SelectAll, btnDezerAVE, BB_report, BB_print, BB_exit})
        bottom->addWidget(b);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(filters);
    rightLayout->addWidget(DBGE_list, 1);
    rightLayout->addLayout(bottom);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_content = splitter;
    splitter->addWidget(DBTreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 970});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    // F1 anywhere in the window dials the current customer.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TFSearchPerson::N_DialupClick);
}

void TFSearchPerson::buildMenu()
{
    PM_list = new QMenu(this);
    PM_list->setObjectName(QStringLiteral("PM_list"));
    auto action = [this](QMenu* menu, const char* name, const QString& text, void (TFSearchPerson::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N_Append = action(PM_list, "N_Append", QStringLiteral("新增(&A)"), &TFSearchPerson::N_AppendClick);
    N_edit = action(PM_list, "N_edit", QStringLiteral("修改(&E)"), &TFSearchPerson::N_editClick);
    N_delete = action(PM_list, "N_delete", QStringLiteral("删除(&D)"), &TFSearchPerson::N_deleteClick);
    N_sms = action(PM_list, "N_sms", QStringLiteral("群发短信(&S)"), &TFSearchPerson::N_smsClick);
    N_MoveNode = action(PM_list, "N_MoveNode", QStringLiteral("移入其它目录(&M)"), &TFSearchPerson::N_MoveNodeClick);
    PM_list->addSeparator();
    // The F1 in this caption is plain text. The key itself is handled by the QShortcut made in
    // buildControls, which works without the menu being open.
    N_Dialup = action(PM_list, "N_Dialup", QStringLiteral("拨打客户电话(F1)"), &TFSearchPerson::N_DialupClick);
    N_AutoDial = action(PM_list, "N_AutoDial", QStringLiteral("自动连续拨打电话"), &TFSearchPerson::N_AutoDialClick);
    PM_list->addSeparator();
    N_notContact = action(PM_list, "N_notContact", QStringLiteral("只显示绿色标识客户"), &TFSearchPerson::N_notContactClick);
    N_OnlyMobile = action(PM_list, "N_OnlyMobile", QStringLiteral("只显示有手机号码客户"), &TFSearchPerson::N_OnlyMobileClick);
    QMenu* several = PM_list->addMenu(QStringLiteral("只显示多号码客户"));
    several->setObjectName(QStringLiteral("N_mobilemulti"));
    N_mobileallcustom = action(several, "N_mobileallcustom", QStringLiteral("所有客户"),
                               &TFSearchPerson::N_mobileallcustomClick);
    N_mobilelistcustom = action(several, "N_mobilelistcustom", QStringLiteral("列表客户"),
                                &TFSearchPerson::N_mobilelistcustomClick);
    PM_list->addSeparator();
    N_hideCol = action(PM_list, "N_hideCol", QStringLiteral("显示/隐藏列"), &TFSearchPerson::N_hideColClick);
    N_DefaultSort = action(PM_list, "N_DefaultSort", QStringLiteral("设置默认排序列"), &TFSearchPerson::N_DefaultSortClick);
    PM_list->addSeparator();
    N_ExportMobieNo = action(PM_list, "N_ExportMobieNo", QStringLiteral("导出手机号码"), &TFSearchPerson::N_ExportMobieNoClick);
    N_PrintExpress = action(PM_list, "N_PrintExpress", QStringLiteral("打印快递单(&P)"), &TFSearchPerson::N_PrintExpressClick);
    N_splitmobilecumstom = action(PM_list, "N_splitmobilecumstom", QStringLiteral("分拆多手机号客户"),
                                  &TFSearchPerson::N_splitmobilecumstomClick);
    N_FillType = action(PM_list, "N_FillType", QStringLiteral("填充手机号码类型"), &TFSearchPerson::N_FillTypeClick);
    QMenu* upload = PM_list->addMenu(QStringLiteral("将客户资料上传至手机"));
    upload->setObjectName(QStringLiteral("N_upPhone"));
    N_upWifi = action(upload, "N_upWifi", QStringLiteral("安卓手机(Wifi连接)"), &TFSearchPerson::N_upWifiClick);
    // Enabled states that depend on the rows or on the book flag are worked out just before each
    // showing, so code that changes the list need not update the menu.
    connect(PM_list, &QMenu::aboutToShow, this, &TFSearchPerson::PM_listPopup);
    connect(DBGE_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_list->popup(DBGE_list->viewport()->mapToGlobal(at)); });
}

// ---------------------------------------------------------------------------------------------
// Setters and openers

void TFSearchPerson::setBookFlag(bool bookFlag)
{
    m_bookFlag = bookFlag;
    // showEvent and PM_listPopup apply the flag again; the menu would otherwise enable N_sms as
    // soon as the list has rows.
    N_sms->setEnabled(!bookFlag);
}

// N_editClick looks only at the kind and the auto-load value: if either is filled, editing opens a
// recording pop-up for the call. A number alone does not switch it over.
void TFSearchPerson::setRecValue(const QString& sRecIncall, const QString& sRecFromto, const QString& sAutoLoad)
{
    m_recIncall = sRecIncall;
    m_recFromto = sRecFromto;
    m_recAutoLoad = sAutoLoad;
}

QString TFSearchPerson::getColNamebyCap(const QString& caption) const { return DBGE_list->fieldOfTitle(caption); }

// Opens a condition built elsewhere without a sort and without touching m_lastQuery, so the
// narrowing quick lists still start from the last tree click or form search.
bool TFSearchPerson::openPrepared(const CustomerCondition& condition) { return openList(condition, false); }

// Searches by clicking BQuery, so the list, the sort and m_lastQuery come out as after a search by
// hand. Only the number field is overwritten; other filters already filled in still apply.
void TFSearchPerson::prepareIncomingCall(const QString& lookupNumber, const QString& incomingNumber,
                                         const QString& kind, const QString& autoLoad)
{
    E_num->setText(lookupNumber);
    BQuery->click();
    setRecValue(incomingNumber, kind, autoLoad);
    // Over the one-customer dial window, when one is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && qstrcmp(w->metaObject()->className(), "TFDialUp") == 0) {
            // Qt hides a visible window when its flags change, so this step belongs before the
            // window is shown. The dial window is recognised by its class name, which spares this
            // code its header.
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            break;
        }
}

CustomerFilters TFSearchPerson::filters() const
{
    CustomerFilters f;
    f.name = E_name->text();
    f.number = E_num->text();
    f.company = E_customCompany->text();
    f.city = E_customCity->text();
    f.sex = E_Sex->text();
    f.nodeName = E_nodeName->text();
    f.position = E_customPosition->text();
    f.email = E_ContactEmail->text();
    f.companyAddress = E_companyAddress->text();
    f.province = E_customProvince->text();
    f.customNo = E_CustomNo->text();
    f.whoSale = E_whoSale->text();
    f.qq = E_QQ->text();
    f.wangwang = edtWangwang->text();
    f.customNotice = edtCustomNotice->text();
    f.customType = E_CustomType->text();
    f.remark = E_Remark->text();
    // The pickers hold a date even while unticked, so the tick decides whether the bound is set at
    // all.
    if (chkBegin->isChecked())
        f.registeredFrom = DTPicker_Begin->date();
    if (chkEnd->isChecked())
        f.registeredTo = DTPicker_End->date();
    return f;
}

// ---------------------------------------------------------------------------------------------
// The list

void TFSearchPerson::applyDefaultSort() { m_actions->applyDefaultSort(); }

// Every list of this window is opened here. With defaultSort false an empty key list is passed.
// m_lastQuery is left alone, so a caller whose condition should serve as the base for narrowing
// has to store it itself.
bool TFSearchPerson::openList(const CustomerCondition& condition, bool defaultSort)
{
    return m_actions->openList(condition, defaultSort ? m_actions->defaultSortKeys() : QVector<CustomerListModel::SortKey>{});
}

void TFSearchPerson::countExpired()
{
    // Counts with the same condition that lblExpiredClick opens, so the figure on the label and
    // the list go by one rule.
    const int n = m_actions->countCustomers(CustomerCondition::expired(Clock::today()));
    lblExpired->setText(QStringLiteral("蓝色标示为已经过期的客户(%1)").arg(n));
}

// ---------------------------------------------------------------------------------------------
// The directory tree

void TFSearchPerson::loadTree()
{
    QString error;
    // An error is shown but does not stop the method: the rows and names below are then taken from
    // whatever the tree holds.
    DBTreeView1->loadFromDatabase(db(), folder(), &error);
    if (!error.isEmpty())
        plain(this, error);
    // Kept beside the tree because the form searches pass these rows to filters().condition.
    m_directoryRows = DBTreeView1->tree().rows();
    m_directoryNames.clear();
    for (const DirectoryRow& r : m_directoryRows)
        m_directoryNames.insert(r.id, r.name);
    // The list gets the names again after each load, so directories renamed in the manager show up
    // under their new names.
    DBGE_list->list()->setDirectoryNames(m_directoryNames);
    countTree();
}

void TFSearchPerson::countTree()
{
    QString error;
    const QHash<qint64, int> totals = DirectoryCounts(db()).totals(DBTreeView1->tree(), &error);
    // On failure the old labels stay and m_nodeChanged keeps its value, so a later check of the
    // flag can still lead to a recount.
    if (!error.isEmpty()) {
        plain(this, error);
        return;
    }
    // Setting an item's text makes the tree emit itemChanged. With its signals blocked,
    // relabelling cannot set off anything connected to the tree.
    const QSignalBlocker block(DBTreeView1);
    // An id without an entry in totals gets the count 0 from value(), so empty directories need no
    // case of their own.
    for (qint64 id : DBTreeView1->tree().inTreeOrder())
        if (QTreeWidgetItem* item = DBTreeView1->itemOf(id))
            item->setText(0, DirectoryCounts::label(DBTreeView1->tree().name(id), totals.value(id)));
    // The labels are up to date again; N_editClick and N_DialupClick recount only while this flag
    // is set.
    m_nodeChanged = false;
}

void TFSearchPerson::N_RefreshTreeClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const QHash<qint64, int> counts = DirectoryCounts(db()).listed(DBTreeView1->tree(), &error);
    // Works like countTree but takes its figures from DirectoryCounts::listed. Labels change only
    // if the count succeeded.
    if (error.isEmpty()) {
        const QSignalBlocker block(DBTreeView1);
        for (qint64 id : DBTreeView1->tree().inTreeOrder())
            if (QTreeWidgetItem* item = DBTreeView1->itemOf(id))
                item->setText(0, DirectoryCounts::label(DBTreeView1->tree().name(id), counts.value(id)));
    }
    // Restored before the error is shown, so the message does not appear under a wait cursor. Each
    // override needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        plain(this, error);
}

void TFSearchPerson::N_ManTreeClick()
{
    QPointer<TFManContact> manager = new TFManContact(this);
    manager->setWindowTitle(QStringLiteral("目录管理"));
    if (manager->exec() == QDialog::Accepted) {
        loadTree();
        // The chosen directory may have been changed or removed in the manager, so the choice is
        // dropped and N_AppendClick passes -1 until a directory is clicked again.
        m_classId = -1;
        m_className.clear();
    }
}

void TFSearchPerson::DBTreeView1Click(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Must be reset at the end on every path. The only early return lies before this line; a new
    // one further down would leave the grid in its querying state.
    DBGE_list->setQuerying(true);
    const qint64 id = DirectoryTreeView::idOf(item);
    m_classId = id;
    m_className = DBTreeView1->tree().name(id);
    const CustomerCondition condition = CustomerCondition::inDirectory(DBTreeView1->tree(), id);
    // A click on the directory already shown does not query again but only restores the default
    // sort. Otherwise m_lastQuery follows only if the list really opened.
    if (!DBGE_list->list()->isOpen() || condition != DBGE_list->list()->condition()) {
        if (openList(condition, true))
            m_lastQuery = condition;
    } else {
        applyDefaultSort();
    }
    DBGE_list->setQuerying(false);
}

// ---------------------------------------------------------------------------------------------
// Searches and quick lists

void TFSearchPerson::BQueryClick()
{
    // The directory rows go in as well because the form has a filter on the directory name.
    const CustomerCondition condition = filters().condition(m_directoryRows);
    openList(condition, true);
    // This is the base that N_notContactClick, N_OnlyMobileClick and N_mobilelistcustomClick
    // narrow.
    m_lastQuery = condition;
}

void TFSearchPerson::BB_ClearClick()
{
    for (QLineEdit* e : {E_name, E_num, E_customCompany, E_customCity, E_Sex, E_nodeName, E_customPosition,
                         E_ContactEmail, E_companyAddress, E_customProvince, E_CustomNo, E_whoSale, E_QQ, edtWangwang,
                         edtCustomNotice, E_CustomType, E_Remark})
        e->clear();
    for (QDateEdit* d : {DTPicker_Begin, DTPicker_End})
        d->setDate(Clock::today());
    chkBegin->setChecked(false);
    chkEnd->setChecked(false);
    // Unticking emits toggled only if the box was ticked. In the constructor's call both boxes are
    // already unticked, so the pickers have to be disabled here directly.
    DTPicker_Begin->setEnabled(false);
    DTPicker_End->setEnabled(false);
}

void TFSearchPerson::SB_SearchFieldClick()
{
    const CustomerCondition fragment = filters().condition(m_directoryRows, CustomerFilters::Use::CustomFields);
    // Cleared before the dialog runs, so no condition from an earlier custom-field search is left
    // over. The dialog fills it through setWhereField.
    m_whereField = {};
    QPointer<TFSearchField> dialog = new TFSearchField(this);
    // The dialog deletes itself on closing, which is why its result lies in this window and is not
    // read from the dialog after exec.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setGWhereOld(fragment);
    if (dialog->exec() == QDialog::Accepted)
        openList(m_whereField, false);
}

void TFSearchPerson::lblNotContactClick()
{
    // A threshold of 0 or less opens nothing. This list covers all customers, while the menu entry
    // N_notContactClick keeps to the last query.
    if (threshold() > 0)
        openList(CustomerCondition::notContactedFor(threshold(), Clock::today()), false);
}

void TFSearchPerson::N_notContactClick()
{
    if (threshold() > 0)
        openList(m_lastQuery && CustomerCondition::notContactedFor(threshold(), Clock::today()), false);
}

void TFSearchPerson::lblExpiredClick() { openList(CustomerCondition::expired(Clock::today()), false); }

// Longer than 0 means that the mobile field is not empty.
void TFSearchPerson::N_OnlyMobileClick() { openList(m_lastQuery && CustomerCondition::mobileLongerThan(0), false); }

// A mobile field of more than 17 characters is taken to hold several numbers. This entry looks
// through all customers, the next one only through the last query.
void TFSearchPerson::N_mobileallcustomClick() { openList(CustomerCondition::mobileLongerThan(17), false); }

void TFSearchPerson::N_mobilelistcustomClick()
{
    openList(m_lastQuery && CustomerCondition::mobileLongerThan(17), false);
}

// ---------------------------------------------------------------------------------------------
// Grid options

void TFSearchPerson::N_hideColClick()
{
    // Tested again here because disabling the menu entry does not stop a direct call of this slot.
    if (DM_ADOConn->getRightByL(QStringLiteral("L14")))
        return;
    DBGE_list->runHideColumns(this);
}

void TFSearchPerson::N_DefaultSortClick()
{
    QPointer<TFDefaultCol> dialog = new TFDefaultCol(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitles(DBGE_list->titlesInGridOrder());
    dialog->DOGetIni();
    if (dialog->exec() == QDialog::Accepted)
        applyDefaultSort();
}

void TFSearchPerson::SB_SelectAllClick() { DBGE_list->selectAllRows(); }

void TFSearchPerson::PM_listPopup()
{
    const bool rows = DBGE_list->list()->rowCount() > 0;
    for (QAction* a : {N_delete, N_sms, N_edit})
        a->setEnabled(rows);
    // The rights have to be part of this expression: setting the entries by the row count alone
    // would undo what the constructor disabled.
    N_MoveNode->setEnabled(rows && !Rights::withheld(QStringLiteral("L2")));
    N_PrintExpress->setEnabled(rows && !Rights::withheld(QStringLiteral("L3")));
    // Comes after the loop, so the book flag wins over a list that has rows.
    if (m_bookFlag)
        N_sms->setEnabled(false);
}

void TFSearchPerson::DBGE_listDblClick()
{
    const int row = DBGE_list->currentIndex().row();
    if (row < 0 || row >= DBGE_list->list()->rowCount())
        return;
    QWidget* owner = parentWidget();
    // The opener is recognised by its class name in upper case, so this window needs neither
    // class's header. Without an owner the name is empty and the double click edits.
    const QByteArray ownerClass = owner ? QByteArray(owner->metaObject()->className()).toUpper() : QByteArray();
    if (ownerClass == "TFSENDONESMS") {
        // The whole mobile field as stored, several numbers included.
        const QString mobile = DBGE_list->list()->text(row, CustomerColumns::ofField(QStringLiteral("mobileNo")));
        // The method is looked up by name at run time, so renaming dealBook or changing its
        // parameter in the owner breaks this hand-over without a compile error.
        QMetaObject::invokeMethod(owner, "dealBook", Q_ARG(QString, mobile));
        // reject() goes through done(), so the offer to save the layout and the release of the
        // pop-ups take place here too.
        reject();
    } else if (ownerClass == "TFPRINTEXPRESS") {
        N_PrintExpressClick();
    } else {
        N_editClick();
    }
}

// ---------------------------------------------------------------------------------------------
// The actions on the listed customers

namespace {
// Compared exactly with the auto-load value given to setRecValue; any other text counts as no.
const QString kAutoLoadYes = QStringLiteral("是");

// The filters of the export, in the order of their extensions.
QString cellOf(const CustomerListModel* list, int row, const char* field)
{
    // Reads text(), whereas N_upWifiClick reads shownText() for its two date fields. Callers name
    // the database field, not a column number.
    return list->text(row, CustomerColumns::ofField(QLatin1String(field)));
}

} // namespace

void TFSearchPerson::N_AppendClick()
{
    if (busy())
        return;
    // The directory clicked last is passed on, or -1 after the directories were managed. Only a
    // customer really added leads to the recount.
    if (!m_actions->addCustomer(m_classId, QStringLiteral("请选择目录。")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    countTree();
    QApplication::restoreOverrideCursor();
}

void TFSearchPerson::N_editClick()
{
    if (busy())
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    // Call data is present, so the customer opens in a pop-up beside this window, where the call
    // can be recorded. The ordinary edit below is skipped.
    if (!m_recFromto.isEmpty() || !m_recAutoLoad.isEmpty()) {
        openAsPopup(DBGE_list->list()->customId(row));
        return;
    }
    // The edit runs first and may set m_nodeChanged, so the order of the two tests matters. An
    // edit that leaves the directory alone costs no recount.
    if (m_actions->editCurrent() && m_nodeChanged)
        countTree();
}

QWidget* TFSearchPerson::popupOwner()
{
    ShellWindow* shell = ShellWindow::current();
    // Without a main window the result is null, and the editor becomes a top-level window without
    // an owner.
    return shell ? shell->shellWidget() : nullptr;
}

void TFSearchPerson::openAsPopup(qint64 customId)
{
    // Owned by the main window: closing this window leaves the pop-up, and a recording running
    // in it, alone.
    QPointer<TFEditPerson> editor = new TFEditPerson(popupOwner());
    editor->setWindowTitle(QStringLiteral("编辑客户资料"));
    // A refused editor has never been shown, so no closing would free it; it is deleted here
    // before it enters m_popups.
    if (!editor->EditState(QString::number(customId))) {
        delete editor.data();
        return;
    }
    // While this modal window is open the pop-up stays usable beside it, as the window it came
    // from; the flags first, since changing them makes the window anew.
    editor->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Asking for winId makes Qt create the native window now. Before that windowHandle() is null
    // and the transient parent could not be set ahead of showing.
    editor->winId();
    if (QWindow* w = editor->windowHandle())
        w->setTransientParent(windowHandle());
    // Kept as a QPointer, which turns null when the user closes the pop-up first; releasePopups
    // skips such entries.
    m_popups << QPointer<QWidget>(editor.data());
    editor->showAsPopup();
    CallRecordRow::Values call;
    call.customId = customId;
    call.number = m_recIncall;
    call.kind = m_recFromto;
    // The call is timed from the moment the editor opens, not from when setRecValue was given the
    // number.
    call.start = Clock::now();
    editor->recordIncomingCall(call, m_recAutoLoad == kAutoLoadYes);
}

void TFSearchPerson::releasePopups()
{
    for (const QPointer<QWidget>& p : std::as_const(m_popups))
        if (p && p->windowHandle()) {
            QWidget* owner = p->parentWidget();
            // Hands the pop-up back to its own owner's window. It would otherwise stay tied to the
            // window now closing and could disappear with it. A pop-up without an owner gets no
            // transient parent.
            p->windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
        }
    m_popups.clear();
}

void TFSearchPerson::N_deleteClick()
{
    const QString question = QStringLiteral(
        "确定要删除所选记录吗？？？\n\r\n\r删除后将不可恢复！！！\n\r\n\r请认真弄懂这些文字的含义！！！\n\r\n\r"
        "如果你点了“是”，删除的记录就没有了！！！");
    // The recount runs only if the helper reports a deletion, so a refused question leaves the
    // tree as it is.
    if (m_actions->deleteSelection(question, QStringLiteral("严重警告"), QMessageBox::Question))
        countTree();
}

void TFSearchPerson::btnDezerAVEClick()
{
    if (busy())
        return;
    if (!listHasRows())
        return;
    actionRows(true);
    // Continues in the menu's handler, so button and menu prepare the recipients by the same code.
    N_smsClick();
}

void TFSearchPerson::N_smsClick()
{
    if (busy() || currentRow() < 0)
        return;
    const QVector<int> rows = actionRows(false);
    if (rows.isEmpty())
        return;
    const CustomerListModel* list = DBGE_list->list();
    QVector<StagedRecipient> recipients;
    recipients.reserve(rows.size());
    // The values fill StagedRecipient by position, so their order has to follow its fields. All
    // are strings, and the compiler would not notice two being swapped.
    for (int row : rows)
        recipients.push_back({cellOf(list, row, "mobileNo"), cellOf(list, row, "CustomName"), cellOf(list, row, "MobileType"),
                              cellOf(list, row, "CustomPosition"), cellOf(list, row, "CustomSex"),
                              cellOf(list, row, "MyField10"), cellOf(list, row, "NodeName")});
    const SmsStaging staged = CustomerBatch(db()).stageSms(recipients);
    // Stops before the send window opens: the command below carries only a caption, so the
    // recipients have to be staged first.
    if (!staged.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + staged.error);
        return;
    }
    // Customers without a mobile number are only reported; sending goes on with the rest.
    if (staged.skipped > 0)
        MessageBox::information(this, QStringLiteral("所选记录中有%1条手机号码为空的记录没有添加。").arg(staged.skipped));
    CommandRegistry::run(QStringLiteral("TFGroupSend"), this, {{QStringLiteral("caption"), QStringLiteral("群发短信")}});
}

void TFSearchPerson::N_MoveNodeClick() { m_actions->moveSelection([this] { countTree(); }); }

void TFSearchPerson::N_ExportMobieNoClick()
{
    // Both rights are needed. They are checked before the path is asked for, so nobody picks a
    // file for an export that is then refused.
    if (busy() || !Rights::require(QStringLiteral("L3"), this) || !Rights::require(QStringLiteral("L14"), this))
        return;
    const QString path = GridExport::askPath(this, {GridExport::text()});
    if (path.isEmpty())
        return;
    CustomerListModel* list = DBGE_list->list();
    // Must come before the loop, which runs to rowCount, so that the export covers the whole list
    // and not just the rows loaded so far.
    list->fetchAll();
    const int column = CustomerColumns::ofField(QStringLiteral("mobileNo"));
    QByteArray bytes;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QString mobile = list->text(r, column);
        // Writes one customer per line as the field is stored: a field with several numbers stays
        // on one line, an empty one gives no line.
        if (!mobile.isEmpty())
            bytes += mobile.toUtf8() + "\r\n";
    }
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file of
    // that name unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + file.errorString());
        return;
    }
    // fetchAll may have added many rows, so the list goes back to its first one. NoUpdate moves
    // the current cell and keeps the selection.
    if (list->rowCount() > 0)
        DBGE_list->selectionModel()->setCurrentIndex(list->index(0, 1), QItemSelectionModel::NoUpdate);
    MessageBox::show(this, QStringLiteral("保存完成"), QStringLiteral("提示"), QMessageBox::NoIcon);
}

void TFSearchPerson::N_FillTypeClick()
{
    if (busy() || !Rights::require(QStringLiteral("L2"), this))
        return;
    // The fill works on the whole customer table whatever is listed or selected, hence the
    // question.
    if (!MessageBox::question(this, QStringLiteral("本操作将填充客户资料库中所有手机号码类型为空的记录，继续吗？")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CarrierFill filled = CustomerBatch(db()).fillCarriers();
    QApplication::restoreOverrideCursor();
    if (!filled.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + filled.error);
        return;
    }
    // Nothing was filled, so the list need not be read again.
    if (filled.counted == 0) {
        MessageBox::warning(this, QStringLiteral("没有需要填充的记录。"));
        return;
    }
    MessageBox::warning(this, QStringLiteral("更新记录数：%1").arg(filled.counted));
    // The argument names the customer to return to, as in N_DialupClick; -1 names none.
    reopenList(-1);
}

void TFSearchPerson::N_splitmobilecumstomClick()
{
    if (busy() || !Rights::require(QStringLiteral("L2"), this))
        return;
    CustomerListModel* list = DBGE_list->list();
    if (!listHasRows())
        return;
    const QVector<int> rows = actionRows(true);
    QVector<qint64> several;
    // Spaces at the ends do not count towards the length. The threshold belongs to CustomerBatch,
    // which also does the splitting.
    for (int row : rows)
        if (cellOf(list, row, "mobileNo").trimmed().size() > CustomerBatch::severalNumbers)
            several << list->customId(row);
    // Ends before the question, since there is nothing to split; the message gives the number of
    // rows looked at, not of customers found.
    if (several.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("您选中的%1条记录中没有多手机号码的客户。").arg(rows.size()));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("%1个客户存在多个手机号码，确定要把这些客户分成多个客户吗？").arg(several.size())
                                        + QStringLiteral("\n\r\n\r") + QStringLiteral("分拆后客户数将增加，手机号码分开。")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SplitResult result = CustomerBatch(db()).splitMobiles(several);
    QApplication::restoreOverrideCursor();
    if (!result.error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + result.error);
        return;
    }
    // Refused customers do not undo the rest: they are listed by name, and the report of those
    // split follows.
    if (!result.refused.isEmpty())
        MessageBox::warning(this, QStringLiteral("以下客户的姓名加上“(*)”后超过%1个字，没有分拆：\r\n\r\n")
                                          .arg(CustomerBatch::nameLimit)
                                      + result.refused.join(QStringLiteral("\r\n")));
    QString report = QStringLiteral("拆分的多号码客户数量：%1").arg(result.split);
    if (result.added > 0)
        report += QStringLiteral("\r\n\r\n") + QStringLiteral("新增加客户记录%1条。").arg(result.added);
    MessageBox::information(this, report);
    // Splitting can add customers, so both the list and the counts of the tree are read again.
    reopenList(-1);
    countTree();
}

void TFSearchPerson::N_upWifiClick()
{
    if (busy() || !Rights::require(QStringLiteral("L3"), this))
        return;
    CustomerListModel* list = DBGE_list->list();
    if (!listHasRows())
        return;
    const QVector<int> rows = actionRows(true);
    // For the two dates the text shown in the grid is wanted; the other fields take the stored
    // text through cellOf.
    auto shown = [list](int row, const char* field) {
        return list->shownText(row, CustomerColumns::ofField(QLatin1String(field)));
    };
    QVector<PhoneBookEntry> entries;
    entries.reserve(rows.size());
    for (int row : rows) {
        PhoneBookEntry e;
        e.birthday = shown(row, "CustomBirth");
        e.company = cellOf(list, row, "CustomCompany");
        e.position = cellOf(list, row, "CustomPosition");
        e.nickname = cellOf(list, row, "MyField10");
        e.name = cellOf(list, row, "CustomName");
        e.contactTel = cellOf(list, row, "ContactTel");
        e.areaCode = cellOf(list, row, "userDefField3");
        e.mobile = cellOf(list, row, "mobileNo");
        e.fax = cellOf(list, row, "contactFax");
        e.street = cellOf(list, row, "CompanyAddress");
        e.city = cellOf(list, row, "CustomCity");
        e.state = cellOf(list, row, "CustomProvince");
        e.email = cellOf(list, row, "ContactEmail");
        e.web = cellOf(list, row, "customweb");
        e.notes = cellOf(list, row, "MyField11");
        e.registered = shown(row, "curDate");
        entries.push_back(e);
    }
    int skipped = 0;
    // The second argument is true if L14 is not withheld. skipped comes back with the number of
    // entries left out, which is reported once the file is saved.
    const QString document = PhoneBookFile::document(entries, !Rights::withheld(QStringLiteral("L14")), &skipped);
    QString error;
    // The upload command receives no path and no data, so the file has to be written under its
    // fixed name in the program folder first.
    if (!PhoneBookFile::save(QDir(folder()).filePath(PhoneBookFile::fileName()), document, &error)) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    if (skipped > 0)
        plain(this, QStringLiteral("有%1条姓名为空或者电话、手机为空的记录，已被忽略。").arg(skipped));
    CommandRegistry::run(QStringLiteral("TFuploadNokiaPB"), this,
                         {{QStringLiteral("caption"), QStringLiteral("将客户资料上传到手机---安卓手机(Wifi连接)")},
                          {QStringLiteral("SetWinPB"), 3}});
}

void TFSearchPerson::N_DialupClick()
{
    if (busy())
        return;
    CustomerListModel* list = DBGE_list->list();
    const int row = customerRowForAction();
    if (row < 0)
        return;
    const CustomerRowDates dates = list->rowDates(row);
    // Only a notice: the call goes on after it is closed.
    if (dates.trace.isValid() && dates.trace.date() == Clock::today())
        MessageBox::information(this, QStringLiteral("该客户今天已经拨打过。"));
    const qint64 id = list->customId(row);
    // Reset before the command because dialUpClosed may not be called at all; a true left from the
    // previous call would then move the list on.
    m_dialOk = false;
    const bool opened = CommandRegistry::run(
        QStringLiteral("TFDialUp"), this,
        {{QStringLiteral("caption"), QStringLiteral("拨打客户电话")},
         {QStringLiteral("name"), cellOf(list, row, "CustomName")},
         {QStringLiteral("position"), cellOf(list, row, "CustomPosition")},
         {QStringLiteral("company"), cellOf(list, row, "CustomCompany")},
         {QStringLiteral("sex"), cellOf(list, row, "CustomSex")},
         {QStringLiteral("customId"), QString::number(id)},
         {QStringLiteral("contactTel"), cellOf(list, row, "ContactTel")},
         {QStringLiteral("mobileNo"), cellOf(list, row, "mobileNo")},
         {QStringLiteral("areaCode"), cellOf(list, row, "userDefField3").trimmed()},
         {QStringLiteral("nodeId"), nodeOf(id)},
         {QStringLiteral("changeNode"), true}});
    if (!opened || !m_dialOk)
        return;
    // On to the next customer of the list, as it stands after the call.
    const qint64 next = row + 1 < list->rowCount() ? list->customId(row + 1) : -1;
    if (next < 0)
        MessageBox::information(this, QStringLiteral("已经到结尾了"));
    reopenList(next < 0 ? id : next);
    // Drops the selection but not the current cell, so the next F1 goes to the customer the list
    // has moved to.
    DBGE_list->clearSelection();
    if (m_nodeChanged)
        countTree();
}

void TFSearchPerson::N_AutoDialClick()
{
    if (busy())
        return;
    CustomerListModel* list = DBGE_list->list();
    if (!listHasRows())
        return;
    QVector<DialCandidate> selected;
    // These values fill DialCandidate by position too, so they have to keep the order of its
    // fields.
    for (int row : actionRows(true))
        selected.push_back({list->customId(row), cellOf(list, row, "mobileNo"), cellOf(list, row, "CustomName"),
                            cellOf(list, row, "CustomSex"), cellOf(list, row, "CustomPosition"),
                            cellOf(list, row, "CustomCompany"), cellOf(list, row, "CompanyAddress"),
                            list->rowDates(row).trace});
    // Today's date lets the queue count customers already called today or yesterday. A field with
    // several numbers adds rows, so the queue can be longer than the selection.
    const DialQueue queue = DialQueue::make(selected, Clock::today());
    if (queue.skipped > 0)
        MessageBox::information(this, QStringLiteral("有%1条手机为空的记录，已被忽略。").arg(queue.skipped));
    // This notice and the ones around it only inform; none of them removes rows or stops the
    // dialling.
    if (queue.today > 0)
        MessageBox::warning(this,
                            QStringLiteral("注意！有%1条记录是今天已经拨打过的号码！").arg(queue.today) + QStringLiteral("\r\n")
                                + QStringLiteral("\r\n") + QStringLiteral("可点“最后跟踪日期”标题排序后筛选！"),
                            QStringLiteral("今天已拨打提示"));
    if (queue.yesterday > 0)
        MessageBox::warning(this,
                            QStringLiteral("注意！有%1条记录是昨天已经拨打过的号码！").arg(queue.yesterday)
                                + QStringLiteral("\r\n") + QStringLiteral("\r\n")
                                + QStringLiteral("可点“最后跟踪日期”标题排序后筛选！"),
                            QStringLiteral("昨天已拨打提示"));
    if (queue.extraRows > 0)
        MessageBox::information(this, QStringLiteral("其中手机号码字段存在多个号码的记录有%1条，").arg(queue.extraRows)
                                          + QStringLiteral("\n\r\n\r") + QStringLiteral("这些记录已添加到待拨打窗口。"));
    // Reset for the same reason as m_dialOk: only a report from this run may lead to the refresh.
    m_autoDialOk = false;
    const bool opened = CommandRegistry::run(
        QStringLiteral("TFAutoDial"), this,
        {{QStringLiteral("caption"), QStringLiteral("自动连续拨打电话")},
         {QStringLiteral("kmt_waitcustom"), queue.toVariant()},
         {QStringLiteral("lblStat"), QStringLiteral("提示：未拨打的记录%1，已拨打的记录0。").arg(queue.rows.size())}});
    if (opened && m_autoDialOk) {
        reopenList(-1);
        countTree();
    }
}

void TFSearchPerson::N_PrintExpressClick()
{
    if (busy())
        return;
    CustomerListModel* list = DBGE_list->list();
    const int row = customerRowForAction();
    // The row is tested first, so the right is asked for only if there is a customer to print.
    if (row < 0 || !Rights::require(QStringLiteral("L3"), this))
        return;
    const QString name = cellOf(list, row, "CustomName"), city = cellOf(list, row, "CustomCity"),
                  province = cellOf(list, row, "CustomProvince"), address = cellOf(list, row, "CompanyAddress"),
                  company = cellOf(list, row, "CustomCompany"), tel = cellOf(list, row, "ContactTel"),
                  mobile = cellOf(list, row, "mobileNo");
    // If a waybill form opened this window, the customer goes back to it instead of into a new
    // form. The city is passed twice, matching destination and customCity in the command below.
    QWidget* owner = parentWidget();
    if (owner && QByteArray(owner->metaObject()->className()).toUpper() == "TFPRINTEXPRESS") {
        // The waybill form that opened this window takes the recipient.
        QMetaObject::invokeMethod(owner, "setSjr", Q_ARG(QString, name), Q_ARG(QString, city), Q_ARG(QString, province),
                                  Q_ARG(QString, city), Q_ARG(QString, address), Q_ARG(QString, company),
                                  Q_ARG(QString, tel), Q_ARG(QString, mobile));
        reject();
        return;
    }
    CommandRegistry::run(QStringLiteral("TFPrintExpress"), this,
                         {{QStringLiteral("caption"), QStringLiteral("打印快递单")},
                          {QStringLiteral("customName"), name},
                          {QStringLiteral("destination"), city},
                          {QStringLiteral("customProvince"), province},
                          {QStringLiteral("customCity"), city},
                          {QStringLiteral("CompanyAddress"), address},
                          {QStringLiteral("CustomCompany"), company},
                          {QStringLiteral("ContactTel"), tel},
                          {QStringLiteral("mobileNo"), mobile}});
}

void TFSearchPerson::BB_reportClick()
{
    if (busy() || !Rights::require(QStringLiteral("L3"), this))
        return;
    m_actions->exportList(CustomerListActions::Export::WithContactRecords);
}

void TFSearchPerson::BB_printClick()
{
    if (busy() || !Rights::require(QStringLiteral("L3"), this))
        return;
    // Loads the remaining rows before the table is built from the grid, so the printout covers the
    // whole list.
    DBGE_list->list()->fetchAll();
    const CustomerGridTable table(DBGE_list, CustomerGridTable::Columns::AsShown);
    TablePrinter::preview(this, table, QStringLiteral("客户资料"));
}

// Reads the directory from the table instead of the list, so a move since the list was opened is
// seen. A failed query or a customer no longer there gives an invalid QVariant, which the dial
// command receives as it is.
QVariant TFSearchPerson::nodeOf(qint64 customId) const
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("select nodeId from S_CustomInfo where CustomId = ?"));
    q.addBindValue(customId);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

// Has to be called while the dial command is still running: N_DialupClick reads the flag as soon
// as the command returns.
void TFSearchPerson::dialUpClosed(bool ok) { m_dialOk = ok; }
void TFSearchPerson::autoDialClosed(bool ok) { m_autoDialOk = ok; }


// ---------------------------------------------------------------------------------------------

void TFSearchPerson::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Changes to the columns up to this point are not the user's; clearing the mark keeps done()
    // from offering to save them.
    DBGE_list->clearLayoutModified();
    DM_ADOConn->checkNotice();
    E_name->setFocus();
    if (m_bookFlag)
        N_sms->setEnabled(false);
}

// The close button, Escape and the title bar all arrive here through reject(). The result passed
// in is ignored, and returning while busy keeps the window open.
void TFSearchPerson::done(int)
{
    // Not while a delete or an export runs over the rows.
    if (busy())
        return;
    DBGE_list->offerLayoutSave(this, folder());
    releasePopups();
    // exec() gives Rejected however the window was closed; an opener that wants a customer
    // receives it through an invoked method, as in DBGE_listDblClick.
    QDialog::done(QDialog::Rejected);
}
