/*
 * Puts filter texts and an optional date range into a RemarkFilters, has the list model run the
 * query and shows the memos in a grid. The constructor builds the form, applies a stored column
 * layout and runs a first query, so the window opens filled. The period buttons and a saved edit
 * end in the same BB_findClick, while clearing the filters does not query again. Column changes
 * made while the window is visible set m_layoutChanged, which done() turns into a question about
 * saving the layout; m_loading keeps resizes caused by loading out of that.
 */
#include "calendar/TFSearchRemark.h"

#include "calendar/FormButton.h"
#include "calendar/RemarkListModel.h"
#include "calendar/TFEditSRemark.h"
#include "common/ExcelTypeQuestion.h"
#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/GridExport.h"
#include "platform/GridLayout.h"
#include "platform/GridTable.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

TFSearchRemark::TFSearchRemark(QWidget* parent) : QDialog(parent), m_list(new RemarkListModel(this))
{
    setObjectName(QStringLiteral("FSearchRemark"));
    setWindowTitle(QStringLiteral("备忘记事查询"));
    // The dialog deletes itself on closing, so it has to be created with new, and a plain pointer
    // to it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    E_customName = edit(this, "E_customName");
    E_CustomCompany = edit(this, "E_CustomCompany");
    E_mobileNo = edit(this, "E_mobileNo");
    E_subject = edit(this, "E_subject");
    edtNotice = edit(this, "edtNotice");
    E_companyAddress = edit(this, "E_companyAddress");
    E_customProvince = edit(this, "E_customProvince");
    E_customCity = edit(this, "E_customCity");

    auto* filters = new QGridLayout;
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"客户姓名", E_customName}, {"公司名称", E_CustomCompany},   {"手机或电话", E_mobileNo},
        {"记录摘要", E_subject},    {"备注", edtNotice},             {"单位地址", E_companyAddress},
        {"省份", E_customProvince}, {"城市", E_customCity},
    };
    int i = 0;
    for (const auto& [caption, box] : boxes) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        filters->addWidget(label, i / 4, (i % 4) * 2, Qt::AlignRight | Qt::AlignVCenter);
        filters->addWidget(box, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    // Only the box columns 1, 3, 5 and 7 stretch; the captions keep their natural width when the
    // window grows.
    for (int c = 0; c < 4; ++c)
        filters->setColumnStretch(c * 2 + 1, 1);

    // 记录日期 ... 至 ..., each bound only when ticked.
    chkBegin = new QCheckBox(this);
    chkBegin->setObjectName(QStringLiteral("chkBegin"));
    DTPicker_Begin = new QDateEdit(this);
    DTPicker_Begin->setObjectName(QStringLiteral("DTPicker_Begin"));
    chkEnd = new QCheckBox(this);
    chkEnd->setObjectName(QStringLiteral("chkEnd"));
    DTPicker_End = new QDateEdit(this);
    DTPicker_End->setObjectName(QStringLiteral("DTPicker_End"));
    for (QDateEdit* d : {DTPicker_Begin, DTPicker_End}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(LocaleFormats::shortDateFormat());
        d->setDate(Clock::today());
        d->setMinimumWidth(120);
        // Matches the unticked check boxes. The toggled signal comes only on a change, so the
        // starting state has to be set by hand.
        d->setEnabled(false);
    }
    connect(chkBegin, &QCheckBox::toggled, DTPicker_Begin, &QWidget::setEnabled);
    connect(chkEnd, &QCheckBox::toggled, DTPicker_End, &QWidget::setEnabled);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("记录日期"), this));
    dates->addWidget(chkBegin);
    dates->addWidget(DTPicker_Begin);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(chkEnd);
    dates->addWidget(DTPicker_End);
    dates->addSpacing(12);
    const std::tuple<const char*, const char*, DatePeriod::Span> periods[] = {
        {"SB_Today", "今天", DatePeriod::Span::Today},         {"SB_Week", "本周", DatePeriod::Span::ThisWeek},
        {"SB_PreWeek", "上周", DatePeriod::Span::LastWeek},    {"SB_Month", "本月", DatePeriod::Span::ThisMonth},
        {"SB_PreMonth", "上月", DatePeriod::Span::LastMonth},  {"SB_ThisYear", "今年", DatePeriod::Span::ThisYear},
    };
    for (const auto& [name, text, span] : periods) {
        QPushButton* b = formButton(this, name, QString::fromUtf8(text));
        // The span is copied into the lambda, because the click comes long after the loop variable
        // is gone.
        connect(b, &QPushButton::clicked, this, [this, s = span] { periodClick(s); });
        dates->addWidget(b);
    }
    dates->addStretch();
    BB_find = formButton(this, "BB_find", QStringLiteral("查询"));
    // Enter in a text box presses the dialog's default button and so starts the query.
    BB_find->setDefault(true);
    BB_clearQuery = formButton(this, "BB_clearQuery", QStringLiteral("清空"));
    dates->addWidget(BB_find);
    dates->addWidget(BB_clearQuery);

    DBGEh_his = new QTableView(this);
    DBGEh_his->setObjectName(QStringLiteral("DBGEh_his"));
    DBGEh_his->setModel(m_list);
    DBGEh_his->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGEh_his->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No cell is edited in place, which leaves the double click free to open the memo editor.
    DBGEh_his->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGEh_his->setWordWrap(false);
    DBGEh_his->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = DBGEh_his->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(90);
    // Widths are given by field name, so they stay with their field if the model's field order
    // changes. The model must already be set, as the header has no sections to resize before that.
    for (const char* wide : {"CustomCompany", "recSubject", "recContent", "CompanyAddress", "NextContent"})
        header->resizeSection(int(RemarkListModel::fields().indexOf(QLatin1String(wide))), 160);
    for (const char* number : {"mobileNo", "ContactTel"})
        header->resizeSection(int(RemarkListModel::fields().indexOf(QLatin1String(number))), 110);
    connect(header, &QHeaderView::sectionMoved, this, &TFSearchRemark::markLayoutChanged);
    // Resizes that arrive while m_loading is set come from the stored layout or from a query, not
    // from the user, and must not lead to the question in done().
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_loading)
            markLayoutChanged();
    });
    connect(DBGEh_his, &QTableView::doubleClicked, this, &TFSearchRemark::DBGEh_hisDblClick);

    lblRecCount = new QLabel(this);
    lblRecCount->setObjectName(QStringLiteral("lblRecCount"));
    BB_report = formButton(this, "BB_report", QStringLiteral("导出(&E)"));
    BB_close = formButton(this, "BB_close", QStringLiteral("关闭(&X)"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblRecCount);
    bottom->addStretch();
    bottom->addWidget(BB_report);
    bottom->addWidget(BB_close);

    auto* main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addLayout(dates);
    main->addWidget(DBGEh_his, 1);
    main->addLayout(bottom);
    resize(1000, 620);

    connect(BB_find, &QPushButton::clicked, this, &TFSearchRemark::BB_findClick);
    connect(BB_clearQuery, &QPushButton::clicked, this, &TFSearchRemark::BB_clearQueryClick);
    connect(BB_report, &QPushButton::clicked, this, &TFSearchRemark::BB_reportClick);
    connect(BB_close, &QPushButton::clicked, this, &TFSearchRemark::close);

    const QString file = programFolder() + layoutFile();
    // Without a stored layout the default widths set above stay in force.
    if (const auto layout = GridLayout::load(file, layoutSection())) {
        m_loading = true;
        layout->apply(DBGEh_his, RemarkListModel::fields());
        m_loading = false;
    }
    // This only greys the button; BB_reportClick asks for the same right again before it exports.
    BB_report->setEnabled(!Rights::withheld(QStringLiteral("L4")));
    // The first query runs with empty texts and both date bounds unticked.
    BB_findClick();
}

// Callers append the layout file's name directly, without adding a separator.
QString TFSearchRemark::programFolder() const { return DM_ADOConn->getApplicationPath(); }

// Reads the form afresh on each call, so the other methods only have to set the boxes and call it.
// The texts are passed on untrimmed.
void TFSearchRemark::BB_findClick()
{
    RemarkFilters f;
    f.notice = edtNotice->text();
    f.company = E_CustomCompany->text();
    f.name = E_customName->text();
    f.subject = E_subject->text();
    f.province = E_customProvince->text();
    f.companyAddress = E_companyAddress->text();
    f.city = E_customCity->text();
    f.number = E_mobileNo->text();
    // An unticked bound leaves its date in the filters at the default, so the range can be open at
    // either end.
    if (chkBegin->isChecked())
        f.from = DTPicker_Begin->date();
    if (chkEnd->isChecked())
        f.to = DTPicker_End->date();
    // Column resizes that the refill may cause are ignored until the model has finished opening.
    m_loading = true;
    QString error;
    const bool ok = m_list->open(DM_ADOConn->ADOConn(), f, &error);
    m_loading = false;
    // The count is taken from the model after a failed query too, and is written before the error
    // is shown, so it agrees with what the grid holds.
    lblRecCount->setText(QStringLiteral("总共记录数：%1").arg(m_list->rowCount()));
    if (!ok)
        MessageBox::error(this, QStringLiteral("查询出错。\n\r\n\r") + error);
}

// Sets both dates before ticking the boxes, and ticking enables the date fields through the
// toggled signals. The texts typed in the other filters still apply to the query.
void TFSearchRemark::periodClick(DatePeriod::Span span)
{
    const auto [from, to] = DatePeriod::of(span, Clock::today());
    DTPicker_Begin->setDate(from);
    DTPicker_End->setDate(to);
    chkBegin->setChecked(true);
    chkEnd->setChecked(true);
    BB_findClick();
}

// Resets the form only: the grid and the count keep the last result until the next query.
// Unticking the boxes also disables the date fields again.
void TFSearchRemark::BB_clearQueryClick()
{
    DTPicker_Begin->setDate(Clock::today());
    DTPicker_End->setDate(Clock::today());
    chkBegin->setChecked(false);
    chkEnd->setChecked(false);
    for (QLineEdit* e : {edtNotice, E_CustomCompany, E_customName, E_subject, E_customProvince, E_companyAddress,
                         E_customCity, E_mobileNo})
        e->clear();
}

// Edits the memo of the current row, then queries again so that the change shows and a memo that
// no longer fits the filters disappears. A cancelled edit leaves the list and its selection alone.
void TFSearchRemark::DBGEh_hisDblClick()
{
    const int row = DBGEh_his->currentIndex().row();
    const qint64 id = m_list->historyId(row);
    if (id < 0)
        return;
    // The pointer turns null if the editor is destroyed while its own event loop runs; the delete
    // after exec() then does nothing instead of freeing it twice.
    QPointer<TFEditSRemark> editor = new TFEditSRemark(this);
    editor->setWindowTitle(QStringLiteral("备忘记事编辑"));
    // The memo has to be loaded before the editor is shown; when that fails, the editor is dropped
    // without appearing.
    if (!editor->EditState(id)) {
        delete editor.data();
        return;
    }
    const bool saved = editor->exec() == QDialog::Accepted;
    delete editor.data();
    if (!saved)
        return;
    BB_findClick();
    if (m_list->rowCount() == 0)
        return;
    // Selects the same place in the refilled list, kept within its end. If row 9 of ten was edited
    // and only nine rows remain, qMin(9, 8) selects row 8.
    const int back = qMin(row, m_list->rowCount() - 1);
    DBGEh_his->setCurrentIndex(m_list->index(back, 0));
    DBGEh_his->selectRow(back);
}

void TFSearchRemark::BB_reportClick()
{
    if (!Rights::require(QStringLiteral("L4"), this))
        return;
    // Two views of the same grid go to the export, and only the second skips blanks. The request
    // merely points at them, so both must live until run() returns.
    const GridTable shown(DBGEh_his);
    GridTable formatted(DBGEh_his);
    formatted.setSkipBlank(true);
    GridExport::Request request;
    request.filters = {GridExport::xlsx(), GridExport::html(), GridExport::text()};
    request.shown = &shown;
    request.formatted = &formatted;
    request.askExcelType = ExcelTypeQuestion::ask;
    request.progressText = QStringLiteral("正在导出备忘记事，请稍候……");
    // The whole dialog is disabled while the export is busy, so its filters, buttons and grid take
    // no input in the meantime.
    request.busy = [this](bool on) { setEnabled(!on); };
    GridExport::run(this, request);
}

// Changes made before the window is visible, such as the default widths and the stored layout, do
// not count as the user's.
void TFSearchRemark::markLayoutChanged()
{
    if (isVisible())
        m_layoutChanged = true;
}

// Drops whatever was marked while the window was being shown, so only later changes lead to the
// question in done().
void TFSearchRemark::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_layoutChanged = false;
}

// Closing by button, Escape or title bar all arrive here, since QDialog turns a close into
// reject(). Neither answer to the question keeps the window open, and a failed save is reported
// before it closes.
void TFSearchRemark::done(int result)
{
    if (m_layoutChanged) {
        // Cleared before the question appears, so that a second call does not ask again.
        m_layoutChanged = false;
        if (MessageBox::show(this, QStringLiteral("列表布局已经改变，保存当前布局吗？"), QStringLiteral("提示"),
                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::Yes
            && !GridLayout::capture(DBGEh_his, RemarkListModel::fields()).save(programFolder() + layoutFile(),
                                                                                 layoutSection()))
            MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + programFolder() + layoutFile());
    }
    // Must stay last: it hides the dialog and, with delete on close, ends its life, while the code
    // above still needs the grid.
    QDialog::done(result);
}
