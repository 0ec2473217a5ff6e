#include "customers/TFSearchPerson.h"

#include "common/CommandRegistry.h"
#include "customers/DirectoryCounts.h"
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFDefaultCol.h"
#include "customers/TFManContact.h"
#include "customers/TFSearchField.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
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
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Clicks on the quick-list labels.
class LabelClicks : public QObject {
public:
    LabelClicks(QObject* parent, std::function<void(QObject*)> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onClick(watched);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> m_onClick;
};

void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}

QString withoutAccelerator(QString text)
{
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)"));
    text.remove(accel);
    text.remove(QLatin1Char('&'));
    return text;
}

QSqlDatabase db() { return DM_ADOConn->ADOConn(); }
} // namespace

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
    buildMenu();

    // 1-2. The tree with its counts, the first node highlighted (not clicked).
    loadTree();
    // 3. The not-contacted threshold N of the settings row.
    {
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("select userDefField1 from S_ComSetup")) && q.next()) {
            bool ok = false;
            const int n = q.value(0).toString().trimmed().toInt(&ok);
            m_threshold = ok && n >= 0 ? n : 0;
        }
    }
    {
        const QSignalBlocker block(cxTE_MaxDays);
        cxTE_MaxDays->setText(QString::number(m_threshold));
    }
    DBGE_list->setThreshold(m_threshold);
    // 4. The quick-list counts.
    countNotContacted();
    countExpired();
    // 5. Every customer.
    openList({}, false);
    // 6. The registration dates: today, not ticked.
    BB_ClearClick();
    // 7. Rights, the saved layout and the captions of the user-defined fields.
    DBGE_list->applyLayoutFile(folder());
    DBGE_list->applyCustomFieldCaptions(db());
    DBGE_list->applyRights();
    if (DM_ADOConn->getRightByL(QStringLiteral("L1"))) {
        N_delete->setVisible(false);
    }
    if (DM_ADOConn->getRightByL(QStringLiteral("L3"))) {
        BB_report->setEnabled(false);
        BB_print->setEnabled(false);
        N_ExportMobieNo->setEnabled(false);
    }
    if (DM_ADOConn->getRightByL(QStringLiteral("L14"))) {
        N_hideCol->setEnabled(false);
        N_ExportMobieNo->setEnabled(false);
    }
    // 8. No call kind, no auto-load.
    m_recFromto.clear();
    m_recAutoLoad.clear();
    // 9. The default sort.
    applyDefaultSort();
    // 10.
    DBGE_list->clearLayoutModified();
    m_lastQuery = {};
    DBGE_list->setSelectionHint(true);
    // 11. Top-level directories open, the rest closed.
    DBTreeView1->collapseAll();
    for (int i = 0; i < DBTreeView1->topLevelItemCount(); ++i)
        DBTreeView1->topLevelItem(i)->setExpanded(true);
}

TFSearchPerson::~TFSearchPerson()
{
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
    connect(DBTreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTree->popup(DBTreeView1->viewport()->mapToGlobal(at)); });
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
    grid->addWidget(dateLabel, i / perRow, (i % perRow) * 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addLayout(dates, i / perRow, (i % perRow) * 2 + 1, 1, 3);

    BQuery = new QPushButton(QStringLiteral("查找"), filters);
    BQuery->setObjectName(QStringLiteral("BQuery"));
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
    grid->addLayout(searchButtons, i / perRow, (i % perRow) * 2 + 4, 1, 10 - ((i % perRow) * 2 + 4));

    DBGE_list = new CustomerGrid(CustomerGrid::Owner::QueryWindow, this);
    // The query window's long hint; the short one is the grid's own.
    DBGE_list->setStatusTip(QStringLiteral("按住CTRL键点击鼠标左键可以非连续批量选"));
    DBGE_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGE_list, &QAbstractItemView::doubleClicked, this, [this] { DBGE_listDblClick(); });
    connect(DBGE_list->list(), &CustomerListModel::loaded, this, [this] { showCount(); });
    connect(DBGE_list->list(), &CustomerListModel::loadFailed, this, [this](const QString& error) {
        showCount();
        plain(this, error);
    });

    // Under the grid: the count, the quick lists, the buttons.
    ST_num = new QLabel(this);
    ST_num->setObjectName(QStringLiteral("ST_num"));
    ST_num->setMinimumWidth(120);
    lblExpired = new QLabel(QStringLiteral("蓝色标示为已经过期的客户"), this);
    lblExpired->setObjectName(QStringLiteral("lblExpired"));
    Label4 = new QLabel(QStringLiteral("绿色标识为超过"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cxTE_MaxDays = new QLineEdit(this);
    cxTE_MaxDays->setObjectName(QStringLiteral("cxTE_MaxDays"));
    cxTE_MaxDays->setMaxLength(3);
    cxTE_MaxDays->setFixedWidth(40);
    cxTE_MaxDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), cxTE_MaxDays));
    connect(cxTE_MaxDays, &QLineEdit::textChanged, this, &TFSearchPerson::maxDaysChanged);
    lblNotContact = new QLabel(QStringLiteral("天没联系的客户"), this);
    lblNotContact->setObjectName(QStringLiteral("lblNotContact"));
    auto colour = [](QLabel* label, const QColor& c) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, c);
        label->setPalette(p);
        label->setCursor(Qt::PointingHandCursor);
    };
    colour(lblExpired, QColor(0x00, 0x00, 0xFF));
    colour(Label4, QColor(0x00, 0x80, 0x00));
    colour(lblNotContact, QColor(0x00, 0x80, 0x00));
    auto* clicks = new LabelClicks(this, [this](QObject* label) {
        if (label == lblExpired)
            lblExpiredClick();
        else
            lblNotContactClick();
    });
    for (QLabel* l : {lblExpired, Label4, lblNotContact})
        l->installEventFilter(clicks);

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
    connect(PM_list, &QMenu::aboutToShow, this, &TFSearchPerson::PM_listPopup);
    connect(DBGE_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_list->popup(DBGE_list->viewport()->mapToGlobal(at)); });
}

// ---------------------------------------------------------------------------------------------
// Setters and openers

void TFSearchPerson::setBookFlag(bool bookFlag)
{
    m_bookFlag = bookFlag;
    N_sms->setEnabled(!bookFlag);
}

void TFSearchPerson::setRecValue(const QString& sRecIncall, const QString& sRecFromto, const QString& sAutoLoad)
{
    m_recIncall = sRecIncall;
    m_recFromto = sRecFromto;
    m_recAutoLoad = sAutoLoad;
}

QString TFSearchPerson::getColNamebyCap(const QString& caption) const { return DBGE_list->fieldOfTitle(caption); }

bool TFSearchPerson::openPrepared(const CustomerCondition& condition) { return openList(condition, false); }

void TFSearchPerson::prepareIncomingCall(const QString& lookupNumber, const QString& incomingNumber,
                                         const QString& kind, const QString& autoLoad)
{
    E_num->setText(lookupNumber);
    BQuery->click();
    setRecValue(incomingNumber, kind, autoLoad);
    // Over the one-customer dial window, when one is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && qstrcmp(w->metaObject()->className(), "TFDialUp") == 0) {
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
    if (chkBegin->isChecked())
        f.registeredFrom = DTPicker_Begin->date();
    if (chkEnd->isChecked())
        f.registeredTo = DTPicker_End->date();
    return f;
}

// ---------------------------------------------------------------------------------------------
// The list

QVector<CustomerListModel::SortKey> TFSearchPerson::defaultSortKeys() const
{
    // Only columns of the grid are sorted by: a name from the settings file that is none of them
    // leaves the list as the query gave it.
    QVector<CustomerListModel::SortKey> keys;
    const std::pair<QString, int> named[] = {{DM_ADOConn->getSortFieldName1(), DM_ADOConn->getSortType1()},
                                             {DM_ADOConn->getSortFieldName2(), DM_ADOConn->getSortType2()}};
    for (const auto& [field, type] : named) {
        if (field.trimmed().isEmpty())
            continue;
        const int column = CustomerColumns::ofField(field);
        if (column < 0)
            return {};
        keys.push_back({column, type == 1});
    }
    return keys;
}

void TFSearchPerson::applyDefaultSort()
{
    const QVector<CustomerListModel::SortKey> keys = defaultSortKeys();
    if (!keys.isEmpty() && DBGE_list->list()->isOpen())
        DBGE_list->sortList(keys);
}

bool TFSearchPerson::openList(const CustomerCondition& condition, bool defaultSort)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DBGE_list->setQuerying(true);
    DBGE_list->setUpdatesEnabled(false);
    QString error;
    const bool ok = DBGE_list->list()->open(db(), condition, defaultSort ? defaultSortKeys() : QVector<CustomerListModel::SortKey>{},
                                            &error);
    DBGE_list->setUpdatesEnabled(true);
    DBGE_list->clearSelection();
    showCount();
    DBGE_list->setQuerying(false);
    QApplication::restoreOverrideCursor();
    if (!ok)
        plain(this, error);
    return ok;
}

void TFSearchPerson::showCount()
{
    CustomerListModel* list = DBGE_list->list();
    if (list->loading())
        ST_num->setText(QStringLiteral("记录数：读取中……"));
    else
        ST_num->setText(QStringLiteral("记录数：%1").arg(list->rowCount()));
}

int TFSearchPerson::countCustomers(const CustomerCondition& condition)
{
    // Counted over every customer, as the labels always were, with or without a directory.
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT count(*) from S_CustomInfo where ") + condition.sql());
    for (const QVariant& v : condition.values())
        q.addBindValue(v);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    plain(this, dbMessage(q.lastError()));
    return 0;
}

void TFSearchPerson::countNotContacted()
{
    const int n = countCustomers(CustomerCondition::notContactedFor(m_threshold, Clock::today()));
    lblNotContact->setText(QStringLiteral("天没联系的客户(%1)").arg(n));
}

void TFSearchPerson::countExpired()
{
    const int n = countCustomers(CustomerCondition::expired(Clock::today()));
    lblExpired->setText(QStringLiteral("蓝色标示为已经过期的客户(%1)").arg(n));
}

void TFSearchPerson::maxDaysChanged(const QString& text)
{
    if (!isVisible())
        return;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0) {
        m_threshold = 0;
        DBGE_list->setThreshold(0);
        MessageBox::warning(this, QStringLiteral("请填写数值。"));
        cxTE_MaxDays->setFocus();
        return;
    }
    m_threshold = n;
    const QString error = SqlTransaction::runOne(db(), QStringLiteral("update S_ComSetup set userDefField1 = ?"), {text});
    if (!error.isEmpty())
        plain(this, error);
    DBGE_list->setThreshold(n);
    countNotContacted();
}

// ---------------------------------------------------------------------------------------------
// The directory tree

void TFSearchPerson::loadTree()
{
    QString error;
    DBTreeView1->loadFromDatabase(db(), folder(), &error);
    if (!error.isEmpty())
        plain(this, error);
    m_directoryRows = DBTreeView1->tree().rows();
    m_directoryNames.clear();
    for (const DirectoryRow& r : m_directoryRows)
        m_directoryNames.insert(r.id, r.name);
    DBGE_list->list()->setDirectoryNames(m_directoryNames);
    countTree();
}

void TFSearchPerson::countTree()
{
    QString error;
    const QHash<qint64, int> totals = DirectoryCounts(db()).totals(DBTreeView1->tree(), &error);
    if (!error.isEmpty()) {
        plain(this, error);
        return;
    }
    const QSignalBlocker block(DBTreeView1);
    for (qint64 id : DBTreeView1->tree().inTreeOrder())
        if (QTreeWidgetItem* item = DBTreeView1->itemOf(id))
            item->setText(0, DirectoryCounts::label(DBTreeView1->tree().name(id), totals.value(id)));
    m_nodeChanged = false;
}

void TFSearchPerson::N_RefreshTreeClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const QHash<qint64, int> counts = DirectoryCounts(db()).listed(DBTreeView1->tree(), &error);
    if (error.isEmpty()) {
        const QSignalBlocker block(DBTreeView1);
        for (qint64 id : DBTreeView1->tree().inTreeOrder())
            if (QTreeWidgetItem* item = DBTreeView1->itemOf(id))
                item->setText(0, DirectoryCounts::label(DBTreeView1->tree().name(id), counts.value(id)));
    }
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
        m_classId = -1;
        m_className.clear();
    }
}

void TFSearchPerson::DBTreeView1Click(QTreeWidgetItem* item)
{
    if (!item)
        return;
    DBGE_list->setQuerying(true);
    const qint64 id = DirectoryTreeView::idOf(item);
    m_classId = id;
    m_className = DBTreeView1->tree().name(id);
    const CustomerCondition condition = CustomerCondition::inDirectory(DBTreeView1->tree(), id);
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
    const CustomerCondition condition = filters().condition(m_directoryRows);
    openList(condition, true);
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
    DTPicker_Begin->setEnabled(false);
    DTPicker_End->setEnabled(false);
}

void TFSearchPerson::SB_SearchFieldClick()
{
    const CustomerCondition fragment = filters().condition(m_directoryRows, CustomerFilters::Use::CustomFields);
    m_whereField = {};
    QPointer<TFSearchField> dialog = new TFSearchField(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setGWhereOld(fragment);
    if (dialog->exec() == QDialog::Accepted)
        openList(m_whereField, false);
}

void TFSearchPerson::lblNotContactClick()
{
    if (m_threshold > 0)
        openList(CustomerCondition::notContactedFor(m_threshold, Clock::today()), false);
}

void TFSearchPerson::N_notContactClick()
{
    if (m_threshold > 0)
        openList(m_lastQuery && CustomerCondition::notContactedFor(m_threshold, Clock::today()), false);
}

void TFSearchPerson::lblExpiredClick() { openList(CustomerCondition::expired(Clock::today()), false); }

void TFSearchPerson::N_OnlyMobileClick() { openList(m_lastQuery && CustomerCondition::mobileLongerThan(0), false); }

void TFSearchPerson::N_mobileallcustomClick() { openList(CustomerCondition::mobileLongerThan(17), false); }

void TFSearchPerson::N_mobilelistcustomClick()
{
    openList(m_lastQuery && CustomerCondition::mobileLongerThan(17), false);
}

// ---------------------------------------------------------------------------------------------
// Grid options

void TFSearchPerson::N_hideColClick()
{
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
    for (QAction* a : {N_delete, N_sms, N_edit, N_MoveNode, N_PrintExpress})
        a->setEnabled(rows);
    if (m_bookFlag)
        N_sms->setEnabled(false);
}

void TFSearchPerson::DBGE_listDblClick()
{
    const int row = DBGE_list->currentIndex().row();
    if (row < 0 || row >= DBGE_list->list()->rowCount())
        return;
    QWidget* owner = parentWidget();
    const QByteArray ownerClass = owner ? QByteArray(owner->metaObject()->className()).toUpper() : QByteArray();
    if (ownerClass == "TFSENDONESMS") {
        // The whole mobile field as stored, several numbers included.
        const QString mobile = DBGE_list->list()->text(row, CustomerColumns::ofField(QStringLiteral("mobileNo")));
        QMetaObject::invokeMethod(owner, "dealBook", Q_ARG(QString, mobile));
        reject();
    } else if (ownerClass == "TFPRINTEXPRESS") {
        N_PrintExpressClick();
    } else {
        N_editClick();
    }
}

// ---------------------------------------------------------------------------------------------
// The actions on the listed customers come with the customer actions; until then each says so.

void TFSearchPerson::notYet(const QString& name, const QString& caption)
{
    CommandRegistry::run(QStringLiteral("TFSearchPerson.") + name, this,
                         {{QStringLiteral("caption"), withoutAccelerator(caption)}});
}

void TFSearchPerson::notYet(QAction* action) { notYet(action->objectName(), action->text()); }

void TFSearchPerson::N_AppendClick()
{
    if (m_classId < 0) {
        MessageBox::warning(this, QStringLiteral("请选择目录。"));
        return;
    }
    notYet(N_Append);
}

void TFSearchPerson::N_editClick() { notYet(N_edit); }
void TFSearchPerson::N_deleteClick() { notYet(N_delete); }
void TFSearchPerson::N_smsClick() { notYet(N_sms); }
void TFSearchPerson::btnDezerAVEClick() { notYet(btnDezerAVE->objectName(), btnDezerAVE->text()); }
void TFSearchPerson::N_MoveNodeClick() { notYet(N_MoveNode); }
void TFSearchPerson::N_ExportMobieNoClick() { notYet(N_ExportMobieNo); }
void TFSearchPerson::N_PrintExpressClick() { notYet(N_PrintExpress); }
void TFSearchPerson::N_splitmobilecumstomClick() { notYet(N_splitmobilecumstom); }
void TFSearchPerson::N_FillTypeClick() { notYet(N_FillType); }
void TFSearchPerson::N_upWifiClick() { notYet(N_upWifi->objectName(), QStringLiteral("将客户资料上传至手机")); }
void TFSearchPerson::N_DialupClick() { notYet(N_Dialup->objectName(), QStringLiteral("拨打客户电话")); }
void TFSearchPerson::N_AutoDialClick() { notYet(N_AutoDial); }
void TFSearchPerson::BB_reportClick() { notYet(BB_report->objectName(), BB_report->text()); }
void TFSearchPerson::BB_printClick() { notYet(BB_print->objectName(), BB_print->text()); }

// ---------------------------------------------------------------------------------------------

void TFSearchPerson::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DBGE_list->clearLayoutModified();
    DM_ADOConn->checkNotice();
    E_name->setFocus();
    if (m_bookFlag)
        N_sms->setEnabled(false);
}

void TFSearchPerson::done(int)
{
    DBGE_list->offerLayoutSave(this, folder());
    QDialog::done(QDialog::Rejected);
}
