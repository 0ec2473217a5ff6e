/*
 * Searches the customer contact records and lets the user edit, delete, text, upload to a phone,
 * export and print what was found. One ContactHistoryModel feeds two grids through two
 * GridColumns, and the radio buttons decide which grid is shown. A search goes through reopen,
 * which builds the filter from the controls, opens the list and recounts; the range buttons,
 * editing and deleting end there too. The list loads its rows in portions, so work on the whole
 * result calls fetchAll first. m_layoutChanged notes header changes, and done offers to save them
 * when the window closes.
 */
#include "telephony/TFSearchHistory.h"

#include "calendar/TFMySch.h"
#include "common/CommandRegistry.h"
#include "common/ExcelTypeQuestion.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/CustomerRemoval.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceTimings.h"
#include "platform/Clock.h"
#include "platform/GridColumns.h"
#include "platform/GridExport.h"
#include "platform/GridLayout.h"
#include "platform/GridTable.h"
#include "platform/MessageBox.h"
#include "platform/TablePrinter.h"
#include "platform/WaitCursor.h"
#include "telephony/CalendarEventUpload.h"
#include "telephony/ContactHistoryModel.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/TFEditHis.h"
#include "telephony/TFSelectOneMobile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {
using Q = ContactHistoryQuery;

// Asked for anew at each use, so no connection is stored here. Without the data module the result
// is an invalid QSqlDatabase, which the callers pass on as it is.
QSqlDatabase db() { return DM_ADOConn ? DM_ADOConn->ADOConn() : QSqlDatabase(); }
// The name is appended with nothing in between, so the application path has to end with its
// separator. Without the data module the bare name remains, which is relative to the working
// directory.
QString programFile(const QString& name) { return (DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString()) + name; }

// The first column of each grid shows a date once for the rows that share it.
class RepeatHiding : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills option->text from the model, so the clearing has to come after it.
        // Only the painted text goes: with the dates A, A, B in rows 0 to 2, row 1 is drawn blank
        // while the model still returns A for it. Row 0 has no row above and keeps its text.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() > 0 && index.sibling(index.row() - 1, index.column()).data() == index.data())
            option->text.clear();
    }
};

// Qt numbers the days from Monday = 1 to Sunday = 7, so a Wednesday goes back 1 - 3 = -2 days and
// a Sunday -6; a Monday stays where it is.
QDate mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }
QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }
// Going to the first of the next month and back one day spares a table of month lengths: 10
// February 2024 gives 1 February, then 1 March, then 29 February.
QDate lastOfMonth(const QDate& day) { return firstOfMonth(day).addMonths(1).addDays(-1); }
} // namespace

TFSearchHistory::TFSearchHistory(QWidget* parent)
    : QDialog(parent), m_upload(std::make_unique<CalendarEventUpload>()), m_list(new ContactHistoryModel(this))
{
    setObjectName(QStringLiteral("FSearchHistory"));
    setWindowTitle(QStringLiteral("客户交流记录查询"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The order of this list numbers the columns. Column 0 is the bold one and the one whose
    // repeated values are hidden, so the date has to stay first.
    m_hisColumns = new GridColumns(m_list,
                                   {{Q::recTime, QStringLiteral("记录日期")},       {Q::CustomName, QStringLiteral("客户姓名")},
                                    {Q::CustomCompany, QStringLiteral("公司名称")}, {Q::mobileNo, QStringLiteral("手机号码")},
                                    {Q::ContactTel, QStringLiteral("联系电话")},    {Q::recSubject, QStringLiteral("记录摘要")},
                                    {Q::whoDo, QStringLiteral("经手人")},           {Q::howDo, QStringLiteral("处理意见")},
                                    {Q::isDone, QStringLiteral("已处理")},          {Q::recContent, QStringLiteral("记录内容")},
                                    {Q::nextTime, QStringLiteral("下次联系时间")},  {Q::NextContent, QStringLiteral("下次联系内容")},
                                    {Q::CustomNo, QStringLiteral("客户编号")},      {Q::CompanyAddress, QStringLiteral("单位地址")},
                                    {Q::CustomProvince, QStringLiteral("省份")},    {Q::CustomCity, QStringLiteral("城市")}},
                                   this);
    // A second view of the same model: row n here and row n in the other grid are the same record.
    // Moving an entry changes the column numbers, and the constructor hides column 2 by its
    // number.
    m_noticeColumns = new GridColumns(
        m_list,
        {{Q::THEDT, QStringLiteral("提醒日期")},          {Q::THETM, QStringLiteral("提醒时间")},
         {Q::nextTime, QStringLiteral("下次联系时间")},   {Q::NextContent, QStringLiteral("提醒内容")},
         {Q::CustomName, QStringLiteral("客户姓名")},     {Q::CustomCompany, QStringLiteral("公司名称")},
         {Q::mobileNo, QStringLiteral("手机号码")},       {Q::ContactTel, QStringLiteral("联系电话")},
         {Q::recSubject, QStringLiteral("上次记录摘要")}, {Q::howDo, QStringLiteral("上次处理意见")},
         {Q::whoDo, QStringLiteral("经手人")},            {Q::isDone, QStringLiteral("已处理")},
         {Q::recTime, QStringLiteral("记录日期")},        {Q::CustomNo, QStringLiteral("客户编号")},
         {Q::CompanyAddress, QStringLiteral("单位地址")}, {Q::CustomProvince, QStringLiteral("省份")},
         {Q::CustomCity, QStringLiteral("城市")}},
        this);
    m_hisColumns->setBoldFirstColumn(true);
    m_noticeColumns->setBoldFirstColumn(true);
    // Needs both column sets, because makeGrid sets them as models. The lines that follow need the
    // widgets it creates.
    buildControls();

    // Creating the window: no date bound, the saved layouts, the right to export and print.
    for (QDateEdit* picker : {DTPicker_Begin, DTPicker_End})
        picker->setDate(Clock::today());
    // Comes after makeGrid has set the default widths, so that a saved layout overrides them; a
    // grid without a saved layout keeps the defaults.
    restoreLayouts();
    // Done after the layouts are restored, so that the hiding has the last word. The number is the
    // logical column, so it still means the same field when the user has moved the headers.
    DBGE_NoticeList->setColumnHidden(2, true);   // "下次联系时间" stays out of the reminder view
    // The buttons are only greyed out here; BB_reportClick and BB_printClick ask for the same
    // right again before they do anything.
    const bool withheld = Rights::withheld(QStringLiteral("L4"));
    BB_report->setEnabled(!withheld);
    BB_print->setEnabled(!withheld);
    DBGEh_his->setVisible(rbLoginList->isChecked());
    DBGE_NoticeList->setVisible(!rbLoginList->isChecked());
    enableMenu();
    m_layoutChanged = false;
}

// Defined here, where CalendarEventUpload is a complete type, as the deletion of m_upload needs
// it.
TFSearchHistory::~TFSearchHistory() = default;

// Each grid has a file of its own, so the two views keep separate column orders and widths.
QString TFSearchHistory::layoutFile(bool reminderGrid)
{
    return programFile(reminderGrid ? QStringLiteral("GLCustomHis1.ini") : QStringLiteral("GLCustomHis.ini"));
}

QTableView* TFSearchHistory::makeGrid(const char* name, GridColumns* columns)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(columns);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate belongs to logical column 0 and follows it when the header is dragged
    // elsewhere. A view does not take ownership of a delegate, so the grid is given as its parent
    // to free it.
    grid->setItemDelegateForColumn(0, new RepeatHiding(grid));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    // Widths by field, wide enough for the numbers and the longest titles.
    static const QHash<int, int> widths = {
        {Q::recTime, 90},        {Q::CustomName, 80},    {Q::CustomCompany, 150}, {Q::mobileNo, 105},
        {Q::ContactTel, 110},    {Q::recSubject, 150},   {Q::whoDo, 70},          {Q::howDo, 120},
        {Q::isDone, 50},         {Q::recContent, 200},   {Q::nextTime, 130},      {Q::NextContent, 150},
        {Q::CustomNo, 80},       {Q::CompanyAddress, 180}, {Q::CustomProvince, 60}, {Q::CustomCity, 60},
        {Q::THEDT, 90},          {Q::THETM, 70}};
    // Widths are looked up by the field behind the column, not by its position, so both grids
    // share one table. A field that is missing from the table gets 100 pixels.
    for (int c = 0; c < columns->columnCount(); ++c)
        grid->setColumnWidth(c, widths.value(columns->sourceColumn(c), 100));
    // The menu state is refreshed just before the popup. The position arrives in viewport
    // coordinates, so it has to be mapped through the viewport; mapping through the grid would
    // shift the menu by the height of the header.
    connect(grid, &QTableView::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        enableMenu();
        PM_list->popup(grid->viewport()->mapToGlobal(at));
    });
    connect(grid, &QTableView::doubleClicked, this, &TFSearchHistory::BB_editClick);
    QHeaderView* header = grid->horizontalHeader();
    // Moves made before the window is visible, such as those of a restored layout, are not the
    // user's and do not count as a change.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (isVisible())
            m_layoutChanged = true;
    });
    // Resizing has one more exception than moving: while reopen is filling the list, m_reload
    // keeps size changes caused by the new rows from being taken for the user's.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (isVisible() && !m_reload)
            m_layoutChanged = true;
    });
    return grid;
}

void TFSearchHistory::buildControls()
{
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::returnPressed, this, &TFSearchHistory::BB_findClick);
        return e;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default, so whichever had the focus would take over
        // the Enter key. Turning that off leaves the role to BB_find.
        b->setAutoDefault(false);
        return b;
    };
    chkBegin = new QCheckBox(this);
    chkBegin->setObjectName(QStringLiteral("chkBegin"));
    DTPicker_Begin = new QDateEdit(this);
    DTPicker_Begin->setObjectName(QStringLiteral("DTPicker_Begin"));
    chkEnd = new QCheckBox(this);
    chkEnd->setObjectName(QStringLiteral("chkEnd"));
    DTPicker_End = new QDateEdit(this);
    DTPicker_End->setObjectName(QStringLiteral("DTPicker_End"));
    for (QDateEdit* picker : {DTPicker_Begin, DTPicker_End}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setMinimumWidth(110);
    }
    lblDateType = new QLabel(QStringLiteral("记录日期自"), this);
    lblDateType->setObjectName(QStringLiteral("lblDateType"));
    E_customName = edit("E_customName");
    E_mobileNo = edit("E_mobileNo");
    E_CustomCompany = edit("E_CustomCompany");
    E_subject = edit("E_subject");
    E_whoDo = edit("E_whoDo");
    E_howDo = edit("E_howDo");
    edtNotice = edit("edtNotice");
    E_companyAddress = edit("E_companyAddress");
    E_customCity = edit("E_customCity");
    E_customProvince = edit("E_customProvince");
    rbLoginList = new QRadioButton(QStringLiteral("按记录日期显示"), this);
    rbLoginList->setObjectName(QStringLiteral("rbLoginList"));
    rbLoginList->setChecked(true);
    rbNoticeList = new QRadioButton(QStringLiteral("按提醒日期显示"), this);
    rbNoticeList->setObjectName(QStringLiteral("rbNoticeList"));
    // The signal is clicked rather than toggled: one switch toggles both buttons, which would run
    // the handler twice, and setChecked in code does not emit clicked.
    connect(rbLoginList, &QRadioButton::clicked, this, &TFSearchHistory::rbLoginListClick);
    connect(rbNoticeList, &QRadioButton::clicked, this, &TFSearchHistory::rbLoginListClick);

    SB_Today = button("SB_Today", QStringLiteral("今天"));
    SB_Week = button("SB_Week", QStringLiteral("本周"));
    SB_PreWeek = button("SB_PreWeek", QStringLiteral("上周"));
    SB_Month = button("SB_Month", QStringLiteral("本月"));
    SB_PreMonth = button("SB_PreMonth", QStringLiteral("上月"));
    SB_ThisYear = button("SB_ThisYear", QStringLiteral("今年"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("明天"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("下周"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("下月"));
    SpeedButton4 = button("SpeedButton4", QStringLiteral("明天及以后"));
    using Range = std::pair<QDate, std::optional<QDate>>;
    // The ranges are functions, not dates, so that today is worked out at the click. A window left
    // open past midnight still searches the right day.
    rangeButton(SB_Today, [] { return Range{Clock::today(), Clock::today()}; });
    rangeButton(SB_Week, [] { return Range{mondayOf(Clock::today()), mondayOf(Clock::today()).addDays(6)}; });
    // Steps back a whole week first and then to its Monday. On Wednesday 15 May 2024 that is 8
    // May, then Monday 6 May, giving the range 6 to 12 May.
    rangeButton(SB_PreWeek, [] {
        const QDate monday = mondayOf(Clock::today().addDays(-7));
        return Range{monday, monday.addDays(6)};
    });
    rangeButton(SB_Month, [] { return Range{firstOfMonth(Clock::today()), lastOfMonth(Clock::today())}; });
    // The variable last holds the first day of the previous month, not its last day. On 31 March
    // 2024 the steps are 1 March, then 1 February, and the range ends on 29 February.
    rangeButton(SB_PreMonth, [] {
        const QDate last = firstOfMonth(Clock::today()).addMonths(-1);
        return Range{last, lastOfMonth(last)};
    });
    rangeButton(SB_ThisYear, [] { return Range{QDate(Clock::today().year(), 1, 1), QDate(Clock::today().year(), 12, 31)}; });
    rangeButton(SpeedButton1, [] { return Range{Clock::today().addDays(1), Clock::today().addDays(1)}; });
    // The mirror of the previous week: on Wednesday 15 May 2024 it takes 22 May, then Monday 20
    // May, and the range runs to Sunday 26 May.
    rangeButton(SpeedButton2, [] {
        const QDate monday = mondayOf(Clock::today().addDays(7));
        return Range{monday, monday.addDays(6)};
    });
    rangeButton(SpeedButton3, [] {
        const QDate next = firstOfMonth(Clock::today()).addMonths(1);
        return Range{next, lastOfMonth(next)};
    });
    // No second date means an open end: rangeButton then unticks chkEnd, so the search has no
    // upper bound.
    rangeButton(SpeedButton4, [] { return Range{Clock::today().addDays(1), std::nullopt}; });
    // These four look into the future, which is of use for reminders but not for past records. The
    // window starts in the record view, so they start disabled, and rbLoginListClick switches them
    // with the view.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        b->setEnabled(false);

    BB_find = button("BB_find", QStringLiteral("查询(&Q)"));
    BB_find->setDefault(true);
    BB_clearQuery = button("BB_clearQuery", QStringLiteral("清空"));
    connect(BB_find, &QPushButton::clicked, this, &TFSearchHistory::BB_findClick);
    connect(BB_clearQuery, &QPushButton::clicked, this, &TFSearchHistory::BB_clearQueryClick);

    DBGEh_his = makeGrid("DBGEh_his", m_hisColumns);
    DBGE_NoticeList = makeGrid("DBGE_NoticeList", m_noticeColumns);

    PM_list = new QMenu(this);
    PM_list->setObjectName(QStringLiteral("PM_list"));
    // The slot is a plain member pointer without arguments, so the checked flag that triggered
    // sends is dropped.
    auto item = [this](const char* name, const QString& text, void (TFSearchHistory::*slot)()) {
        QAction* a = PM_list->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N_edit = item("N_edit", QStringLiteral("修改(&E)"), &TFSearchHistory::BB_editClick);
    N_delete = item("N_delete", QStringLiteral("删除(&D)"), &TFSearchHistory::BB_deleteClick);
    N_clear = item("N_clear", QStringLiteral("清空(&C)"), &TFSearchHistory::N_clearClick);
    PM_list->addSeparator();
    // This entry and the upload below are not touched by enableMenu; their handlers deal with a
    // missing current row themselves.
    N_sms = item("N_sms", QStringLiteral("发短信(&S)"), &TFSearchHistory::N_smsClick);
    N_UpWifi = item("N_UpWifi", QStringLiteral("上传到手机(Wifi)"), &TFSearchHistory::N_UpWifiClick);

    E_recCount = new QLineEdit(this);
    E_recCount->setObjectName(QStringLiteral("E_recCount"));
    E_recCount->setReadOnly(true);
    // Tab skips the box, but a click still focuses it, so the number can be selected and copied.
    E_recCount->setFocusPolicy(Qt::ClickFocus);
    E_recCount->setMaximumWidth(90);
    BB_edit = button("BB_edit", QStringLiteral("修改"));
    BB_delete = button("BB_delete", QStringLiteral("删除"));
    SB_QuerySRemark = button("SB_QuerySRemark", QStringLiteral("查询备忘记事"));
    BB_report = button("BB_report", QStringLiteral("导出(&E)"));
    BB_print = button("BB_print", QStringLiteral("打印(&P)"));
    BitBtn1 = button("BitBtn1", QStringLiteral("关闭(&X)"));
    connect(BB_edit, &QPushButton::clicked, this, &TFSearchHistory::BB_editClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFSearchHistory::BB_deleteClick);
    connect(SB_QuerySRemark, &QPushButton::clicked, this, &TFSearchHistory::SB_QuerySRemarkClick);
    connect(BB_report, &QPushButton::clicked, this, &TFSearchHistory::BB_reportClick);
    connect(BB_print, &QPushButton::clicked, this, &TFSearchHistory::BB_printClick);
    // reject ends in done, so this button leads to the same question about a changed layout as any
    // other way of closing the dialog.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // The filters in four rows, the view and range buttons beside them.
    auto* filters = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* grid = new QGridLayout(filters);
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto dates = new QHBoxLayout;
    dates->addWidget(lblDateType);
    dates->addWidget(chkBegin);
    dates->addWidget(DTPicker_Begin);
    dates->addWidget(label(QStringLiteral("至")));
    dates->addWidget(chkEnd);
    dates->addWidget(DTPicker_End);
    dates->addSpacing(12);
    dates->addWidget(rbLoginList);
    dates->addWidget(rbNoticeList);
    dates->addStretch();
    grid->addLayout(dates, 0, 0, 1, 8);
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"客户姓名", E_customName},   {"手机或电话", E_mobileNo},      {"公司名称", E_CustomCompany},
        {"单位地址", E_companyAddress}, {"记录摘要", E_subject},        {"经手人", E_whoDo},
        {"处理意见", E_howDo},         {"提醒内容", edtNotice},         {"省份", E_customProvince},
        {"城市", E_customCity}};
    // Four label and box pairs to a row, below the dates in row 0. Entry 5 lands in row 1 + 5 / 4
    // = 2, label in column 2 and box in column 3. The ten entries end in row 3 at column 3, which
    // leaves columns 4 to 7 of that row for the two buttons; an eleventh would collide with them.
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        grid->addWidget(label(QString::fromUtf8(boxes[i].first)), 1 + i / 4, (i % 4) * 2);
        grid->addWidget(boxes[i].second, 1 + i / 4, (i % 4) * 2 + 1);
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(BB_find);
    actions->addWidget(BB_clearQuery);
    grid->addLayout(actions, 3, 4, 1, 4);
    // The odd columns hold the edit boxes, so the boxes take the extra width and the labels keep
    // theirs.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);

    auto* ranges = new QGroupBox(QStringLiteral("快速查询"), this);
    auto* rangeGrid = new QGridLayout(ranges);
    const QPushButton* order[] = {SB_Today, SB_Week, SB_PreWeek, SB_Month, SB_PreMonth, SB_ThisYear,
                                  SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4};
    // Three buttons to a row. The tenth, i = 9, stands alone in row 3 and spans two columns to fit
    // its longer text.
    for (int i = 0; i < int(std::size(order)); ++i)
        rangeGrid->addWidget(const_cast<QPushButton*>(order[i]), i / 3, i % 3, 1, i == 9 ? 2 : 1);

    auto* top = new QHBoxLayout;
    top->addWidget(filters, 1);
    top->addWidget(ranges);

    auto* redHint = new QLabel(QStringLiteral("红色标示为未处理的记录"), this);
    redHint->setObjectName(QStringLiteral("lblRedHint"));
    QPalette red = redHint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    redHint->setPalette(red);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(QStringLiteral("记录数：")));
    bottom->addWidget(E_recCount);
    bottom->addSpacing(12);
    bottom->addWidget(redHint);
    bottom->addStretch();
    for (QPushButton* b : {BB_edit, BB_delete, SB_QuerySRemark, BB_report, BB_print, BitBtn1})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // Both grids sit in the layout with the same stretch. The hidden one takes no room, so the
    // visible one fills the whole space.
    layout->addWidget(DBGEh_his, 1);
    layout->addWidget(DBGE_NoticeList, 1);
    layout->addLayout(bottom);
    resize(1180, 700);
}

// Each click overwrites both the dates and the ticks the user had set, then searches; the text
// filters stay as they are and still narrow the result.
void TFSearchHistory::rangeButton(QPushButton* button, std::function<std::pair<QDate, std::optional<QDate>>()> range)
{
    connect(button, &QPushButton::clicked, this, [this, range] {
        const auto [from, to] = range();
        DTPicker_Begin->setDate(from);
        chkBegin->setChecked(true);
        if (to) {
            DTPicker_End->setDate(*to);
            chkEnd->setChecked(true);
        } else {
            chkEnd->setChecked(false);
        }
        BB_findClick();
    });
}

// Only sets and ticks the two bounds. It starts no search, so the list stays as it was until one
// is run.
void TFSearchHistory::setRange(const QDate& first, const QDate& last)
{
    DTPicker_Begin->setDate(first);
    DTPicker_End->setDate(last);
    chkBegin->setChecked(true);
    chkEnd->setChecked(true);
}

// Reads the controls afresh at each call. reopen and showCount each call it, so the list and the
// count agree only as long as the controls do not change between the two.
ContactHistoryFilter TFSearchHistory::filter() const
{
    ContactHistoryFilter f;
    f.byReminder = rbNoticeList->isChecked();
    // A date counts only when its box is ticked; otherwise the bound keeps its default and the
    // picker's date is ignored.
    if (chkBegin->isChecked())
        f.from = DTPicker_Begin->date();
    if (chkEnd->isChecked())
        f.to = DTPicker_End->date();
    f.nextContent = edtNotice->text();
    f.company = E_CustomCompany->text();
    f.customName = E_customName->text();
    f.subject = E_subject->text();
    f.province = E_customProvince->text();
    f.address = E_companyAddress->text();
    f.city = E_customCity->text();
    f.whoDo = E_whoDo->text();
    f.howDo = E_howDo->text();
    f.number = E_mobileNo->text();
    return f;
}

// Goes by the radio button, not by which grid is visible, so it already gives the right answer
// while the view is being switched.
QTableView* TFSearchHistory::shownGrid() const { return rbNoticeList->isChecked() ? DBGE_NoticeList : DBGEh_his; }

// The row number is valid for m_list directly, because the column sets rearrange columns and not
// rows. -1 stands for no current row, and callers have to test for it before they read the list.
int TFSearchHistory::currentRow() const
{
    const QModelIndex at = shownGrid()->currentIndex();
    return at.isValid() && at.row() < m_list->rowCount() ? at.row() : -1;
}

// ---------------------------------------------------------------------------------------------
// Searching

bool TFSearchHistory::reopen(qint64 keepId, int keepRow)
{
    // Set for the whole reload, so that the header's resize handler ignores what the new rows
    // cause. It has to be cleared on every path, which is why the error box waits until the end.
    m_reload = true;
    QString error;
    const bool opened = m_list->open(db(), filter(), &error);
    if (opened) {
        QTableView* grid = shownGrid();
        // The record id is tried first, the row number is the fallback. With neither, as for a
        // fresh search with 0 and -1, no row is made current here.
        int row = keepId > 0 ? m_list->rowOf(keepId) : -1;
        if (row < 0 && keepRow >= 0 && m_list->rowCount() > 0) {
            // The wanted row may lie beyond the portion loaded so far, so further portions are
            // fetched until it is reached or the result ends. If the result has shrunk, the last
            // row is taken: keepRow 5 with 3 rows left gives row 2.
            while (keepRow >= m_list->rowCount() && m_list->canFetchMore())
                m_list->fetchMore();
            row = qMin(keepRow, m_list->rowCount() - 1);
        }
        if (row >= 0)
            grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    // Runs after a failed opening as well, so that the count and the menu do not keep the state of
    // the previous search.
    showCount();
    enableMenu();
    m_reload = false;
    if (!opened)
        MessageBox::error(this, QStringLiteral("查询出错。\n\r\n\r") + error);
    return opened;
}

void TFSearchHistory::showCount()
{
    QString error;
    // The database does the counting, because rowCount covers only the rows loaded so far. If the
    // count fails, the box is left empty rather than showing an old number.
    const std::optional<int> counted = ContactHistoryQuery(filter()).count(db(), &error);
    E_recCount->setText(counted ? QString::number(*counted) : QString());
}

void TFSearchHistory::BB_findClick() { reopen(0, -1); }

// Only resets the fields; the list keeps the last result until the next search.
void TFSearchHistory::BB_clearQueryClick()
{
    for (QDateEdit* picker : {DTPicker_Begin, DTPicker_End})
        picker->setDate(Clock::today());
    chkBegin->setChecked(false);
    chkEnd->setChecked(false);
    // The reminder content is kept: the counters of the reminder view preset it.
    for (QLineEdit* e : {E_customName, E_mobileNo, E_CustomCompany, E_subject, E_whoDo, E_howDo, E_companyAddress,
                         E_customCity, E_customProvince})
        e->clear();
}

void TFSearchHistory::rbLoginListClick()
{
    if (!isVisible())
        return;
    const bool reminder = rbNoticeList->isChecked();
    // Showing the other grid lays out its header while the window is visible, which would mark the
    // layout as changed. The flag is therefore remembered here and put back after the search, so a
    // real change made earlier is not lost either.
    const bool changed = m_layoutChanged;
    DBGE_NoticeList->setVisible(reminder);
    DBGEh_his->setVisible(!reminder);
    lblDateType->setText(reminder ? QStringLiteral("提醒日期自") : QStringLiteral("记录日期自"));
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        b->setEnabled(reminder);
    BB_findClick();
    m_layoutChanged = changed;
}

void TFSearchHistory::enableMenu()
{
    // Counts loaded rows only, which is enough to tell an empty result from one with records.
    const bool rows = m_list->rowCount() > 0;
    for (QAction* a : {N_edit, N_delete, N_clear})
        a->setEnabled(rows);
}

// ---------------------------------------------------------------------------------------------
// Editing and deleting

void TFSearchHistory::BB_editClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // exec runs an event loop in which the editor could be destroyed along with its parent. The
    // QPointer is then null, and deleting null does nothing.
    QPointer<TFEditHis> editor = new TFEditHis(this);
    editor->setWindowTitle(QStringLiteral("客户交流记录编辑"));
    // If EditState fails, the dialog is not opened and the list is not reloaded.
    const bool saved = editor->EditState(m_list->idAt(row)) && editor->exec() == QDialog::Accepted;
    delete editor.data();
    // The place is kept by row, not by id: if the edited record no longer matches the filter, the
    // record that moves up into its place becomes current.
    if (saved)
        reopen(0, row);
}

void TFSearchHistory::BB_deleteClick()
{
    QTableView* grid = shownGrid();
    QVector<qint64> ids;
    // Ids are collected rather than row numbers, since the removal works on records. selectedRows
    // yields one index for each fully selected row, so no id comes up twice.
    for (const QModelIndex& at : grid->selectionModel()->selectedRows())
        ids << m_list->idAt(at.row());
    if (ids.isEmpty())
        return;
    if (!MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    // The calendar engine is handed over only if the schedule window exists; otherwise the removal
    // gets null.
    const QString error = CustomerRemoval(db(), FMySch ? FMySch->engine() : nullptr).removeContactRecords(ids);
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("无法删除所选记录。\n\r\n\r") + error);
    // Also runs after an error, so that the grid shows what is really left in the database. The
    // totals in the main window are refreshed for the same reason.
    reopen(0, -1);
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->statHis();
        shell->StatTotal();
    }
}

void TFSearchHistory::N_clearClick()
{
    if (m_list->rowCount() == 0)
        return;
    // selectAll reaches only loaded rows. With 1000 matches and 200 of them loaded, 800 would
    // survive without this call. What gets deleted is the result of the last search, not the whole
    // table. The confirmation comes from BB_deleteClick; if the user declines, all rows stay
    // loaded and selected.
    m_list->fetchAll();
    shownGrid()->selectAll();
    BB_deleteClick();
}

// ---------------------------------------------------------------------------------------------
// SMS and the phone's calendar

void TFSearchHistory::N_smsClick()
{
    // A missing row is no obstacle: the SMS window then opens with an empty number.
    const int row = currentRow();
    CommandRegistry::run(QStringLiteral("TFSendOneSms"), this,
                         {{QStringLiteral("caption"), QStringLiteral("发送短信")},
                          {QStringLiteral("mobileNo"), row >= 0 ? m_list->valueAt(row, Q::mobileNo).toString() : QString()}});
}

QString TFSearchHistory::choosePhone()
{
    // An empty result means either that no phone is online or that the user cancelled; the caller
    // treats both alike. With one phone there is no question, with several the user picks.
    QString error;
    const QStringList phones = PhoneAppDial::current().onlinePhones(&error);
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("Error Code 10059:") + error);
    if (phones.size() == 1)
        return phones.first();
    if (phones.isEmpty())
        return {};
    QPointer<TFSelectOneMobile> picker = new TFSelectOneMobile(phones, this);
    // The second test of picker covers the case that the dialog was destroyed while exec was
    // running.
    const bool chosen = picker->exec() == QDialog::Accepted && picker;
    const QString phone = chosen ? picker->chosen() : QString();
    delete picker.data();
    return phone;
}

void TFSearchHistory::N_UpWifiClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The comparison is with the exact text of the connection setting, so a change of that wording
    // elsewhere has to be made here too.
    if ((DM_ADOConn ? DM_ADOConn->getMobileType().trimmed() : QString()) != QStringLiteral("安卓(Wifi)")) {
        MessageBox::warning(this, QStringLiteral("安卓Wifi连接才可以直接拨号。"));
        return;
    }
    PhoneAppDial& link = PhoneAppDial::current();
    if (!link.GetMobileHandOk()) {
        WaitCursor wait;
        if (link.HandToMobile()) {
            const int step = DeviceTimings::current().helloPoll;
            // Waits at most eight rounds of helloPoll milliseconds and stops as soon as the phone
            // has answered. processEvents lets the answer come in; without it the sleeping user
            // interface thread could not handle it.
            for (int i = 0; i < 8 && !link.GetMobileHandOk(); ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(step);
            }
        }
        // The normal cursor has to be back before the message box opens, and the WaitCursor object
        // lives on until the end of this block.
        wait.restore();
        if (!link.GetMobileHandOk()) {
            MessageBox::warning(this, QStringLiteral("没有手机通过wifi连接到PC。"));
            return;
        }
    }
    const QString phone = choosePhone();
    if (phone.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择上传的手机。"));
        return;
    }
    const QDateTime start = fromSqlDateTime(m_list->valueAt(row, Q::nextTime).toString());
    // The upload needs a start time, so both a null field and a text that does not parse as a date
    // end it here.
    if (m_list->valueAt(row, Q::nextTime).isNull() || !start.isValid()) {
        MessageBox::warning(this, QStringLiteral("您没有填写下次联系日期，无法上传。"));
        return;
    }
    const QString title = m_list->valueAt(row, Q::NextContent).toString();
    if (title.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("您没有填写下次联系内容，无法上传。"));
        return;
    }
    bool found = false;
    const QString description = CalendarEventUpload::buildEventDescription(
        db(), fromSqlDateTime(m_list->valueAt(row, Q::recTime).toString()), m_list->valueAt(row, Q::recSubject).toString(),
        m_list->valueAt(row, Q::recContent).toString(), m_list->valueAt(row, Q::customId).toLongLong(), &found);
    if (!found)
        MessageBox::error(this, QStringLiteral("出错提示：语法错误。"));
    QString error;
    bool ok = false;
    {
        // The block around this ends the wait cursor before the result is reported.
        WaitCursor wait;
        // The end is half an hour after the start, 14:00 to 14:30, and is passed before the start,
        // so mind the order of the arguments. The flag before them is true only when the start is
        // exactly midnight.
        ok = m_upload->uploadCalendarEvent(phone, title, &error, start.time() == QTime(0, 0), start.addSecs(1800), start,
                                           description);
    }
    if (ok)
        MessageBox::information(this, QStringLiteral("上传到手机完成。"));
    else
        MessageBox::warning(this, QStringLiteral("上传到手机出错：") + error);
}

// ---------------------------------------------------------------------------------------------
// Export, print, layouts, memos

void TFSearchHistory::BB_reportClick()
{
    if (!Rights::require(QStringLiteral("L4"), this))
        return;
    // Every export writes the record-date columns, whichever view is shown.
    GridTable shown(DBGEh_his);
    // A second table over the same grid, because setSkipBlank applies to the whole object and the
    // plain one must stay unaffected.
    GridTable formatted(DBGEh_his);
    formatted.setSkipBlank(true);
    GridExport::Request request;
    request.filters = {GridExport::xlsx(), GridExport::html(), GridExport::text()};
    // The request holds bare pointers to tables on this stack frame, so they must not be used once
    // this function has returned.
    request.shown = &shown;
    request.formatted = &formatted;
    request.askExcelType = ExcelTypeQuestion::ask;
    request.progressText = QStringLiteral("正在导出Excel，请稍候......");
    // Loading the remaining rows is left to this callback instead of being done up front. Without
    // it, only the rows already scrolled into the grid would be written.
    request.beforeWriting = [this] { m_list->fetchAll(); };
    // Disables the whole window during the export, so that no new search or deletion can change
    // the rows being written.
    request.busy = [this](bool on) { setEnabled(!on); };
    GridExport::run(this, request);
}

void TFSearchHistory::BB_printClick()
{
    if (!Rights::require(QStringLiteral("L4"), this))
        return;
    // The preview is built from the grid, so rows not yet loaded would be missing. DBGEh_his
    // shares the model and has its rows even while it is hidden.
    m_list->fetchAll();
    TablePrinter::preview(this, GridTable(DBGEh_his), QStringLiteral("客户交流记录"));
}

void TFSearchHistory::SB_QuerySRemarkClick()
{
    CommandRegistry::run(QStringLiteral("TFSearchRemark"), this, {{QStringLiteral("caption"), QStringLiteral("查询备忘记事")}});
}

// Layouts are stored under field names, listed in logical column order. The same list serves
// saving and restoring, so both have to be given the same column set.
QStringList TFSearchHistory::keysOf(const GridColumns* columns) const
{
    QStringList keys;
    for (int c = 0; c < columns->columnCount(); ++c)
        keys << ContactHistoryQuery::field(columns->sourceColumn(c));
    return keys;
}

void TFSearchHistory::restoreLayouts()
{
    for (const auto& [grid, columns, reminder] :
         {std::tuple{DBGEh_his, m_hisColumns, false}, std::tuple{DBGE_NoticeList, m_noticeColumns, true}})
        if (const auto layout = GridLayout::load(layoutFile(reminder), layoutSection()))
            layout->apply(grid, keysOf(columns));
}

bool TFSearchHistory::saveLayouts()
{
    // The files are written one after the other, and the second is not attempted if the first
    // fails. True means that both were saved.
    return GridLayout::capture(DBGEh_his, keysOf(m_hisColumns)).save(layoutFile(false), layoutSection())
           && GridLayout::capture(DBGE_NoticeList, keysOf(m_noticeColumns)).save(layoutFile(true), layoutSection());
}

void TFSearchHistory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared after the base class call, because the headers may be resized while the window is
    // being shown and isVisible is already true by then.
    m_layoutChanged = false;
}

void TFSearchHistory::done(int r)
{
    // The conditions are evaluated in order: no question without a change, no saving without a
    // Yes, and a message only when saving fails. The window closes in each of these cases.
    if (m_layoutChanged
        && MessageBox::show(this, QStringLiteral("列表布局已经改变，保存当前布局吗？"), QStringLiteral("提示"),
                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes
        && !saveLayouts())
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + layoutFile(false));
    // Cleared so that a second call of done, or the next time the window is shown, does not ask
    // about the same change again.
    m_layoutChanged = false;
    QDialog::done(r);
}
