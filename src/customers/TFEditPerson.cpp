/*
 * Edits one customer: a tabbed form over an in-memory record, with history lists, company contacts
 * and phone actions below it. Controls are tied to record columns by bind(); commitControl()
 * carries a user's change into the record, and the record's signals come back through
 * recordChanged(), which refreshes the controls and runs look-ups and checks while the window is
 * visible. m_showing stops a refresh from being taken for typing, and m_areaFilling stops one area
 * look-up from starting another. An opener calls EditState() or newCustomer() before showing the
 * window. saveCustomer() writes the row, its side rows and the birthday reminder together, and
 * closing passes through closeQuery(). The global FEditPerson follows the newest editor still
 * open.
 */
#include "customers/TFEditPerson.h"

#include "calendar/LunarCalendar.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/ReminderEngine.h"
#include "calendar/ReminderRules.h"
#include "calendar/TFCnCal.h"
#include "calendar/TFMySch.h"
#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/BelongList.h"
#include "customers/BirthdayReminder.h"
#include "customers/CustomTypeStore.h"
#include "customers/CustomerLinks.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerRemoval.h"
#include "customers/DefaultAreaFile.h"
#include "customers/DirectDialRules.h"
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryStore.h"
#include "customers/FieldAssist.h"
#include "customers/MyFieldStore.h"
#include "customers/SaleNameFile.h"
#include "customers/TFBangShow.h"
#include "customers/TFDefaultArea.h"
#include "customers/TFManType.h"
#include "customers/TFMyDefSetup.h"
#include "customers/TFRepeatList.h"
#include "customers/TFSaleList.h"
#include "customers/TFSearchCompany.h"
#include "customers/TFSelectBelongTree.h"
#include "data/ColumnWidth.h"
#include "data/PickList.h"
#include "data/SharedFunctions.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceTimings.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/FileFinder.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/WindowMessage.h"
#include "telephony/CityTable.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/DialRules.h"
#include "telephony/DialSetupFile.h"
#include "telephony/TFRecordCall.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

// The constructor points this at the new editor, and retire() hands it back to an older one or to
// null, so code using it must expect null.
TFEditPerson* FEditPerson = nullptr;

namespace {
const QString kEdit = QStringLiteral("EDIT");
const QString kAdd = QStringLiteral("ADD");
// Counted in QString characters, that is UTF-16 units, by the memo handler in bind().
constexpr int kMemoLimit = 4000;
// Height in pixels that taller photos are scaled down to; lower ones keep their own size.
constexpr int kPhotoHeight = 102;

// A drop-down list that says when its list closed, after the choice made in it has arrived.
class CloseUpComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Left empty it does nothing; buildOtherPage() sets it on the three lunar lists to
    // lunarCloseUp().
    std::function<void()> onCloseUp;
    void hidePopup() override
    {
        // The list can be hidden before QComboBox emits activated for the chosen item. The zero
        // timer lets that signal run first, so the callback finds the new choice and the flag set
        // with it. Passing this as context drops the call if the box is destroyed in between.
        QComboBox::hidePopup();
        if (onCloseUp)
            QTimer::singleShot(0, this, onCloseUp);
    }
};

// A label that acts as a link: it opens a list's dialog when clicked.
QLabel* linkLabel(const QString& text, const char* name, QWidget* parent)
{
    // The address "#" leads nowhere: it only makes QLabel emit linkActivated, to which the caller
    // connects the real action. The text is escaped because the label would otherwise read it as
    // markup.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Gives a stored date-time in the user's locale. Empty stays empty, and a text that cannot be read
// as a date is shown unchanged rather than lost. A time of exactly 00:00 is taken as "date only":
// 2024-05-01 00:00 shows the day alone, 2024-05-01 14:30 shows day and time.
QString displayDate(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    const QDateTime at = fromSqlDateTime(stored);
    if (!at.isValid())
        return stored;
    return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
}

// Column names are compared without regard to case, as bind(), showField() and the record's
// signals may spell the same column differently.
bool isColumn(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Sets a flag for as long as it lives, back to what it was afterwards.
class Flag {
public:
    // Remembers the former value instead of assuming false, so these guards can nest: if the flag
    // was already true, the inner guard puts back true and the outer one alone clears it.
    explicit Flag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Flag() { m_flag = m_old; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    // Held by reference, so the flag must outlive the guard; here the flags are members and the
    // guards are locals.
    bool& m_flag;
    bool m_old;
};

// The editors still open, oldest first: when the current one goes, the one before it that is
// still open is current again (a pop-up stays current after a contact opened from it closed).
QList<QPointer<TFEditPerson>>& openEditors()
{
    // One list for the whole program, created on first use. The QPointer entries turn null when an
    // editor is destroyed, so a stale entry cannot be followed.
    static QList<QPointer<TFEditPerson>> editors;
    return editors;
}

// Takes an editor off the list and, if it was the current one, makes the last remaining editor
// current. It is called from done() and again from the destructor; the second call finds no entry
// and leaves FEditPerson alone unless it still names this editor. With A, B and C open, closing C
// makes B current, while closing A first changes nothing for C.
void retire(TFEditPerson* editor)
{
    QList<QPointer<TFEditPerson>>& editors = openEditors();
    editors.removeIf([editor](const QPointer<TFEditPerson>& e) { return e.isNull() || e == editor; });
    if (FEditPerson == editor)
        FEditPerson = editors.isEmpty() ? nullptr : editors.last().data();
}

// A window that stays on top leaves the top while a dialog of it is open, and returns afterwards.
class LeaveTop {
public:
    // Records once whether the window was on top, so a window that was not is neither changed here
    // nor raised afterwards.
    explicit LeaveTop(QWidget* window) : m_window(window), m_onTop(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    {
        if (m_onTop)
            setOnTop(false);
    }
    ~LeaveTop()
    {
        // The dialog run in between may have ended with the window destroyed; the QPointer is then
        // null and nothing is restored.
        if (m_onTop && m_window)
            setOnTop(true);
    }
    LeaveTop(const LeaveTop&) = delete;
    LeaveTop& operator=(const LeaveTop&) = delete;

private:
    void setOnTop(bool on)
    {
        // Changing a window flag makes Qt hide the window, so one that was visible has to be shown
        // again, while a hidden one must stay hidden.
        const bool shown = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown)
            m_window->show();
    }
    QPointer<QWidget> m_window;
    bool m_onTop;
};

// The columns of the lower pages' grids.
enum class Shown { Text, Date, YesNo };
// One grid column: its heading, the query field it reads and the form of display. The order within
// each table below is the column order on screen, and loadPages() hides two columns of
// kSameColumns by number, so moving entries there means changing those numbers too.
struct PageColumn {
    const char* title;
    const char* field;
    Shown shown;
};
const PageColumn kTraceColumns[] = {
    {"记录时间", "recTime", Shown::Date},       {"经办人", "whoDo", Shown::Text},
    {"记录摘要", "recSubject", Shown::Text},    {"处理意见", "howDo", Shown::Text},
    {"已处理", "isDone", Shown::YesNo},         {"下次联系时间", "nextTime", Shown::Date},
    {"下次联系内容", "NextContent", Shown::Text}, {"记录编号", "recNo", Shown::Text},
};
const PageColumn kNoticeColumns[] = {
    {"提醒类型", "whoDo", Shown::Text},     {"公历日期", "nextTime", Shown::Date},
    {"提前几天提醒", "howDo", Shown::Text}, {"提醒摘要", "recSubject", Shown::Text},
    {"提醒内容", "recContent", Shown::Text},
};
const PageColumn kRemarkColumns[] = {
    {"日期", "recTime", Shown::Date},
    {"摘要", "recSubject", Shown::Text},
    {"备注", "recContent", Shown::Text},
    {"文件", "NextContent", Shown::Text},
};
const PageColumn kSameColumns[] = {
    {"姓名", "CustomName", Shown::Text},      {"性别", "CustomSex", Shown::Text},
    {"年龄", "CustomAge", Shown::Text},       {"职务", "CustomPosition", Shown::Text},
    {"部门", "CustomPart", Shown::Text},      {"客户类型", "customType", Shown::Text},
    {"手机号码", "mobileNo", Shown::Text},    {"联系电话", "ContactTel", Shown::Text},
    {"电子邮件", "ContactEmail", Shown::Text},
};
// The role under which fillGrid() keeps a row's database id. It sits on the item in column 0 only,
// and the readers must look there whatever cell is current.
constexpr int IdRole = Qt::UserRole;

template <std::size_t N>
QTableView* pageGrid(const char* name, QStandardItemModel* model, const PageColumn (&columns)[N], QWidget* parent)
{
    // The column count N is deduced from the table passed in, so adding an entry to a table widens
    // its grid without another change here.
    model->setColumnCount(int(N));
    for (std::size_t c = 0; c < N; ++c)
        model->setHorizontalHeaderItem(int(c), new QStandardItem(QString::fromUtf8(columns[c].title)));
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grids only display; changes go through the forms opened by the buttons or a double
    // click, after which the rows are read again.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QString cellText(const QVariant& value, Shown shown)
{
    // A database null gives an empty cell, also for yes/no columns, where it would otherwise read
    // as "no".
    if (value.isNull())
        return {};
    switch (shown) {
    case Shown::Date:
        return displayDate(value.toString());
    case Shown::YesNo:
        // Any non-zero number counts as yes.
        return value.toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    case Shown::Text:
        break;
    }
    // simplified() turns line breaks and runs of blanks into single spaces, so a long text stays
    // on one line of the grid.
    return value.toString().simplified();
}

// Fills a page's grid; the row of `select` becomes current (else the first row).
template <std::size_t N>
void fillGrid(QTableView* grid, QStandardItemModel* model, const PageColumn (&columns)[N],
              const QVector<QVariantMap>& rows, const char* idField, qint64 select)
{
    // removeRows keeps the headings that pageGrid() set; clearing the whole model would drop them.
    model->removeRows(0, model->rowCount());
    int current = 0;
    for (const QVariantMap& row : rows) {
        QList<QStandardItem*> items;
        for (const PageColumn& c : columns) {
            auto* item = new QStandardItem(cellText(row.value(QLatin1String(c.field)), c.shown));
            // The tool tip repeats the cell's text so that it can be read where the width limit
            // below cuts it off.
            item->setToolTip(item->text());
            items << item;
        }
        const qint64 id = row.value(QLatin1String(idField)).toLongLong();
        // The id goes on the first item because currentHistoryId() and the company page's commands
        // read it from column 0.
        items.first()->setData(id, IdRole);
        // Taken before the append, the row count is the index this row is about to get: with two
        // rows present the third gets 2. If no id matches, current stays 0 and the first row is
        // selected.
        if (id == select)
            current = model->rowCount();
        model->appendRow(items);
    }
    grid->resizeColumnsToContents();
    // Widths fitted to the contents are held between 60 and 240 pixels: a column of 25 becomes 60,
    // one of 900 becomes 240, one of 130 stays.
    for (std::size_t c = 0; c < N; ++c)
        grid->setColumnWidth(int(c), std::clamp(grid->columnWidth(int(c)), 60, 240));
    // An empty grid gets no current cell, which the edit and delete commands recognise as "nothing
    // chosen".
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(current, 0));
}

QPushButton* pageButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

TFEditPerson::TFEditPerson(QWidget* parent)
    : QDialog(parent), m_store(DM_ADOConn->ADOConn()), m_pages(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FEditPerson"));
    setWindowTitle(QStringLiteral("编辑客户资料"));
    // The new editor becomes current at once, before it is shown, and joins the end of the list
    // from which retire() picks its successor.
    FEditPerson = this;
    openEditors().append(this);
    m_record = new CustomerRecord(this);
    // These signals are the only way record values reach the controls. The handlers use controls
    // built further down, so the record stays closed until the construction is over.
    connect(m_record, &CustomerRecord::fieldChanged, this, &TFEditPerson::recordChanged);
    connect(m_record, &CustomerRecord::reset, this, &TFEditPerson::recordReset);
    QString error;
    // The column list is read once per editor and handed to the record for each load or new row.
    // If it could not be read, the reason is shown and construction goes on.
    m_columns = m_store.columns(&error);
    if (m_columns.isEmpty())
        MessageBox::error(this, error);

    PC_editPerson = new QTabWidget(this);
    PC_editPerson->setObjectName(QStringLiteral("PC_editPerson"));
    buildBasePage();
    buildOtherPage();
    buildMemoPage();
    buildMyDefPage();
    // This must precede the layouts below: the count buttons, pgcOther and PRecord are created in
    // it.
    buildLowerPages();

    // Holds the directory id as text, outside the record, so that newCustomer() can leave an id
    // here for BB_appendClick() to take up before a row exists.
    E_nodeId = new QLineEdit(this);
    E_nodeId->setObjectName(QStringLiteral("E_nodeId"));
    E_nodeId->hide();
    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_append->hide();
    connect(BB_append, &QPushButton::clicked, this, &TFEditPerson::BB_appendClick);
    // These edits are bound like the visible ones and so mirror the record, but being read-only
    // they are skipped by commitControl() and cannot write back.
    auto hidden = [this](const char* name, const QString& column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->hide();
        bind(e, column, Kind::Line);
        return e;
    };
    DBE_nodeId = hidden("DBE_nodeId", QStringLiteral("nodeId"));
    DBE_MobileType = hidden("DBE_MobileType", QStringLiteral("MobileType"));
    DBE_MyDbField3 = hidden("DBE_MyDbField3", QStringLiteral("MyDbField3"));

    BB_sms = new QPushButton(QStringLiteral("短信(&M)"), this);
    BB_sms->setObjectName(QStringLiteral("BB_sms"));
    connect(BB_sms, &QPushButton::clicked, this, &TFEditPerson::BB_smsClick);
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    connect(BB_save, &QPushButton::clicked, this, &TFEditPerson::BB_saveClick);
    btnSaveClose = new QPushButton(QStringLiteral("保存并关闭(&E)"), this);
    btnSaveClose->setObjectName(QStringLiteral("btnSaveClose"));
    connect(btnSaveClose, &QPushButton::clicked, this, &TFEditPerson::btnSaveCloseClick);
    bb_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    bb_exit->setObjectName(QStringLiteral("bb_exit"));
    connect(bb_exit, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_sms);
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(btnSaveClose);
    buttons->addWidget(bb_exit);
    auto* counts = new QHBoxLayout;
    for (QPushButton* b : {SB_Sms, SB_Recieve, SB_TelHis, SpeedButton1})
        counts->addWidget(b);
    counts->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(PC_editPerson);
    outer->addLayout(counts);
    outer->addWidget(pgcOther, 1);
    outer->addWidget(PRecord);
    outer->addLayout(buttons);

    // Both page controls show the page in front with its caption in bold blue.
    const QString tabs = QStringLiteral("QTabBar::tab:selected { color: #0000ff; font-weight: bold; }");
    PC_editPerson->tabBar()->setStyleSheet(tabs);
    pgcOther->tabBar()->setStyleSheet(tabs);
    // Enter moves to the next control; no button is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Runs last because it fills the combo boxes and calls display methods that touch controls
    // from several pages.
    FormCreate();
    resize(sizeHint().expandedTo(QSize(780, 640)));
}

// Editors deleted without passing through done(), such as one whose EditState() failed, are taken
// off the list here.
TFEditPerson::~TFEditPerson() { retire(this); }

// ---------------------------------------------------------------------------------------------
// The pages

void TFEditPerson::buildBasePage()
{
    TS_Base = new QWidget(this);
    TS_Base->setObjectName(QStringLiteral("TS_Base"));
    PC_editPerson->addTab(TS_Base, QStringLiteral("基本信息"));
    // Creates an edit and ties it to its column in one step; from then on the value moves both
    // ways without further code for that field.
    auto line = [this](const char* name, const QString& column) {
        auto* e = new QLineEdit(TS_Base);
        e->setObjectName(QLatin1String(name));
        bind(e, column, Kind::Line);
        return e;
    };
    auto combo = [this](const char* name, const QString& column, bool editable) {
        auto* c = new QComboBox(TS_Base);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        if (editable)
            c->setInsertPolicy(QComboBox::NoInsert);
        bind(c, column, Kind::Combo);
        return c;
    };
    auto label = [this](const QString& text) { return new QLabel(text, TS_Base); };

    // This control is not bound to a column. It shows the directory's name, while the id is
    // written to the record by E_classNameCloseUp().
    E_className = new DirectoryDropDown(TS_Base);
    E_className->setObjectName(QStringLiteral("E_className"));
    E_className->setText(noDirectoryText());
    E_className->setSource(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath());
    connect(E_className, &DirectoryDropDown::closedUp, this, &TFEditPerson::E_classNameCloseUp);
    lblCustomType = linkLabel(QStringLiteral("客户类型"), "lblCustomType", TS_Base);
    connect(lblCustomType, &QLabel::linkActivated, this, &TFEditPerson::lblCustomTypeClick);
    // This list is not editable, so a stored type that it no longer holds shows as no selection;
    // commitControl() leaves such a value untouched.
    DBLCB_customType = combo("DBLCB_customType", QStringLiteral("customType"), false);
    lblName = new QLabel(QStringLiteral("姓名"), TS_Base);
    lblName->setObjectName(QStringLiteral("lblName"));
    DBE_name = line("DBE_name", QStringLiteral("CustomName"));
    DBCB_sex = combo("DBCB_sex", QStringLiteral("CustomSex"), true);
    DBCB_sex->addItems({QStringLiteral("女"), QStringLiteral("男"), QStringLiteral("未知")});
    DBE_birth = line("DBE_birth", QStringLiteral("CustomAge"));
    lblPosition = linkLabel(QStringLiteral("职务"), "lblPosition", TS_Base);
    cbbPosition = combo("cbbPosition", QStringLiteral("CustomPosition"), true);
    // The editor leaves the top first, so that the list's dialog is not covered by it. The box is
    // then refilled by the same call that edits the list.
    connect(lblPosition, &QLabel::linkActivated, this,
            [this] { setNormalStyle(); PickList::editAndReload(this, PickList::Kind::CustomPosition, cbbPosition); });
    lblPart = linkLabel(QStringLiteral("部门"), "lblPart", TS_Base);
    cbbPart = combo("cbbPart", QStringLiteral("CustomPart"), true);
    connect(lblPart, &QLabel::linkActivated, this,
            [this] { setNormalStyle(); PickList::editAndReload(this, PickList::Kind::CustomPart, cbbPart); });
    DBE_company = line("DBE_company", QStringLiteral("CustomCompany"));
    btnCompanyList = new QPushButton(QStringLiteral("单位列表"), TS_Base);
    btnCompanyList->setObjectName(QStringLiteral("btnCompanyList"));
    connect(btnCompanyList, &QPushButton::clicked, this, &TFEditPerson::btnCompanyListClick);
    DBE_address = line("DBE_address", QStringLiteral("CompanyAddress"));
    // A double click fills in the default area; the label's menu also sets it up.
    lblCity = new QLabel(QStringLiteral("城市"), TS_Base);
    lblCity->setObjectName(QStringLiteral("lblCity"));
    lblCity->setToolTip(QStringLiteral("双击填充默认地区，右击设置默认地区"));
    lblCity->setStyleSheet(QStringLiteral("color: #0000ff;"));
    lblCity->setContextMenuPolicy(Qt::CustomContextMenu);
    // QLabel has no double-click signal, so the double click is picked up in eventFilter().
    lblCity->installEventFilter(this);
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    QAction* fill = pm1->addAction(QStringLiteral("填充默认地区"));
    fill->setObjectName(QStringLiteral("N_fillDefaultArea"));
    connect(fill, &QAction::triggered, this, &TFEditPerson::fillDefaultArea);
    QAction* setup = pm1->addAction(QStringLiteral("设置默认地区"));
    setup->setObjectName(QStringLiteral("N_setDefaultArea"));
    connect(setup, &QAction::triggered, this, &TFEditPerson::setDefaultArea);
    connect(lblCity, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm1->popup(lblCity->mapToGlobal(at)); });
    cxDBTE_City = line("cxDBTE_City", QStringLiteral("CustomCity"));
    DBE_province = line("DBE_province", QStringLiteral("CustomProvince"));
    // The telephone area code lives in the column userDefField3; each area look-up and the
    // dialling code read it from there.
    cxDBTE_TelCode = line("cxDBTE_TelCode", QStringLiteral("userDefField3"));
    DBE_PostCOde = line("DBE_PostCOde", QStringLiteral("postCode"));
    DBE_region = line("DBE_region", QStringLiteral("CUSTOMREGION"));
    // A click on the landline's or the mobile's label dials it through a phone linked over Wi-Fi.
    lblTel = linkLabel(QStringLiteral("联系电话"), "lblTel", TS_Base);
    lblTel->setToolTip(QStringLiteral("点击通过手机直接拨打联系电话"));
    connect(lblTel, &QLabel::linkActivated, this, [this] { directDial(false); });
    DBE_tel = line("DBE_tel", QStringLiteral("ContactTel"));
    lblMobileNo = linkLabel(QStringLiteral("手机"), "lblMobileNo", TS_Base);
    lblMobileNo->setToolTip(QStringLiteral("点击通过手机直接拨打手机号码"));
    connect(lblMobileNo, &QLabel::linkActivated, this, [this] { directDial(true); });
    DBE_mobilenum = line("DBE_mobilenum", QStringLiteral("mobileNo"));
    btnDialUp = new QPushButton(QStringLiteral("拨号"), TS_Base);
    btnDialUp->setObjectName(QStringLiteral("btnDialUp"));
    connect(btnDialUp, &QPushButton::clicked, this, &TFEditPerson::btnDialUpClick);
    DBE_web = line("DBE_web", QStringLiteral("customweb"));
    DBE_QQ = line("DBE_QQ", QStringLiteral("userDefField1"));
    auto linkButton = [this](const QString& text, const char* name, const QString& tip) {
        auto* b = new QToolButton(TS_Base);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    ST_web = linkLabel(QStringLiteral("主页"), "ST_web", TS_Base);
    imgWeb = linkButton(QStringLiteral("打开"), "imgWeb", QStringLiteral("在浏览器中打开主页"));
    connect(ST_web, &QLabel::linkActivated, this, &TFEditPerson::imgWebClick);
    connect(imgWeb, &QToolButton::clicked, this, &TFEditPerson::imgWebClick);
    lblQQ = linkLabel(QStringLiteral("QQ"), "lblQQ", TS_Base);
    imgQQ = linkButton(QStringLiteral("交谈"), "imgQQ", QStringLiteral("打开QQ交谈"));
    connect(lblQQ, &QLabel::linkActivated, this, &TFEditPerson::imgQQClick);
    connect(imgQQ, &QToolButton::clicked, this, &TFEditPerson::imgQQClick);
    // MyField10 and MyField11 have edits of their own on this page; the custom-field page builds
    // its nine edits for MyField1 to MyField9.
    DBE_nickName = line("DBE_nickName", QStringLiteral("MyField10"));
    DBE_attention = line("DBE_attention", QStringLiteral("MyField11"));
    btnBelong = new QPushButton(TS_Base);
    btnBelong->setObjectName(QStringLiteral("btnBelong"));
    btnBelong->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px;"));
    btnBelong->setToolTip(QStringLiteral("点击选择客户所属的其它目录"));
    connect(btnBelong, &QPushButton::clicked, this, &TFEditPerson::btnBelongClick);
    // Leaving these two edits starts further help, the area look-up for a mobile and the search
    // for similar companies, which eventFilter() triggers on loss of focus.
    for (QLineEdit* e : {DBE_mobilenum, DBE_company})
        e->installEventFilter(this);

    auto* grid = new QGridLayout(TS_Base);
    grid->addWidget(label(QStringLiteral("所属目录")), 0, 0);
    grid->addWidget(E_className, 0, 1, 1, 3);
    grid->addWidget(lblCustomType, 0, 4);
    grid->addWidget(DBLCB_customType, 0, 5);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(DBE_name, 1, 1);
    grid->addWidget(label(QStringLiteral("性别")), 1, 2);
    grid->addWidget(DBCB_sex, 1, 3);
    grid->addWidget(label(QStringLiteral("年龄")), 1, 4);
    grid->addWidget(DBE_birth, 1, 5);
    grid->addWidget(lblPosition, 2, 0);
    grid->addWidget(cbbPosition, 2, 1);
    grid->addWidget(lblPart, 2, 2);
    grid->addWidget(cbbPart, 2, 3);
    grid->addWidget(label(QStringLiteral("单位名称")), 3, 0);
    grid->addWidget(DBE_company, 3, 1, 1, 4);
    grid->addWidget(btnCompanyList, 3, 5);
    grid->addWidget(label(QStringLiteral("单位地址")), 4, 0);
    grid->addWidget(DBE_address, 4, 1, 1, 5);
    grid->addWidget(lblCity, 5, 0);
    grid->addWidget(cxDBTE_City, 5, 1);
    grid->addWidget(label(QStringLiteral("省份")), 5, 2);
    grid->addWidget(DBE_province, 5, 3);
    grid->addWidget(label(QStringLiteral("县/区")), 5, 4);
    grid->addWidget(DBE_region, 5, 5);
    grid->addWidget(label(QStringLiteral("区号")), 6, 0);
    grid->addWidget(cxDBTE_TelCode, 6, 1);
    grid->addWidget(label(QStringLiteral("邮编")), 6, 2);
    grid->addWidget(DBE_PostCOde, 6, 3);
    grid->addWidget(lblTel, 7, 0);
    grid->addWidget(DBE_tel, 7, 1, 1, 5);
    grid->addWidget(lblMobileNo, 8, 0);
    grid->addWidget(DBE_mobilenum, 8, 1, 1, 4);
    grid->addWidget(btnDialUp, 8, 5);
    auto* web = new QHBoxLayout;
    web->addWidget(DBE_web, 1);
    web->addWidget(imgWeb);
    auto* qq = new QHBoxLayout;
    qq->addWidget(DBE_QQ, 1);
    qq->addWidget(imgQQ);
    grid->addWidget(ST_web, 9, 0);
    grid->addLayout(web, 9, 1, 1, 3);
    grid->addWidget(lblQQ, 9, 4);
    grid->addLayout(qq, 9, 5);
    grid->addWidget(label(QStringLiteral("昵称")), 10, 0);
    grid->addWidget(DBE_nickName, 10, 1);
    grid->addWidget(label(QStringLiteral("客户关注")), 10, 2);
    grid->addWidget(DBE_attention, 10, 3, 1, 3);
    grid->addWidget(label(QStringLiteral("其它目录")), 11, 0);
    grid->addWidget(btnBelong, 11, 1, 1, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(12, 1);
}

void TFEditPerson::buildOtherPage()
{
    TS_Other = new QWidget(this);
    TS_Other->setObjectName(QStringLiteral("TS_Other"));
    PC_editPerson->addTab(TS_Other, QStringLiteral("其它信息"));
    // As on the base page, but with an optional read-only form, which displays a column that the
    // user cannot change here.
    auto line = [this](const char* name, const QString& column, bool readOnly = false) {
        auto* e = new QLineEdit(TS_Other);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        bind(e, column, Kind::Line);
        return e;
    };
    auto label = [this](const QString& text) { return new QLabel(text, TS_Other); };
    // Builds one of the three lists of a lunar date, with both ends of the range included. The
    // lists are not bound to a column: they are derived from the birth date by showLunarBirth()
    // and written back to it by lunarCloseUp().
    auto lunarList = [this](const char* name, int from, int to) {
        auto* c = new CloseUpComboBox(TS_Other);
        c->setObjectName(QLatin1String(name));
        for (int i = from; i <= to; ++i)
            c->addItem(QString::number(i));
        // Adding the first item selects it, so the selection is removed to show that no date is
        // known yet.
        c->setCurrentIndex(-1);
        c->onCloseUp = [this] { lunarCloseUp(); };
        // activated comes from the user's choice and not from setCurrentIndex, so filling the
        // lists from the record does not set the flag that makes lunarCloseUp() act.
        connect(c, &QComboBox::activated, this, [this] {
            if (assisting())
                m_lunarTyped = true;
        });
        return c;
    };

    cxDBDE_birth = new OptionalDateEdit(TS_Other);
    cxDBDE_birth->setObjectName(QStringLiteral("cxDBDE_birth"));
    bind(cxDBDE_birth, QStringLiteral("CustomBirth"), Kind::Date);
    cbbHzYear = lunarList("cbbHzYear", 1901, 2099);
    cbbHzMonth = lunarList("cbbHzMonth", 1, 12);
    cbbHZDay = lunarList("cbbHZDay", 1, 30);
    btnCnCal = new QPushButton(QStringLiteral("万年历"), TS_Other);
    btnCnCal->setObjectName(QStringLiteral("btnCnCal"));
    connect(btnCnCal, &QPushButton::clicked, this, &TFEditPerson::btnCnCalClick);
    cbbBirhAlarm = new QComboBox(TS_Other);
    cbbBirhAlarm->setObjectName(QStringLiteral("cbbBirhAlarm"));
    // These texts are what the column stores, and the reminder is later worked out from the stored
    // text, so the entries must stay equal to the ones BirthdayReminder compares.
    cbbBirhAlarm->addItems({BirthdayReminder::noneKind(), BirthdayReminder::gregorianKind(), BirthdayReminder::lunarKind()});
    bind(cbbBirhAlarm, QStringLiteral("userDefField5"), Kind::Combo);
    cxDBSE_preDay = new QSpinBox(TS_Other);
    cxDBSE_preDay->setObjectName(QStringLiteral("cxDBSE_preDay"));
    // Bounds the lead time to 0 to 31 days. A stored number beyond that is displayed at the nearer
    // end.
    cxDBSE_preDay->setRange(0, 31);
    bind(cxDBSE_preDay, QStringLiteral("userDefField4"), Kind::Spin);
    sb_whoSale = new QToolButton(TS_Other);
    sb_whoSale->setObjectName(QStringLiteral("sb_whoSale"));
    sb_whoSale->setText(QStringLiteral("归属业务员"));
    sb_whoSale->setAutoRaise(true);
    sb_whoSale->setCursor(Qt::PointingHandCursor);
    sb_whoSale->setStyleSheet(QStringLiteral("color: #0000ff; text-decoration: underline;"));
    connect(sb_whoSale, &QToolButton::clicked, this, &TFEditPerson::sb_whoSaleClick);
    cxDBCB_whoSale = new QComboBox(TS_Other);
    cxDBCB_whoSale->setObjectName(QStringLiteral("cxDBCB_whoSale"));
    cxDBCB_whoSale->setEditable(true);
    cxDBCB_whoSale->setInsertPolicy(QComboBox::NoInsert);
    bind(cxDBCB_whoSale, QStringLiteral("CustomWork"), Kind::Combo);
    DBE_contactEmail = line("DBE_contactEmail", QStringLiteral("ContactEmail"));
    DBE_fax = line("DBE_fax", QStringLiteral("contactFax"));
    DBE_personId = line("DBE_personId", QStringLiteral("PersonId"));
    DBDTE_curDate = new OptionalDateEdit(TS_Other);
    DBDTE_curDate->setObjectName(QStringLiteral("DBDTE_curDate"));
    bind(DBDTE_curDate, QStringLiteral("curDate"), Kind::Date);
    DBE_homeAddress = line("DBE_homeAddress", QStringLiteral("StrDef1"));
    DBE_taobao = line("DBE_taobao", QStringLiteral("StrDef3"));
    lbltaobao = linkLabel(QStringLiteral("淘宝旺旺"), "lbltaobao", TS_Other);
    connect(lbltaobao, &QLabel::linkActivated, this, &TFEditPerson::imgtaobaoClick);
    imgtaobao = new QToolButton(TS_Other);
    imgtaobao->setObjectName(QStringLiteral("imgtaobao"));
    imgtaobao->setText(QStringLiteral("交谈"));
    imgtaobao->setToolTip(QStringLiteral("打开淘宝旺旺交谈"));
    imgtaobao->setCursor(Qt::PointingHandCursor);
    connect(imgtaobao, &QToolButton::clicked, this, &TFEditPerson::imgtaobaoClick);
    lblTradeType = linkLabel(QStringLiteral("行业类型"), "lblTradeType", TS_Other);
    cbbTradeType = new QComboBox(TS_Other);
    cbbTradeType->setObjectName(QStringLiteral("cbbTradeType"));
    cbbTradeType->setEditable(true);
    cbbTradeType->setInsertPolicy(QComboBox::NoInsert);
    bind(cbbTradeType, QStringLiteral("CUSTOMNATION"), Kind::Combo);
    connect(lblTradeType, &QLabel::linkActivated, this,
            [this] { setNormalStyle(); PickList::editAndReload(this, PickList::Kind::TradeType, cbbTradeType); });
    // The four dates below are displayed only. showField() recognises them by being read-only and
    // by column name, and formats them for the locale; a further date column here would need its
    // name added there.
    DBE_AlarmDate = line("DBE_AlarmDate", QStringLiteral("AlarmDate"), true);
    DBE_LastSaleDate = line("DBE_LastSaleDate", QStringLiteral("LastSaleDate"), true);
    DBE_LastSmsDate = line("DBE_LastSmsDate", QStringLiteral("LastSmsDate"), true);
    DBE_LastTraceDate = line("DBE_LastTraceDate", QStringLiteral("LastTraceDate"), true);

    auto* lunar = new QHBoxLayout;
    lunar->addWidget(cbbHzYear);
    lunar->addWidget(label(QStringLiteral("年")));
    lunar->addWidget(cbbHzMonth);
    lunar->addWidget(label(QStringLiteral("月")));
    lunar->addWidget(cbbHZDay);
    lunar->addWidget(label(QStringLiteral("日")));
    lunar->addWidget(btnCnCal);
    lunar->addStretch();
    auto* alarm = new QHBoxLayout;
    alarm->addWidget(cbbBirhAlarm);
    alarm->addSpacing(12);
    alarm->addWidget(label(QStringLiteral("提前")));
    alarm->addWidget(cxDBSE_preDay);
    alarm->addWidget(label(QStringLiteral("天提醒")));
    alarm->addStretch();

    auto* grid = new QGridLayout(TS_Other);
    grid->addWidget(label(QStringLiteral("公历生日")), 0, 0);
    grid->addWidget(cxDBDE_birth, 0, 1);
    grid->addWidget(label(QStringLiteral("农历")), 0, 2);
    grid->addLayout(lunar, 0, 3);
    grid->addWidget(label(QStringLiteral("生日提醒")), 1, 0);
    grid->addLayout(alarm, 1, 1, 1, 3);
    grid->addWidget(sb_whoSale, 2, 0);
    grid->addWidget(cxDBCB_whoSale, 2, 1);
    grid->addWidget(label(QStringLiteral("客户登记日期")), 2, 2);
    grid->addWidget(DBDTE_curDate, 2, 3);
    grid->addWidget(label(QStringLiteral("邮箱")), 3, 0);
    grid->addWidget(DBE_contactEmail, 3, 1);
    grid->addWidget(label(QStringLiteral("传真")), 3, 2);
    grid->addWidget(DBE_fax, 3, 3);
    grid->addWidget(label(QStringLiteral("身份证号")), 4, 0);
    grid->addWidget(DBE_personId, 4, 1);
    auto* taobao = new QHBoxLayout;
    taobao->addWidget(DBE_taobao, 1);
    taobao->addWidget(imgtaobao);
    grid->addWidget(lbltaobao, 4, 2);
    grid->addLayout(taobao, 4, 3);
    grid->addWidget(label(QStringLiteral("家庭住址")), 5, 0);
    grid->addWidget(DBE_homeAddress, 5, 1, 1, 3);
    grid->addWidget(lblTradeType, 6, 0);
    grid->addWidget(cbbTradeType, 6, 1);
    grid->addWidget(label(QStringLiteral("最近交流日期")), 7, 0);
    grid->addWidget(DBE_AlarmDate, 7, 1);
    grid->addWidget(label(QStringLiteral("最后销售日期")), 7, 2);
    grid->addWidget(DBE_LastSaleDate, 7, 3);
    grid->addWidget(label(QStringLiteral("最后短信日期")), 8, 0);
    grid->addWidget(DBE_LastSmsDate, 8, 1);
    grid->addWidget(label(QStringLiteral("最后跟踪日期")), 8, 2);
    grid->addWidget(DBE_LastTraceDate, 8, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(9, 1);
}

void TFEditPerson::buildMemoPage()
{
    TS_MEMO = new QWidget(this);
    TS_MEMO->setObjectName(QStringLiteral("TS_MEMO"));
    PC_editPerson->addTab(TS_MEMO, QStringLiteral("客户备注"));
    DBMemo1 = new QPlainTextEdit(TS_MEMO);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo reaches the record at each change of its text, not when the focus leaves it.
    bind(DBMemo1, QStringLiteral("customMemo"), Kind::Memo);
    DBE_Photo = new QLineEdit(TS_MEMO);
    DBE_Photo->setObjectName(QStringLiteral("DBE_Photo"));
    bind(DBE_Photo, QStringLiteral("StrDef2"), Kind::Line);
    btnBrowse = new QPushButton(QStringLiteral("浏览"), TS_MEMO);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    connect(btnBrowse, &QPushButton::clicked, this, &TFEditPerson::btnBrowseClick);
    imgPhoto = new QLabel(TS_MEMO);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setCursor(Qt::PointingHandCursor);
    // A click on the label is turned into imgPhotoClick() by eventFilter().
    imgPhoto->installEventFilter(this);
    lblPhotoNote = new QLabel(QStringLiteral("点击图片可查看实际大小"), TS_MEMO);
    lblPhotoNote->setObjectName(QStringLiteral("lblPhotoNote"));
    // The note is visible exactly when showPhoto() has displayed a picture, and imgPhotoClick()
    // relies on this to decide whether there is anything to open.
    lblPhotoNote->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("客户备注"), TS_MEMO));
    head->addWidget(new QLabel(QStringLiteral("(2000字)"), TS_MEMO));
    head->addStretch();
    auto* photo = new QHBoxLayout;
    photo->addWidget(new QLabel(QStringLiteral("照片文件"), TS_MEMO));
    photo->addWidget(DBE_Photo, 1);
    photo->addWidget(btnBrowse);
    auto* picture = new QHBoxLayout;
    picture->addWidget(imgPhoto);
    picture->addWidget(lblPhotoNote);
    picture->addStretch();
    auto* box = new QVBoxLayout(TS_MEMO);
    box->addLayout(head);
    box->addWidget(DBMemo1, 1);
    box->addLayout(photo);
    box->addLayout(picture);
}

void TFEditPerson::buildMyDefPage()
{
    TS_MyDef = new QWidget(this);
    TS_MyDef->setObjectName(QStringLiteral("TS_MyDef"));
    PC_editPerson->addTab(TS_MyDef, QStringLiteral("自定义字段"));
    auto* grid = new QGridLayout(TS_MyDef);
    // Index 0 to 8 stands for field number 1 to 9; names, captions and columns are formed with i +
    // 1. loadMyFieldCaptions() later replaces the placeholder captions and hides the fields that
    // are switched off.
    for (int i = 0; i < 9; ++i) {
        lblMyField[i] = new QLabel(QStringLiteral("自定义字段%1").arg(i + 1), TS_MyDef);
        lblMyField[i]->setObjectName(QStringLiteral("lblMyField%1").arg(i + 1));
        DB_MyField[i] = new QLineEdit(TS_MyDef);
        DB_MyField[i]->setObjectName(QStringLiteral("DB_MyField%1").arg(i + 1));
        bind(DB_MyField[i], QStringLiteral("MyField%1").arg(i + 1), Kind::Line);
        DB_MyField[i]->installEventFilter(this);
        // Five fields go in the left pair of columns and four in the right: i = 4 gives row 4,
        // column 0, while i = 7 gives row 2, column 2, with its edit in column 3.
        const int row = i % 5, column = (i / 5) * 2;
        grid->addWidget(lblMyField[i], row, column);
        grid->addWidget(DB_MyField[i], row, column + 1);
    }
    btnMyFieldSetup = new QPushButton(QStringLiteral("自定义字段设置"), TS_MyDef);
    btnMyFieldSetup->setObjectName(QStringLiteral("btnMyFieldSetup"));
    connect(btnMyFieldSetup, &QPushButton::clicked, this, &TFEditPerson::btnMyFieldSetupClick);
    grid->addWidget(btnMyFieldSetup, 5, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
}

// The lower pages: the customer's contact records, special reminders, memos and the other
// contacts of the same company, each with its commands; the count buttons above them; and the
// hidden panel that docks the recording panel of an incoming call.
void TFEditPerson::buildLowerPages()
{
    SB_Sms = pageButton(QStringLiteral("已发短信(0条)"), "SB_Sms", this);
    SB_Recieve = pageButton(QStringLiteral("已收短信(0条)"), "SB_Recieve", this);
    SB_TelHis = pageButton(QStringLiteral("来去电次数(0次)"), "SB_TelHis", this);
    SpeedButton1 = pageButton(QStringLiteral("打印快递单"), "SpeedButton1", this);
    connect(SB_Sms, &QPushButton::clicked, this, &TFEditPerson::SB_SmsClick);
    connect(SB_Recieve, &QPushButton::clicked, this, &TFEditPerson::SB_RecieveClick);
    connect(SB_TelHis, &QPushButton::clicked, this, &TFEditPerson::SB_TelHisClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFEditPerson::SpeedButton1Click);

    pgcOther = new QTabWidget(this);
    pgcOther->setObjectName(QStringLiteral("pgcOther"));
    // Puts a grid and its buttons on a new tab and returns the tab's widget through the pointer.
    // Grid and buttons were created with the window as parent and move to the page here, so they
    // are hidden and shown with it.
    auto page = [this](QWidget** widget, const char* name, QTableView* grid, std::initializer_list<QPushButton*> commands) {
        auto* p = new QWidget(pgcOther);
        p->setObjectName(QLatin1String(name));
        grid->setParent(p);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : commands) {
            b->setParent(p);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        auto* box = new QVBoxLayout(p);
        box->setContentsMargins(4, 4, 4, 4);
        box->addWidget(grid, 1);
        box->addLayout(buttons);
        *widget = p;
        pgcOther->addTab(p, QString());
    };
    m_traceModel = new QStandardItemModel(this);
    m_noticeModel = new QStandardItemModel(this);
    m_remarkModel = new QStandardItemModel(this);
    m_sameModel = new QStandardItemModel(this);
    DBGE_Trace = pageGrid("DBGE_Trace", m_traceModel, kTraceColumns, this);
    DBGE_Notice = pageGrid("DBGE_Notice", m_noticeModel, kNoticeColumns, this);
    DBGE_Remark = pageGrid("DBGE_Remark", m_remarkModel, kRemarkColumns, this);
    DBGE_Same = pageGrid("DBGE_Same", m_sameModel, kSameColumns, this);
    // Several contacts of the company can go at once.
    DBGE_Same->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BB_appendComm = pageButton(QStringLiteral("添加跟踪记录"), "BB_appendComm", this);
    BB_editComm = pageButton(QStringLiteral("修改跟踪记录"), "BB_editComm", this);
    BB_deleteComm = pageButton(QStringLiteral("删除跟踪记录"), "BB_deleteComm", this);
    btnAppNotice = pageButton(QStringLiteral("添加特别提醒"), "btnAppNotice", this);
    btnEditNotice = pageButton(QStringLiteral("修改特别提醒"), "btnEditNotice", this);
    btnDeleteNotice = pageButton(QStringLiteral("删除特别提醒"), "btnDeleteNotice", this);
    btnAppRemark = pageButton(QStringLiteral("添加备忘记事"), "btnAppRemark", this);
    btnEditRemark = pageButton(QStringLiteral("修改备忘记事"), "btnEditRemark", this);
    btnDeleteRemark = pageButton(QStringLiteral("删除备忘记事"), "btnDeleteRemark", this);
    btnAddSame = pageButton(QStringLiteral("添加联系人"), "btnAddSame", this);
    btnEditSame = pageButton(QStringLiteral("修改联系人"), "btnEditSame", this);
    btnDeleteSame = pageButton(QStringLiteral("删除联系人"), "btnDeleteSame", this);
    // The order of these four calls fixes the tab numbers 0 to 3. setPageCaption(),
    // reloadHistory() and reloadSameCompany() use the bare numbers, so a page inserted in between
    // would shift the captions.
    page(&tsTrace, "tsTrace", DBGE_Trace, {BB_appendComm, BB_editComm, BB_deleteComm});
    page(&tsNotice, "tsNotice", DBGE_Notice, {btnAppNotice, btnEditNotice, btnDeleteNotice});
    page(&tsRemark, "tsRemark", DBGE_Remark, {btnAppRemark, btnEditRemark, btnDeleteRemark});
    page(&tsOtherSame, "tsOtherSame", DBGE_Same, {btnAddSame, btnEditSame, btnDeleteSame});
    // The tabs were added with empty titles, so each gets its caption with a count of zero here.
    for (int i = 0; i < 4; ++i)
        setPageCaption(i, 0);
    pgcOther->setMinimumHeight(120);

    connect(BB_appendComm, &QPushButton::clicked, this, &TFEditPerson::BB_appendCommClick);
    connect(BB_editComm, &QPushButton::clicked, this, &TFEditPerson::BB_editCommClick);
    connect(BB_deleteComm, &QPushButton::clicked, this, &TFEditPerson::BB_deleteCommClick);
    connect(btnAppNotice, &QPushButton::clicked, this, &TFEditPerson::btnAppNoticeClick);
    connect(btnEditNotice, &QPushButton::clicked, this, &TFEditPerson::btnEditNoticeClick);
    connect(btnDeleteNotice, &QPushButton::clicked, this, &TFEditPerson::btnDeleteNoticeClick);
    connect(btnAppRemark, &QPushButton::clicked, this, &TFEditPerson::btnAppRemarkClick);
    connect(btnEditRemark, &QPushButton::clicked, this, &TFEditPerson::btnEditRemarkClick);
    connect(btnDeleteRemark, &QPushButton::clicked, this, &TFEditPerson::btnDeleteRemarkClick);
    connect(btnAddSame, &QPushButton::clicked, this, &TFEditPerson::btnAddSameClick);
    connect(btnEditSame, &QPushButton::clicked, this, &TFEditPerson::btnEditSameClick);
    connect(btnDeleteSame, &QPushButton::clicked, this, &TFEditPerson::btnDeleteSameClick);
    // A double click runs the same handler as the edit button. The handlers of the three history
    // pages test the button's state themselves, as this route does not pass through the button.
    connect(DBGE_Trace, &QTableView::doubleClicked, this, &TFEditPerson::BB_editCommClick);
    connect(DBGE_Notice, &QTableView::doubleClicked, this, &TFEditPerson::btnEditNoticeClick);
    connect(DBGE_Remark, &QTableView::doubleClicked, this, &TFEditPerson::btnEditRemarkClick);
    connect(DBGE_Same, &QTableView::doubleClicked, this, &TFEditPerson::btnEditSameClick);

    PRecord = new QWidget(this);
    PRecord->setObjectName(QStringLiteral("PRecord"));
    tbwinRec = new QWidget(PRecord);
    tbwinRec->setObjectName(QStringLiteral("tbwinRec"));
    auto* dock = new QVBoxLayout(PRecord);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->addWidget(tbwinRec);
    // The panel takes no room until recordIncomingCall() docks a recording in it.
    PRecord->hide();
    // Without a stored customer there is no id to attach history rows to, so these commands stay
    // off until loadPages() or a successful save turns them on.
    enablePageCommands(false);
}

void TFEditPerson::FormCreate()
{
    // Types and directories are read before anything displays a customer: EditState() and
    // showBelongNames() look names up in the lists filled here.
    loadTypeList();
    loadDirectoryTable();
    // The value done() will return: 2 as long as nothing was saved, 1 after a save, which tells
    // the opener to read its list again.
    m_result = 2;
    m_birthChanged = m_telChanged = m_mobileChanged = m_companyChanged = m_lunarTyped = m_areaFilling = false;
    FNodeChanged = false;
    const QString folder = DM_ADOConn->getApplicationPath();
    {
        // Keeps the box from reporting a change while its list is filled, since addItems on an
        // empty box selects the first entry.
        const QSignalBlocker block(cxDBCB_whoSale);
        cxDBCB_whoSale->addItems(SaleNameFile::names(FileFinder::resolve(folder, SaleNameFile::fileName())));
        cxDBCB_whoSale->setCurrentIndex(-1);
    }
    PickList::fillCombo(cbbPosition, PickList::path(PickList::Kind::CustomPosition));
    PickList::fillCombo(cbbPart, PickList::path(PickList::Kind::CustomPart));
    PickList::fillCombo(cbbTradeType, PickList::path(PickList::Kind::TradeType));
    // Filling may have selected an entry; a form without a customer must show none.
    for (QComboBox* c : {cbbPosition, cbbPart, cbbTradeType})
        c->setCurrentIndex(-1);
    cxDBDE_birth->clear();
    DBDTE_curDate->clear();
    m_pickedCompany.clear();
    loadMyFieldCaptions();
    // The tab number is a remembered setting and may not fit the tabs that exist: 7 becomes 3 and
    // -1 becomes 0 with the four pages built above.
    pgcOther->setCurrentIndex(std::clamp(DM_ADOConn->getFacenum(), 0, pgcOther->count() - 1));
    showBelongNames();
    showPhoto();
}

// Reads the customer types into the list and into m_customTypes, whose first entry becomes the
// type of a new customer. It also runs after the type dialog, so the box is emptied first and the
// open record's own type is selected again at the end.
void TFEditPerson::loadTypeList()
{
    QString error;
    const QVector<CustomTypeRecord> types = CustomTypeStore(DM_ADOConn->ADOConn()).list(&error);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    m_customTypes.clear();
    for (const CustomTypeRecord& t : types)
        m_customTypes << t.customType;
    const QSignalBlocker block(DBLCB_customType);
    DBLCB_customType->clear();
    DBLCB_customType->addItems(m_customTypes);
    DBLCB_customType->setCurrentIndex(-1);
    // Clearing the box lost the selection; the record still holds the value, so it is displayed
    // anew from there.
    if (m_record->isOpen())
        showField(QStringLiteral("customType"));
}

void TFEditPerson::loadDirectoryTable()
{
    QString error;
    const QVector<DirectoryRow> rows = DirectoryStore(DM_ADOConn->ADOConn()).load(&error);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    // FBelongID and FBelongStr run in parallel: the name of the id at position n stands at
    // position n, so both are cleared and extended together.
    FBelongID.clear();
    FBelongStr.clear();
    for (const DirectoryRow& r : rows) {
        FBelongID << r.id;
        FBelongStr << r.name;
    }
    FBelongLen = int(FBelongID.size());
}

void TFEditPerson::loadMyFieldCaptions()
{
    QString error;
    const QVector<MyFieldRecord> rows = MyFieldStore(DM_ADOConn->ADOConn()).load(&error);
    // On a failed read the captions and visibility stay as they are.
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    for (const MyFieldRecord& r : rows) {
        const int n = MyFieldStore::controlNumber(r.fieldName);
        // A field name that gives a number outside 1 to 9 has no control on this page and is
        // passed over, which also keeps the index below within the arrays.
        if (n < 1 || n > 9)
            continue;
        lblMyField[n - 1]->setText(r.caption);
        lblMyField[n - 1]->setVisible(r.shown);
        DB_MyField[n - 1]->setVisible(r.shown);
    }
}

// ---------------------------------------------------------------------------------------------
// Controls and the record

void TFEditPerson::bind(QWidget* control, const QString& column, Kind kind)
{
    // Registers the pair and connects the signal that ends an edit for this kind of control. The
    // lambdas capture a copy of the binding: a reference into m_bindings would break when a later
    // push_back moves its storage.
    m_bindings.push_back({control, column, kind});
    const Binding b = m_bindings.back();
    switch (kind) {
    case Kind::Line: {
        auto* e = static_cast<QLineEdit*>(control);
        // Limits the typing to what the column of S_CustomInfo can hold, so that an overlong text
        // is stopped at the keyboard and not at the save.
        ColumnWidth::limit(e, QStringLiteral("S_CustomInfo"), column);
        // Text is handed over when the edit is left or Enter is pressed, not for each key, so the
        // checks that follow see the finished text.
        connect(e, &QLineEdit::editingFinished, this, [this, b] { commitControl(b); });
        break;
    }
    case Kind::Combo: {
        auto* c = static_cast<QComboBox*>(control);
        if (c->isEditable()) {
            ColumnWidth::limit(c, QStringLiteral("S_CustomInfo"), column);
            // An editable box has two ways in: text typed in its edit arrives here, a pick from
            // the list through activated below.
            connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, b] { commitControl(b); });
        }
        // activated is emitted for the user's pick only, so selecting an entry from code does not
        // write to the record.
        connect(c, &QComboBox::activated, this, [this, b] { commitControl(b); });
        break;
    }
    case Kind::Date:
        connect(static_cast<OptionalDateEdit*>(control), &OptionalDateEdit::changed, this, [this, b] {
            // The value also changes when showField() fills the control, and that must not be
            // taken for the user's input.
            if (!m_showing)
                commitControl(b);
        });
        break;
    case Kind::Memo: {
        auto* m = static_cast<QPlainTextEdit*>(control);
        connect(m, &QPlainTextEdit::textChanged, this, [this, m, b] {
            if (m_showing)
                return;
            // The memo takes at most its limit; what is pasted beyond it is cut off.
            if (m->toPlainText().size() > kMemoLimit) {
                // setPlainText raises textChanged again; with the flag set that inner call returns
                // at once instead of recursing.
                const Flag guard(m_showing);
                QTextCursor cursor = m->textCursor();
                // The text is replaced as a whole, which sends the cursor to the start, so its
                // place is worked out beforehand and capped at the limit: 4200 becomes 4000, while
                // 150 stays 150.
                const int at = std::min(cursor.position(), kMemoLimit);
                m->setPlainText(m->toPlainText().left(kMemoLimit));
                cursor = m->textCursor();
                cursor.setPosition(at);
                m->setTextCursor(cursor);
            }
            // The shortened text is committed after the guard has ended, because commitControl()
            // does nothing while m_showing is set.
            commitControl(b);
        });
        break;
    }
    case Kind::Spin:
        connect(static_cast<QSpinBox*>(control), &QSpinBox::valueChanged, this, [this, b] {
            if (!m_showing)
                commitControl(b);
        });
        break;
    }
}

// Gives the control's content in the form the record stores. A date becomes the SQL text of its
// day and an empty date an empty string, which commitControl() then compares with the stored text.
QString TFEditPerson::controlText(const Binding& b) const
{
    switch (b.kind) {
    case Kind::Line:
        return static_cast<QLineEdit*>(b.control)->text();
    case Kind::Combo:
        return static_cast<QComboBox*>(b.control)->currentText();
    case Kind::Memo:
        return static_cast<QPlainTextEdit*>(b.control)->toPlainText();
    case Kind::Spin:
        return QString::number(static_cast<QSpinBox*>(b.control)->value());
    case Kind::Date: {
        const QDate d = static_cast<OptionalDateEdit*>(b.control)->dateOrNull();
        return d.isValid() ? sqlDate(d) : QString();
    }
    }
    return {};
}

void TFEditPerson::commitControl(const Binding& b)
{
    // Nothing flows back while the record is being displayed, or when no customer is loaded.
    if (m_showing || !m_record->isOpen())
        return;
    // Read-only edits may show a value in another form than the stored one, such as a localised
    // date, and writing that back would alter the record.
    if (b.kind == Kind::Line && static_cast<QLineEdit*>(b.control)->isReadOnly())
        return;
    if (b.kind == Kind::Combo) {
        const auto* c = static_cast<QComboBox*>(b.control);
        if (!c->isEditable() && c->currentIndex() < 0)
            return;   // a stored value the list does not hold stays as it is
    }
    const QString text = controlText(b);
    const QString old = m_record->text(b.column);
    // What the control shows of a stored value is no change of it: an empty edit over an empty or
    // null value, the day of a date stored with a time or without one, the number a spin box makes
    // of a lead time, a memo's line breaks as the memo keeps them.
    if (text.isEmpty() && old.isEmpty())
        return;
    switch (b.kind) {
    case Kind::Date: {
        const QDate shown = static_cast<OptionalDateEdit*>(b.control)->dateOrNull();
        // Days are compared, not texts, so a stored value with a time part is left as it is when
        // the user has not picked another day.
        if (shown == m_record->date(b.column))
            return;
        // An emptied date is written as null and not as an empty string.
        m_record->setValue(b.column, shown.isValid() ? QVariant(text) : QVariant());
        return;
    }
    case Kind::Spin:
        // An empty column reads as 0 and the box shows 0, so merely opening the form does not turn
        // "nothing stored" into a change.
        if (old.trimmed().toInt() == static_cast<QSpinBox*>(b.control)->value())
            return;
        break;
    case Kind::Memo:
        // The memo control uses plain \n, while stored text may hold \r\n or \r. "a\r\nb" shown as
        // "a\nb" therefore counts as equal, and the stored breaks survive until the user really
        // edits the text.
        if (QString(old).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n')) == text)
            return;
        break;
    case Kind::Line:
    case Kind::Combo:
        break;
    }
    m_record->setValue(b.column, text);
}

// Collects what is still in the controls, such as a text whose edit has not lost the focus yet.
// Commands that save, close or depend on the record call it first. It walks a copy because a
// commit can open dialogs and run event loops on the way.
void TFEditPerson::commitPending()
{
    const QVector<Binding> all = m_bindings;
    for (const Binding& b : all)
        commitControl(b);
}

// Brings each control bound to the column up to date. It goes through the whole list because
// several controls may share one column. m_showing is set throughout, so what changes here is not
// committed back.
void TFEditPerson::showField(const QString& column)
{
    const Flag guard(m_showing);
    for (const Binding& b : std::as_const(m_bindings)) {
        if (b.column.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        const QString text = m_record->text(column);
        // The control the value came from already shows it; refilling it would move its cursor.
        if (b.kind != Kind::Line && b.kind != Kind::Date && controlText(b) == text)
            continue;
        const QSignalBlocker block(b.control);
        switch (b.kind) {
        case Kind::Line: {
            auto* e = static_cast<QLineEdit*>(b.control);
            // A read-only edit is refilled even when its text is equal, since its display form may
            // differ from the stored text.
            if (e->text() == text && !e->isReadOnly())
                continue;
            const bool date = e->isReadOnly() && (isColumn(column, "AlarmDate") || isColumn(column, "LastSaleDate")
                                                  || isColumn(column, "LastSmsDate") || isColumn(column, "LastTraceDate"));
            e->setText(date ? displayDate(text) : text);
            // Puts the cursor at the start so that a text longer than the edit shows its
            // beginning.
            e->setCursorPosition(0);
            break;
        }
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(b.control);
            if (c->isEditable()) {
                // Selecting comes first because it changes the edit's text. For a value outside
                // the list findText gives -1, which empties the edit, and the next line then puts
                // the value in.
                c->setCurrentIndex(c->findText(text));
                c->setEditText(text);
            } else {
                // A fixed list can only show what it holds; for another value the selection
                // becomes empty while the record keeps the value.
                c->setCurrentIndex(c->findText(text));
            }
            break;
        }
        case Kind::Memo:
            static_cast<QPlainTextEdit*>(b.control)->setPlainText(text);
            break;
        case Kind::Spin:
            static_cast<QSpinBox*>(b.control)->setValue(text.trimmed().toInt());
            break;
        case Kind::Date:
            static_cast<OptionalDateEdit*>(b.control)->setDateOrEmpty(m_record->date(column));
            break;
        }
    }
}

void TFEditPerson::showAll()
{
    for (const Binding& b : std::as_const(m_bindings))
        showField(b.column);
}

// Gives the first control bound to the column, or null when none is, so callers have to test the
// result.
QWidget* TFEditPerson::controlOf(const QString& column) const
{
    for (const Binding& b : m_bindings)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.control;
    return nullptr;
}

// The same form is filled by code before it is shown and by the user afterwards; visibility is
// what tells the two apart.
bool TFEditPerson::assisting() const { return isVisible(); }

void TFEditPerson::recordReset()
{
    // Loading a row or starting a new one replaces all values at once. The displays derived from
    // columns, lunar birthday, directory names and photo, are not bound controls and are renewed
    // separately.
    showAll();
    showLunarBirth();
    showBelongNames();
    showPhoto();
}

void TFEditPerson::recordChanged(const QString& column)
{
    // Each value set on the record ends up here, whether it came from a control, a look-up or an
    // opener. The display is refreshed first, so a question asked further down appears over a form
    // that already shows the new value.
    showField(column);
    // These two follow the record always, also while it loads.
    if (isColumn(column, "MyDbField3"))
        showBelongNames();
    if (isColumn(column, "StrDef2"))
        showPhoto();
    if (isColumn(column, "CustomBirth"))
        birthChanged();
    // The checks, questions, look-ups and flags act only while the window is shown: what an
    // opener writes before showing it sets off none of them.
    if (!assisting())
        return;
    if (isColumn(column, "mobileNo"))
        mobileNoChanged();
    else if (isColumn(column, "ContactTel"))
        telChangedByUser();
    else if (isColumn(column, "CustomName"))
        nameChanged();
    else if (isColumn(column, "ContactEmail"))
        emailChanged();
    else if (isColumn(column, "PersonId"))
        personIdChanged();
    else if (isColumn(column, "userDefField5") || isColumn(column, "userDefField4"))
        m_birthChanged = true;
    else if (isColumn(column, "CustomCompany"))
        m_companyChanged = true;
    else if (isColumn(column, "CustomCity")) {
        // A trailing word for "city" is not part of the look-up key: 广州市 is looked up as 广州.
        const QString city = m_record->text(column).trimmed();
        // While an area look-up writes its results, m_areaFilling holds back a second one;
        // otherwise the city would look up the code and the code the city again.
        if (!city.isEmpty() && !m_areaFilling)
            cityToArea(QString(city).remove(QStringLiteral("市")));
    } else if (isColumn(column, "userDefField3")) {
        const QString code = m_record->text(column).trimmed();
        if (!code.isEmpty() && !m_areaFilling)
            telToArea(code);
    }
}

// ---------------------------------------------------------------------------------------------
// Opening, new rows, rights

bool TFEditPerson::EditState(const QString& aCustomId)
{
    // Loads an existing customer. A text that is not a number is treated like an id with no row.
    // Everything is left untouched until the row has been read, so after a false result the editor
    // still holds what it held before.
    bool isNumber = false;
    const qint64 id = aCustomId.trimmed().toLongLong(&isNumber);
    QString error;
    const std::optional<QVariantMap> row = isNumber ? m_store.load(id, &error) : std::nullopt;
    if (!row) {
        MessageBox::warning(this, error.isEmpty() ? QStringLiteral("该客户资料已不存在，可能已被删除。") : error);
        return false;
    }
    m_record->load(m_columns, *row);
    // A row may have its alarm mark set without saying which kind of birthday is meant; it is then
    // shown as a Gregorian reminder.
    if (m_record->value(QStringLiteral("BirthAlarm")).toInt() != 0 && m_record->text(QStringLiteral("userDefField5")).isEmpty())
        m_record->setDefault(QStringLiteral("userDefField5"), BirthdayReminder::gregorianKind());
    FCustomId = id;
    m_customName = m_record->text(QStringLiteral("CustomName"));
    const QVariant node = m_record->value(QStringLiteral("nodeId"));
    E_nodeId->setText(node.isNull() ? QString() : node.toString());
    // A directory that is null or missing from the loaded list shows as "no directory", and
    // saveCustomer() refuses that text until the user picks one.
    const int at = node.isNull() ? -1 : int(FBelongID.indexOf(node.toLongLong()));
    E_className->setText(at >= 0 ? FBelongStr.at(at) : noDirectoryText());
    BB_append->hide();
    btnDialUp->setEnabled(true);
    // Rights: numbers masked but still editable; no saving for a user who may not change customers.
    if (Rights::withheld(QStringLiteral("L14"))) {
        // The numbers are hidden on screen only: the edits keep their real text, so the record
        // stays correct and can still be saved.
        DBE_tel->setEchoMode(QLineEdit::Password);
        DBE_mobilenum->setEchoMode(QLineEdit::Password);
        btnDialUp->setEnabled(false);
    }
    // Remembered beside the disabled buttons, because saveCustomer() is also reached from other
    // commands and checks it again there.
    m_saveBarred = Rights::withheld(QStringLiteral("L2"));
    BB_save->setEnabled(!m_saveBarred);
    btnSaveClose->setEnabled(!m_saveBarred);
    m_state = kEdit;
    // Cleared after the load: when a visible editor is reloaded, the changed birth date would
    // otherwise count as the user's.
    m_birthChanged = false;
    // The pages query by FCustomId, so it has to be set before this call.
    loadPages();
    return true;
}

void TFEditPerson::BB_appendClick()
{
    // Starts an empty customer. The button is hidden and is pressed through newCustomer(). Changes
    // in the current record are offered for saving first; a refusal or a failed save keeps that
    // record open.
    commitPending();
    if (m_record->isOpen() && m_record->modified()) {
        if (MessageBox::show(this, QStringLiteral("客户资料已经被修改，保存后继续？"), QStringLiteral("提示"),
                             QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        if (!saveCustomer())
            return;
    }
    m_record->append(m_columns);
    bool isNumber = false;
    // The directory comes from the hidden edit that newCustomer() filled. An empty or unreadable
    // text gives a null id.
    const qint64 node = E_nodeId->text().trimmed().toLongLong(&isNumber);
    m_record->setDefault(QStringLiteral("nodeId"), isNumber ? QVariant(node) : QVariant());
    // setDefault supplies starting values of the new row, as against the user's entries, which go
    // through setValue.
    m_record->setDefault(QStringLiteral("curDate"), sqlDate(Clock::today()));
    m_record->setDefault(QStringLiteral("CustomWork"), userName());
    if (!m_customTypes.isEmpty())
        m_record->setDefault(QStringLiteral("customType"), m_customTypes.first());
    btnDialUp->setEnabled(false);
    closePages();
    // -1 marks a customer without a stored row: addHistoryRow() refuses to work on it and
    // saveCustomer() inserts instead of updating.
    FCustomId = -1;
    m_customName.clear();
    m_birthChanged = false;
    // The state is changed last, after the defaults are in. The duplicate checks run only in this
    // state, so editing a stored customer does not report the customer as its own double.
    m_state = kAdd;
}

void TFEditPerson::newCustomer(std::optional<qint64> nodeId, const QString& nodeName)
{
    // The order matters: BB_appendClick() reads the id from this edit, so it is set before the
    // click, and the name is put in after the new row has been started.
    E_nodeId->setText(nodeId ? QString::number(*nodeId) : QString());
    // click() works on a hidden button, as it only requires the button to be enabled.
    BB_append->click();
    E_className->setText(nodeName.isEmpty() ? noDirectoryText() : nodeName);
}

void TFEditPerson::setLowerPage(int index)
{
    // An index outside the existing tabs is ignored, and the page in front stays.
    if (index >= 0 && index < pgcOther->count())
        pgcOther->setCurrentIndex(index);
}

QString TFEditPerson::userName() const
{
    // The main window's user name is preferred; without a main window the data module supplies the
    // logged-in name. A new customer gets it as the responsible salesperson.
    if (const ShellWindow* shell = ShellWindow::current())
        return shell->getUserName();
    return DM_ADOConn->GetLogUserName();
}

void TFEditPerson::setCompany(const QString& sAreaCode, const QString& sProvince, const QString& sCity,
                              const QString& sPostCode, const QString& sCompanyName, const QString& sAddress,
                              const QString& sWeb)
{
    // Copies the company's data into the record. While the editor is still hidden these writes
    // only show up in the controls; recordChanged() starts no area look-up and no question for
    // them.
    m_record->setValue(QStringLiteral("userDefField3"), sAreaCode);
    m_record->setValue(QStringLiteral("CustomProvince"), sProvince);
    m_record->setValue(QStringLiteral("CustomCity"), sCity);
    m_record->setValue(QStringLiteral("postCode"), sPostCode);
    m_record->setValue(QStringLiteral("CustomCompany"), sCompanyName);
    m_record->setValue(QStringLiteral("CompanyAddress"), sAddress);
    m_record->setValue(QStringLiteral("customweb"), sWeb);
}

void TFEditPerson::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event means that the window system shows a window that was already open; the
    // flags then belong to the user's running edit and must not be reset.
    if (event->spontaneous())
        return;
    DM_ADOConn->checkNotice();
    // What was written while the form was being prepared is not the user's change, so the tracking
    // starts afresh at the first display.
    m_birthChanged = m_companyChanged = m_lunarTyped = false;
    if (Fdialupdeafult)
        btnDialUp->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Help while typing

void TFEditPerson::mobileNoChanged()
{
    const QString text = m_record->text(QStringLiteral("mobileNo"));
    const QString carrier = FieldAssist::carrierOf(text);
    if (carrier == m_record->text(QStringLiteral("MobileType")))
        return;
    // This write returns through recordChanged(), which shows the carrier in the bound hidden
    // edit.
    m_record->setValue(QStringLiteral("MobileType"), carrier);
    // Answering yes puts the focus back on the number and skips the duplicate check; answering no
    // accepts the unusual length and goes on.
    if (!text.isEmpty() && !FieldAssist::isElevenDigits(text)
        && MessageBox::question(this, QStringLiteral("手机号码通常为11位数字，是否需要再检查一下？"))) {
        DBE_mobilenum->setFocus();
        return;
    }
    // Only a new customer is checked, and only from six characters on, since a shorter fragment
    // would match too many rows.
    if (m_state == kAdd && text.size() >= 6)
        checkDuplicates(CustomerStore::Duplicate::Mobile, text);
    m_mobileChanged = true;
}

void TFEditPerson::mobileEditLeft() { Mobile2City(m_record->text(QStringLiteral("mobileNo"))); }

void TFEditPerson::Mobile2City(const QString& AMobileNo)
{
    // Only a text of exactly eleven characters is looked up; anything else leaves the area alone.
    if (AMobileNo.size() != 11 || !m_record->isOpen())
        return;
    QString province, city, postCode, telCode;
    // An area code of three or more characters counts as filled in and is kept. The single space
    // that saveCustomer() stores for an empty code is shorter and so still allows the look-up. The
    // table is asked with the first seven digits: 13812345678 is looked up as 1381234.
    if (m_record->text(QStringLiteral("userDefField3")).size() < 3
        && DM_ADOConn->GetMobileWhere(AMobileNo.left(7), province, city, postCode, telCode)) {
        // Keeps the code and city written here from starting areaFill(), which would ask questions
        // about values just looked up.
        const Flag filling(m_areaFilling);
        m_record->setValue(QStringLiteral("userDefField3"), telCode);
        m_record->setValue(QStringLiteral("CustomCity"), city);
        m_record->setValue(QStringLiteral("CustomProvince"), province);
        m_record->setValue(QStringLiteral("postCode"), postCode);
    }
    // Supplies the carrier if it is still empty, for example for a number that was on the record
    // before the window was shown.
    if (m_record->text(QStringLiteral("MobileType")).isEmpty())
        m_record->setValue(QStringLiteral("MobileType"), FieldAssist::carrierOf(AMobileNo));
}

void TFEditPerson::telChangedByUser()
{
    const QString text = m_record->text(QStringLiteral("ContactTel"));
    // From six characters on a new customer's telephone is compared with the stored ones.
    if (m_state == kAdd && text.size() > 5)
        checkDuplicates(CustomerStore::Duplicate::Telephone, text);
    // Remembered until the save, which then passes the number's landline forms on with the side
    // rows.
    m_telChanged = true;
}

void TFEditPerson::nameChanged()
{
    const QString name = m_record->text(QStringLiteral("CustomName"));
    // The rule for names that are too short or too common to be worth a query lies in FieldAssist.
    if (m_state == kAdd && FieldAssist::nameWorthChecking(name))
        checkDuplicates(CustomerStore::Duplicate::Name, name);
}

void TFEditPerson::emailChanged()
{
    const QString text = m_record->text(QStringLiteral("ContactEmail"));
    if (m_state == kAdd && text.size() >= 3)
        checkDuplicates(CustomerStore::Duplicate::Email, text);
}

// Asks first whether the query has rows at all and builds the list dialog only if it does, so the
// usual case of no duplicate interrupts nobody. An empty optional means that the query failed,
// which is kept apart from "none found".
void TFEditPerson::checkDuplicates(CustomerStore::Duplicate by, const QString& text)
{
    const CustomerQuery query = CustomerStore::duplicates(by, text);
    QString error;
    const std::optional<bool> found = m_store.hasRows(query, &error);
    if (!found) {
        MessageBox::error(this, error);
        return;
    }
    if (!*found)
        return;
    // The list must not open behind an editor that stays on top.
    setNormalStyle();
    TFRepeatList list(this);
    if (!list.setSql(query))
        return;
    list.exec();
    // A customer saved from within the list makes this editor report 1 as well, so its opener
    // refreshes even if nothing is saved here.
    if (list.customerSaved())
        m_result = 1;
}

void TFEditPerson::personIdChanged()
{
    const QString id = m_record->text(QStringLiteral("PersonId"));
    if (id.isEmpty())
        return;   // an emptied field names no birthday to check
    // Answering yes returns to the edit. Answering no goes on with the odd number, which then has
    // to pass the birth date test below.
    if (!FieldAssist::idCardLengthOk(id)
        && MessageBox::question(this, QStringLiteral("身份证号码必须是15位或者18位数字，是否需要再检查一下？"))) {
        DBE_personId->setFocus();
        return;
    }
    const QDate birth = FieldAssist::birthFromIdCard(id);
    if (!birth.isValid()) {
        MessageBox::warning(this, QStringLiteral("身份证号码输入有误！"));
        return;
    }
    const QDate typed = m_record->date(QStringLiteral("CustomBirth"));
    // Only a birth date that is present and different is mentioned; a missing one is filled in
    // without a word.
    if (typed.isValid() && typed != birth)
        MessageBox::information(this, QStringLiteral("根据身份证号码自动计算的生日是：") + LocaleFormats::formatDate(birth)
                                          + QStringLiteral("\n您已经录入的生日是：") + LocaleFormats::formatDate(typed)
                                          + QStringLiteral("\n系统将以身份证生日为准。"));
    // Writing the date goes through recordChanged(), which also renews the lunar lists and marks
    // the reminder as due for renewal.
    if (typed != birth)
        m_record->setDate(QStringLiteral("CustomBirth"), birth);
}

void TFEditPerson::birthChanged()
{
    // The lunar lists follow the date in any case, but the mark that a reminder must be made again
    // is set only for a change in a visible window.
    showLunarBirth();
    if (assisting())
        m_birthChanged = true;
}

void TFEditPerson::showLunarBirth()
{
    // The three lists are set without signals, and emptied first so that an unknown or
    // unconvertible date leaves none of the old parts standing.
    const QSignalBlocker y(cbbHzYear), m(cbbHzMonth), d(cbbHZDay);
    for (QComboBox* c : {cbbHzYear, cbbHzMonth, cbbHZDay})
        c->setCurrentIndex(-1);
    const QDate birth = m_record->date(QStringLiteral("CustomBirth"));
    if (!birth.isValid())
        return;
    int year = 0, month = 0, day = 0;
    ReminderRules::gLToNL(birth, year, month, day);
    // The variable starts at 0 and stays there for a date the conversion does not cover; the lists
    // then remain empty.
    if (year == 0)
        return;
    // The lists are searched by text, so a number they do not offer selects nothing.
    cbbHzYear->setCurrentIndex(cbbHzYear->findText(QString::number(year)));
    cbbHzMonth->setCurrentIndex(cbbHzMonth->findText(QString::number(month)));
    cbbHZDay->setCurrentIndex(cbbHZDay->findText(QString::number(day)));
}

void TFEditPerson::lunarCloseUp()
{
    // A list that is opened and closed without a pick must not recalculate anything; the flag is
    // set by activated and used up here.
    if (!m_lunarTyped)
        return;
    m_lunarTyped = false;
    // Until year, month and day are all chosen there is no date to convert, so the first picks
    // only wait.
    if (cbbHzYear->currentIndex() < 0 || cbbHzMonth->currentIndex() < 0 || cbbHZDay->currentIndex() < 0)
        return;
    THzDate lunar;
    lunar.Year = cbbHzYear->currentText().toInt();
    lunar.Month = cbbHzMonth->currentText().toInt();
    lunar.Day = cbbHZDay->currentText().toInt();
    // The lists offer no leap months, so the chosen month is taken as the ordinary one of that
    // number.
    lunar.isLeap = false;
    if (!LunarCalendar::ChkHzDate(lunar)) {
        MessageBox::warning(this, QStringLiteral("该日期不是个合法的农历日期："));
        return;
    }
    const QDate birth = LunarCalendar::ToGreg(lunar);
    // Writing the date renews the three lists through recordChanged(). An equal date is not
    // written, which avoids marking the record as changed.
    if (birth != m_record->date(QStringLiteral("CustomBirth")))
        m_record->setDate(QStringLiteral("CustomBirth"), birth);
}

void TFEditPerson::setBirthDate(const QDate& birthDate)
{
    // An invalid date is ignored and does not empty the field.
    if (birthDate.isValid() && m_record->isOpen())
        m_record->setDate(QStringLiteral("CustomBirth"), birthDate);
}

void TFEditPerson::btnCnCalClick()
{
    setNormalStyle();
    const QDate birth = m_record->date(QStringLiteral("CustomBirth"));
    // The calendar frees itself when it closes.
    QPointer<TFCnCal> calendar = new TFCnCal(this);
    // The calendar starts at the customer's birthday or, if there is none, at today.
    calendar->setNowDate(birth.isValid() ? birth : Clock::today());
    calendar->setDateReceiver(this);
    calendar->exec();
}

void TFEditPerson::setArea(const QString& sTelCode)
{
    // The same test as in recordChanged(): a code set while a look-up is writing does not start
    // another.
    if (!sTelCode.isEmpty() && !m_areaFilling)
        telToArea(sTelCode);
}

void TFEditPerson::cityToArea(const QString& sCityName) { areaFill(QStringLiteral("city"), sCityName); }

void TFEditPerson::telToArea(const QString& sTelCode) { areaFill(QStringLiteral("code"), sTelCode); }

// Fills the area code, city, province and post code from city.xml by city or by area code. An
// empty field takes the table's value; one that says otherwise is asked about.
void TFEditPerson::areaFill(const QString& from, const QString& key)
{
    if (!m_record->isOpen())
        return;
    // Set for the whole look-up, including the questions, because each value written below comes
    // back through recordChanged().
    const Flag filling(m_areaFilling);
    const CityTable table = CityTable::inFolder(DM_ADOConn->getApplicationPath());
    QString error;
    const bool byCity = from == QLatin1String("city");
    const std::optional<CityArea> area = byCity ? table.findByCity(key, &error) : table.findByAreaCode(key, &error);
    // No match without an error is normal for a city or code the table lacks and passes silently;
    // only a real error is shown.
    if (!area) {
        if (!error.isEmpty())
            MessageBox::warning(this, error);
        return;
    }
    // One field to fill: its column, the table's value and the start of the question asked if the
    // user's entry differs.
    struct Target {
        const char* column;
        QString value;
        QString question;
    };
    QVector<Target> targets;
    // The key itself is not among the targets: a search by city offers code, province and post
    // code, a search by code offers city, province and post code.
    if (byCity) {
        targets = {{"userDefField3", area->areaCode, key + QStringLiteral("的区号从系统中读取的是：")},
                   {"CustomProvince", area->province, key + QStringLiteral("所属的省份从系统中读取的是：")},
                   {"postCode", area->postCode, key + QStringLiteral("的邮政编码从系统中读取的是：")}};
    } else {
        const QString prefix = QStringLiteral("区号") + key;
        targets = {{"CustomCity", area->city, prefix + QStringLiteral("所属的城市从系统中读取的是：")},
                   {"CustomProvince", area->province, prefix + QStringLiteral("所属的省份从系统中读取的是：")},
                   {"postCode", area->postCode, prefix + QStringLiteral("所属的城市邮政编码从系统中读取的是：")}};
    }
    for (const Target& t : targets) {
        const QString column = QLatin1String(t.column);
        // Trimming makes the single space stored for an empty code or post code count as empty, so
        // it is filled without a question.
        const QString typed = m_record->text(column).trimmed();
        if (typed == t.value)
            continue;
        // If the table gives 020 for the code, an empty field takes it, a field with 020 was
        // skipped above, and a field with 021 is replaced only after a yes. Each field is asked
        // about separately, so the user may take some and refuse others.
        if (typed.isEmpty()
            || MessageBox::question(this, t.question + t.value + QStringLiteral("\n\r您填写的是：") + typed
                                              + QStringLiteral("\n\r使用系统读取的吗？")))
            m_record->setValue(column, t.value);
    }
}

void TFEditPerson::fillDefaultArea()
{
    DefaultArea area;
    QString error;
    const DefaultAreaFile::ReadResult read =
        DefaultAreaFile::read(DM_ADOConn->getApplicationPath() + DefaultAreaFile::fileName(), area, &error);
    if (read == DefaultAreaFile::ReadResult::NotWellFormed) {
        MessageBox::warning(this, DefaultAreaFile::fileName() + QStringLiteral(" 不是有效的 XML 文件：\r\n") + error);
        return;
    }
    // Any result other than a successful read ends quietly, with the customer unchanged.
    if (read != DefaultAreaFile::ReadResult::Read || !m_record->isOpen())
        return;
    // City and code are both set from the file, so no look-up may answer them with values from the
    // city table.
    const Flag filling(m_areaFilling);
    m_record->edit();
    const std::pair<const char*, QString> values[] = {{"CustomCity", area.city},
                                                      {"CustomProvince", area.province},
                                                      {"userDefField3", area.telCode},
                                                      {"postCode", area.postCode},
                                                      {"CUSTOMREGION", area.town}};
    // Each non-empty default replaces what the field holds without a question, as the user asked
    // for the fill; empty defaults leave the field as it is.
    for (const auto& [column, value] : values)
        if (!value.isEmpty())
            m_record->setValue(QLatin1String(column), value);
    // The address is treated more carefully than the rest: a default is used only where none has
    // been entered.
    if (!area.address.isEmpty() && m_record->text(QStringLiteral("CompanyAddress")).isEmpty())
        m_record->setValue(QStringLiteral("CompanyAddress"), area.address);
}

void TFEditPerson::setDefaultArea() { TFDefaultArea::open(this); }

void TFEditPerson::companyEditLeft()
{
    // Tabbing through the field without a change must not bring up the search again.
    if (!m_companyChanged)
        return;
    const QString company = m_record->text(QStringLiteral("CustomCompany"));
    if (!company.isEmpty()) {
        const CustomerQuery similar = CustomerStore::similarCompanies(company);
        QString error;
        const std::optional<bool> found = m_store.hasRows(similar, &error);
        if (!found) {
            MessageBox::error(this, error);
        } else if (*found) {
            setNormalStyle();
            // Emptied beforehand so that a name from an earlier search cannot be taken for this
            // one's result.
            m_pickedCompany.clear();
            TFSearchCompany search(this);
            if (search.ListSameCompany(similar) && search.exec() == 1)
                m_record->setValue(QStringLiteral("CustomCompany"), m_pickedCompany);
        }
    }
    // Cleared at the very end, because writing the picked name above runs recordChanged(), which
    // sets the flag again in a visible window.
    m_companyChanged = false;
}

void TFEditPerson::btnCompanyListClick()
{
    setNormalStyle();
    m_pickedCompany.clear();
    TFSearchCompany search(this);
    // The dialog opens with the current company as its search text and the query already run.
    search.setSearchText(m_record->text(QStringLiteral("CustomCompany")));
    search.btnQueryClick();
    if (search.exec() != 1)
        return;
    m_record->setValue(QStringLiteral("CustomCompany"), m_pickedCompany);
    // The picked name has just set this flag; clearing it prevents the similarity search from
    // starting for a name that came from the list.
    m_companyChanged = false;
}

void TFEditPerson::E_classNameCloseUp(std::optional<qint64> chosen)
{
    // An empty value means that the list was closed without a choice.
    if (!chosen || !m_record->isOpen())
        return;
    E_nodeId->setText(QString::number(*chosen));
    // Picking the directory the customer is already in must not mark the record as changed.
    if (CustomerRecord::sameValue(m_record->value(QStringLiteral("nodeId")), *chosen))
        return;
    m_record->edit();
    m_record->setValue(QStringLiteral("nodeId"), *chosen);
    // Noted for tellOwner(), which reports a moved customer to the query window after the save.
    if (isVisible())
        FNodeChanged = true;
}

void TFEditPerson::btnBelongClick()
{
    if (!m_record->isOpen())
        return;
    TFSelectBelongTree picker;
    // The column holds a list of directory ids as text; the picker takes it as the starting
    // selection and gives back the new list in the same form.
    const QString further = m_record->text(QStringLiteral("MyDbField3"));
    if (!further.isEmpty())
        picker.SetBelongStr(further);
    if (picker.exec() == QDialog::Accepted)
        m_record->setValue(QStringLiteral("MyDbField3"), picker.GetBelongStr());
}

void TFEditPerson::showBelongNames()
{
    QStringList names;
    // Each id becomes the name from the loaded table, joined by slashes: two known ids show as
    // "A/B". An id that is not in the table contributes an empty name, so the table has to be
    // loaded first.
    for (qint64 id : BelongList::parse(m_record->text(QStringLiteral("MyDbField3")))) {
        const int at = int(FBelongID.indexOf(id));
        names << (at >= 0 ? FBelongStr.at(at) : QString());
    }
    const QString text = names.join(QChar('/'));
    btnBelong->setToolTip(text.isEmpty() ? QStringLiteral("点击选择客户所属的其它目录") : text);
    // The button always carries a text: the names, or a word for "none" if nothing remains to
    // show.
    btnBelong->setText(text.isEmpty() ? QStringLiteral("（无）") : text);
}

void TFEditPerson::lblCustomTypeClick()
{
    setNormalStyle();
    QPointer<TFManType> types = new TFManType(this);
    if (types->exec() != QDialog::Accepted)
        return;
    if (m_record->isOpen())
        m_record->edit();
    // The types may have been added, renamed or removed, so the list is read again and the
    // record's own type selected anew.
    loadTypeList();
}

void TFEditPerson::sb_whoSaleClick()
{
    setNormalStyle();
    QPointer<TFSaleList> list = new TFSaleList(this);
    if (list->exec() != QDialog::Accepted)
        return;
    const QSignalBlocker block(cxDBCB_whoSale);
    // The current name is saved before the list is cleared and put back as text, so a salesperson
    // who is no longer listed stays on the customer.
    const QString current = cxDBCB_whoSale->currentText();
    cxDBCB_whoSale->clear();
    cxDBCB_whoSale->addItems(
        SaleNameFile::names(FileFinder::resolve(DM_ADOConn->getApplicationPath(), SaleNameFile::fileName())));
    cxDBCB_whoSale->setCurrentIndex(cxDBCB_whoSale->findText(current));
    cxDBCB_whoSale->setEditText(current);
}

void TFEditPerson::btnMyFieldSetupClick()
{
    bool saved = false;
    {
        // The inner block ends the guard as soon as the dialog has closed, so the editor is back
        // on top before the captions are read.
        const LeaveTop away(this);
        QPointer<TFMyDefSetup> setup = new TFMyDefSetup(this);
        saved = setup->exec() == QDialog::Accepted;
    }
    if (saved)
        loadMyFieldCaptions();
}

void TFEditPerson::btnBrowseClick()
{
    if (!m_record->isOpen())
        return;
    const LeaveTop away(this);
    const QString path = FileDialog::openFile(
        this, QStringLiteral("选择照片文件"), QString(),
        QStringLiteral("ALL (*.jpg *.jpeg *.bmp *.apf *.emf *.wmf *.ico);;JPEG Image File (*.jpeg);;"
                       "JPEG Image File (*.jpg);;Bitmaps (*.bmp);;APRO APF Format (*.apf);;"
                       "Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;Icons (*.ico)"));
    // A cancelled dialog gives an empty path, which must not erase the photo already chosen.
    if (!path.isEmpty())
        m_record->setValue(QStringLiteral("StrDef2"), path);
}

void TFEditPerson::showPhoto()
{
    // Clears the previous picture before anything else, so each early return leaves no stale
    // photo. A missing file and an unreadable format get a text in place of the picture, and the
    // note stays hidden in both cases.
    const QString path = m_record->text(QStringLiteral("StrDef2")).trimmed();
    imgPhoto->clear();
    lblPhotoNote->hide();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        imgPhoto->setText(QStringLiteral("图片文件不存在"));
        return;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the file, so photos taken sideways appear upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        imgPhoto->setText(QStringLiteral("不支持的图片格式"));
        return;
    }
    imgPhoto->setPixmap(QPixmap::fromImage(
        image.height() < kPhotoHeight ? image : image.scaledToHeight(kPhotoHeight, Qt::SmoothTransformation)));
    lblPhotoNote->show();
}

// Takes the editor off the top for good, unlike LeaveTop, which puts it back. A window that is not
// on top is left alone.
void TFEditPerson::setNormalStyle()
{
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flag hides the window, so it is shown again only if it was visible.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
        show();
}

// The dial and SMS windows open through the command registry, with what they are handed.
void TFEditPerson::btnDialUpClick()
{
    // Hands the customer to the dial window as named values. The area code is trimmed because an
    // empty one is stored as a single space.
    CommandRegistry::run(QStringLiteral("TFDialUp"), this,
                         {{QStringLiteral("caption"), QStringLiteral("拨号")},
                          {QStringLiteral("name"), DBE_name->text()},
                          {QStringLiteral("position"), cbbPosition->currentText()},
                          {QStringLiteral("company"), DBE_company->text()},
                          {QStringLiteral("sex"), DBCB_sex->currentText()},
                          {QStringLiteral("customId"), FCustomId},
                          {QStringLiteral("contactTel"), m_record->text(QStringLiteral("ContactTel"))},
                          {QStringLiteral("mobileNo"), m_record->text(QStringLiteral("mobileNo"))},
                          {QStringLiteral("areaCode"), m_record->text(QStringLiteral("userDefField3")).trimmed()},
                          {QStringLiteral("nodeId"), m_record->value(QStringLiteral("nodeId"))}});
}

void TFEditPerson::BB_smsClick()
{
    setNormalStyle();
    // The number itself is passed even to a user who may not see it; hideNumbers tells the SMS
    // window so.
    CommandRegistry::run(QStringLiteral("TFSendOneSms"), this,
                         {{QStringLiteral("caption"), QStringLiteral("发送短信")},
                          {QStringLiteral("mobileNo"), m_record->text(QStringLiteral("mobileNo"))},
                          {QStringLiteral("text"), m_record->text(QStringLiteral("CustomName")) + QStringLiteral("您好，")},
                          {QStringLiteral("hideNumbers"), numbersHidden()}});
}

// ---------------------------------------------------------------------------------------------
// The save

void TFEditPerson::BB_saveClick() { saveCustomer(); }

void TFEditPerson::btnSaveCloseClick()
{
    // close() runs only after a complete save, so after a failure or a reminder that could not be
    // made the window stays open with its data.
    if (saveCustomer())
        close();
}

void TFEditPerson::appendPickLists()
{
    // A position or department typed by hand is added to its list during the save, so that it can
    // be picked for the next customer.
    const std::pair<QComboBox*, PickList::Kind> lists[] = {{cbbPosition, PickList::Kind::CustomPosition},
                                                           {cbbPart, PickList::Kind::CustomPart}};
    for (const auto& [combo, kind] : lists) {
        const QString entry = combo->currentText().trimmed();
        // The list keeps entries of at most its editor's width; a longer title stays in the record only.
        if (entry.isEmpty() || entry.size() > PickList::maxEntryLength)
            continue;
        bool listed = false;
        // Case is ignored, so "Sales" is not added beside "sales"; the loop stops at the first
        // match.
        for (int i = 0; i < combo->count() && !listed; ++i)
            listed = combo->itemText(i).compare(entry, Qt::CaseInsensitive) == 0;
        if (listed)
            continue;
        {
            const QSignalBlocker block(combo);
            // Adding an item to an empty box selects it, so the displayed text is saved and set
            // again around the addition.
            const QString shown = combo->currentText();
            combo->addItem(entry);
            combo->setEditText(shown);
        }
        const QString path = PickList::path(kind);
        TextFile::Encoding encoding = TextFile::Encoding::Local;
        // The file is read again and written back whole in the encoding it was found in, with the
        // new entry as its last line.
        QStringList lines = PickList::readLines(path, &encoding);
        lines << entry;
        QString error;
        // A list that cannot be written only brings a warning; the customer is still saved.
        if (!PickList::write(path, lines, encoding, &error))
            MessageBox::warning(this, QStringLiteral("无法保存%1：\n").arg(PickList::fileName(kind)) + error);
    }
}

// Saves the record and returns true only if row and reminder are both done. silent suppresses the
// final message after a successful write, but not warnings or errors. The checks come first, in an
// order that lets a refusal leave the database untouched.
bool TFEditPerson::saveCustomer(bool silent)
{
    commitPending();
    if (!m_record->isOpen())
        return false;
    if (m_saveBarred)
        return Rights::require(QStringLiteral("L2"), this);
    // Nothing in the record needs writing. m_birthChanged may still be set from a save whose
    // reminder failed, and the reminder is then made alone for the stored customer.
    if (!m_record->editing()) {
        // Only a reminder that failed at the last save is still to be made.
        if (m_birthChanged && FCustomId >= 0) {
            const QString reminderError = renewBirthdayReminder(FCustomId, m_customName);
            if (!reminderError.isEmpty()) {
                MessageBox::warning(this, QStringLiteral("提醒保存出错：\n") + reminderError);
                return false;
            }
            m_birthChanged = false;
        }
        MessageBox::information(this, QStringLiteral("保存完成。"));
        return true;
    }
    // The directory is judged by the displayed text, so a customer whose directory is no longer in
    // the table has to be given one before it can be saved.
    if (E_className->text() == noDirectoryText()) {
        MessageBox::warning(this, QStringLiteral("请选择目录！"));
        PC_editPerson->setCurrentWidget(TS_Base);
        E_className->setFocus();
        return false;
    }
    appendPickLists();
    const QString email = m_record->text(QStringLiteral("ContactEmail"));
    // Yes means "let me check it" and ends the save at the e-mail field; no saves the address as
    // typed.
    if (!email.isEmpty() && !FieldAssist::emailLooksValid(email)
        && MessageBox::question(this, QStringLiteral("您输入的Email地址可能有误，现在核对吗？"))) {
        PC_editPerson->setCurrentWidget(TS_Other);
        DBE_contactEmail->setFocus();
        return false;
    }
    {
        // Written by the save itself: no field aid follows these.
        const Flag filling(m_areaFilling);
        // Writing the company below sets m_companyChanged in a visible window, which would make
        // the next loss of focus search for similar companies; the old value is put back at the
        // end of the block.
        const bool company = m_companyChanged;
        // Name and company are stored as empty strings in place of null.
        for (const char* column : {"CustomName", "CustomCompany"})
            if (m_record->isNull(QLatin1String(column)))
                m_record->setValue(QLatin1String(column), QString());
        // An empty area code or post code is stored as one space. The readers of these columns in
        // this file therefore trim them or test their length.
        for (const char* column : {"userDefField3", "postCode"})
            if (m_record->text(QLatin1String(column)).isEmpty())
                m_record->setValue(QLatin1String(column), QStringLiteral(" "));
        // A customer without a contact date starts with the registration date or, lacking that,
        // with today.
        if (m_record->text(QStringLiteral("AlarmDate")).isEmpty()) {
            const QString registered = m_record->text(QStringLiteral("curDate"));
            m_record->setValue(QStringLiteral("AlarmDate"), registered.isEmpty() ? sqlDate(Clock::today()) : registered);
        }
        m_companyChanged = company;
    }

    CustomerSideRows side;
    side.mobile = m_record->text(QStringLiteral("mobileNo")).trimmed();
    // A mobile that changed and is not empty claims both messages and calls for this customer;
    // otherwise neither is touched.
    side.giveMessages = side.giveMobileCalls = m_mobileChanged && !side.mobile.isEmpty();
    side.nodeName = E_className->text();
    side.customName = m_record->text(QStringLiteral("CustomName"));
    side.customCompany = m_record->text(QStringLiteral("CustomCompany"));
    side.mobileType = m_record->text(QStringLiteral("MobileType"));
    const QString tel = m_record->text(QStringLiteral("ContactTel"));
    // Only a changed telephone is worth matching. The area code goes along because a landline can
    // be written with or without it.
    if (m_telChanged && !tel.trimmed().isEmpty())
        side.landlineForms = FieldAssist::landlineForms(tel, m_record->text(QStringLiteral("userDefField3")));

    // The row, its side rows and the birthday reminder are one transaction. A reminder the planner
    // refuses is undone alone: the row is saved, the planner's reason is said, and the next save
    // makes the reminder.
    const QString name = m_record->text(QStringLiteral("CustomName"));
    // These two are filled by the callback during the save and read after it, which is why they
    // are declared out here and captured by reference.
    bool reminderTried = false;
    QString reminderError;
    qint64 savedId = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // -1 asks for a new row. The callback receives the row's id, which for a new customer is not
    // known before, and makes the reminder with it. An empty result means success.
    const QString error = m_store.save(m_record->isNew() ? -1 : FCustomId, m_record->valuesToWrite(), side, &savedId,
                                       [&](qint64 id) {
                                           if (!m_birthChanged)
                                               return;
                                           reminderTried = true;
                                           reminderError = renewBirthdayReminder(id, name);
                                       });
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty()) {
        // The reminder was made but the row's failure took it back, so the engine's copy in memory
        // has to be read again.
        if (reminderTried && reminderError.isEmpty() && FMySch)
            FMySch->engine()->reload();   // the reminder went with the row: the views drop it again
        MessageBox::error(this, QStringLiteral("无法保存人员信息。\n\r\n\r") + error);
        // Puts the record back into editing, so that the next attempt writes the row and is not
        // turned away as unchanged.
        m_record->edit();
        return false;
    }
    // From here on the customer exists: the id and the state are updated before the pages are
    // read, since their queries use FCustomId.
    m_record->written(savedId);
    FCustomId = savedId;
    m_customName = name;
    m_state = kEdit;
    m_result = 1;
    // The lists of the (possibly new) customer; the count buttons stay as they were.
    for (auto page : {CustomerPages::History::Trace, CustomerPages::History::Notice, CustomerPages::History::Remark})
        reloadHistory(page);
    reloadSameCompany();
    enablePageCommands(true);
    m_telChanged = m_mobileChanged = false;
    const bool reminded = reminderError.isEmpty();
    // After a failed reminder the mark stays set, and the next save finds it even if no field has
    // changed since.
    if (reminderTried && reminded)
        m_birthChanged = false;
    if (!reminded)
        MessageBox::warning(this, QStringLiteral("提醒保存出错：\n") + reminderError);
    // The opener is told after FCustomId has been updated, because that is the id it receives.
    tellOwner();
    if (!silent && reminded)
        MessageBox::information(this, QStringLiteral("保存完成！"));
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->statCustom();
        shell->StatTotal();
        shell->setIsNeedSave(true);
    }
    DM_ADOConn->SetCustomChange(true);
    // False here means that the row is stored but its reminder is not, which keeps
    // btnSaveCloseClick() from closing the window.
    return reminded;
}

QString TFEditPerson::renewBirthdayReminder(qint64 customId, const QString& name)
{
    // Makes the birthday reminder from the record's kind, date and lead time, and returns an empty
    // text on success or the reason for failure. It is used both inside the save's transaction and
    // alone for a reminder that is still owed.
    const BirthdayReminderCall call =
        BirthdayReminder::make(name, m_record->text(QStringLiteral("userDefField5")),
                               m_record->date(QStringLiteral("CustomBirth")), m_record->text(QStringLiteral("userDefField4")),
                               Clock::today());
    if (!call.valid)
        return QStringLiteral("该生日不在农历的换算范围内，无法设置农历生日提醒。");
    // The engine belongs to the schedule window, so without that window no reminder can be made.
    if (!FMySch)
        return QStringLiteral("日程窗口没有打开。");
    ReminderEngine* engine = FMySch->engine();
    if (!engine->DoMyEvent(QStringLiteral("2"), QString::number(customId), call.description, call.note, call.hzDate,
                           call.beginTime, call.endTime, call.enabled, call.leadDays))
        return engine->lastError();
    return {};
}

void TFEditPerson::tellOwner()
{
    QObject* owner = parentWidget();
    if (!owner)
        return;
    QByteArray cls = QByteArray(owner->metaObject()->className()).toUpper();
    // For "App::TFManPerson" the upper-case name is cut after the last colon to TFMANPERSON.
    // Without a colon lastIndexOf gives -1, so the cut starts at 0 and keeps the whole name.
    cls = cls.mid(cls.lastIndexOf(':') + 1);   // the class's own name, without its namespace
    if (cls != "TFMANPERSON" && cls != "TFSEARCHPERSON")
        return;
    // Called by name at run time, so this file needs no declaration of the two windows; both
    // methods have to stay invokable under exactly these names.
    QMetaObject::invokeMethod(owner, "setAddCustomId", Q_ARG(qint64, FCustomId));
    if (cls == "TFSEARCHPERSON" && FNodeChanged) {
        // Cleared only for the query window, so each move of a customer is reported to it once.
        FNodeChanged = false;
        QMetaObject::invokeMethod(owner, "SetNodeChanged");
    }
}

// ---------------------------------------------------------------------------------------------
// Closing, keys, mouse

bool TFEditPerson::closeQuery()
{
    // Taking the focus away makes the edit in use finish its input and run the help that belongs
    // to leaving it; commitPending() then collects the remaining controls.
    bb_exit->setFocus();
    commitPending();
    // The enabled save button stands for the right to change customers: a user without it is not
    // asked about a save that could not be made.
    if (BB_save->isEnabled() && m_record->isOpen() && m_record->modified()) {
        const auto answer = MessageBox::show(this, QStringLiteral("客户资料已经被修改，是否保存？"), QStringLiteral("提示"),
                                             QMessageBox::Warning,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        // A failed save keeps the window open, while No goes on and drops the changes.
        if (answer == QMessageBox::Yes && !saveCustomer())
            return false;
    }
    const int page = pgcOther->currentIndex();
    // The lower page in front is remembered for the next editor and is stored only if it differs
    // from the known one.
    if (page != DM_ADOConn->getFacenum()) {
        DM_ADOConn->setFacenum(page);
        const QString error = m_store.saveFacenum(page);
        if (!error.isEmpty())
            MessageBox::warning(this, error);
    }
    return true;
}

// Closing, Escape and the dialog's own accept and reject all end here, so the question about
// unsaved changes is asked on each of these routes. The passed code is ignored and m_result is
// returned: 1 if something was saved, 2 if not.
void TFEditPerson::done(int r)
{
    Q_UNUSED(r);
    if (!closeQuery())
        return;
    // A closed window shows no caller any more and is no longer the current editor.
    m_incallNum.clear();
    retire(this);
    QDialog::done(m_result);
}

void TFEditPerson::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on as Tab does; the memo keeps its line breaks (it takes Enter itself).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        // Reached when the focused control has not used up the Enter key itself.
        focusNextChild();
        event->accept();
        return;
    }
    // Other keys keep their usual meaning, such as Escape, which leads to done() and its question.
    QDialog::keyPressEvent(event);
}

void TFEditPerson::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click with Ctrl on the form's own surface opens the customer query.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        CommandRegistry::run(QStringLiteral("TFSearchPerson"), this, {{QStringLiteral("caption"), QStringLiteral("客户资料查询")}});
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

bool TFEditPerson::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == DBE_mobilenum || watched == DBE_company)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a pop-up menu takes the focus away only for a
        // while; the field has not been left then, and neither look-up nor search may start.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The edit's text reaches the record first, then the aid of leaving it runs.
            for (const Binding& b : std::as_const(m_bindings))
                if (b.control == watched)
                    commitControl(b);
            if (watched == DBE_mobilenum)
                mobileEditLeft();
            else
                companyEditLeft();
        }
    } else if (watched == lblCity && event->type() == QEvent::MouseButtonDblClick) {
        fillDefaultArea();
        return true;
    } else if (watched == imgPhoto && event->type() == QEvent::MouseButtonRelease) {
        imgPhotoClick();
        // Returning true ends the handling of this click here, so the label itself does not see
        // it.
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on one of the nine custom edits tries its text as a link, and it no
        // longer selects a word there.
        for (int i = 0; i < 9; ++i)
            if (watched == DB_MyField[i]) {
                myFieldDblClick(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The lower pages and the count buttons

bool TFEditPerson::numbersHidden() { return Rights::withheld(QStringLiteral("L14")); }

void TFEditPerson::setPageCaption(int page, int count)
{
    // Indexed by tab number, in the order in which buildLowerPages() adds the pages, so page has
    // to lie between 0 and 3. Page 1 with a count of 3 reads "特别提醒(3)".
    static const char* const captions[] = {"客户跟踪(%1)", "特别提醒(%1)", "备忘记事(%1)", "同单位联系人(%1)"};
    pgcOther->setTabText(page, QString::fromUtf8(captions[page]).arg(count));
}

void TFEditPerson::enablePageCommands(bool on)
{
    // Only the three history pages are switched, as their rows need a customer id. The company
    // page works by company name and stays usable for a customer not yet saved.
    for (QWidget* w : std::initializer_list<QWidget*>{BB_appendComm, BB_editComm, BB_deleteComm, btnAppNotice,
                                                      btnEditNotice, btnDeleteNotice, btnAppRemark, btnEditRemark,
                                                      btnDeleteRemark, DBGE_Trace, DBGE_Notice, DBGE_Remark})
        w->setEnabled(on);
}

void TFEditPerson::loadPages()
{
    // Reads the lists and counts of the customer in FCustomId, so it must follow the load of the
    // record, whose mobile and company are used too.
    for (auto page : {CustomerPages::History::Trace, CustomerPages::History::Notice, CustomerPages::History::Remark})
        reloadHistory(page);
    enablePageCommands(true);
    loadCounts();
    reloadSameCompany();
    // A user who may not see numbers does not see them among the company's contacts either.
    const bool hide = numbersHidden();
    // 6 and 7 are the mobile and the telephone in kSameColumns, counted from 0.
    DBGE_Same->setColumnHidden(6, hide);
    DBGE_Same->setColumnHidden(7, hide);
}

void TFEditPerson::closePages()
{
    enablePageCommands(false);
    for (QPushButton* b : {SB_Sms, SB_Recieve, SB_TelHis})
        b->setEnabled(false);
    // Empties the grids when a new customer is started, so that the previous customer's rows are
    // not taken for the new one's.
    for (QStandardItemModel* m : {m_traceModel, m_noticeModel, m_remarkModel, m_sameModel})
        m->removeRows(0, m->rowCount());
    for (int i = 0; i < 4; ++i)
        setPageCaption(i, 0);
}

void TFEditPerson::reloadHistory(CustomerPages::History page, qint64 select)
{
    QString error;
    // An empty optional means that the query failed: the old rows and caption then stay in place.
    // A customer without rows gives an empty list, which does clear the grid.
    const std::optional<QVector<QVariantMap>> rows = m_pages.history(page, FCustomId, &error);
    if (!rows) {
        MessageBox::error(this, error);
        return;
    }
    switch (page) {
    case CustomerPages::History::Trace:
        fillGrid(DBGE_Trace, m_traceModel, kTraceColumns, *rows, "CHistoryID", select);
        setPageCaption(0, int(rows->size()));
        break;
    case CustomerPages::History::Notice:
        fillGrid(DBGE_Notice, m_noticeModel, kNoticeColumns, *rows, "CHistoryID", select);
        setPageCaption(1, int(rows->size()));
        break;
    case CustomerPages::History::Remark:
        fillGrid(DBGE_Remark, m_remarkModel, kRemarkColumns, *rows, "CHistoryID", select);
        setPageCaption(2, int(rows->size()));
        break;
    }
}

void TFEditPerson::reloadSameCompany(qint64 select)
{
    const QString company = m_record->text(QStringLiteral("CustomCompany"));
    // Without a company there is nothing to share, so the page is emptied instead of listing
    // customers whose company is empty as well.
    if (company.isEmpty()) {
        m_sameModel->removeRows(0, m_sameModel->rowCount());
        setPageCaption(3, 0);
        return;
    }
    QString error;
    const std::optional<QVector<QVariantMap>> rows =
        m_pages.sameCompany(company, m_record->text(QStringLiteral("CustomName")), &error);
    if (!rows) {
        MessageBox::error(this, error);
        return;
    }
    // The rows of this page are customers, so their id field is CustomId and not the history id of
    // the other pages.
    fillGrid(DBGE_Same, m_sameModel, kSameColumns, *rows, "CustomId", select);
    setPageCaption(3, int(rows->size()));
}

void TFEditPerson::loadCounts()
{
    QString error;
    // The counts depend on the customer's id and also on the mobile in the record. If they cannot
    // be read, the buttons keep their former text and state.
    const std::optional<CustomerPages::Counts> counts =
        m_pages.counts(FCustomId, m_record->text(QStringLiteral("mobileNo")), &error);
    if (!counts) {
        MessageBox::error(this, error);
        return;
    }
    SB_Sms->setText(QStringLiteral("已发短信(%1条)").arg(counts->sentSms));
    SB_Recieve->setText(QStringLiteral("已收短信(%1条)").arg(counts->receivedSms));
    SB_TelHis->setText(QStringLiteral("来去电次数(%1次)").arg(counts->calls));
    for (QPushButton* b : {SB_Sms, SB_Recieve, SB_TelHis})
        b->setEnabled(true);
}

// Gives the id of the current row, or -1 if the grid has none. It reads column 0 of that row,
// where fillGrid() stored the id, whichever cell was clicked.
qint64 TFEditPerson::currentHistoryId(QTableView* grid) const
{
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid())
        return -1;
    const auto* model = static_cast<const QStandardItemModel*>(grid->model());
    return model->item(at.row(), 0)->data(IdRole).toLongLong();
}

bool TFEditPerson::openHistoryForm(const QString& form, const QString& caption, const QVariantMap& args)
{
    // The guard lasts until the form has closed, since the result is returned from within its
    // scope.
    const LeaveTop away(this);
    QVariantMap all = args;
    all.insert(QStringLiteral("caption"), caption);
    return CommandRegistry::run(form, this, all);
}

bool TFEditPerson::addHistoryRow(const QString& form, const QString& caption, CustomerPages::History page)
{
    // A customer without a row has no id to give to the form. False means that nothing was added,
    // and the page is then not read again.
    if (FCustomId < 0
        || !openHistoryForm(form, caption, {{QStringLiteral("role"), QStringLiteral("new")}, {QStringLiteral("customId"), FCustomId}}))
        return false;
    reloadHistory(page);
    return true;
}

void TFEditPerson::editHistoryRow(const QString& form, const QString& caption, CustomerPages::History page,
                                  QTableView* grid, QPushButton* command)
{
    const qint64 id = currentHistoryId(grid);
    // The button's state is tested because a double click in the grid comes here as well. The
    // edited row's id is passed to the reload, which selects the row again.
    if (id >= 0 && command->isEnabled()
        && openHistoryForm(form, caption, {{QStringLiteral("role"), QStringLiteral("edit")}, {QStringLiteral("historyId"), id}}))
        reloadHistory(page, id);
}

void TFEditPerson::BB_appendCommClick()
{
    // A contact record needs a stored customer. Pending changes are therefore saved without the
    // success message, and the command ends if that fails or if changes remain.
    commitPending();
    if (m_record->modified()) {
        if (!saveCustomer(true))
            return;
        if (m_record->modified()) {
            MessageBox::warning(this, QStringLiteral("请先保存！"));
            return;
        }
    }
    if (!addHistoryRow(QStringLiteral("TFEditHis"), QStringLiteral("添加客户跟踪记录"), CustomerPages::History::Trace))
        return;
    // The record may have new contact dates; it holds no change of the user's (it was saved above).
    if (!m_record->modified()) {
        const int page = pgcOther->currentIndex();
        // Reads the customer anew to show what the contact form has changed in its row. The page
        // number is kept around this call so that the same page stays in front.
        EditState(QString::number(FCustomId));
        pgcOther->setCurrentIndex(page);
    }
}

void TFEditPerson::BB_editCommClick()
{
    editHistoryRow(QStringLiteral("TFEditHis"), QStringLiteral("修改客户跟踪记录"), CustomerPages::History::Trace,
                   DBGE_Trace, BB_editComm);
}

void TFEditPerson::BB_deleteCommClick()
{
    const qint64 id = currentHistoryId(DBGE_Trace);
    if (id >= 0 && MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？"))) {
        // Without the schedule window there is no reminder engine to hand over, and the removal is
        // given a null pointer.
        const QString error = CustomerRemoval(DM_ADOConn->ADOConn(), FMySch ? FMySch->engine() : nullptr)
                                  .removeContactRecord(id);
        if (!error.isEmpty())
            MessageBox::error(this, QStringLiteral("无法删除所选记录。\n\r\n\r") + error);
        // The page is read again even after an error, so that it shows what the database really
        // holds.
        reloadHistory(CustomerPages::History::Trace);
    }
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->statHis();
        shell->StatTotal();
    }
}

void TFEditPerson::btnAppNoticeClick()
{
    addHistoryRow(QStringLiteral("TFEditSNotice"), QStringLiteral("添加特别提醒"), CustomerPages::History::Notice);
}

void TFEditPerson::btnEditNoticeClick()
{
    editHistoryRow(QStringLiteral("TFEditSNotice"), QStringLiteral("修改特别提醒"), CustomerPages::History::Notice,
                   DBGE_Notice, btnEditNotice);
}

void TFEditPerson::btnDeleteNoticeClick()
{
    const qint64 id = currentHistoryId(DBGE_Notice);
    if (id < 0 || !MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    // The first column holds the kind of reminder; it is read before the removal, which needs it
    // along with the id, and before the reload replaces the rows.
    const QString whoDo = m_noticeModel->item(DBGE_Notice->currentIndex().row(), 0)->text();
    const QString error =
        CustomerRemoval(DM_ADOConn->ADOConn(), FMySch ? FMySch->engine() : nullptr).removeNotice(id, whoDo);
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("无法删除所选记录。\n\r\n\r") + error);
    reloadHistory(CustomerPages::History::Notice);
}

void TFEditPerson::btnAppRemarkClick()
{
    addHistoryRow(QStringLiteral("TFEditSRemark"), QStringLiteral("添加备忘记事"), CustomerPages::History::Remark);
}

void TFEditPerson::btnEditRemarkClick()
{
    editHistoryRow(QStringLiteral("TFEditSRemark"), QStringLiteral("修改备忘记事"), CustomerPages::History::Remark,
                   DBGE_Remark, btnEditRemark);
}

void TFEditPerson::btnDeleteRemarkClick()
{
    const qint64 id = currentHistoryId(DBGE_Remark);
    if (id < 0 || !MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    const QString error = CustomerRemoval(DM_ADOConn->ADOConn(), nullptr).removeRemark(id);
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("无法删除所选记录。\n\r\n\r") + error);
    reloadHistory(CustomerPages::History::Remark);
}

void TFEditPerson::btnAddSameClick()
{
    // Starts a second editor for another contact of the same company. Company and directory are
    // required first because the new customer takes both over from this one.
    commitPending();
    if (m_record->text(QStringLiteral("CustomCompany")).isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请先填写单位名称！"));
        PC_editPerson->setCurrentWidget(TS_Base);
        DBE_company->setFocus();
        return;
    }
    if (E_className->text() == noDirectoryText()) {
        MessageBox::warning(this, QStringLiteral("请选择目录！"));
        PC_editPerson->setCurrentWidget(TS_Base);
        E_className->setFocus();
        return;
    }
    const LeaveTop away(this);
    QPointer<TFEditPerson> contact = new TFEditPerson(this);
    contact->setWindowTitle(QStringLiteral("新增同单位其他联系人资料"));
    contact->move(pos() + QPoint(60, 40));
    const QVariant node = m_record->value(QStringLiteral("nodeId"));
    // newCustomer() has to come before setCompany(): it starts the empty row, and values written
    // earlier would belong to no row.
    contact->newCustomer(node.isNull() ? std::nullopt : std::optional<qint64>(node.toLongLong()), E_className->text());
    auto text = [this](const char* column) { return m_record->text(QLatin1String(column)); };
    contact->setCompany(text("userDefField3"), text("CustomProvince"), text("CustomCity"), text("postCode"),
                        text("CustomCompany"), text("CompanyAddress"), text("customweb"));
    // The company is fixed for this contact, since the new row is meant to appear on this page.
    contact->DBE_company->setEnabled(false);
    contact->btnCompanyList->setEnabled(false);
    const int result = contact->exec();
    // The dialog does not delete itself here. The QPointer makes the delete harmless if the editor
    // has gone in the meantime.
    delete contact.data();
    // 1 is the result of an editor that saved something; otherwise the list is still right.
    if (result == 1)
        reloadSameCompany();
}

void TFEditPerson::btnEditSameClick()
{
    const QModelIndex at = DBGE_Same->currentIndex();
    if (!at.isValid())
        return;
    const qint64 id = m_sameModel->item(at.row(), 0)->data(IdRole).toLongLong();
    const LeaveTop away(this);
    QPointer<TFEditPerson> contact = new TFEditPerson;
    contact->setWindowTitle(QStringLiteral("编辑客户资料"));
    contact->move(pos() + QPoint(60, 40));
    // Stays 0 when the contact could not be loaded, so the list is not read again for it.
    int result = 0;
    if (contact->EditState(QString::number(id))) {
        // The contact's own company page is hidden, which keeps editors from being opened out of
        // one another without end.
        contact->pgcOther->setTabVisible(contact->pgcOther->indexOf(contact->tsOtherSame), false);
        contact->DBE_company->setEnabled(false);
        contact->btnCompanyList->setEnabled(false);
        result = contact->exec();
    }
    delete contact.data();
    if (result == 1)
        reloadSameCompany(id);
}

void TFEditPerson::btnDeleteSameClick()
{
    const QModelIndex current = DBGE_Same->currentIndex();
    // The order is: a chosen row, the right to delete, the confirmation, and only then the
    // collection of the ids.
    if (!current.isValid())
        return;
    if (!Rights::require(QStringLiteral("L1"), this))
        return;
    if (MessageBox::show(this, QStringLiteral("确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！"), QStringLiteral("警告"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QList<int> rows;
    for (const QModelIndex& index : DBGE_Same->selectionModel()->selectedRows())
        rows << index.row();
    // If no full row is selected, the current one is taken.
    if (rows.isEmpty())
        rows << current.row();
    // The selection comes in the order of clicking; sorting makes the messages below follow the
    // order on screen.
    std::sort(rows.begin(), rows.end());
    // Customers with sales slips stay; they are named before anything is deleted.
    CustomerRemoval removal(DM_ADOConn->ADOConn(), FMySch ? FMySch->engine() : nullptr);
    QVector<qint64> ids;
    for (int row : std::as_const(rows)) {
        const qint64 id = m_sameModel->item(row, 0)->data(IdRole).toLongLong();
        QString error;
        const std::optional<bool> sales = removal.hasSales(id, &error);
        // If the question about sales fails for one customer, the whole command ends; as the
        // removal comes after this loop, none has been deleted yet.
        if (!sales) {
            MessageBox::error(this, error);
            return;
        }
        if (*sales)
            MessageBox::warning(this, QStringLiteral("客户：") + m_sameModel->item(row, 0)->text()
                                          + QStringLiteral(" 有销售记录，不能删除！"));
        else
            ids << id;
    }
    const QString error = removal.removeCustomers(ids);
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("无法删除所选记录。\n\r\n\r") + error);
    reloadSameCompany();
    // The totals and the change mark are renewed only if at least one customer has really been
    // removed.
    if (error.isEmpty() && !ids.isEmpty()) {
        if (ShellWindow* shell = ShellWindow::current()) {
            shell->statCustom();
            shell->StatTotal();
            shell->setIsNeedSave(true);
        }
        DM_ADOConn->SetCustomChange(true);
    }
}

void TFEditPerson::SB_SmsClick() { openMessages(QStringLiteral("TFLogQry"), QStringLiteral("已发短信列表")); }

void TFEditPerson::SB_RecieveClick() { openMessages(QStringLiteral("TFRecieveSms"), QStringLiteral("已收短信列表")); }

// The sent or received messages of the customer's mobile.
void TFEditPerson::openMessages(const QString& form, const QString& list)
{
    // Both message lists search by the mobile number, so without one there is nothing to open.
    const QString mobile = m_record->text(QStringLiteral("mobileNo"));
    if (mobile.trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有手机号码。"));
        return;
    }
    const LeaveTop away(this);
    CommandRegistry::run(form, this,
                         {{QStringLiteral("caption"), m_customName + list},
                          {QStringLiteral("mobileNo"), mobile},
                          {QStringLiteral("hideNumbers"), numbersHidden()}});
}

void TFEditPerson::SB_TelHisClick()
{
    setNormalStyle();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor however the method is left, so the wait cursor cannot remain.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    CommandRegistry::run(QStringLiteral("TFSearchTel"), this,
                         {{QStringLiteral("caption"), QStringLiteral("来去电查询")},
                          {QStringLiteral("customId"), FCustomId},
                          {QStringLiteral("hideNumbers"), numbersHidden()}});
}

void TFEditPerson::SpeedButton1Click()
{
    auto text = [this](const char* column) { return m_record->text(QLatin1String(column)); };
    CommandRegistry::run(QStringLiteral("TFPrintExpress"), this,
                         {{QStringLiteral("caption"), QStringLiteral("打印快递单")},
                          {QStringLiteral("name"), text("CustomName")},
                          {QStringLiteral("city"), text("CustomCity")},
                          {QStringLiteral("province"), text("CustomProvince")},
                          {QStringLiteral("town"), text("CustomCity")},
                          {QStringLiteral("address"), text("CompanyAddress")},
                          {QStringLiteral("company"), text("CustomCompany")},
                          {QStringLiteral("contactTel"), text("ContactTel")},
                          {QStringLiteral("mobileNo"), text("mobileNo")},
                          {QStringLiteral("hideNumbers"), numbersHidden()}});
}

// ---------------------------------------------------------------------------------------------
// The direct dial over Wi-Fi and the links

void TFEditPerson::directDial(bool mobile)
{
    // Dials at once through a phone linked over Wi-Fi, without the dial window. Each step that can
    // fail ends the method, mostly with a message, and the call is recorded only after the phone
    // has taken it.
    const QString typed = m_record->text(mobile ? QStringLiteral("mobileNo") : QStringLiteral("ContactTel")).trimmed();
    if (typed.isEmpty()) {
        MessageBox::warning(this, mobile ? QStringLiteral("没有填写手机号码，不能拨号。") : QStringLiteral("没有填写电话号码，不能拨号。"));
        return;
    }
    if (DM_ADOConn->getMobileType() != QStringLiteral("安卓(Wifi)")) {
        MessageBox::warning(this, QStringLiteral("安卓Wifi连接才可以直接拨号。"));
        return;
    }
    PhoneAppDial& link = PhoneAppDial::current();
    if (!link.GetMobileHandOk()) {
        // The phones are greeted again and given a moment to answer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (link.HandToMobile()) {
            const int step = DeviceTimings::current().helloPoll;
            // Waits eight steps for the phones' answers. With a step of 100 ms that makes 800 ms;
            // processEvents in each round lets the answers in while this loop blocks the method.
            for (int i = 0; i < 8; ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(step);
            }
        }
        QApplication::restoreOverrideCursor();
    }
    const QString area = m_record->text(QStringLiteral("userDefField3")).trimmed();
    // A mobile is dialled as typed, while a landline is first reduced to a number with the help of
    // the customer's area code. An empty result means that the text held no number to dial.
    const QString number = mobile ? typed : DirectDialRules::landlineNumber(typed, area);
    if (number.isEmpty()) {
        MessageBox::warning(this, mobile ? QStringLiteral("解析的手机号码为空，不能拨号。") : QStringLiteral("解析的电话号码为空，不能拨号。"));
        return;
    }
    const DialSettings settings = DialSetupFile::read(DialSetupFile::pathIn(DM_ADOConn->getApplicationPath()));
    // The dial settings are read at each call, so a change made to them in the meantime applies at
    // once.
    const QString dial = DirectDialRules::dialString(number, area, settings);
    // What reaches the phone is a dial string and nothing else.
    if (!DialRules::isDialable(dial)) {
        MessageBox::warning(this, QStringLiteral("号码中有不能拨打的字符，不能拨号：") + (numbersHidden() ? DirectDialRules::masked(dial) : dial));
        return;
    }
    // Chosen among the phones online at this moment, with the one named in the settings as the
    // preference passed along.
    const QString phone = DirectDialRules::choosePhone(link.onlinePhones(), settings.defaultMobile.trimmed());
    if (phone.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有手机Wifi连接，不能拨号。"));
        return;
    }
    if (!link.DirectDialWifi(phone, dial))
        return;
    QLabel* clicked = mobile ? lblMobileNo : lblTel;
    auto* toast = new TFBangShow(this);
    toast->SetTitle(DirectDialRules::toastText(phone, dial, numbersHidden()), 3000);
    // Places the notice nine pixels to the right of the label that was clicked, in screen
    // coordinates because it is a window of its own.
    toast->move(clicked->mapToGlobal(QPoint(clicked->width() + 9, 0)));
    toast->show();
    // The call row is written after the dial command has gone out, so a failure to store it is
    // reported but does not undo the call.
    CallRecordRow::Values call;
    call.customId = FCustomId;
    call.number = dial;
    call.kind = CallKind::mobileOutgoing();
    call.start = Clock::now();
    CallRecordRow row;
    const QString error = row.append(call);
    if (!error.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("无法保存去电记录。\n\r\n\r") + error);
        return;
    }
    if (ShellWindow* shell = ShellWindow::current())
        shell->statTodayTel();
}

void TFEditPerson::openLink(const QString& address, const QString& refused)
{
    setNormalStyle();
    // The builders in CustomerLinks give an empty address for what they do not accept, and the
    // caller's explanation is then shown.
    if (address.isEmpty()) {
        MessageBox::warning(this, refused);
        return;
    }
    // The message may arrive after this editor has been closed and destroyed; the QPointer is null
    // then and the message box gets no parent.
    QPointer<TFEditPerson> self(this);
    Shell::openUrl(address, [self](const QString& message) { MessageBox::warning(self, message); }, this);
}

void TFEditPerson::imgQQClick()
{
    // An empty number does nothing, so a click on the label of an unused field raises no message.
    const QString qq = m_record->text(QStringLiteral("userDefField1")).trimmed();
    if (!qq.isEmpty())
        openLink(CustomerLinks::qqChat(qq), {});
}

void TFEditPerson::imgtaobaoClick()
{
    const QString account = m_record->text(QStringLiteral("StrDef3")).trimmed();
    if (!account.isEmpty())
        openLink(CustomerLinks::wangwangChat(account), {});
}

void TFEditPerson::imgWebClick()
{
    const QString stored = m_record->text(QStringLiteral("customweb")).trimmed();
    // The stored text is added to the refusal so that the user sees what could not be taken as an
    // address.
    if (!stored.isEmpty())
        openLink(CustomerLinks::homePage(stored), QStringLiteral("主页不是网址，只能打开 http 或 https 网址：") + stored);
}

void TFEditPerson::myFieldDblClick(int index)
{
    // The text comes from the edit itself and may not be in the record yet. Most custom fields
    // hold ordinary text, which gives no address, and the double click then does nothing.
    const QString address = CustomerLinks::fieldAddress(DB_MyField[index]->text());
    if (!address.isEmpty())
        openLink(address, {});
}

void TFEditPerson::imgPhotoClick()
{
    // Only a picture that was shown opens, and only as a picture: the program that opens it is
    // the desktop's one for images, never the file itself.
    if (!lblPhotoNote->isVisible())
        return;
    const QString path = m_record->text(QStringLiteral("StrDef2")).trimmed();
    // The type is determined by Qt's MIME database. Anything that is not an image type is not
    // opened.
    if (!QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/")))
        return;
    QPointer<TFEditPerson> self(this);
    Shell::openFile(path, [self](const QString& message) { MessageBox::warning(self, message); }, this);
}

// ---------------------------------------------------------------------------------------------
// The pop-up role

void TFEditPerson::showAsPopup()
{
    // Shown without exec(), the window has no caller that waits and deletes it, so it frees itself
    // on closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The flag is set before show(), because changing it on a visible window would hide the window
    // again.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    show();
    raise();
    activateWindow();
}

void TFEditPerson::emphasiseNumber(bool mobile)
{
    // Marks label and edit together for the number the caller used, in 11 point bold, so that it
    // stands out in the pop-up.
    for (QWidget* w : {mobile ? static_cast<QWidget*>(lblMobileNo) : lblTel,
                       mobile ? static_cast<QWidget*>(DBE_mobilenum) : DBE_tel}) {
        QFont f = w->font();
        f.setPointSize(11);
        f.setBold(true);
        w->setFont(f);
    }
}

void TFEditPerson::emphasiseName()
{
    for (QWidget* w : {static_cast<QWidget*>(lblName), static_cast<QWidget*>(DBE_name)}) {
        // The font is copied and only size and weight are changed, so family and other attributes
        // stay.
        QFont f = w->font();
        f.setPointSize(11);
        f.setBold(true);
        w->setFont(f);
    }
}

void TFEditPerson::focusIncomingNumber(const QString& lookup)
{
    PC_editPerson->setCurrentWidget(TS_Base);
    // The mobile is tried first, and contains() lets a stored number match that has more digits
    // around the searched ones.
    if (DBE_mobilenum->text().contains(lookup)) {
        DBE_mobilenum->setFocus();
        return;
    }
    DBE_tel->setFocus();
    // In the telephone edit, which may hold several numbers, the matching part is selected. If
    // nothing matches, the edit only gets the focus.
    const qsizetype at = DBE_tel->text().indexOf(lookup);
    if (at >= 0)
        DBE_tel->setSelection(int(at), int(lookup.size()));
}

bool TFEditPerson::appendIncomingCallRow(const CallRecordRow::Values& call, QWidget* parent)
{
    CallRecordRow row;
    // Stores the call at once, without a recording panel, and needs no open editor: the window for
    // messages is passed in.
    const QString error = row.append(call);
    if (!error.isEmpty()) {
        MessageBox::error(parent, QStringLiteral("通话记录没有保存：\n") + error);
        return false;
    }
    if (ShellWindow* shell = ShellWindow::current())
        shell->statTodayTel();
    return true;
}

bool TFEditPerson::recordIncomingCall(const CallRecordRow::Values& call, bool withPanel)
{
    // A hidden editor is not used as parent, so the error message does not depend on a window that
    // is not on screen.
    if (!withPanel)
        return appendIncomingCallRow(call, isVisible() ? this : nullptr);
    // The panel of the previous call goes first, storing what it recorded.
    auto* panel = new TFRecordCall(this);
    // The panel stores its row before it is docked. If that fails it is deleted, and the area
    // below the pages stays as it was.
    if (!panel->appendRecord(QString::number(call.customId), call.areaCode, call.landline, call.mobile, call.number,
                             call.kind)) {
        delete panel;
        return false;
    }
    panel->dockInto(tbwinRec);
    // The pages above make room for it: the layout gives them what the panel leaves.
    PRecord->show();
    return true;
}

bool TFEditPerson::event(QEvent* event)
{
    // Window messages carry the state of the telephone line to the editor; 0 means an ordinary
    // event, which goes on to QDialog.
    switch (WindowMessage::messageOf(event)) {
    case 0:
        break;
    // When the line is picked up or the call connects, recording is started by pressing the
    // panel's own button. An absent panel or a disabled button, as when recording already runs,
    // leaves the message without effect.
    case WM_LINE_OFFHOOK:
    case WM_DEVICE_CALL_CONNECTED:
        if (TFRecordCall* panel = TFRecordCall::FRecordCall())
            if (auto* b = panel->findChild<QPushButton*>(QStringLiteral("btnRecord")); b && b->isEnabled())
                b->click();
        return true;
    // The end of the call presses the stop button in the same way, so a recording that the user
    // has already ended is not stopped twice.
    case WM_LINE_ONHOOK:
    case WM_INCOMING_CALL_ENDED:
        if (TFRecordCall* panel = TFRecordCall::FRecordCall())
            if (auto* b = panel->findChild<QPushButton*>(QStringLiteral("btnStop")); b && b->isEnabled())
                b->click();
        return true;
    // Any other window message ends here as handled and does not reach QDialog.
    default:
        return true;
    }
    return QDialog::event(event);
}
