/*
 * Builds the program's main window and routes what the user does in it to other forms.
 * Construction runs through FormCreate, which builds menus, banner, columns and centre before it
 * applies rights, reads settings and fills the counters, because those steps write to the widgets.
 * A click on a tile or link carries a numeric tag to RunCommand, which turns it into a form name
 * and arguments and passes them through runForm to CommandRegistry. Counters are read from the
 * database through recount and written into labels. Closing the window hides it to the tray; the
 * program ends when m_exitFlag was set before close().
 */
#include "app/TFMainFrm.h"

#include "app/AutoBackup.h"
#include "app/DashboardCounters.h"
#include "app/IdleLock.h"
#include "app/MakerInfo.h"
#include "app/TFEditComapny.h"
#include "app/TFabout.h"
#include "app/TileLayout.h"
#include "app/myImage1.h"
#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "common/UiLock.h"
#include "customers/DirectorySettings.h"
#include "data/SqlError.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileFinder.h"
#include "platform/GlobalHotKey.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// Points to the main window from the start of its constructor until its destructor, and is null
// otherwise, so users of it must allow for null.
TFMainFrm* FMainFrm = nullptr;

namespace {
// Text colour of a label or tile caption under the mouse; the leave handlers go back to the
// default palette.
const QColor kMainColor(2, 85, 198);

// A static inside a function is created on first use, so a hook can be installed before any window
// exists. The reference lets setSendHooks assign to it; until then the function is empty and has
// to be tested before a call.
std::function<bool()>& sendRunningHook()
{
    static std::function<bool()> h;
    return h;
}
std::function<void()>& stopSendHook()
{
    static std::function<void()> h;
    return h;
}

// One entry per command. For a tile the tag is section times 100 plus its position, so 203 is the
// third tile of section 2. Captions are UTF-8 and must be read with fromUtf8. A null form marks a
// command that RunCommand answers with a web page and never passes to runForm.
struct Command {
    int tag;
    const char* caption;
    const char* form;
};

// The command tiles of the two sections and the links of the right column.
const Command kCommands[] = {
    {101, "客户资料维护", "TFManPerson"},    {102, "客户资料查询", "TFSearchPerson"},
    {103, "交流记录查询", "TFSearchHistory"}, {104, "客户类型统计", "TFStateCustomType"},
    {105, "按企业分类", "TFCompanyUser"},     {106, "来去电查询", "TFSearchTel"},
    {107, "客户分类设置", "TFManContact"},    {201, "单条发送短信", "TFSendOneSms"},
    {202, "按组群发短信", "TFGroupSend"},     {203, "已收短信", "TFRecieveSms"},
    {204, "已发短信", "TFLogQry"},            {205, "下载短信息", "TFDownFlexSms"},
    {206, "短信库", "TFManSmsLib"},           {207, "导入号码群发短信", "TFTxtSms"},
    {701, "通讯设置", "TFComSetup"},          {704, "手机设置方法", nullptr},
    {705, "无线座机设置方法", nullptr},       {706, "导入客户资料方法", nullptr},
};

// Searches the table in order and returns null for an unknown tag. RunCommand tests for that;
// ShowSection does not, so 101 to 107 and 201 to 207 must all stay in the table.
const Command* commandOf(int tag)
{
    for (const Command& c : kCommands)
        if (c.tag == tag)
            return &c;
    return nullptr;
}

// This array and the two below run in parallel: one index, kept in each side tile's sideIndex
// property, selects picture name, object name and help page. The section number is that index plus
// one, so SMS is index 1 and section 2. Add or reorder entries in all three together.
const char* const kSideNames[] = {"CUSTOM", "SMS", "JXC", "PAYOUT", "OTHER"};
const char* const kSideObjects[] = {"imgbtncustom", "imgbtnsms", "imgbtnjxc", "imgbtnpayout", "imgbtnother"};
const char* const kHelpPages[] = {"helpcustom.html", "helpsms.html", "helpjxc.html", "helppayout.html",
                                  "helpother.html"};

// The name is appended without a separator, so the application path has to end with one.
// DM_ADOConn must exist before the first call.
QString appFile(const QString& name) { return DM_ADOConn->getApplicationPath() + name; }
} // namespace

// Replaces both hooks at once. They are shared by the whole program and not tied to one window;
// passing an empty function switches that hook off.
void TFMainFrm::setSendHooks(std::function<bool()> sendRunning, std::function<void()> stopSend)
{
    sendRunningHook() = std::move(sendRunning);
    stopSendHook() = std::move(stopSend);
}

// Without a hook the answer is false, meaning that no sending is in progress.
bool TFMainFrm::sendRunning() { return sendRunningHook() && sendRunningHook()(); }

void TFMainFrm::stopSend()
{
    if (stopSendHook())
        stopSendHook()();
}

TFMainFrm::TFMainFrm(QWidget* parent) : QMainWindow(parent)
{
    // Set before FormCreate, so code that runs while the window is being built can already reach
    // it.
    FMainFrm = this;
    setObjectName(QStringLiteral("FMainFrm"));
    setWindowIcon(myImage1::LoadPngResource(QStringLiteral("APPICON")));
    FormCreate();
}

TFMainFrm::~TFMainFrm()
{
    // FormDestroy: the keys go back to the other programs.
    for (int id : std::as_const(m_registeredKeys))
        m_hotKeys->unregisterKey(id);
    // Cleared only while it still refers to this window; a window created later would have
    // overwritten it and must keep its pointer.
    if (FMainFrm == this)
        FMainFrm = nullptr;
}

// Creates a label that changes colour under the mouse. The caller connects the click itself,
// because some labels made here only display a number.
TileLabel* TFMainFrm::hoverLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new TileLabel(text, parent);
    label->setObjectName(objectName);
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &TileLabel::mouseEnter, this, [](TileLabel* l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kMainColor);
        l->setPalette(p);
    });
    // An empty palette returns the label to inherited colours, so a colour set by the caller would
    // be lost on the first leave. The banner's exit label therefore has handlers of its own that
    // restore white.
    connect(label, &TileLabel::mouseLeave, this, [](TileLabel* l) { l->setPalette(QPalette()); });
    return label;
}

// The order matters. The menus must exist before applyLoggedInUser hides entries, the centre
// before readHideTipIni sets the strip, the counter labels before the stat calls write to them,
// and m_hotKeys before RegCTRF1 uses it.
void TFMainFrm::FormCreate()
{
    // High-DPI layout first: the centre's tile pitch depends on it. The other moves of the Windows
    // form are done by the layouts here.
    FNeedResize = TileLayout::highDpi(QGuiApplication::primaryScreen());
    buildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pmain"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildBanner());
    outer->addWidget(buildTopBar());
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(buildLeftColumn());
    middle->addWidget(buildCentre(), 1);
    middle->addWidget(buildRightColumn());
    outer->addLayout(middle, 1);
    setCentralWidget(central);

    // The starting text stays in the status bar until setStatusText replaces it.
    SB_panel0 = new QLabel(QStringLiteral("正在初始化相关端口......"), this);
    SB_panel0->setObjectName(QStringLiteral("SB_Main0"));
    SB_panel1 = new QLabel(this);
    SB_panel1->setObjectName(QStringLiteral("SB_Main1"));
    statusBar()->setObjectName(QStringLiteral("SB_Main"));
    statusBar()->addWidget(SB_panel0, 1);
    statusBar()->addWidget(SB_panel1);

    // 2., 3. The user and the menus that the user's rights allow.
    applyLoggedInUser();
    // 4. The F3 switch.
    FNoF3 = QFileInfo::exists(FileFinder::resolve(appFile(QStringLiteral("f3no.txt"))));
    // 5., 6. The company title.
    m_needsBackup = false;
    {
        QSqlQuery q(DM_ADOConn->ADOConn());
        // The first row supplies the title, found by column name so that the column order of the
        // table does not matter. If the query fails or the table is empty, the prompt that
        // buildBanner put there remains.
        if (q.exec(QStringLiteral("select * from s_CompanyName")) && q.next())
            AALTitle->setText(q.value(q.record().indexOf(QStringLiteral("companyName"))).toString());
    }
    // 8. Caption and tray.
    setWindowTitle(TDM_ADOConn::getSOFTNAME() + TDM_ADOConn::getVer());
    buildTray();
    // 9. Hot keys; failures are ignored.
    m_hotKeys = GlobalHotKey::create(this);
    connect(m_hotKeys.get(), &GlobalHotKey::activated, this, &TFMainFrm::WMHotKey);
    // An id joins the list only after its registration succeeded. The list is thus exactly what
    // the destructor has to hand back, and what hotKeyRegistered reports.
    if (m_hotKeys->registerKey(HK_F2, Qt::Key_F2, Qt::NoModifier))
        m_registeredKeys << HK_F2;
    // The mere presence of f3no.txt keeps F3 from being requested; its content is not read.
    if (!FNoF3 && m_hotKeys->registerKey(HK_F3, Qt::Key_F3, Qt::NoModifier))
        m_registeredKeys << HK_F3;
    // 12. Counters.
    statCustom();
    // Each counter call catches its own database error, so one that fails shows its message and
    // the next ones still run.
    statHis();
    StatAlreadySms();
    StatTotal();
    statTodayTel();
    // 13. The help strip.
    readHideTipIni();
    // 14. The data module's view of the customer data.
    DM_ADOConn->SetCustomChange(true);
    DM_ADOConn->SetDirAutoOrNot();
    // Shows the pictures that buildLeftColumn found missing, in one message after the window is
    // built.
    reportMissingPictures();
    // 15. Ctrl+F1 when the screen-pick dial is switched on.
    if (IniFile(appFile(QStringLiteral("gettelsetup.ini"))).readBool(QStringLiteral("telsec"), QStringLiteral("telid")))
        RegCTRF1(true);
    // The end of the desktop session closes without questions.
    m_sessionEnd = new SessionEnd(this);
    connect(m_sessionEnd, &SessionEnd::ending, this, &TFMainFrm::WMQueryEnd);
    // The timed backup and the idle lock, with their settings.
    m_autoBackup = new AutoBackup(this);
    m_idleLock = new IdleLock(this);
    // Both readers call into the objects created just above, so they cannot be moved before them.
    readBackIni();
    readLockIni();
    resize(1024, 700);
}

void TFMainFrm::readBackIni() { m_autoBackup->readBackIni(); }
void TFMainFrm::readLockIni() { m_idleLock->readLockIni(); }

void TFMainFrm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu_Sms"));
    // Adds an entry and connects it in one step. The action is returned so that entries whose
    // visibility depends on the user's rights can be kept in members.
    auto action = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> f) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    QMenu* file = bar->addMenu(QStringLiteral("文件管理(&F)"));
    action(file, "N_import", QStringLiteral("导入客户资料(&I)"),
           [this] { runForm(QStringLiteral("TFNewImport"), QStringLiteral("导入客户资料")); });
    // Kept in a member because it is hidden together with the two backup entries; otherwise two
    // separators would meet at the top of the menu.
    N_backSeparator = file->addSeparator();
    N_backDB = action(file, "N_backDB", QStringLiteral("备份数据库(&B)"),
                      [this] { runForm(QStringLiteral("backup"), QStringLiteral("备份数据库")); });
    N_restoreDB = action(file, "N_restoreDB", QStringLiteral("恢复数据库(&R)"),
                         [this] { runForm(QStringLiteral("restore"), QStringLiteral("恢复数据库")); });
    file->addSeparator();
    N_UserRight = action(file, "N_UserRight", QStringLiteral("管理用户权限(&U)"),
                         [this] { runForm(QStringLiteral("TFManUserRight"), QStringLiteral("管理用户权限")); });
    action(file, "N_changePass", QStringLiteral("修改密码(&C)"),
           [this] { runForm(QStringLiteral("TFChangePass"), QStringLiteral("修改密码")); });
    file->addSeparator();
    action(file, "N_SimBook", QStringLiteral("手机号码薄"),
           [this] { runForm(QStringLiteral("TFDownFlexPB"), QStringLiteral("手机号码薄")); });
    file->addSeparator();
    action(file, "N_exit", QStringLiteral("退出系统(&X)"), [this] { N_exitClick(); });

    QMenu* setup = bar->addMenu(QStringLiteral("系统设置(&S)"));
    action(setup, "N_comSetup", QStringLiteral("通讯设置(&C)"), [this] { RunCommand(701); });
    action(setup, "N_companyName", QStringLiteral("公司名称设置"), [this] {
        // This dialog is opened directly and not through runForm, so the guard that runForm would
        // hold is taken here. It lasts until exec returns.
        DealingGuard hold;
        auto* dialog = new TFEditComapny(this);
        dialog->exec();
    });

    QMenu* help = bar->addMenu(QStringLiteral("帮助(&H)"));
    action(help, "N_CheckVer", QStringLiteral("检测新版本"),
           [this] { runForm(QStringLiteral("TFCheckVer"), QStringLiteral("检测新版本")); });
    action(help, "N_about", QStringLiteral("关于(&A)"), [this] {
        DealingGuard hold;
        auto* about = new TFabout(this);
        about->exec();
    });
}

void TFMainFrm::buildTray()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char* name, const QString& text, std::function<void()> f) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    add("NTrayopen", QStringLiteral("打开(&O)"), [this] { CoolTrayIcon1Click(); });
    // This action and the next are kept so that setLocked can disable them while the window is
    // locked.
    N_LockSetup = add("N_LockSetup", QStringLiteral("锁定界面设置(&S)"),
                      [this] { runForm(QStringLiteral("TFLockSetup"), QStringLiteral("锁定界面设置")); });
    N_LockMain = add("N_LockMain", QStringLiteral("立即锁定界面(&L)"),
                     [this] { runForm(QStringLiteral("lockNow"), QStringLiteral("立即锁定界面")); });
    PopupMenu1->addSeparator();
    add("NTrayAbout", QStringLiteral("关于(&A)"), [this] {
        // The tray menu stays reachable while the interface is locked, so this entry has to test
        // for the lock itself.
        if (isUserInterfaceLocked())
            return;
        DealingGuard hold;
        auto* about = new TFabout(this);
        about->exec();
    });
    add("NTrayExit", QStringLiteral("退出(&X)"), [this] { N_exitClick(); });

    CoolTrayIcon1 = new QSystemTrayIcon(myImage1::LoadPngResource(QStringLiteral("TRAY")), this);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->setToolTip(TDM_ADOConn::getSOFTNAME());
    CoolTrayIcon1->setContextMenu(PopupMenu1);
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single or a double click opens the window. Other reasons are ignored here; a right
        // click is already served by the context menu set above.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            CoolTrayIcon1Click();
    });
    CoolTrayIcon1->show();
}

QWidget* TFMainFrm::buildBanner()
{
    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("pbanner"));
    banner->setFixedHeight(64);
    myImage1::LoadPngResource(QStringLiteral("BANNER"));   // makes sure the pictures are loaded
    // The banner picture stretches with the window.
    banner->setStyleSheet(QStringLiteral("#pbanner { background-color: #E8700F; "
                                         "border-image: url(:/tiles/BANNER) 0 0 0 0 stretch stretch; }"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(20, 0, 16, 0);
    // The text asks the user to fill in the company name and is visible until FormCreate or
    // setTitleText provides one.
    AALTitle = new TileLabel(QStringLiteral("您的公司名称(请在系统设置里面填写)"), banner);
    AALTitle->setObjectName(QStringLiteral("AALTitle"));
    QFont f = AALTitle->font();
    f.setPointSize(18);
    f.setBold(true);
    AALTitle->setFont(f);
    QPalette white = AALTitle->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    AALTitle->setPalette(white);
    connect(static_cast<TileLabel*>(AALTitle), &TileLabel::doubleClicked, this, [this] {
        DealingGuard hold;
        auto* dialog = new TFEditComapny(this);
        dialog->exec();
    });
    row->addWidget(AALTitle, 1);
    imgexit = new myImage1(banner);
    imgexit->setObjectName(QStringLiteral("imgexit"));
    imgexit->loadPicture(QStringLiteral("EXIT"));
    lblshutdown = new TileLabel(QStringLiteral("退出系统"), banner);
    lblshutdown->setObjectName(QStringLiteral("lblshutdown"));
    lblshutdown->setCursor(Qt::PointingHandCursor);
    lblshutdown->setPalette(white);
    // The icon and the caption share these two handlers, so pointing at either one turns the
    // caption red and they look like one button.
    auto redOn = [this] {
        QPalette red = lblshutdown->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        lblshutdown->setPalette(red);
    };
    // Restores the white palette explicitly, since the default text colour would not suit the
    // banner. It is captured by value because the local variable is gone when the mouse leaves.
    auto redOff = [this, white] { lblshutdown->setPalette(white); };
    connect(lblshutdown, &TileLabel::mouseEnter, this, redOn);
    connect(lblshutdown, &TileLabel::mouseLeave, this, redOff);
    connect(imgexit, &myImage1::mouseEnter, this, redOn);
    connect(imgexit, &myImage1::mouseLeave, this, redOff);
    // Both parts lead to the same slot as the menu and tray entries, so each way out asks the same
    // questions.
    connect(lblshutdown, &TileLabel::clicked, this, &TFMainFrm::N_exitClick);
    connect(imgexit, &myImage1::clicked, this, &TFMainFrm::N_exitClick);
    row->addWidget(imgexit);
    row->addSpacing(8);
    row->addWidget(lblshutdown);
    return banner;
}

QWidget* TFMainFrm::buildTopBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ptop"));
    bar->setFixedHeight(42);
    bar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 2, 16, 2);
    // These pictures are decoration beside the labels: no click is connected, and the arrow cursor
    // shows that.
    auto picture = [bar](const char* name) {
        auto* image = new myImage1(bar);
        image->loadPicture(QLatin1String(name));
        image->setCursor(Qt::ArrowCursor);
        return image;
    };
    row->addWidget(picture("TOPCALL"));
    lblTodayTel = hoverLabel(QStringLiteral("lblTodayTel"), QStringLiteral("今日来电(0)"), bar);
    lblTodayCall = hoverLabel(QStringLiteral("lblTodayCall"), QStringLiteral("今日去电(0)"), bar);
    row->addWidget(lblTodayTel);
    row->addSpacing(10);
    row->addWidget(lblTodayCall);
    row->addSpacing(36);
    row->addWidget(picture("TOPSMS"));
    lblWaitSms = hoverLabel(QStringLiteral("lblWaitSms"), QStringLiteral("待发短信(0)"), bar);
    row->addWidget(lblWaitSms);
    row->addSpacing(36);
    row->addWidget(picture("TOPSALE"));
    lblWaitEmail = hoverLabel(QStringLiteral("lblWaitEmail"), QStringLiteral("销售登记"), bar);
    lblWaitEmail->setEnabled(false);
    row->addWidget(lblWaitEmail);
    row->addSpacing(36);
    row->addWidget(picture("TOPSCHEDULE"));
    lblShedule = hoverLabel(QStringLiteral("lblShedule"), QStringLiteral("日程"), bar);
    row->addWidget(lblShedule);
    row->addStretch();
    // An empty period makes openPeriodList use today, which is the span the two call labels count.
    connect(lblTodayTel, &TileLabel::clicked, this, [this] { openPeriodList(QStringLiteral("calls-in"), {}); });
    connect(lblTodayCall, &TileLabel::clicked, this, [this] { openPeriodList(QStringLiteral("calls-out"), {}); });
    connect(lblWaitSms, &TileLabel::clicked, this,
            [this] { CommandRegistry::run(QStringLiteral("FSmsState"), this, {{"caption", QStringLiteral("待发短信")}}); });
    connect(lblShedule, &TileLabel::clicked, this,
            [this] { CommandRegistry::run(QStringLiteral("FMySch"), this, {{"caption", QStringLiteral("日程")}}); });
    return bar;
}

QWidget* TFMainFrm::buildLeftColumn()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("pleft"));
    column->setFixedWidth(160);
    // Without this the palette's window colour would not be painted on the column.
    column->setAutoFillBackground(true);
    QPalette p = column->palette();
    p.setColor(QPalette::Window, QColor(0xFD, 0xF3, 0xE7));
    column->setPalette(p);
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(0, 16, 0, 16);
    list->setSpacing(14);
    // The bound is the length of the three side arrays and has to change with them.
    for (int i = 0; i < 5; ++i) {
        auto* tile = new myImage1(column);
        tile->setObjectName(QLatin1String(kSideObjects[i]));
        // The tag holds the state of a side tile: 0 is normal, 2 is selected. The hover handlers
        // change the picture only at 0, so a selected tile keeps its pressed picture while the
        // mouse passes over it.
        tile->setTag(0);
        tile->loadPicture(QLatin1String(kSideNames[i]));
        // The array index needs a property of its own because the tag already holds the selection
        // state.
        tile->setProperty("sideIndex", i);
        connect(tile, &myImage1::mouseEnter, this, [i](myImage1* t) {
            if (t->tag() == 0)
                t->loadPicture(QLatin1String(kSideNames[i]) + QStringLiteral("OVER"));
        });
        connect(tile, &myImage1::mouseLeave, this, [i](myImage1* t) {
            if (t->tag() == 0)
                t->loadPicture(QLatin1String(kSideNames[i]));
        });
        // Checks the three pictures of each tile now, for example SMS, SMSOVER and SMSCLICK, so
        // that a missing one is reported at start and not when the mouse first needs it.
        for (const char* variant : {"", "OVER", "CLICK"})
            notePicture(QLatin1String(kSideNames[i]) + QLatin1String(variant));
        // Pressing changes the selection picture; the click that follows switches the section.
        connect(tile, &myImage1::mouseDown, this, &TFMainFrm::SideTileMouseDown);
        connect(tile, &myImage1::clicked, this, &TFMainFrm::SideTileClick);
        m_sideTiles << tile;
        list->addWidget(tile, 0, Qt::AlignHCenter);
    }
    list->addStretch();
    return column;
}

QWidget* TFMainFrm::buildCentre()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pcentreArea"));
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pcenter = new QWidget(area);
    pcenter->setObjectName(QStringLiteral("pcenter"));
    // The high-DPI layout gets a wider minimum, 760 instead of 620, to make room for its tiles.
    // The area has no layout object: AddTile places its children by coordinates, so nothing else
    // would keep the window from becoming too narrow for them.
    pcenter->setMinimumSize(FNeedResize ? 760 : 620, 260);
    pcenter->setAutoFillBackground(true);
    QPalette p = pcenter->palette();
    p.setColor(QPalette::Window, Qt::white);
    pcenter->setPalette(p);
    PM_ShowHelp = new QMenu(this);
    PM_ShowHelp->setObjectName(QStringLiteral("PM_ShowHelp"));
    N_Helptip = PM_ShowHelp->addAction(QStringLiteral("隐藏下方小提示"));
    N_Helptip->setObjectName(QStringLiteral("N_Helptip"));
    // One menu serves both the tile area and the strip. Once the strip is hidden it can no longer
    // be right-clicked, so the tile area is where the user brings it back.
    connect(N_Helptip, &QAction::triggered, this, &TFMainFrm::ToggleHelpTip);
    pcenter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pcenter, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_ShowHelp->popup(pcenter->mapToGlobal(at)); });
    column->addWidget(pcenter, 1);

    EmbeddedWB1 = new QTextBrowser(area);
    EmbeddedWB1->setObjectName(QStringLiteral("EmbeddedWB1"));
    EmbeddedWB1->setFixedHeight(97);
    // Keeps the browser from loading a clicked link into the strip; the anchorClicked handler
    // below decides where it opens.
    EmbeddedWB1->setOpenLinks(false);
    // The strip shows a page as it is: no scroll bars, no context menu of its own.
    EmbeddedWB1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EmbeddedWB1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EmbeddedWB1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EmbeddedWB1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_ShowHelp->popup(EmbeddedWB1->mapToGlobal(at)); });
    connect(EmbeddedWB1, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A link of a help page opens with the desktop: another page of the program folder, or
        // the web.
        const QUrl url = EmbeddedWB1->source().resolved(link);
        const auto tell = [this](const QString& text) { MessageBox::warning(this, text); };
        // The link was resolved against the page on display. A relative link on helpsms.html
        // becomes a file in the same folder and goes to openFile, while a full web address is left
        // as it was and goes to openUrl.
        if (url.isLocalFile())
            Shell::openFile(url.toLocalFile(), tell, this);
        else
            Shell::openUrl(url.toString(), tell, this);
    });
    column->addWidget(EmbeddedWB1);
    column->addWidget(buildDashboard());
    return area;
}

QWidget* TFMainFrm::buildDashboard()
{
    auto* box = new QGroupBox(QStringLiteral("工作统计"), this);
    box->setObjectName(QStringLiteral("gbDashboard"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(16, 8, 16, 8);
    grid->setHorizontalSpacing(24);
    // One row of the table that drives the loop below. The label field is the address of a member
    // pointer, so the loop can store the new label in the right member; kind and period are the
    // keys that openPeriodList understands.
    struct Cell {
        TileLabel** label;
        const char* name;
        const char* text;
        const char* kind;
        const char* period;
    };
    const Cell cells[] = {
        {&lblTodayCustom, "lblTodayCustom", "今天新增客户（0）", "customers", "today"},
        {&lblWeekCustom, "lblWeekCustom", "本周新增客户（0）", "customers", "week"},
        {&lblMonthCustom, "lblMonthCustom", "本月新增客户（0）", "customers", "month"},
        {&lblTodayHis, "lblTodayHis", "今天交流记录（0）", "history", "today"},
        {&lblWeekHis, "lblWeekHis", "本周交流记录（0）", "history", "week"},
        {&lblMonthHis, "lblMonthHis", "本月交流记录（0）", "history", "month"},
        {&lblTodaySms, "lblTodaySms", "今天已发短信（0）", "sms", "today"},
        {&lblWeekSms, "lblWeekSms", "本周已发短信（0）", "sms", "week"},
        {&lblMonthSms, "lblMonthSms", "本月已发短信（0）", "sms", "month"},
    };
    int i = 0;
    for (const Cell& c : cells) {
        *c.label = hoverLabel(QLatin1String(c.name), QString::fromUtf8(c.text), box);
        // Copied into strings that the click handler captures by value, as the loop variables no
        // longer exist when the click comes.
        const QString kind = QLatin1String(c.kind);
        const QString period = QLatin1String(c.period);
        connect(*c.label, &TileLabel::clicked, this, [this, kind, period] { openPeriodList(kind, period); });
        // Three cells to a row, so subjects run down and periods run across. Index 5, lblMonthHis,
        // lands in row 1, column 2. The table order therefore decides the layout.
        grid->addWidget(*c.label, i / 3, i % 3);
        ++i;
    }
    return box;
}

QWidget* TFMainFrm::buildRightColumn()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("pright"));
    column->setFixedWidth(190);
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(12, 12, 12, 12);
    auto* links = new QGroupBox(QStringLiteral("系统设置"), column);
    auto* linkList = new QVBoxLayout(links);
    // The tags are those of kCommands and go to RunCommand. The captions are repeated here, so a
    // changed text must be changed in both places.
    const std::pair<int, const char*> linkTags[] = {
        {701, "通讯设置"}, {704, "手机设置方法"}, {705, "无线座机设置方法"}, {706, "导入客户资料方法"}, {107, "客户分类设置"}};
    for (const auto& [tag, text] : linkTags) {
        TileLabel* link = hoverLabel(QStringLiteral("lblLink%1").arg(tag), QString::fromUtf8(text), links);
        link->setTag(tag);
        connect(link, &TileLabel::clicked, this, [this](TileLabel* l) { RunCommand(l->tag()); });
        linkList->addWidget(link);
    }
    list->addWidget(links);
    auto* totals = new QGroupBox(QStringLiteral("统计"), column);
    auto* totalList = new QVBoxLayout(totals);
    lblTotal = hoverLabel(QStringLiteral("lblTotal"), QStringLiteral("到目前总共："), totals);
    lblTotalCustom = hoverLabel(QStringLiteral("lblTotalCustom"), QStringLiteral("客户：0 人"), totals);
    lblTotalHis = hoverLabel(QStringLiteral("lblTotalHis"), QStringLiteral("交流：0 次"), totals);
    lblTotalSms = hoverLabel(QStringLiteral("lblTotalSms"), QStringLiteral("发送短信：0 条"), totals);
    // These labels take the hover colour but have no click, so the hand cursor from hoverLabel is
    // replaced by the arrow.
    for (QLabel* l : {lblTotal, lblTotalCustom, lblTotalHis, lblTotalSms}) {
        l->setCursor(Qt::ArrowCursor);
        totalList->addWidget(l);
    }
    list->addWidget(totals);
    list->addStretch();
    LBHomepage = hoverLabel(QStringLiteral("LBHomepage"), QStringLiteral("官网：") + MakerInfo::homepage(), column);
    LBHomepage->setWordWrap(true);
    connect(LBHomepage, &TileLabel::clicked, this, [this] { openMakerPage({}); });
    list->addWidget(LBHomepage);
    return column;
}

// Moves the selection to the pressed tile. It changes tags and pictures only; SideTileClick
// records the section and fills the centre.
void TFMainFrm::SideTileMouseDown(myImage1* tile)
{
    // At most one tile has tag 2, so the search can stop at the first. Pressing the selected tile
    // again resets it here and selects it again below, with the same result.
    for (myImage1* other : std::as_const(m_sideTiles)) {
        if (other->tag() == 2) {
            other->setTag(0);
            other->loadPicture(QLatin1String(kSideNames[other->property("sideIndex").toInt()]));
            break;
        }
    }
    tile->setTag(2);
    tile->loadPicture(QLatin1String(kSideNames[tile->property("sideIndex").toInt()]) + QStringLiteral("CLICK"));
}

void TFMainFrm::SideTileClick(myImage1* tile)
{
    const int index = tile->property("sideIndex").toInt();
    // Stored for all five tiles, even those without commands. After a click on index 2 the centre
    // keeps its old tiles, but switching the help strip off and on again looks for helpjxc.html.
    m_selectedSection = index + 1;
    if (index < 2)
        ShowSection(index + 1);
    else
        MessageBox::information(this, QStringLiteral("电销版无该功能。"));
}

// Replaces the tiles in the centre. The section must be 1 or 2, since the table has tile commands
// for these alone and the lookup below is not tested for null.
void TFMainFrm::ShowSection(int section)
{
    // The list is a copy, so deleting while walking through it works. The tiles are destroyed at
    // once, which requires a caller outside pcenter such as a side tile; called from a centre
    // tile's own signal, this would delete the sender in the middle of its signal.
    for (QWidget* w : pcenter->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    // Section 2 gives base 200 and so the tags 201 to 207.
    const int base = section * 100;
    for (int i = 1; i <= 7; ++i)
        AddTile(base, i, QString::fromUtf8(commandOf(base + i)->caption));
    // The rights queried here are restrictions: true for L5 takes the SMS commands away. The tiles
    // are still shown, but disabled.
    if (section == 2 && DM_ADOConn->getRightByL(QStringLiteral("L5"))) {
        for (QWidget* w : pcenter->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            w->setEnabled(false);
            // Drops every connection from the tile to this window, hover as well as click, so that
            // nothing can reach RunCommand from it.
            w->disconnect(this);
        }
    }
    showHelpPage();
    reportMissingPictures();
}

// Tries to load the picture and records its name if the result is empty. A name already waiting in
// the list is not added twice.
void TFMainFrm::notePicture(const QString& name)
{
    if (myImage1::LoadPngResource(name).isNull() && !m_missingPictures.contains(name))
        m_missingPictures << name;
}

void TFMainFrm::reportMissingPictures()
{
    // The tiles still work without their pictures: the captions take the clicks.
    if (m_missingPictures.isEmpty())
        return;
    const QString names = m_missingPictures.join(QStringLiteral("、"));
    // The names are copied and the list emptied before the message opens, so one batch is reported
    // once. Opening the section again creates its tiles anew and can report the same names again.
    m_missingPictures.clear();
    MessageBox::error(this, QStringLiteral("程序缺少界面图片：") + names + QStringLiteral("。\r\n请重新安装本软件。"));
}

// Creates a caption and a picture that act as one tile. They share a tag and are found again by
// the object names lblTile and imgTile followed by that tag; TileMouseEnter and TileMouseLeave
// depend on these names.
void TFMainFrm::AddTile(int baseTag, int index, const QString& caption)
{
    // For example, base 200 and index 5 give 205, the tag of the download command.
    const int tag = baseTag + index;
    const TileLayout layout(FNeedResize);
    auto* label = new TileLabel(caption, pcenter);
    label->setObjectName(QStringLiteral("lblTile%1").arg(tag));
    label->setTag(tag);
    QFont f(QStringList({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")}));
    f.setPointSize(11);
    f.setBold(true);
    label->setFont(f);
    label->setCursor(Qt::PointingHandCursor);
    // No layout manages this label, so it has to take the size of its text itself, after the font
    // is set.
    label->adjustSize();
    // The caption's position depends on the tile index and on the number of characters, so texts
    // of different length can be lined up with the picture.
    label->move(layout.caption(index, int(caption.size())));
    auto* picture = new myImage1(pcenter);
    picture->setObjectName(QStringLiteral("imgTile%1").arg(tag));
    picture->setTag(tag);
    picture->resize(64, 64);
    picture->move(layout.picture(index));
    picture->loadPicture(QStringLiteral("A%1").arg(tag));
    notePicture(QStringLiteral("A%1").arg(tag));
    // The hover picture is not loaded until the mouse arrives, so it is checked here along with
    // the normal one.
    notePicture(QStringLiteral("A%1ENTER").arg(tag));
    // The six connections below pass on only the tag, so picture and caption lead to the same
    // effect and the same command.
    connect(picture, &myImage1::mouseEnter, this, [this](myImage1* p) { TileMouseEnter(p->tag()); });
    connect(picture, &myImage1::mouseLeave, this, [this](myImage1* p) { TileMouseLeave(p->tag()); });
    connect(picture, &myImage1::clicked, this, [this](myImage1* p) { RunCommand(p->tag()); });
    connect(label, &TileLabel::mouseEnter, this, [this](TileLabel* l) { TileMouseEnter(l->tag()); });
    connect(label, &TileLabel::mouseLeave, this, [this](TileLabel* l) { TileMouseLeave(l->tag()); });
    connect(label, &TileLabel::clicked, this, [this](TileLabel* l) { RunCommand(l->tag()); });
    // Children added to a parent that is already visible stay hidden until they are shown
    // explicitly.
    label->show();
    picture->show();
}

// Highlights both halves of a tile, whichever of them the mouse entered. A half that is not found
// is skipped.
void TFMainFrm::TileMouseEnter(int tag)
{
    if (tag == 0)
        return;
    if (auto* p = pcenter->findChild<myImage1*>(QStringLiteral("imgTile%1").arg(tag)))
        p->loadPicture(QStringLiteral("A%1ENTER").arg(tag));
    if (auto* l = pcenter->findChild<TileLabel*>(QStringLiteral("lblTile%1").arg(tag))) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, kMainColor);
        l->setPalette(pal);
    }
}

// Undoes TileMouseEnter. The default palette is right for the caption because AddTile gives it no
// colour of its own.
void TFMainFrm::TileMouseLeave(int tag)
{
    if (tag == 0)
        return;
    if (auto* p = pcenter->findChild<myImage1*>(QStringLiteral("imgTile%1").arg(tag)))
        p->loadPicture(QStringLiteral("A%1").arg(tag));
    if (auto* l = pcenter->findChild<TileLabel*>(QStringLiteral("lblTile%1").arg(tag)))
        l->setPalette(QPalette());
}

// Common way to open a form by its registered name. The guard is held for as long as the command
// runs.
void TFMainFrm::runForm(const QString& name, const QString& caption, const QVariantMap& args)
{
    DealingGuard hold;
    QVariantMap withCaption = args;
    // Written after the copy, so the caption parameter wins over a caption already in args, and
    // the caller's map stays unchanged.
    withCaption.insert(QStringLiteral("caption"), caption);
    CommandRegistry::run(name, this, withCaption);
}

// Runs the command behind a tile, link or hot key. Tag 0 and tags absent from the table do
// nothing.
void TFMainFrm::RunCommand(int tag)
{
    if (tag == 0)
        return;
    const Command* command = commandOf(tag);
    if (!command)
        return;
    // The page commands have to leave here, because their form name in the table is null and must
    // not reach runForm.
    switch (tag) {
    case 704:
        openMakerPage(QStringLiteral("wifimobile.htm"));
        return;
    case 705:
        openMakerPage(QStringLiteral("wxgh.htm"));
        return;
    case 706:
        openMakerPage(QStringLiteral("exportexcel.htm"));
        return;
    default:
        break;
    }
    // What each window does before it shows, for the windows that read it.
    QVariantMap args;
    // Starts as the table's caption; the switch can replace it, as 103 does to give the window a
    // longer title than its tile. Tags without a case, such as 101, are opened with the caption
    // alone.
    QString caption = QString::fromUtf8(command->caption);
    switch (tag) {
    case 102:
        args.insert(QStringLiteral("role"), QStringLiteral("normal"));
        break;
    case 103:
        caption = QStringLiteral("查询客户交流记录");
        args.insert(QStringLiteral("preset"), QStringLiteral("BB_find"));
        break;
    case 104:
        args.insert(QStringLiteral("preset"), QStringLiteral("btnStat"));
        break;
    case 106:
        args.insert(QStringLiteral("preset"), QStringLiteral("SB_Today"));
        break;
    case 205:
        args.insert(QStringLiteral("selectionSlot"), true);
        break;
    default:
        break;
    }
    runForm(QLatin1String(command->form), caption, args);
}

void TFMainFrm::openMakerPage(const QString& page) { MakerInfo::openPage(this, page); }

// Opens the list behind a counter, limited to the span that the counter covers. Incoming and
// outgoing calls share one form and are told apart by the kind argument.
void TFMainFrm::openPeriodList(const QString& kind, const QString& period)
{
    // The lists open preset to the period of the counter; their forms read "kind" and "period".
    static const QHash<QString, std::pair<const char*, const char*>> forms = {
        {QStringLiteral("customers"), {"TFSearchPerson", "新增客户"}},
        {QStringLiteral("history"), {"TFSearchHistory", "交流记录"}},
        {QStringLiteral("sms"), {"TFLogQry", "已发短信"}},
        {QStringLiteral("calls-in"), {"TFSearchTel", "今日来电"}},
        {QStringLiteral("calls-out"), {"TFSearchTel", "今日去电"}},
    };
    // An unknown kind would yield two null pointers here, so callers must pass one of the keys
    // above.
    const auto target = forms.value(kind);
    const QString span = period.isEmpty() ? QStringLiteral("today") : period;
    // Only week and month are recognised; other text gets today's range. The dates come from the
    // same class as the counters, so the list and the number clicked use one definition of the
    // week and the month.
    const auto range = DashboardCounters::Period::of(span == QLatin1String("week")    ? DashboardCounters::Span::Week
                                                     : span == QLatin1String("month") ? DashboardCounters::Span::Month
                                                                                      : DashboardCounters::Span::Today);
    QVariantMap args{{QStringLiteral("kind"), kind},
                     {QStringLiteral("period"), span},
                     {QStringLiteral("first"), range.first},
                     {QStringLiteral("last"), range.last}};
    runForm(QLatin1String(target.first), QString::fromUtf8(target.second), args);
}

// Applies the saved choice to the flag, the menu text and the strip. It loads no page; that
// happens when a section is opened.
void TFMainFrm::readHideTipIni()
{
    FHideHelpTip = IniFile(appFile(QStringLiteral("hidetip.ini"))).readBool(QStringLiteral("tip"), QStringLiteral("hidetip"));
    // The menu names what a click will do and not the present state: with the strip hidden it
    // offers to show it.
    N_Helptip->setText(FHideHelpTip ? QStringLiteral("显示下方小提示") : QStringLiteral("隐藏下方小提示"));
    EmbeddedWB1->setVisible(!FHideHelpTip);
}

// Loads the help page of the selected section. While the strip is hidden it does nothing, and
// ToggleHelpTip calls it again once the strip is visible.
void TFMainFrm::showHelpPage()
{
    if (FHideHelpTip)
        return;
    // Emptied first, so a section whose page file is absent shows a blank strip and not the page
    // of the section before.
    EmbeddedWB1->clear();
    // Keeps the index within kHelpPages when no section has been selected. Section 2 reads entry
    // 1, helpsms.html.
    if (m_selectedSection < 1 || m_selectedSection > 5)
        return;
    const QString page = appFile(QLatin1String(kHelpPages[m_selectedSection - 1]));
    if (QFileInfo(page).isFile())
        EmbeddedWB1->setSource(QUrl::fromLocalFile(page));
}

void TFMainFrm::ToggleHelpTip()
{
    // Flipped before showHelpPage is called, since that method returns at once while the flag says
    // hidden.
    FHideHelpTip = !FHideHelpTip;
    if (!FHideHelpTip) {
        EmbeddedWB1->setFixedHeight(97);
        N_Helptip->setText(QStringLiteral("隐藏下方小提示"));
        EmbeddedWB1->setVisible(true);
        showHelpPage();
    } else {
        N_Helptip->setText(QStringLiteral("显示下方小提示"));
        EmbeddedWB1->setVisible(false);
        EmbeddedWB1->clear();
    }
    // The strip follows the click for this run even when the choice cannot be kept.
    const QString file = appFile(QStringLiteral("hidetip.ini"));
    if (!IniFile(file).writeBool(QStringLiteral("tip"), QStringLiteral("hidetip"), FHideHelpTip))
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + QDir::toNativeSeparators(file));
}

// Takes over the user's name and rights. Visibility is set in both directions, so calling this
// again for a user with more rights brings hidden entries back.
void TFMainFrm::applyLoggedInUser()
{
    m_userName = DM_ADOConn->GetLogUserName();
    SB_panel1->setText(QStringLiteral("登录用户：") + m_userName);
    // True means the right is withheld: L12 hides backup and restore, and L11 below hides the
    // management of user rights.
    const bool noBackup = DM_ADOConn->getRightByL(QStringLiteral("L12"));
    N_backDB->setVisible(!noBackup);
    N_restoreDB->setVisible(!noBackup);
    N_backSeparator->setVisible(!noBackup);
    N_UserRight->setVisible(!DM_ADOConn->getRightByL(QStringLiteral("L11")));
}

// Asks the data module each time instead of using m_userName, which is only as recent as the last
// applyLoggedInUser.
QString TFMainFrm::getUserName() const { return DM_ADOConn->GetLogUserName(); }

// Finds the directory that new customers are put in by default. Both outputs are written only on
// success, so after false they still hold the caller's values.
bool TFMainFrm::getDefaultClass(int& iClassID, QString& sNodeName) const
{
    const DirectorySettings settings(DM_ADOConn->getApplicationPath());
    if (!settings.hasDefaultFile())
        return false;
    // Having no default file is normal and gives a silent false, whereas a file that exists but
    // cannot be read gets a message. The cast is needed because this method is const and the
    // message box takes a non-const parent.
    if (!QFileInfo(settings.nodeIdFile()).isReadable()) {
        MessageBox::error(const_cast<TFMainFrm*>(this), QStringLiteral("error code:006"));
        return false;
    }
    const std::optional<qint64> value = settings.defaultClassId();
    // An id that cannot be read or is negative counts as no default.
    if (!value || *value < 0)
        return false;
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(QStringLiteral("select nodeName from S_ClassType where classId = ?"));
    q.addBindValue(*value);
    // The id must still exist in S_ClassType. If that directory has been removed, the query finds
    // no row and the caller proceeds as if no default were set.
    if (!q.exec() || !q.next())
        return false;
    sNodeName = q.value(0).toString();
    iClassID = int(*value);
    return true;
}

// Switches Ctrl+F1 on or off while the program runs. It needs m_hotKeys, so it cannot be called
// before FormCreate has created it.
bool TFMainFrm::RegCTRF1(bool AReg)
{
    if (AReg) {
        // Asking for the key again while it is held succeeds without a second registration.
        if (m_registeredKeys.contains(HK_CTRLF1))
            return true;
        const bool ok = m_hotKeys->registerKey(HK_CTRLF1, Qt::Key_F1, Qt::ControlModifier);
        if (ok)
            m_registeredKeys << HK_CTRLF1;
        return ok;
    }
    const bool ok = m_hotKeys->unregisterKey(HK_CTRLF1);
    // The id leaves the list even if the release failed, so a later call with true makes a fresh
    // attempt.
    m_registeredKeys.removeAll(HK_CTRLF1);
    return ok;
}

bool TFMainFrm::hotKeyRegistered(int id) const { return m_registeredKeys.contains(id); }

// Handles the global keys, which arrive even when another program has the focus or this window is
// hidden. The lock is therefore tested first, before a key can open customer data.
void TFMainFrm::WMHotKey(int id)
{
    if (m_locked || isUserInterfaceLocked())
        return;
    // Looks through the top-level windows for an exact class name. Hidden windows count too, so a
    // form that exists but is not visible also blocks a second one.
    auto exists = [](const char* className) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (QLatin1String(w->metaObject()->className()) == QLatin1String(className))
                return true;
        return false;
    };
    if (id == HK_F2) {
        if (exists("TFEditPerson"))
            return;
        int classId = -1;
        QString nodeName;
        QVariantMap args{{QStringLiteral("role"), QStringLiteral("new")}};
        // With a default directory the form receives its id and name. Otherwise only a text asking
        // the user to choose is passed, and the -1 in classId is not handed on.
        if (getDefaultClass(classId, nodeName)) {
            args.insert(QStringLiteral("nodeId"), classId);
            args.insert(QStringLiteral("nodeName"), nodeName);
        } else {
            args.insert(QStringLiteral("nodeName"), QStringLiteral("请选择目录"));
        }
        runForm(QStringLiteral("TFEditPerson"), QStringLiteral("添加客户"), args);
    } else if (id == HK_F3) {
        if (exists("TFSearchPerson"))
            return;
        // Goes through the tile's command, so F3 opens the search with the same role and caption
        // as a click.
        RunCommand(102);
    } else if (id == HK_CTRLF1) {
        CommandRegistry::run(QStringLiteral("DoScreenDial"), this, {{QStringLiteral("caption"), QStringLiteral("屏幕取号拨号")}});
    }
}

void TFMainFrm::setTitleText(const QString& company) { AALTitle->setText(company); }
void TFMainFrm::setStatusText(const QString& text) { SB_panel0->setText(text); }
// Only displays the number; the caller does the counting and reports each change.
void TFMainFrm::setWaitSmsCount(int count) { lblWaitSms->setText(QStringLiteral("待发短信(%1)").arg(count)); }

// Records the lock and shows it in the tray. Hiding or showing windows is not done here; WMHotKey,
// CoolTrayIcon1Click and N_exitClick read the flag. The two lock entries are disabled so that
// locking cannot be started twice.
void TFMainFrm::setLocked(bool locked)
{
    m_locked = locked;
    CoolTrayIcon1->setIcon(myImage1::LoadPngResource(locked ? QStringLiteral("TRAYLOCKED") : QStringLiteral("TRAY")));
    N_LockSetup->setEnabled(!locked);
    N_LockMain->setEnabled(!locked);
}

// showNormal brings the window back from both hidden and minimised, at its normal size even if it
// was maximised before. The next two calls put it in front and ask for the focus.
void TFMainFrm::showMainForm()
{
    showNormal();
    raise();
    activateWindow();
}

// While a log-in is on screen the click is dropped, so a second one is not opened over it.
void TFMainFrm::CoolTrayIcon1Click()
{
    if (isLogInShowing())
        return;
    // Locked, the windows come back only after a log-in: nothing of the data shows before it.
    if (m_locked) {
        CommandRegistry::run(QStringLiteral("unlock"), this, {{QStringLiteral("caption"), QStringLiteral("解除锁定")}});
        return;
    }
    showMainForm();
}

void TFMainFrm::hideToTray()
{
    // Without a tray the window could never be reached again while the guard refuses a second
    // start, so it is only minimised there.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

// The way out for the user. Answering no to the first question leaves everything as it was.
void TFMainFrm::N_exitClick()
{
    DealingGuard hold;
    if (!MessageBox::question(this, QStringLiteral("确定要退出吗？")))
        return;
    // The backup question stands last in the condition, so it appears only if customer data
    // changed, the user may make backups and the window is not locked.
    if (m_needsBackup && !DM_ADOConn->getRightByL(QStringLiteral("L12"))
        && !m_locked
        && MessageBox::question(this, QStringLiteral("客户资料已变更，现在进行备份吗？\r\n(强烈建议养成定期备份到安全地方的习惯！)")))
        CommandRegistry::run(QStringLiteral("backup"), this, {{QStringLiteral("caption"), QStringLiteral("备份数据库")}});
    // Has to be set before close(), because closeEvent uses it to tell leaving the program from
    // merely closing the window.
    m_exitFlag = true;
    close();
}

void TFMainFrm::endApplication() { WMQueryEnd(); }

// Ends the program without asking the user. m_sessionEnding makes closeEvent stop a running
// transmission directly, where it would otherwise put a question and hold up the end of the
// session.
void TFMainFrm::WMQueryEnd()
{
    m_exitFlag = true;
    m_sessionEnding = true;
    close();
}

// Receives both the window's close button and the calls to close() above. The window is hidden
// first in each case; the flags and the state of the sending then decide whether the program ends.
void TFMainFrm::closeEvent(QCloseEvent* event)
{
    // The balloon needs a visible icon, so it comes before the icon is hidden further down.
    if (CoolTrayIcon1->isVisible() && QSystemTrayIcon::supportsMessages())
        CoolTrayIcon1->showMessage(QStringLiteral("墨橙提示您"), QStringLiteral("祝您工作愉快，财源广进！"),
                                   QSystemTrayIcon::Information, 10000);
    hideToTray();
    bool allowed = true;
    // The hook is tested before it is called, because calling an empty function would throw.
    if (sendRunningHook() && sendRunningHook()()) {
        if (m_sessionEnding) {
            if (stopSendHook())
                stopSendHook()();
        } else {
            DealingGuard hold;
            if (MessageBox::question(this, QStringLiteral("系统正在处理数据，确定要退出吗？"))) {
                if (stopSendHook())
                    stopSendHook()();
            } else {
                allowed = false;
            }
        }
    }
    // Both conditions are needed. The close button alone leaves m_exitFlag false, so the event is
    // ignored and the program goes on in the tray.
    if (allowed && m_exitFlag) {
        event->accept();
        CoolTrayIcon1->hide();
        // Sent after the event is accepted and the icon is gone, so receivers learn of the end
        // only when it is decided.
        Q_EMIT applicationEnding();
        return;
    }
    event->ignore();
}

// The counters keep their last text when the database refuses; the error is shown.
template <typename F> static void recount(TFMainFrm* window, F&& f)
{
    // The exception is caught here so that it does not travel on through Qt's event handling when
    // a counter is refreshed from a signal.
    try {
        f(DashboardCounters(DM_ADOConn->ADOConn()));
    } catch (const SqlError& e) {
        MessageBox::error(window, e.text());
    }
}

void TFMainFrm::StatTotal()
{
    recount(this, [this](const DashboardCounters& c) {
        // All totals are read before the first label changes, so a failing query leaves the four
        // labels with their old, matching values.
        const auto t = c.totals();
        lblTotal->setText(DashboardCounters::totalCaption());
        lblTotalCustom->setText(DashboardCounters::totalCustomersText(t.customers));
        lblTotalHis->setText(DashboardCounters::totalContactRecordsText(t.contactRecords));
        lblTotalSms->setText(DashboardCounters::totalSentSmsText(t.sentSms));
    });
}

void TFMainFrm::statTodayTel()
{
    recount(this, [this](const DashboardCounters& c) {
        const auto calls = c.todayCalls();
        // Kept in members, so DoIncOutCall can count on from here without another query.
        FTodayInCall = calls.incoming;
        FTodayOutCall = calls.outgoing;
        lblTodayTel->setText(DashboardCounters::todayIncomingText(FTodayInCall));
        lblTodayCall->setText(DashboardCounters::todayOutgoingText(FTodayOutCall));
    });
}

// Fills three labels for one subject. The list must hold exactly today, week and month in this
// order, as the entries are taken by position. The subject is a DashboardCounters::Subject passed
// as an int and converted back below.
void TFMainFrm::setPeriodLabels(int subject, const QVector<TileLabel*>& labels)
{
    using D = DashboardCounters;
    recount(this, [&](const D& c) {
        const auto s = static_cast<D::Subject>(subject);
        // One call returns all three numbers before any text is set, so an error leaves the whole
        // row unchanged.
        const auto n = c.count(s);
        labels[0]->setText(D::periodText(s, D::Span::Today, n.today));
        labels[1]->setText(D::periodText(s, D::Span::Week, n.week));
        labels[2]->setText(D::periodText(s, D::Span::Month, n.month));
    });
}

void TFMainFrm::statCustom()
{
    setPeriodLabels(int(DashboardCounters::Subject::NewCustomers), {lblTodayCustom, lblWeekCustom, lblMonthCustom});
}

void TFMainFrm::statHis()
{
    setPeriodLabels(int(DashboardCounters::Subject::ContactRecords), {lblTodayHis, lblWeekHis, lblMonthHis});
}

void TFMainFrm::StatAlreadySms()
{
    setPeriodLabels(int(DashboardCounters::Subject::SentSms), {lblTodaySms, lblWeekSms, lblMonthSms});
}

// Counts one outgoing call in memory, so a label showing 4 changes to 5 without a query. The next
// statTodayTel overwrites the number with what the database holds.
void TFMainFrm::DoIncOutCall()
{
    ++FTodayOutCall;
    lblTodayCall->setText(DashboardCounters::todayOutgoingText(FTodayOutCall));
}
