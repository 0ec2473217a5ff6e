/*
 * Lets the user gather recipients and queue one text for all of them. The left list shows
 * candidates read with SQL built from the current directory, number type and hours; the right list
 * shows the staging list, which is kept through m_store. Moves are written to the store first, and
 * the lists follow only when that succeeded. BB_SaveClick checks the text against the chosen
 * salutation, queues the messages and offers to carry on. Accepting and rejecting both pass
 * through done, which empties the staging list.
 */
#include "sms/TFGroupSend.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/DirectoryCounts.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/SmsSendRules.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/RecipientRows.h"
#include "sms/SmsGrid.h"
#include "sms/SmsCompose.h"
#include "sms/SmsSalutation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using Store = GroupSendStore;
using Show = RecipientRows::Show;

// Nobody sets the main window's sender title in this edition: every queued message goes out
// under the default label.
const QString kWhoSend = QStringLiteral("默认");
const QString kNoDirectory = QStringLiteral("请选择目录");
const QString kSplitHint = QStringLiteral("含有多个手机号码的客户可先在“查询客户信息”中用“分拆多手机号客户”分开，再群发。");


// The order matters beyond the display: buildForm hides columns 6 and 10 by position, and its
// sample values for the widths are listed in the same order. A column inserted in the middle
// shifts both.
QVector<RecipientRows::Column> candidateColumns()
{
    return {{QStringLiteral("所属目录"), Store::C_NodeName},       {QStringLiteral("姓名"), Store::C_CustomName},
            {QStringLiteral("性别"), Store::C_CustomSex},          {QStringLiteral("职务"), Store::C_CustomPosition},
            {QStringLiteral("年龄"), Store::C_CustomAge},          {QStringLiteral("昵称"), Store::C_MyField10},
            {QStringLiteral("手机号码"), Store::C_mobileNo},       {QStringLiteral("登记日期"), Store::C_curDate, Show::Date},
            {QStringLiteral("单位名称"), Store::C_CustomCompany},  {QStringLiteral("号码类型"), Store::C_MobileType},
            {QStringLiteral("联系电话"), Store::C_ContactTel},     {QStringLiteral("客户类型"), Store::C_customType},
            {QStringLiteral("目前积分"), Store::C_NowPoint, Show::Points},
            {QStringLiteral("服务开始日期"), Store::C_beginDate, Show::Date},
            {QStringLiteral("服务结束日期"), Store::C_endDate, Show::Date},
            {QStringLiteral("费用"), Store::C_fee}};
}

// Position 0, the phone number, is hidden by number in buildForm, so it has to stay first. The
// nickname and the points are read from the general fields S_StrDef1 and S_StrDef2.
QVector<RecipientRows::Column> stagedColumns()
{
    return {{QStringLiteral("手机号码"), Store::S_MobileNo},      {QStringLiteral("所属目录"), Store::S_NodeName},
            {QStringLiteral("姓名"), Store::S_CustomName},        {QStringLiteral("性别"), Store::S_CustomSex},
            {QStringLiteral("职务"), Store::S_CustomPosition},    {QStringLiteral("昵称"), Store::S_StrDef1},
            {QStringLiteral("目前积分"), Store::S_StrDef2},       {QStringLiteral("号码类型"), Store::S_MobileType}};
}

QTableView* makeGrid(QWidget* parent, const QString& name, RecipientRows* rows)
{
    return SmsGrid::make(parent, name, rows);
}

// Each column wide enough for its title and a typical value, so that numbers and dates show whole.
void sizeColumns(QTableView* grid, const QStringList& samples)
{
    const QFontMetrics fm = grid->fontMetrics();
    // The header can have a font of its own, so titles and values are measured separately.
    const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < samples.size() && c < grid->model()->columnCount(); ++c) {
        const int title = header.horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString());
        // The wider of the two wins: a title of 60 pixels and a sample of 90 give max(84, 106), so
        // the column becomes 106 wide.
        grid->setColumnWidth(c, std::max(title + 24, fm.horizontalAdvance(samples[c]) + 16));
    }
}

QVector<int> chosenRows(const QTableView* grid) { return SmsGrid::chosenRows(grid); }

QAction* menuAction(QMenu* menu, const char* name, const QString& text)
{
    auto* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}
} // namespace

TFGroupSend::TFGroupSend(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFGroupSend"));
    setWindowTitle(QStringLiteral("群发短信"));
    // Comes first because everything below works on the widgets and models it creates.
    buildForm();

    // Starting a running single-shot timer begins its interval again, so a quick series of changes
    // leads to one reading after the last of them.
    m_hourPause.setSingleShot(true);
    m_hourPause.setInterval(hourPauseMs);
    connect(&m_hourPause, &QTimer::timeout, this, &TFGroupSend::openCandidates);

    DBLTV_cat->setSource(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath());
    DBLTV_cat->setText(kNoDirectory);
    // No directory has been chosen yet, so m_directoryIds is empty and the first list is not
    // narrowed to a directory.
    openCandidates();
    openStaged();
    updateCounts();
}

void TFGroupSend::buildForm()
{
    // The two models have to exist before the grids that are built on them further down.
    ADOQry_person = new RecipientRows(candidateColumns(), this);
    ADOQry_person->setObjectName(QStringLiteral("ADOQry_person"));
    ADOQry_wait = new RecipientRows(stagedColumns(), this);
    ADOQry_wait->setObjectName(QStringLiteral("ADOQry_wait"));

    // The choice of candidates.
    DBLTV_cat = new DirectoryDropDown(this);
    DBLTV_cat->setObjectName(QStringLiteral("DBLTV_cat"));
    DBLTV_cat->setMinimumWidth(180);
    // The filter sits on the popup around the tree, because its Show event is the moment when
    // fitDirectoryRows can set the height.
    DBLTV_cat->treeView()->parentWidget()->installEventFilter(this);
    connect(DBLTV_cat, &DirectoryDropDown::closedUp, this, &TFGroupSend::DBLTV_catCloseUp);
    B_allPerson = new QPushButton(QStringLiteral("所有未发客户"), this);
    B_allPerson->setObjectName(QStringLiteral("B_allPerson"));
    // An auto-default button becomes the default one when it gets the focus. Switching this off
    // leaves the default to BB_Save and btnSearch, between which the event filter changes over.
    B_allPerson->setAutoDefault(false);
    connect(B_allPerson, &QPushButton::clicked, this, &TFGroupSend::B_allPersonClick);
    RB_all = new QRadioButton(QStringLiteral("全部"), this);
    RB_all->setObjectName(QStringLiteral("RB_all"));
    RB_all->setChecked(true);
    RB_yd = new QRadioButton(QStringLiteral("移动"), this);
    RB_yd->setObjectName(QStringLiteral("RB_yd"));
    RB_lt = new QRadioButton(QStringLiteral("联通"), this);
    RB_lt->setObjectName(QStringLiteral("RB_lt"));
    // Uses clicked and not toggled: a change of choice toggles two radio buttons and would read
    // the list twice. Setting RB_all in code does not emit clicked either.
    for (QRadioButton* rb : {RB_all, RB_yd, RB_lt})
        connect(rb, &QRadioButton::clicked, this, &TFGroupSend::openCandidates);
    SE_Hour = new QSpinBox(this);
    SE_Hour->setObjectName(QStringLiteral("SE_Hour"));
    SE_Hour->setRange(0, 9999);
    // Set before valueChanged is connected, so that the preset does not start the pause.
    SE_Hour->setValue(24);
    SE_Hour->setMinimumWidth(70);
    SE_Hour->installEventFilter(this);
    // Each step of the spin box would list the candidates again; the list follows once the user
    // pauses.
    connect(SE_Hour, &QSpinBox::valueChanged, this, [this] { m_hourPause.start(); });
    // Leaving the box need not wait for the pause to end. If the timer is not running, the list
    // already reflects the hours and is not read again.
    connect(SE_Hour, &QSpinBox::editingFinished, this, [this] {
        if (m_hourPause.isActive()) {
            m_hourPause.stop();
            openCandidates();
        }
    });
    edtCustomName = new QLineEdit(this);
    edtCustomName->setObjectName(QStringLiteral("edtCustomName"));
    edtCustomName->setMaximumWidth(110);
    edtCustomName->installEventFilter(this);
    btnSearch = new QPushButton(QStringLiteral("查找"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, &TFGroupSend::btnSearchClick);

    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("选择目录："), this));
    choice->addWidget(DBLTV_cat);
    choice->addWidget(B_allPerson);
    choice->addSpacing(16);
    choice->addWidget(new QLabel(QStringLiteral("号码类型："), this));
    choice->addWidget(RB_all);
    choice->addWidget(RB_yd);
    choice->addWidget(RB_lt);
    choice->addSpacing(16);
    choice->addWidget(new QLabel(QStringLiteral("不显示"), this));
    choice->addWidget(SE_Hour);
    choice->addWidget(new QLabel(QStringLiteral("小时内发过短信的客户"), this));
    choice->addStretch();
    choice->addWidget(new QLabel(QStringLiteral("姓名："), this));
    choice->addWidget(edtCustomName);
    choice->addWidget(btnSearch);

    // The two lists and the moves between them.
    DBGE_list = makeGrid(this, QStringLiteral("DBGE_list"), ADOQry_person);
    DBGE_wait = makeGrid(this, QStringLiteral("DBGE_wait"), ADOQry_wait);
    // 禁止查看联系电话 holds for these lists of customers as for every other.
    if (Rights::withheld(QStringLiteral("L14"))) {
        // These are positions in candidateColumns: 6 is the mobile number and 10 the contact
        // telephone. Only the view hides them; the model keeps the values, so B_addClick can still
        // read the number of a row.
        DBGE_list->hideColumn(6);
        DBGE_list->hideColumn(10);
        DBGE_wait->hideColumn(0);
    }
    sizeColumns(DBGE_list, {"重要客户组", "欧阳明月", "男", "销售经理", "35", "老朋友", "13800000000", "2024-12-31",
                            "杭州某某贸易有限公司", "联通", "0571-88888888", "普通客户", "99999.00", "2024-12-31",
                            "2024-12-31", "9999"});
    sizeColumns(DBGE_wait, {"13800000000", "重要客户组", "欧阳明月", "男", "销售经理", "老朋友", "99999.00", "联通"});
    // A double click takes the same path as the move button, with the same checks and messages.
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFGroupSend::B_addClick);
    connect(DBGE_wait, &QTableView::doubleClicked, this, &TFGroupSend::B_deleteClick);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    E_recCount = new QLabel(this);
    E_recCount->setObjectName(QStringLiteral("E_recCount"));

    auto moveButton = [this](const char* name, const QString& text, void (TFGroupSend::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFixedWidth(48);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    B_add = moveButton("B_add", QStringLiteral(">"), &TFGroupSend::B_addClick);
    B_selectAll = moveButton("B_selectAll", QStringLiteral(">>"), &TFGroupSend::B_selectAllClick);
    B_delete = moveButton("B_delete", QStringLiteral("<"), &TFGroupSend::B_deleteClick);
    B_deleteAll = moveButton("B_deleteAll", QStringLiteral("<<"), &TFGroupSend::B_deleteAllClick);

    PM_list = new QMenu(this);
    PM_list->setObjectName(QStringLiteral("PM_list"));
    N_add = menuAction(PM_list, "N_add", QStringLiteral("移到待发列表"));
    N_selectAll = menuAction(PM_list, "N_selectAll", QStringLiteral("全部移到待发列表"));
    PM_list->addSeparator();
    N_viewPersonDetail = menuAction(PM_list, "N_viewPersonDetail", QStringLiteral("查看客户资料"));
    connect(N_add, &QAction::triggered, this, &TFGroupSend::B_addClick);
    connect(N_selectAll, &QAction::triggered, this, &TFGroupSend::B_selectAllClick);
    connect(N_viewPersonDetail, &QAction::triggered, this, &TFGroupSend::N_viewPersonDetailClick);
    // For a scroll area such as this grid, Qt reports the position relative to the viewport.
    // Mapping it from the grid itself would shift the menu by the size of the headers.
    connect(DBGE_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_list->popup(DBGE_list->viewport()->mapToGlobal(at)); });
    PM_wait = new QMenu(this);
    PM_wait->setObjectName(QStringLiteral("PM_wait"));
    N_delete = menuAction(PM_wait, "N_delete", QStringLiteral("移除"));
    N_deleteAll = menuAction(PM_wait, "N_deleteAll", QStringLiteral("全部移除"));
    connect(N_delete, &QAction::triggered, this, &TFGroupSend::B_deleteClick);
    connect(N_deleteAll, &QAction::triggered, this, &TFGroupSend::B_deleteAllClick);
    connect(DBGE_wait, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_wait->popup(DBGE_wait->viewport()->mapToGlobal(at)); });

    auto* candidates = new QGroupBox(QStringLiteral("客户列表"), this);
    auto* candidateBox = new QVBoxLayout(candidates);
    candidateBox->addWidget(DBGE_list, 1);
    auto* candidateFoot = new QHBoxLayout;
    candidateFoot->addWidget(lblCount);
    candidateFoot->addSpacing(12);
    auto* note = new QLabel(QStringLiteral("说明：上面的客户列表不包括手机号码为空和待发短息列表中的记录。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    candidateFoot->addWidget(note, 1);
    candidateBox->addLayout(candidateFoot);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {B_add, B_selectAll, B_delete, B_deleteAll})
        moves->addWidget(b);
    moves->addStretch();

    auto* staged = new QGroupBox(QStringLiteral("待发列表"), this);
    auto* stagedBox = new QVBoxLayout(staged);
    stagedBox->addWidget(DBGE_wait, 1);
    auto* stagedFoot = new QHBoxLayout;
    stagedFoot->addWidget(new QLabel(QStringLiteral("待发记录数："), this));
    stagedFoot->addWidget(E_recCount);
    stagedFoot->addStretch();
    stagedBox->addLayout(stagedFoot);

    auto* lists = new QHBoxLayout;
    lists->addWidget(candidates, 3);
    lists->addLayout(moves);
    lists->addWidget(staged, 2);

    // The text.
    M_sms = new QPlainTextEdit(this);
    M_sms->setObjectName(QStringLiteral("M_sms"));
    M_sms->setContextMenuPolicy(Qt::CustomContextMenu);
    M_sms->setMinimumHeight(90);
    M_sms->setMaximumHeight(130);
    connect(M_sms, &QPlainTextEdit::textChanged, this, &TFGroupSend::M_smsChange);
    ST_showNum = new QLabel(SmsSendRules::lengthCounter(QString()), this);
    ST_showNum->setObjectName(QStringLiteral("ST_showNum"));
    PM_insertName = new QMenu(this);
    PM_insertName->setObjectName(QStringLiteral("PM_insertName"));
    N_insertName = menuAction(PM_insertName, "N_insertName", QStringLiteral("插入称呼"));
    N_insertPoint = menuAction(PM_insertName, "N_insertPoint", QStringLiteral("插入积分"));
    PM_insertName->addSeparator();
    // The memo itself answers Ctrl+C and Ctrl+V; the menu shows the keys.
    N_copy = menuAction(PM_insertName, "N_copy", QStringLiteral("复制"));
    N_copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    N_paste = menuAction(PM_insertName, "N_paste", QStringLiteral("粘贴"));
    N_paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    connect(PM_insertName, &QMenu::aboutToShow, this, &TFGroupSend::PM_insertNamePopup);
    connect(N_insertName, &QAction::triggered, this, &TFGroupSend::N_insertNameClick);
    connect(N_insertPoint, &QAction::triggered, this, &TFGroupSend::N_insertPointClick);
    connect(N_copy, &QAction::triggered, M_sms, &QPlainTextEdit::copy);
    connect(N_paste, &QAction::triggered, M_sms, &QPlainTextEdit::paste);
    connect(M_sms, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_insertName->popup(M_sms->viewport()->mapToGlobal(at)); });

    cxCB_head = new QComboBox(this);
    cxCB_head->setObjectName(QStringLiteral("cxCB_head"));
    cxCB_head->addItems(SmsSalutation::captions());
    cxCB_head->setMaxVisibleItems(SmsSalutation::typeCount);
    // Connected only after the entries were added, because adding to an empty box already changes
    // its index. The slot uses lblHint1 and lblHint3, which are created further down.
    connect(cxCB_head, &QComboBox::currentIndexChanged, this, &TFGroupSend::cxCB_headChange);
    // Unlike currentIndexChanged, activated is emitted only for a choice made by the user, and
    // also when the same entry is picked again.
    connect(cxCB_head, &QComboBox::activated, this, &TFGroupSend::cxCB_headCloseUp);
    chkNick = new QCheckBox(QStringLiteral("有昵称的客户用昵称称呼"), this);
    chkNick->setObjectName(QStringLiteral("chkNick"));
    chkNick->setChecked(true);
    btnSmsLib = new QPushButton(QStringLiteral("短信库..."), this);
    btnSmsLib->setObjectName(QStringLiteral("btnSmsLib"));
    btnSmsLib->setAutoDefault(false);
    connect(btnSmsLib, &QPushButton::clicked, this, &TFGroupSend::btnSmsLibClick);
    lblHint1 = new QLabel(QStringLiteral("小提示1：编辑的短信内容中的英文字符串?%?将替换称呼。"), this);
    lblHint1->setObjectName(QStringLiteral("lblHint1"));
    lblHint2 = new QLabel(QStringLiteral("小提示2：短信内容如果有字符[积分]，群发短信时将用实际积分替换。"), this);
    lblHint2->setObjectName(QStringLiteral("lblHint2"));
    lblHint3 = new QLabel(QStringLiteral("小提示3：职务为空时，系统自动将职务填充为经理。"), this);
    lblHint3->setObjectName(QStringLiteral("lblHint3"));
    for (QLabel* hint : {lblHint1, lblHint2, lblHint3})
        hint->setStyleSheet(QStringLiteral("color: #0000c0;"));
    // cxCB_headChange runs only when the choice changes, so the starting state has to be set here.
    lblHint1->hide();
    lblHint3->hide();

    BB_Save = new QPushButton(QStringLiteral("确定(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    // Enter confirms the send by default; while the name box has the focus, the event filter hands
    // this role to btnSearch.
    BB_Save->setDefault(true);
    connect(BB_Save, &QPushButton::clicked, this, &TFGroupSend::BB_SaveClick);
    BB_Close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_Close->setObjectName(QStringLiteral("BB_Close"));
    BB_Close->setAutoDefault(false);
    connect(BB_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto* textHead = new QHBoxLayout;
    textHead->addWidget(new QLabel(QStringLiteral("短信内容："), this));
    textHead->addWidget(ST_showNum);
    textHead->addStretch();
    textHead->addWidget(new QLabel(QStringLiteral("称呼："), this));
    textHead->addWidget(cxCB_head);
    textHead->addWidget(chkNick);
    textHead->addSpacing(12);
    textHead->addWidget(btnSmsLib);

    auto* hints = new QVBoxLayout;
    hints->setSpacing(2);
    for (QLabel* hint : {lblHint1, lblHint3, lblHint2})
        hints->addWidget(hint);
    auto* foot = new QHBoxLayout;
    foot->addLayout(hints, 1);
    foot->addWidget(BB_Save, 0, Qt::AlignBottom);
    foot->addWidget(BB_Close, 0, Qt::AlignBottom);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(choice);
    outer->addLayout(lists, 1);
    outer->addLayout(textHead);
    outer->addWidget(M_sms);
    outer->addLayout(foot);
    resize(1100, 720);
}

// ---------------------------------------------------------------------------------------------
// The lists

CandidateQuery TFGroupSend::candidateQuery() const
{
    CandidateQuery q;
    // An empty list stands for no restriction to directories, which is the state B_allPersonClick
    // restores.
    q.directories = m_directoryIds;
    // RB_all needs no test of its own: it is what remains when neither of the other two is
    // checked.
    q.carrier = RB_yd->isChecked() ? SmsCarrier::Mobile : RB_lt->isChecked() ? SmsCarrier::Unicom : SmsCarrier::All;
    q.hours = SE_Hour->value();
    q.now = Clock::now();
    return q;
}

// Reads the candidates again from the current choices. Changes of directory, number type and hours
// all end here, as do the removal of staged rows and a look at a customer's details.
void TFGroupSend::openCandidates()
{
    // A pause still running would only repeat this reading, which already uses the current hours.
    m_hourPause.stop();
    WaitCursor cursor;
    QVariantList values;
    const QString sql = GroupSendStore::candidateSql(candidateQuery(), &values);
    QString error;
    const bool ok = ADOQry_person->load(DM_ADOConn->ADOConn(), sql, values, &error);
    // Selected positions belong to the old rows and would mean other customers after the reading.
    // This and the count are brought up to date even when loading failed, so the form matches
    // whatever the model now holds.
    DBGE_list->clearSelection();
    updateCounts();
    // The message box is modal, so the normal pointer has to be back before it opens.
    cursor.restore();
    if (!ok)
        showDbError(error);
}

// Reads the right-hand list again from the store. It takes no filters, so the choices above the
// lists do not affect what is staged.
void TFGroupSend::openStaged()
{
    QString error;
    const bool ok = ADOQry_wait->load(DM_ADOConn->ADOConn(), GroupSendStore::stagedSql(), {}, &error);
    DBGE_wait->clearSelection();
    updateCounts();
    if (!ok)
        showDbError(error);
}

void TFGroupSend::updateCounts()
{
    lblCount->setText(QStringLiteral("记录数：%1").arg(ADOQry_person->rowCount()));
    E_recCount->setText(QString::number(ADOQry_wait->rowCount()));
}

void TFGroupSend::showDbError(const QString& error) { MessageBox::error(this, error); }

// Compares the class name as text, ignoring case, so the class itself need not be known here.
// Renaming that window's class would make this return false without a compile error. Without a
// parent the answer is false as well.
bool TFGroupSend::ownerIsQueryWindow() const
{
    const QWidget* owner = parentWidget();
    return owner && QString::fromLatin1(owner->metaObject()->className()).compare(QLatin1String("TFSearchPerson"),
                                                                                  Qt::CaseInsensitive) == 0;
}

void TFGroupSend::DBLTV_catCloseUp(std::optional<qint64> chosen)
{
    // The drop-down was closed without a choice, so the previous directory and its list stay.
    if (!chosen)
        return;
    m_classId = chosen;
    // Choosing a directory takes in those below it, so the query receives a list of ids and not
    // just one.
    m_directoryIds = DirectoryCounts::subtree(DBLTV_cat->treeView()->tree(), *chosen);
    // An empty list would mean no restriction and show the customers of all directories, so the
    // chosen id is put in by itself.
    if (m_directoryIds.isEmpty())
        m_directoryIds << *chosen;
    openCandidates();
}

void TFGroupSend::B_allPersonClick()
{
    // The id, the list of ids and the caption describe one choice and have to be reset together.
    m_classId.reset();
    m_directoryIds.clear();
    DBLTV_cat->setText(kNoDirectory);
    openCandidates();
}

// The drop-down shows every directory at once up to 30 rows, with room to spare for a few.
void TFGroupSend::fitDirectoryRows()
{
    QWidget* popup = DBLTV_cat->treeView()->parentWidget();
    const int count = int(DBLTV_cat->treeView()->tree().rows().size());
    // Traced through: 40 directories give 30 rows, 12 give 16, 8 give 12, and 7 or fewer give 0,
    // which leaves the height alone.
    const int rows = count > 30 ? 30 : count > 7 ? count + 4 : 0;
    if (rows == 0)
        return;   // the drop-down's own height
    DirectoryTreeView* tree = DBLTV_cat->treeView();
    // sizeHintForRow gives no positive height when there is no such row; the font then supplies an
    // estimate.
    const int rowHeight = tree->sizeHintForRow(0) > 0 ? tree->sizeHintForRow(0) : tree->fontMetrics().height() + 4;
    // Whatever the frame, the header and the margins take stays as the drop-down laid it out.
    const int chrome = popup->height() - tree->viewport()->height();
    // With 16 rows of 20 pixels and 30 pixels taken up around the viewport, the popup becomes 350
    // high. The frame width serves as a lower limit in case the measured difference is too small
    // or negative.
    const int height = rows * rowHeight + std::max(chrome, 2 * tree->frameWidth());
    const QPoint below = DBLTV_cat->mapToGlobal(QPoint(0, DBLTV_cat->height()));
    const bool above = popup->y() < below.y();   // the drop-down opened upwards for want of room
    popup->resize(popup->width(), height);
    // Resizing keeps the top edge, so a popup that opened upwards would grow down over the box.
    // With the box at 600 and a height of 350 it is moved to 250, and its lower edge meets the box
    // again.
    if (above)
        popup->move(popup->x(), DBLTV_cat->mapToGlobal(QPoint(0, 0)).y() - height);
}

bool TFGroupSend::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtCustomName) {
        // 查找 is the default button while the name box has the focus.
        if (event->type() == QEvent::FocusIn) {
            BB_Save->setDefault(false);
            btnSearch->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            btnSearch->setDefault(false);
            BB_Save->setDefault(true);
        }
    } else if (watched == SE_Hour && event->type() == QEvent::KeyPress) {
        // Enter after typing the hours lists the candidates; it does not confirm the send.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Reads the list at once and stops a running pause on the way. Returning true keeps
            // the key from the spin box and from the default button.
            openCandidates();
            return true;
        }
    } else if (event->type() == QEvent::Show && watched == DBLTV_cat->treeView()->parentWidget()) {
        fitDirectoryRows();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Moves

void TFGroupSend::B_addClick()
{
    // Copies the selected candidates to the staging list and takes them out of the left list. Rows
    // without exactly one mobile number stay where they are and are counted for the message at the
    // end: of five rows, one without a number and one with two, three are moved and two are
    // reported.
    if (ADOQry_person->rowCount() == 0)
        return;
    WaitCursor cursor;
    QVector<StagedRecipient> recipients;
    QVector<int> moved;
    int skipped = 0;
    for (int row : chosenRows(DBGE_list)) {
        const QString mobile = ADOQry_person->text(row, Store::C_mobileNo);
        if (!GroupSendStore::isOneMobile(mobile)) {
            ++skipped;
            continue;
        }
        // The values are matched to the fields of StagedRecipient by position. Since they are
        // texts, two swapped entries would still compile and end up in the wrong fields.
        recipients.push_back({mobile, ADOQry_person->text(row, Store::C_NodeName),
                              ADOQry_person->text(row, Store::C_CustomName), ADOQry_person->text(row, Store::C_MobileType),
                              ADOQry_person->text(row, Store::C_CustomPosition),
                              ADOQry_person->text(row, Store::C_CustomSex), ADOQry_person->text(row, Store::C_MyField10),
                              GroupSendStore::pointsText(ADOQry_person->text(row, Store::C_NowPoint))});
        moved << row;
    }
    if (!recipients.isEmpty()) {
        // The store comes first: if it reports an error, both lists still show the state before
        // the move.
        const QString error = m_store.stage(recipients);
        if (!error.isEmpty()) {
            cursor.restore();
            showDbError(error);
            return;
        }
        // Takes the rows out of the model without another query. The numbers in moved are
        // positions in the present order, so nothing may reload or sort the list between
        // collecting and removing them.
        ADOQry_person->removeRowsShown(moved);
        openStaged();
    }
    DBGE_list->clearSelection();
    DBGE_wait->clearSelection();
    updateCounts();
    cursor.restore();
    if (skipped > 0)
        MessageBox::information(this, QStringLiteral("所选客户中有%1条记录的手机号码不是一个手机号码（为空或有多个号码），"
                                                     "没有移到待发列表。\r\n")
                                          .arg(skipped)
                                      + kSplitHint);
}

// Works through the selection, so the checks of B_addClick apply here too. Rows it skips remain in
// the left list, which need not be empty afterwards.
void TFGroupSend::B_selectAllClick()
{
    DBGE_list->selectAll();
    B_addClick();
}

// Removes the selected rows from the staging list. Here the candidates are read again and not
// simply added to the model, because whether a returned customer belongs in the left list depends
// on the filters as they stand now.
void TFGroupSend::B_deleteClick()
{
    if (ADOQry_wait->rowCount() == 0)
        return;
    WaitCursor cursor;
    QVector<qint64> ids;
    // Rows are identified by the id of their staging record, not by phone number, so two rows with
    // the same number remain distinct.
    for (int row : chosenRows(DBGE_wait))
        ids << ADOQry_wait->number(row, Store::S_TempReadySmsID);
    const QString error = m_store.unstage(ids);
    if (!error.isEmpty()) {
        // On an error neither list is read again, so both stay as they were.
        cursor.restore();
        showDbError(error);
        return;
    }
    // The customers come back to the candidates.
    openCandidates();
    openStaged();
    DBGE_list->clearSelection();
    updateCounts();
}

void TFGroupSend::B_deleteAllClick()
{
    DBGE_wait->selectAll();
    B_deleteClick();
}

void TFGroupSend::N_viewPersonDetailClick()
{
    // Goes by the current row and not the selection, so one customer is opened even when several
    // are selected.
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid())
        return;
    // Kept because the reading further down can change row positions; the customer is found again
    // by this id.
    const qint64 customId = ADOQry_person->number(current.row(), Store::C_CustomId);
    CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                         {{QStringLiteral("caption"), QStringLiteral("编辑客户资料")},
                          {QStringLiteral("role"), QStringLiteral("edit")},
                          {QStringLiteral("customId"), QString::number(customId)}});
    // The editor's answer does not come back through the command, so the list is read again after
    // every look: a saved change shows, and nothing is lost when there was none.
    openCandidates();
    const int row = ADOQry_person->rowOf(Store::C_CustomId, customId);
    // The customer may no longer be in the list after the reading, for instance when the edited
    // data no longer fits the filters. Then the view is left as it is.
    if (row >= 0) {
        const QModelIndex at = ADOQry_person->index(row, 0);
        // NoUpdate moves only the current row. The selection, cleared by openCandidates, stays
        // empty.
        DBGE_list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        DBGE_list->scrollTo(at);
    }
}

void TFGroupSend::btnSearchClick()
{
    const QString name = edtCustomName->text().trimmed();
    if (name.isEmpty() || ADOQry_person->rowCount() == 0)
        return;
    WaitCursor cursor;
    // Sorting by name puts names with the same beginning next to each other, so from the first hit
    // the user can read on downwards. The order stays changed even when nothing is found.
    ADOQry_person->sortByField(Store::C_CustomName);
    const int row = ADOQry_person->rowStartingWith(Store::C_CustomName, name);
    if (row < 0)
        return;
    const QModelIndex at = ADOQry_person->index(row, 0);
    // Replaces any earlier selection with this whole row, so a following move takes just the
    // customer found.
    DBGE_list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGE_list->scrollTo(at);
}

// ---------------------------------------------------------------------------------------------
// The text

void TFGroupSend::setSmsContent(const QString& text) { M_sms->setPlainText(text); }

void TFGroupSend::btnSmsLibClick()
{
    CommandRegistry::run(QStringLiteral("TFManSmsLib"), this,
                         {{QStringLiteral("caption"), QStringLiteral("短信库")}, {QStringLiteral("role"), QStringLiteral("picker")}});
}

void TFGroupSend::M_smsChange() { ST_showNum->setText(SmsSendRules::lengthCounter(M_sms->toPlainText())); }

void TFGroupSend::cxCB_headChange()
{
    // The index in the box is used directly as the salutation type, so the captions have to be in
    // the order of the type values, with None below all real types.
    const int type = cxCB_head->currentIndex();
    lblHint1->setVisible(type > SmsSalutation::None);
    lblHint3->setVisible(SmsSalutation::fillsPosition(type));
}

void TFGroupSend::cxCB_headCloseUp()
{
    // Picking a type puts the placeholder at the start of the text unless the text already has
    // one, so picking again does not double it. Going back to None leaves the placeholder in
    // place; BB_SaveClick reports that mismatch.
    if (cxCB_head->currentIndex() > SmsSalutation::None && !M_sms->toPlainText().contains(SmsSalutation::placeholder())) {
        // A separate cursor does the insertion, so text selected in the memo is not replaced.
        QTextCursor at(M_sms->document());
        at.movePosition(QTextCursor::Start);
        at.insertText(SmsSalutation::placeholder());
    }
}

void TFGroupSend::PM_insertNamePopup()
{
    // Both states are worked out each time the menu opens, as the selection and the clipboard can
    // change in between.
    N_copy->setEnabled(M_sms->textCursor().hasSelection());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    N_paste->setEnabled(clip && clip->hasText());
}

void TFGroupSend::N_insertNameClick()
{
    // Without a type, BB_SaveClick would refuse a text with the placeholder, so the user is sent
    // to choose one first.
    if (cxCB_head->currentIndex() <= SmsSalutation::None) {
        MessageBox::warning(this, QStringLiteral("您没有选择称呼类型！"));
        cxCB_head->setFocus();
        return;
    }
    M_sms->insertPlainText(SmsSalutation::placeholder());
}

// Points do not depend on the salutation type, so no choice is required here.
void TFGroupSend::N_insertPointClick() { M_sms->insertPlainText(SmsSalutation::pointsPlaceholder()); }

// ---------------------------------------------------------------------------------------------
// Confirming

void TFGroupSend::BB_SaveClick()
{
    // The checks run from the recipients to the text to the salutation, and each one that fails
    // returns with the form still open and nothing queued.
    if (ADOQry_wait->rowCount() == 0) {
        MessageBox::warning(this, QStringLiteral("不能发送消息。\n\r\n\r必须选择客户。"));
        return;
    }
    const QString typed = M_sms->toPlainText();
    const QString text = SmsSalutation::normalised(typed);
    // Written back so that the user sees the text that is checked and queued. It is done only when
    // something changed, because setPlainText resets the cursor and the undo history.
    if (text != typed)
        M_sms->setPlainText(text);
    if (!SmsCompose::textAccepted(this, text, M_sms))
        return;
    const int type = cxCB_head->currentIndex();
    const bool placed = text.contains(SmsSalutation::placeholder());
    // A type and a placeholder have to occur together. This check and the next refuse one without
    // the other; both together pass straight on, and neither leads to the question below.
    if (type > SmsSalutation::None && !placed) {
        MessageBox::warning(this, QStringLiteral("您选择了称呼，但短信正文没有字符串?%?，请核对！"));
        return;
    }
    if (type == SmsSalutation::None && placed) {
        MessageBox::warning(this, QStringLiteral("您没有选择称呼类型，但短信正文包含有字符串?%?，请核对！"));
        return;
    }
    // At this point a missing placeholder also means that no type was chosen. Yes goes back to
    // editing the text, and No goes on to queue it without a salutation.
    if (!placed
        && MessageBox::question(this, QStringLiteral("您没有使用称呼。插入称呼，短信效果将更好。\r\n返回修改短信内容吗？")))
        return;

    WaitCursor cursor;
    GroupSendStore::Queued queued;
    // No recipients are passed, because they were staged beforehand through m_store. The counts of
    // what was queued and what was dropped come back in queued.
    const QString error = m_store.queue(text, type, chkNick->isChecked(), kWhoSend, &queued);
    cursor.restore();
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("短信没有添加到待发送列表。\n") + error);
        return;
    }
    // Each reason for dropping records has its own count and is mentioned only when it occurred:
    // counts of 1, 2 and 0 lead to two messages.
    if (queued.blank > 0)
        MessageBox::information(this, QStringLiteral("有%1条待发手机号码为空记录，已删除。").arg(queued.blank));
    if (queued.notOneMobile > 0)
        MessageBox::information(this,
                                QStringLiteral("有%1条待发记录的手机号码不是一个手机号码，已删除。\r\n").arg(queued.notOneMobile)
                                    + kSplitHint);
    if (queued.emptyText > 0)
        MessageBox::information(this, QStringLiteral("有%1条短信替换称呼和积分后内容为空，已删除。").arg(queued.emptyText));
    // Done before the question, so it takes place whether the user carries on or closes the
    // dialog.
    SmsCompose::tellOutbox();
    // No closes the dialog through accept, and so through done; Yes keeps it open with the text
    // and the filters as they are.
    if (!MessageBox::question(this, QStringLiteral("短信添加到待发送列表完成，共%1条记录。").arg(queued.queued)
                                        + QStringLiteral("\r\n\r\n") + QStringLiteral("继续添加吗？"))) {
        accept();
        return;
    }
    // Queuing works on the staging list, so the right-hand list is read again. The candidates are
    // read again only when the query window opened this dialog; otherwise the left list keeps its
    // rows.
    openStaged();
    if (ownerIsQueryWindow())
        openCandidates();
    updateCounts();
}

// ---------------------------------------------------------------------------------------------

void TFGroupSend::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs when the program shows the dialog, not when the window system restores it.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

void TFGroupSend::done(int result)
{
    // The staging list belongs to this one send: whatever the way out, it is emptied.
    const QString error = m_store.emptyStaging();
    // An error is shown but does not keep the dialog open.
    if (!error.isEmpty())
        showDbError(error);
    QDialog::done(result);
}
