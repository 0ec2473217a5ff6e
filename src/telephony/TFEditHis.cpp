/*
 * Edits one contact record of a customer, either a stored one (EditState) or a new one
 * (setCustomId, then BB_appendClick). Each path sets m_record, m_customId and m_editing before
 * showRecord fills the controls and keeps what they then hold as the baseline m_shown; formRecord
 * reads the controls back, and modified compares the two. User changes to the next contact time,
 * whether typed, picked or quick, meet in cxDBDateEdit1PropertiesEditValueChanged. Saving first
 * puts the reminder on the phone if asked, then writes the record, then closes. Closing runs
 * through done, where canClose may refuse.
 */
#include "telephony/TFEditHis.h"

#include "calendar/OptionalDateEdit.h"
#include "calendar/TFMySch.h"
#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "data/PickList.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "telephony/CalendarEventUpload.h"
#include "telephony/PhoneAppDial.h"
#include "telephony/ContactRecordRules.h"
#include "telephony/HisSetupFile.h"
#include "telephony/TFSetupHis.h"
#include "telephony/WifiPhoneList.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// prepareUpload compares this with the configured phone type after trimming it, so the text must
// match exactly, brackets and case included.
const QString kAndroidWifi = QStringLiteral("安卓(Wifi)");
const QString kCalSection = QStringLiteral("MOBILE");

// The two parts are joined as they stand, with no separator added. Without the data module the
// result is the bare file name.
QString programFile(const QString& name) { return (DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString()) + name; }

// The shell window's user name comes first, the login name of the data module second; with neither
// the name is empty.
QString userName()
{
    if (ShellWindow* shell = ShellWindow::current())
        return shell->getUserName();
    return DM_ADOConn ? DM_ADOConn->GetLogUserName() : QString();
}

// Without the data module this is a default-constructed QSqlDatabase, which is not a valid
// connection.
QSqlDatabase db() { return DM_ADOConn ? DM_ADOConn->ADOConn() : QSqlDatabase(); }

// A click on the customer's caption opens the customer.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> clicked) : QObject(parent), m_clicked(std::move(clicked)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The release of the left button counts as the click. Returning true ends the event here,
        // so the watched widget does not handle it as well.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_clicked();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};
} // namespace

// The store gets its connection here, once, so the data module has to be connected up before the
// dialog is created.
TFEditHis::TFEditHis(QWidget* parent) : QDialog(parent), m_store(db()), m_upload(std::make_unique<CalendarEventUpload>())
{
    setObjectName(QStringLiteral("FEditHis"));
    setWindowTitle(QStringLiteral("编辑客户交流记录"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildControls();

    // Creating the editor: the pick lists, the upload defaults and the warnings.
    PickList::fillCombo(cbbSubject, PickList::path(PickList::Kind::HisSubject), PickList::Order::Sorted);
    PickList::fillCombo(cbbHowDo, PickList::path(PickList::Kind::HisHowDo), PickList::Order::Sorted);
    PickList::fillCombo(cbbNext, PickList::path(PickList::Kind::HisNext), PickList::Order::Sorted);
    const IniFile cal(programFile(QStringLiteral("DefaultHisCal.ini")));
    edtDefaultMobile->setText(cal.readString(kCalSection, QStringLiteral("name")));
    chkUpload->setChecked(cal.readBool(kCalSection, QStringLiteral("checked"), false));
    // Called by hand because toggled is not emitted when the stored value equals the state the box
    // already has.
    paintUploadBox();
    // Loading the stored defaults is not a change by the user, so canClose must not write them
    // back on account of it.
    FDefaultChanged = false;
    readHisSetup();
    showRecord(ContactRecord{});
}

// Defaulted here rather than in the class, because deleting the upload object through its
// unique_ptr needs the complete type CalendarEventUpload.
TFEditHis::~TFEditHis() = default;

// Creates the controls and connects them. It has to run before anything else in the constructor,
// since the pick lists, the defaults and showRecord all write into these controls.
void TFEditHis::buildControls()
{
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto readOnly = [&](const char* name) {
        auto* e = new QLineEdit(this);
        named(e, name);
        e->setReadOnly(true);
        // Click focus keeps the read-only fields out of the Tab order while their text can still
        // be selected and copied.
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    auto pickList = [&](const char* name) {
        auto* c = new QComboBox(this);
        named(c, name);
        c->setEditable(true);
        // Typed text stays in the edit line and does not become a list entry; the list changes
        // through the button beside it, which edits the file behind it.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(255);
        c->setMinimumContentsLength(20);
        return c;
    };
    auto listButton = [&](const char* name, void (TFEditHis::*slot)()) {
        auto* b = new QToolButton(this);
        named(b, name);
        b->setText(QStringLiteral("…"));
        b->setToolTip(QStringLiteral("编辑列表"));
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };

    st_Custom = new QLabel(QStringLiteral("客户姓名"), this);
    named(st_Custom, "st_Custom");
    QFont bold = st_Custom->font();
    bold.setBold(true);
    st_Custom->setFont(bold);
    st_Custom->setCursor(Qt::PointingHandCursor);
    st_Custom->setToolTip(QStringLiteral("查看该客户的详细资料"));
    // A QLabel has no clicked signal, hence the filter. The dialog is its parent and deletes it.
    st_Custom->installEventFilter(new ClickFilter(this, [this] { st_CustomClick(); }));
    DBCB_customId = readOnly("DBCB_customId");
    DBE_recNo = readOnly("DBE_recNo");
    DBEdit1 = readOnly("DBEdit1");
    DBEdit2 = readOnly("DBEdit2");
    DBE_recTime = new OptionalDateEdit(this);
    named(DBE_recTime, "DBE_recTime");
    DBE_recTime->setCalendarPopup(true);
    btnToday = new QPushButton(QStringLiteral("今天"), this);
    named(btnToday, "btnToday");
    btnToday->setAutoDefault(false);
    connect(btnToday, &QPushButton::clicked, this, [this] { DBE_recTime->setDateOrEmpty(Clock::today()); });
    DBE_whoDO = new QLineEdit(this);
    named(DBE_whoDO, "DBE_whoDO");
    DBE_whoDO->setMaxLength(255);
    cbbSubject = pickList("cbbSubject");
    cbbHowDo = pickList("cbbHowDo");
    cbbNext = pickList("cbbNext");
    SB_Send = listButton("SB_Send", &TFEditHis::SB_SendClick);
    SB_HowDo = listButton("SB_HowDo", &TFEditHis::SB_HowDoClick);
    SB_Next = listButton("SB_Next", &TFEditHis::SB_NextClick);
    DBMemo1 = new QPlainTextEdit(this);
    named(DBMemo1, "DBMemo1");
    DBMemo1->setTabChangesFocus(true);
    DBCB_isDone = new QCheckBox(QStringLiteral("已经处理"), this);
    named(DBCB_isDone, "DBCB_isDone");

    cxDBDE_next = new QLineEdit(this);
    named(cxDBDE_next, "cxDBDE_next");
    cxDBDE_next->setPlaceholderText(LocaleFormats::shortDateFormat() + QStringLiteral(" hh:mm:ss"));
    // A typed time counts once the user leaves the box or presses Enter.
    auto typed = [this] {
        // Enter emits both returnPressed and editingFinished. The first call stores the text in
        // m_lastNextText, so the second finds no difference and the warnings are not shown twice.
        if (cxDBDE_next->text() != m_lastNextText)
            cxDBDateEdit1PropertiesEditValueChanged();
    };
    connect(cxDBDE_next, &QLineEdit::editingFinished, this, typed);
    connect(cxDBDE_next, &QLineEdit::returnPressed, this, typed);
    btnPickNext = new QToolButton(this);
    named(btnPickNext, "btnPickNext");
    btnPickNext->setText(QStringLiteral("▼"));
    btnPickNext->setPopupMode(QToolButton::InstantPopup);
    auto* pickMenu = new QMenu(btnPickNext);
    auto* calendar = new QCalendarWidget(pickMenu);
    calendar->setObjectName(QStringLiteral("calNext"));
    auto* pickAction = new QWidgetAction(pickMenu);
    pickAction->setDefaultWidget(calendar);
    pickMenu->addAction(pickAction);
    btnPickNext->setMenu(pickMenu);
    connect(pickMenu, &QMenu::aboutToShow, this, [this, calendar] {
        // The calendar opens on the date in the box, or on today if the text is empty or cannot be
        // parsed.
        const auto at = ContactRecordRules::parseNextTime(cxDBDE_next->text());
        calendar->setSelectedDate(at ? at->date() : Clock::today());
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, pickMenu](const QDate& date) {
        pickMenu->close();
        // Picking a day keeps the time already in the box: 3 May 14:30 becomes 10 May 14:30 when
        // the 10th is clicked. Without a readable time the day starts at 00:00, which the handler
        // below passes through withDefaultHour.
        const auto at = ContactRecordRules::parseNextTime(cxDBDE_next->text());
        cxDBDE_next->setText(ContactRecordRules::nextTimeText(QDateTime(date, at ? at->time() : QTime(0, 0))));
        // setText does not emit editingFinished, so the change has to be announced directly.
        cxDBDateEdit1PropertiesEditValueChanged();
    });
    SB_NextTime = new QPushButton(QStringLiteral("下次联系日期"), this);
    named(SB_NextTime, "SB_NextTime");
    SB_NextTime->setAutoDefault(false);
    SB_NextTime->setToolTip(QStringLiteral("跟踪提醒设置"));
    connect(SB_NextTime, &QPushButton::clicked, this, &TFEditHis::SB_NextTimeClick);
    ST_showPrompt = new QLabel(this);
    named(ST_showPrompt, "ST_showPrompt");
    QPalette red = ST_showPrompt->palette();
    red.setColor(QPalette::WindowText, Qt::blue);
    ST_showPrompt->setPalette(red);
    for (int b = 0; b < ContactRecordRules::quickButtons; ++b) {
        rb[b] = new QRadioButton(ContactRecordRules::quickCaption(b), this);
        rb[b]->setObjectName(QStringLiteral("rb%1").arg(b + 1));
        // In an auto-exclusive group Qt does not let the checked button be unchecked, but
        // showInterval must be able to clear them all when the interval fits no button.
        rb[b]->setAutoExclusive(false);
        connect(rb[b], &QRadioButton::clicked, this, [this, b] {
            setQuickNextTime(b);
            showInterval();   // the buttons show the interval, whatever was clicked
        });
    }
    cxPBQuick = new QProgressBar(this);
    named(cxPBQuick, "cxPBQuick");
    cxPBQuick->setFormat(QStringLiteral("%v天"));
    cxPBQuick->setRange(0, 30);
    cxPBQuick->setValue(0);

    lblDefaultCal = new QLabel(QStringLiteral("上传到："), this);
    named(lblDefaultCal, "lblDefaultCal");
    cbbWifiList = new QComboBox(this);
    named(cbbWifiList, "cbbWifiList");
    cbbWifiList->setMinimumContentsLength(12);
    connect(cbbWifiList, &QComboBox::currentIndexChanged, this, [this] {
        // Only a choice made while the dialog is on screen counts as a new default; filling the
        // list beforehand does not.
        if (isVisible())
            FDefaultChanged = true;
    });
    chkUpload = new QCheckBox(QStringLiteral("上传到手机"), this);
    named(chkUpload, "chkUpload");
    chkUpload->setToolTip(QStringLiteral("保存时把下次联系的提醒放进手机的日历"));
    connect(chkUpload, &QCheckBox::toggled, this, [this] {
        if (isVisible())
            FDefaultChanged = true;
        paintUploadBox();
    });
    edtDefaultMobile = new QLineEdit(this);
    named(edtDefaultMobile, "edtDefaultMobile");
    // Never shown: it carries the name of the default phone. The constructor reads it from
    // DefaultHisCal.ini, prepareUpload hands it to the phone list, uploadFirst replaces it after
    // an upload to another phone, and canClose writes it back.
    edtDefaultMobile->hide();

    lblHint1 = new QLabel(QStringLiteral("注：双击左上角的客户姓名，可"), this);
    named(lblHint1, "lblHint1");
    lblHint2 = new QLabel(QStringLiteral("查看该客户的详细资料。"), this);
    named(lblHint2, "lblHint2");
    showCustomerHint(false);

    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    named(BB_append, "BB_append");
    BB_append->setAutoDefault(false);
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    named(BB_save, "BB_save");
    // Enter in a one-line field presses this button. The other push buttons give up auto-default,
    // so having the focus does not make them take Enter over.
    BB_save->setDefault(true);
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    named(BB_close, "BB_close");
    BB_close->setAutoDefault(false);
    connect(BB_append, &QPushButton::clicked, this, &TFEditHis::BB_appendClick);
    connect(BB_save, &QPushButton::clicked, this, &TFEditHis::BB_saveClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    // Layout: the customer on top, the record, the next contact with its quick dates, the upload.
    auto* grid = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto withButton = [this](QWidget* field, QWidget* button) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(field, 1);
        box->addWidget(button);
        return box;
    };
    grid->addWidget(st_Custom, row, 0);
    grid->addWidget(DBCB_customId, row, 1);
    grid->addWidget(label(QStringLiteral("记录编号")), row, 2);
    grid->addWidget(DBE_recNo, row, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("单位名称")), row, 0);
    grid->addWidget(DBEdit1, row, 1);
    grid->addWidget(label(QStringLiteral("所属目录")), row, 2);
    grid->addWidget(DBEdit2, row, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("记录日期")), row, 0);
    grid->addLayout(withButton(DBE_recTime, btnToday), row, 1);
    grid->addWidget(label(QStringLiteral("经手人")), row, 2);
    grid->addWidget(DBE_whoDO, row, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("记录摘要")), row, 0);
    grid->addLayout(withButton(cbbSubject, SB_Send), row, 1, 1, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("记录内容")), row, 0, Qt::AlignTop);
    grid->addWidget(DBMemo1, row, 1, 1, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("处理意见")), row, 0);
    grid->addLayout(withButton(cbbHowDo, SB_HowDo), row, 1, 1, 2);
    grid->addWidget(DBCB_isDone, row, 3);
    ++row;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* next = new QGroupBox(QStringLiteral("下次联系"), this);
    auto* nextGrid = new QGridLayout(next);
    nextGrid->addWidget(SB_NextTime, 0, 0);
    nextGrid->addLayout(withButton(cxDBDE_next, btnPickNext), 0, 1);
    nextGrid->addWidget(ST_showPrompt, 0, 2, 1, 2);
    auto* quick = new QHBoxLayout;
    quick->addWidget(label(QStringLiteral("快速选择：")));
    for (QRadioButton* b : rb)
        quick->addWidget(b);
    quick->addStretch();
    nextGrid->addLayout(quick, 1, 0, 1, 4);
    nextGrid->addWidget(cxPBQuick, 2, 0, 1, 4);
    nextGrid->addWidget(label(QStringLiteral("下次联系内容")), 3, 0);
    nextGrid->addLayout(withButton(cbbNext, SB_Next), 3, 1, 1, 3);
    auto* upload = new QHBoxLayout;
    upload->addWidget(chkUpload);
    upload->addWidget(lblDefaultCal);
    upload->addWidget(cbbWifiList);
    upload->addStretch();
    nextGrid->addLayout(upload, 4, 0, 1, 4);
    nextGrid->setColumnStretch(1, 1);
    nextGrid->setColumnStretch(2, 1);

    auto* hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(lblHint1);
    hints->addWidget(lblHint2);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(hints);
    buttons->addStretch();
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(next);
    layout->addLayout(buttons);
    resize(680, 560);
}

void TFEditHis::showCustomerHint(bool show)
{
    lblHint1->setVisible(show);
    lblHint2->setVisible(show);
}

// Keeps the warning limits in members, so a date change does not read the file again. They
// therefore have to be refreshed after the setup dialog has saved.
void TFEditHis::readHisSetup()
{
    const HisSetup setup = HisSetupFile::read();
    Fnextnum = setup.nextNum;
    Fbsat = setup.saturday;
    Fbsun = setup.sunday;
}

// An empty style sheet brings back the normal look. Code that changes the box with its signals
// blocked must call this itself.
void TFEditHis::paintUploadBox()
{
    chkUpload->setStyleSheet(chkUpload->isChecked() ? QStringLiteral("QCheckBox { color: red; }") : QString());
}

// ---------------------------------------------------------------------------------------------
// The record in the controls

void TFEditHis::showRecord(const ContactRecord& record)
{
    // Filling the box is not an edit: the change handler is not run, so opening a record shows no
    // warnings and does not set m_reminderChanged.
    const QSignalBlocker quiet(cxDBDE_next);
    DBE_recNo->setText(record.recNo);
    DBE_recTime->setDateOrEmpty(record.recTime.isValid() ? record.recTime.date() : QDate());
    DBE_whoDO->setText(record.whoDo);
    cbbSubject->setCurrentText(record.recSubject);
    cbbHowDo->setCurrentText(record.howDo);
    cbbNext->setCurrentText(record.NextContent);
    DBMemo1->setPlainText(record.recContent);
    DBCB_isDone->setChecked(record.isDone);
    cxDBDE_next->setText(record.nextTime.isValid() ? ContactRecordRules::nextTimeText(record.nextTime) : QString());
    // Taken after the box is filled, so leaving it untouched is not mistaken for a typed time.
    m_lastNextText = cxDBDE_next->text();
    // Everything that can alter the record follows m_editing, so callers set that flag before
    // showRecord. BB_save is among them, and canClose relies on its state.
    for (QWidget* w : std::initializer_list<QWidget*>{DBE_recTime, btnToday, DBE_whoDO, cbbSubject, cbbHowDo, cbbNext,
                                                      SB_Send, SB_HowDo, SB_Next, DBMemo1, DBCB_isDone, cxDBDE_next,
                                                      btnPickNext, BB_save})
        w->setEnabled(m_editing);
    for (QRadioButton* b : rb)
        b->setEnabled(m_editing);
    // The baseline is read back from the controls instead of copied from the argument, so whatever
    // a control does to a value, such as cutting it at 255 characters, does not look like an edit.
    // formRecord starts from m_record and m_customId, so both must be set by then.
    m_shown = formRecord();
}

ContactRecord TFEditHis::formRecord() const
{
    // Starting from the loaded record keeps the values of fields that have no control here.
    ContactRecord r = m_record;
    r.customId = m_customId;
    r.recNo = DBE_recNo->text();
    // For example, a record stored as 3 May 09:15 reads back as 09:15 while the box shows 3 May;
    // changed to 4 May it reads 4 May 00:00, and an empty box gives an invalid time.
    const QDate date = DBE_recTime->dateOrNull();
    // A record date keeps the time it was stored with while its day is not changed.
    r.recTime = !date.isValid() ? QDateTime()
                : m_record.recTime.isValid() && m_record.recTime.date() == date ? m_record.recTime
                                                                               : QDateTime(date, QTime(0, 0));
    r.whoDo = DBE_whoDO->text();
    r.recSubject = cbbSubject->currentText();
    r.howDo = cbbHowDo->currentText();
    r.NextContent = cbbNext->currentText();
    r.recContent = DBMemo1->toPlainText();
    r.isDone = DBCB_isDone->isChecked();
    // Text that cannot be parsed reads the same as an empty box: the record has no next contact
    // time.
    const auto next = ContactRecordRules::parseNextTime(cxDBDE_next->text());
    r.nextTime = next ? *next : QDateTime();
    return r;
}

// While no record is open for editing nothing counts as modified, so such a dialog closes without
// a question.
bool TFEditHis::modified() const { return m_editing && !(formRecord() == m_shown); }

void TFEditHis::loadCustomer()
{
    QString error;
    // A negative id means no customer and is not looked up. A customer that is not found without
    // an error just leaves the three fields blank; only a failed query is reported.
    const std::optional<ContactCustomer> customer = m_customId >= 0 ? m_store.customer(m_customId, &error) : std::nullopt;
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("无法读取客户资料。\n\r\n\r") + error);
    DBCB_customId->setText(customer ? customer->CustomName : QString());
    DBEdit1->setText(customer ? customer->CustomCompany : QString());
    DBEdit2->setText(customer ? customer->nodeName : QString());
}

// Binds the dialog to a customer without opening a record: the controls stay disabled until
// BB_appendClick or EditState turns editing on. Unsaved input is dropped without a question.
void TFEditHis::setCustomId(qint64 aCustomId)
{
    m_customId = aCustomId;
    loadCustomer();
    m_editing = false;
    m_record = ContactRecord{};
    showRecord(m_record);
}

// Loads the record before any member is touched, so after a failure, reported here and answered
// with false, the dialog still holds what it held before.
bool TFEditHis::EditState(qint64 aCHistoryID)
{
    QString error;
    const std::optional<ContactRecord> record = m_store.load(aCHistoryID, &error);
    if (!record) {
        MessageBox::error(this, QStringLiteral("无法打开客户交流记录。\n\r\n\r") + error);
        return false;
    }
    m_record = *record;
    // The record decides the customer, whatever setCustomId set earlier; loadCustomer below reads
    // this member.
    m_customId = record->customId;
    m_appended = false;
    m_reminderChanged = false;
    loadCustomer();
    m_editing = true;
    showRecord(m_record);
    if (m_record.nextTime.isValid()) {
        // The prompt is written here because showRecord does not go through the change handler
        // that normally sets it.
        ST_showPrompt->setText(QStringLiteral("系统将于") + ContactRecordRules::nextTimeText(m_record.nextTime)
                               + QStringLiteral("到期提醒"));
        showInterval();
    } else {
        ST_showPrompt->clear();
    }
    // An edited record's follow-up is not uploaded again.
    chkUpload->setEnabled(false);
    cbbWifiList->setEnabled(false);
    lblDefaultCal->setEnabled(false);
    return true;
}

// Starts a new record in the controls; nothing is written until BB_saveClick. Changes to the
// present record must be saved first, otherwise they would be overwritten here.
void TFEditHis::BB_appendClick()
{
    if (modified()) {
        MessageBox::warning(this, QStringLiteral("交流记录已修改，请保存！"));
        return;
    }
    m_appended = true;
    // This only warns. Entry goes on, and BB_saveClick turns the record away for as long as the
    // customer is -1.
    if (m_customId == -1)
        MessageBox::warning(this, QStringLiteral("请重新选择客户，请检查！"));
    QString error;
    const std::optional<QString> number = m_store.nextRecNo(&error);
    if (!number)
        MessageBox::error(this, QStringLiteral("无法取得记录编号。\n\r\n\r") + error);
    m_record = ContactRecord{};
    m_record.customId = m_customId;
    m_record.isDone = true;
    m_record.whoDo = userName();
    m_record.recNo = number.value_or(QString());
    m_record.recTime = QDateTime(Clock::today(), QTime(0, 0));
    m_editing = true;
    // The values preset above become part of the baseline, so a new record that is left untouched
    // can be closed without a question.
    showRecord(m_record);
    ST_showPrompt->clear();
    showInterval();
    m_reminderChanged = false;
    prepareUpload();
}

// ---------------------------------------------------------------------------------------------
// The next contact

void TFEditHis::setQuickNextTime(int button)
{
    if (!isVisible() || m_guard)
        return;
    // The quick dates count from the record date, so a record dated back gets a follow-up relative
    // to that day; today stands in when the date is empty.
    const QDate from = DBE_recTime->dateOrNull().isValid() ? DBE_recTime->dateOrNull() : Clock::today();
    const QString text = ContactRecordRules::quickNextText(from, button);
    // Clicking the button for the date already shown changes nothing and must not repeat the
    // warnings.
    if (text == cxDBDE_next->text())
        return;
    cxDBDE_next->setText(text);
    cxDBDateEdit1PropertiesEditValueChanged();
}

void TFEditHis::cxDBDateEdit1PropertiesEditValueChanged()
{
    // The guard stops a second run while this one is busy: the message boxes opened below take the
    // focus from the box, which can emit editingFinished again.
    if (!isVisible() || m_guard)
        return;
    m_guard = true;
    const auto parsed = ContactRecordRules::parseNextTime(cxDBDE_next->text());
    if (!parsed) {
        ST_showPrompt->clear();
    } else {
        // withDefaultHour may change the time, so the box, the prompt and later the saved record
        // all use this adjusted value rather than the text as entered.
        const QDateTime at = ContactRecordRules::withDefaultHour(*parsed);
        const QString text = ContactRecordRules::nextTimeText(at);
        if (text != cxDBDE_next->text())
            cxDBDE_next->setText(text);
        ST_showPrompt->setText(QStringLiteral("系统将于") + text + QStringLiteral("到期提醒"));
    }
    // Stored after the text is adjusted and before any message box opens, so the loss of focus
    // does not look like another typed change.
    m_lastNextText = cxDBDE_next->text();
    showInterval();
    checkNextTimeWarnings();
    // Set for an emptied box too, so the save learns of a removed reminder as well as of a new or
    // moved one.
    m_reminderChanged = true;
    m_guard = false;
}

// Derives the quick buttons and the bar from the record date and the next contact time, so they
// only mirror the two fields. setChecked does not emit clicked, so this cannot set a date in turn.
void TFEditHis::showInterval()
{
    const auto next = ContactRecordRules::parseNextTime(cxDBDE_next->text());
    const ContactRecordRules::Interval shown =
        ContactRecordRules::interval(DBE_recTime->dateOrNull(), next ? *next : QDateTime());
    for (int b = 0; b < ContactRecordRules::quickButtons; ++b)
        rb[b]->setChecked(b == shown.checkedButton);
    // The range goes first because QProgressBar ignores a value outside its range: 45 would be
    // lost while the range is still 0 to 30.
    cxPBQuick->setRange(0, shown.maximum);
    cxPBQuick->setValue(shown.position);
}

// Advisory only: the date stays as entered whatever is reported. Empty or unreadable text gives no
// warning.
void TFEditHis::checkNextTimeWarnings()
{
    const QString text = cxDBDE_next->text();
    const auto at = ContactRecordRules::parseNextTime(text);
    if (text.trimmed().isEmpty() || !at)
        return;
    int due = 0;
    // A limit of 0 or less means the day's reminders are not counted, which saves the query. If
    // the count fails, the remaining warnings are skipped as well.
    if (Fnextnum > 0) {
        QString error;
        const std::optional<int> counted = m_store.dueOn(at->date(), &error);
        if (!counted) {
            MessageBox::error(this, QStringLiteral("无法统计当天的提醒。\n\r\n\r") + error);
            return;
        }
        due = *counted;
    }
    for (const QString& warning : ContactRecordRules::warnings(at->date(), text, due, Fnextnum, Fbsat, Fbsun))
        MessageBox::information(this, warning);
}

void TFEditHis::SB_NextTimeClick()
{
    // exec runs its own event loop, in which the child dialog could be destroyed. The QPointer
    // then reads null, and deleting null does nothing.
    QPointer<TFSetupHis> setup = new TFSetupHis(this);
    const bool saved = setup->exec() == QDialog::Accepted;
    delete setup.data();
    if (saved)
        readHisSetup();
}

// ---------------------------------------------------------------------------------------------
// The upload choice and the save

void TFEditHis::prepareUpload()
{
    // The upload starts out disabled and is enabled only at the end, once the phone type fits, the
    // link is up and the list holds at least one phone.
    chkUpload->setEnabled(false);
    lblDefaultCal->setEnabled(false);
    cbbWifiList->setEnabled(false);
    // Clearing and filling the list can happen while the dialog is visible and would otherwise be
    // recorded as a new default phone.
    const QSignalBlocker quiet(cbbWifiList);
    cbbWifiList->clear();
    PhoneAppDial& link = PhoneAppDial::current();
    const QString type = DM_ADOConn ? DM_ADOConn->getMobileType().trimmed() : QString();
    // Unticking the box here is not the user's choice, so it must not set FDefaultChanged. With
    // the signals blocked, each path below repaints the box itself.
    const QSignalBlocker box(chkUpload);
    if (type != kAndroidWifi || !link.GetMobileHandOk()) {
        chkUpload->setChecked(false);
        paintUploadBox();
        return;
    }
    const QString error = WifiPhoneList::fill(cbbWifiList, lblDefaultCal, edtDefaultMobile->text());
    if (!error.isEmpty())
        MessageBox::error(this, error);
    if (!error.isEmpty() || cbbWifiList->count() == 0) {
        chkUpload->setChecked(false);
        paintUploadBox();
        return;
    }
    chkUpload->setEnabled(true);
    paintUploadBox();
}

bool TFEditHis::uploadFirst(bool* uploaded)
{
    *uploaded = false;
    // A box that is ticked but disabled does not count, which is how EditState keeps an edited
    // record from being uploaded. True means that the save may go on, even with nothing to upload;
    // the out parameter tells whether the phone got the event.
    if (!chkUpload->isChecked() || !chkUpload->isEnabled())
        return true;
    // The link is tested again because the phone may have disconnected since prepareUpload.
    if (!PhoneAppDial::current().GetMobileHandOk()) {
        MessageBox::warning(this, QStringLiteral("您选择了上传到手机，但是没有手机通过wifi连接到PC。"));
        return false;
    }
    const QString phone = cbbWifiList->currentText();
    if (phone.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择上传的手机。"));
        return false;
    }
    const ContactRecord record = formRecord();
    if (!record.nextTime.isValid()) {
        MessageBox::warning(this, QStringLiteral("您选择了上传到手机，请填写下次联系日期。"));
        cxDBDE_next->setFocus();
        return false;
    }
    if (record.NextContent.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("您选择了上传到手机，请填写下次联系内容。"));
        cbbNext->setFocus();
        return false;
    }
    bool found = false;
    const QString description = CalendarEventUpload::buildEventDescription(db(), record.recTime, record.recSubject,
                                                                            record.recContent, m_customId, &found);
    // A failed description is reported, but the upload still goes ahead with the text that was
    // returned.
    if (!found)
        MessageBox::error(this, QStringLiteral("出错提示：语法错误。"));
    const QDateTime start = record.nextTime;
    // A start at exactly 00:00 is sent as an all-day event. Any other start gets half an hour:
    // 14:00 runs to 14:30.
    const bool allDay = start.time() == QTime(0, 0);
    QString error;
    bool ok = false;
    {
        WaitCursor wait;
        // The time half an hour later is passed ahead of the start; both are QDateTime, so the
        // compiler would not notice them swapped.
        ok = m_upload->uploadCalendarEvent(phone, record.NextContent, &error, allDay, start.addSecs(1800), start,
                                           description);
    }
    if (!ok) {
        MessageBox::warning(this, QStringLiteral("上传到手机出错：") + error);
        return false;
    }
    // The phone that just took the event becomes the default. It reaches the file only when the
    // dialog closes.
    if (phone != edtDefaultMobile->text()) {
        edtDefaultMobile->setText(phone);
        FDefaultChanged = true;
    }
    *uploaded = true;
    return true;
}

void TFEditHis::BB_saveClick()
{
    if (!m_editing)
        return;
    if (m_customId == -1) {
        MessageBox::warning(this, QStringLiteral("没有保存上，请检查！"));
        return;
    }
    bool uploaded = false;
    // The upload comes before the database write, so if it is refused or fails the record stays
    // unsaved and open for another try.
    if (!uploadFirst(&uploaded))
        return;
    ContactRecord record = formRecord();
    // The two flags tell the store whether this is a new record and whether its reminder was
    // touched. The schedule engine is passed as null when there is no FMySch.
    const QString error = m_store.save(record, {m_appended, m_reminderChanged}, FMySch ? FMySch->engine() : nullptr);
    if (!error.isEmpty()) {
        QString text = QStringLiteral("无法保存客户交流记录。\n\r\n\r保存出错。");
        // The event is already on the phone at this point. The dialog stays open with its flags
        // unchanged, so a second save is still an append if this one was, and the user has to
        // untick the upload to avoid a duplicate.
        if (uploaded)
            text += QStringLiteral("\n\r\n\r下次联系的提醒已经上传到手机，请不要重复上传。");
        MessageBox::error(this, text + QStringLiteral("\n\r\n\r") + error);
        return;
    }
    m_reminderChanged = false;
    // m_record is set before the baseline is taken again, since formRecord builds on it. With the
    // two equal, the close below does not ask about unsaved changes.
    m_record = record;
    m_shown = formRecord();
    m_customId = record.customId;
    MessageBox::information(this, uploaded ? QStringLiteral("保存完成。\n上传到手机完成。") : QStringLiteral("保存完成。"));
    // Only remembered here; done passes it on as the dialog's result.
    m_result = QDialog::Accepted;
    if (ShellWindow* shell = ShellWindow::current()) {
        shell->statHis();
        shell->StatTotal();
    }
    close();
}

// ---------------------------------------------------------------------------------------------
// Links, pick lists and closing

void TFEditHis::st_CustomClick()
{
    if (m_customId < 0)
        return;
    // The customer editor is opened by its command name, so this code needs no header for it. The
    // last entry passes the names of the buttons meant to be disabled there.
    CommandRegistry::run(QStringLiteral("TFEditPerson"), this,
                         {{QStringLiteral("caption"), QStringLiteral("人员信息编辑")},
                          {QStringLiteral("role"), QStringLiteral("edit")},
                          {QStringLiteral("customId"), QString::number(m_customId)},
                          {QStringLiteral("disabled"),
                           QStringList{QStringLiteral("BB_append"), QStringLiteral("BB_appendComm"),
                                       QStringLiteral("BB_editComm"), QStringLiteral("BB_deleteComm")}}});
}

// The file and the sort order here, as in the two slots below, must be the ones the constructor
// used, or the list would change after its first edit.
void TFEditHis::SB_SendClick()
{
    PickList::editAndReload(this, QStringLiteral("编辑记录摘要"), PickList::path(PickList::Kind::HisSubject), cbbSubject,
                            PickList::Order::Sorted);
}

void TFEditHis::SB_HowDoClick()
{
    PickList::editAndReload(this, QStringLiteral("编辑处理意见"), PickList::path(PickList::Kind::HisHowDo), cbbHowDo,
                            PickList::Order::Sorted);
}

void TFEditHis::SB_NextClick()
{
    PickList::editAndReload(this, QStringLiteral("编辑下次联系内容"), PickList::path(PickList::Kind::HisNext), cbbNext,
                            PickList::Order::Sorted);
}

void TFEditHis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared once more on each showing, so only changes made from now on are written as defaults.
    FDefaultChanged = false;
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

bool TFEditHis::canClose()
{
    // A pending edit of the next-contact time reaches the record first.
    BB_close->setFocus();
    // Moving the focus made the time box emit editingFinished, so modified sees the final text. No
    // is the preset answer, and anything but Yes keeps the dialog open.
    if (BB_save->isEnabled() && modified()
        && MessageBox::show(this, QStringLiteral("交流记录已修改，不保存退出吗？"), QStringLiteral("提示"),
                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    // Reached only when the dialog may really close. A failed write is reported but does not hold
    // the dialog open, and the flag is cleared either way.
    if (FDefaultChanged) {
        IniFile cal(programFile(QStringLiteral("DefaultHisCal.ini")));
        if (!cal.writeString(kCalSection, QStringLiteral("name"), edtDefaultMobile->text())
            || !cal.writeBool(kCalSection, QStringLiteral("checked"), chkUpload->isChecked()))
            MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + cal.fileName());
        FDefaultChanged = false;
    }
    return true;
}

// The Close button, Escape and the window's own close all arrive here through reject. The argument
// is ignored: m_result decides, so a dialog that has saved reports Accepted however it is closed.
void TFEditHis::done(int)
{
    // canClose can show message boxes, and a second close request arriving meanwhile must not ask
    // again.
    if (m_closing)
        return;
    m_closing = true;
    const bool ok = canClose();
    m_closing = false;
    // When canClose refuses, the base class is not called and the dialog stays open.
    if (ok)
        QDialog::done(m_result);
}
