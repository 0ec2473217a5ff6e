/*
 * Edits the birthdays and birthday reminders of many customers in one grid. setBirthSql loads the
 * rows, brings birthday and lunar fields into line and writes those corrections at once. Later
 * edits arrive through cellEdited, which carries a change from the card number to the birthday and
 * on to the lunar fields, or from the lunar fields back to the birthday. They stay in m_rows until
 * the save button writes them together with the planner's reminders in one transaction. m_saved
 * then decides the dialog's result.
 */
#include "customers/TFBatchBirth.h"

#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "common/Rights.h"
#include "customers/BirthdayFields.h"
#include "customers/BirthdayReminder.h"
#include "customers/CustomerEditGrid.h"
#include "customers/CustomerEditRows.h"
#include "data/DbMessage.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/InputBox.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Kind = CustomerEditRows::Kind;
// Fields the code reads or sets by name; userDefField5 holds the kind of reminder and
// userDefField4 the days of notice.
const QString kBirth = QStringLiteral("CustomBirth");
const QString kCard = QStringLiteral("PersonId");
const QString kKind = QStringLiteral("userDefField5");
const QString kLead = QStringLiteral("userDefField4");
const QString kLunarYear = QStringLiteral("CnBirthYear");
const QString kLunarMonth = QStringLiteral("CnBirthMonth");
const QString kLunarDay = QStringLiteral("CnBirthDay");

// Both ends are included and the direction follows from their order: numbers(3, 1, false) steps by
// -1, stops at 0 and gives 3, 2, 1. With asText the stored value is a text instead of an integer.
QVector<CustomerEditRows::Choice> numbers(int from, int to, bool asText)
{
    QVector<CustomerEditRows::Choice> choices;
    const int step = from <= to ? 1 : -1;
    for (int n = from; n != to + step; n += step)
        choices.push_back({QString::number(n), asText ? QVariant(QString::number(n)) : QVariant(n)});
    return choices;
}

QVector<CustomerEditRows::Column> birthColumns()
{
    auto shown = [](const char* title, const char* field, Kind kind = Kind::Text) {
        return CustomerEditRows::Column{QString::fromUtf8(title), QLatin1String(field), kind, true, {}};
    };
    QVector<CustomerEditRows::Choice> kinds;
    for (const QString& k : {BirthdayReminder::noneKind(), BirthdayReminder::gregorianKind(), BirthdayReminder::lunarKind()})
        kinds.push_back({k, k});
    return {
        {QStringLiteral("生日提醒"), kKind, Kind::Choice, false, kinds},
        {QStringLiteral("提前几天提醒"), kLead, Kind::Choice, false, numbers(0, BirthdayFields::maxLeadDays, true)},
        {QStringLiteral("身份证号码"), kCard, Kind::Text, false, {}},
        {QStringLiteral("公历生日"), kBirth, Kind::Date, false, {}},
        {QStringLiteral("农历生日年"), kLunarYear, Kind::Choice, false, numbers(Clock::today().year(), 1901, false)},
        {QStringLiteral("农历生日月"), kLunarMonth, Kind::Choice, false, numbers(0, 12, false)},
        {QStringLiteral("农历生日日"), kLunarDay, Kind::Choice, false, numbers(1, 30, false)},
        shown("姓名", "CustomName"),
        shown("性别", "CustomSex"),
        shown("职务", "CustomPosition"),
        shown("年龄", "CustomAge"),
        shown("客户类型", "customType"),
        shown("客户编号", "CustomNo"),
        shown("单位名称", "CustomCompany"),
        shown("单位地址", "CompanyAddress"),
        shown("手机号码", "mobileNo"),
        shown("联系电话", "ContactTel"),
        shown("省份", "CustomProvince"),
        shown("城市", "CustomCity"),
        shown("登记日期", "curDate", Kind::Date),
    };
}
} // namespace

TFBatchBirth::TFBatchBirth(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBatchBirth"));
    setWindowTitle(QStringLiteral("批量修改生日"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1100, 620);

    m_rows = new CustomerEditRows(birthColumns(), this);
    DBGE_List = new CustomerEditGrid(this);
    DBGE_List->setObjectName(QStringLiteral("DBGE_List"));
    DBGE_List->setRows(m_rows);
    // Columns are looked up by field name, so reordering birthColumns does not shift the widths or
    // the hidden columns below.
    DBGE_List->horizontalHeader()->resizeSection(m_rows->columnOfField(kCard), 160);
    DBGE_List->horizontalHeader()->resizeSection(m_rows->columnOfField(kBirth), 110);
    for (const char* f : {"mobileNo", "ContactTel"})
        DBGE_List->horizontalHeader()->resizeSection(m_rows->columnOfField(QLatin1String(f)), 110);
    for (const char* f : {"CustomCompany", "CompanyAddress"})
        DBGE_List->horizontalHeader()->resizeSection(m_rows->columnOfField(QLatin1String(f)), 150);
    // A user who may not see numbers does not see them here either.
    if (Rights::withheld(QStringLiteral("L14")))
        for (const char* field : {"ContactTel", "mobileNo"})
            DBGE_List->setColumnHidden(m_rows->columnOfField(QLatin1String(field)), true);
    connect(m_rows, &CustomerEditRows::cellEdited, this, &TFBatchBirth::cellEdited);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto button = [this](const char* name, const QString& text, void (TFBatchBirth::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this, a push button in a dialog can become the default button and be pressed by
        // Enter while the user works in the grid.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAllGl = button("btnAllGl", QStringLiteral("全部设为公历提醒"), &TFBatchBirth::btnAllGlClick);
    btnAllCnNl = button("btnAllCnNl", QStringLiteral("全部设为农历提醒"), &TFBatchBirth::btnAllCnNlClick);
    btnPreday = button("btnPreday", QStringLiteral("设置提前提醒天数..."), &TFBatchBirth::btnPredayClick);
    btnSave = button("btnSave", QStringLiteral("保存(&S)"), &TFBatchBirth::btnSaveClick);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount);
    bottom->addStretch();
    for (QPushButton* b : {btnAllGl, btnAllCnNl, btnPreday})
        bottom->addWidget(b);
    bottom->addSpacing(24);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGE_List, 1);
    layout->addLayout(bottom);
    showCount();
}

void TFBatchBirth::showCount() { lblCount->setText(QStringLiteral("记录数：%1").arg(m_rows->rowCount())); }

// Returns false only when the rows could not be loaded. A failure to write the automatic
// corrections is reported, but the dialog still opens with the loaded rows.
bool TFBatchBirth::setBirthSql(const CustomerCondition& sSql)
{
    QString error;
    bool loaded = false;
    {
        const WaitCursor wait;
        loaded = m_rows->load(DM_ADOConn->ADOConn(), sSql, &error);
        if (loaded) {
            for (int row = 0; row < m_rows->rowCount(); ++row) {
                // Without a card number the lunar fields are recalculated from the stored
                // birthday. With one, the card decides, and a row whose outcome changes nothing
                // keeps its lunar fields as stored.
                if (m_rows->text(row, kCard).isEmpty()) {
                    if (m_rows->date(row, kBirth).isValid())
                        setLunarFields(row);
                } else {
                    cardBirthday(row, false);
                }
            }
            // Written at once, before the user does anything.
            if (m_rows->hasChanges()) {
                QSqlDatabase db = DM_ADOConn->ADOConn();
                SqlTransaction tx(db);
                error = tx.isOpen() ? m_rows->writeChanges(db) : dbMessage(db);
                if (error.isEmpty() && !tx.commit())
                    error = dbMessage(db);
                // The rows count as written only after the commit succeeded; otherwise m_rows
                // would drop changes the table never received.
                if (error.isEmpty())
                    m_rows->changesWritten();
            }
        }
    }
    showCount();
    // The wait cursor ended with the block above, so it does not cover these messages.
    if (!loaded) {
        MessageBox::error(this, error);
        return false;
    }
    if (!error.isEmpty())
        MessageBox::error(this, QStringLiteral("保存出错。\r\n") + error);
    if (m_rows->rowCount() > 0)
        DBGE_List->setCurrentIndex(m_rows->index(0, 0));
    return true;
}

// Applies the birthday contained in the card number. Typed tells a user's entry from the pass over
// freshly loaded rows: the warnings about length and validity appear only for an entry, so a long
// list does not raise one for each faulty card. Returns true when the birthday was set.
bool TFBatchBirth::cardBirthday(int row, bool typed)
{
    const QDate stored = m_rows->date(row, kBirth);
    const BirthdayFields::Card card = BirthdayFields::fromCard(m_rows->text(row, kCard), stored, typed);
    using O = BirthdayFields::CardOutcome;
    switch (card.outcome) {
    case O::Nothing:
    case O::Same:
    case O::KeptDiffering:
        return false;
    case O::WrongLength:
        if (typed)
            MessageBox::warning(this, QStringLiteral("身份证号码必须是15位或者18位数字，请检查！"));
        return false;
    case O::Invalid:
        if (typed)
            MessageBox::warning(this, QStringLiteral("身份证号码输入有误！"));
        return false;
    // The message needs both dates, which is why the stored one was read before the row is changed
    // below.
    case O::Replaced:
        MessageBox::information(this, QStringLiteral("根据身份证号码自动计算的生日是：")
                                          + card.birth.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("\n\r")
                                          + QStringLiteral("您已经录入的生日是：") + LocaleFormats::formatDate(stored)
                                          + QStringLiteral("\n\r") + QStringLiteral("系统将以身份证生日为准。"));
        break;
    case O::BirthdaySet:
        break;
    }
    // The birthday has to be in the row first, because setLunarFields reads it from there.
    m_rows->setDate(row, kBirth, card.birth);
    setLunarFields(row);
    return true;
}

void TFBatchBirth::setLunarFields(int row)
{
    const QDate birth = m_rows->date(row, kBirth);
    if (!birth.isValid())
        return;
    // A birthday outside the lunar calendar's years has no lunar date: the fields are emptied.
    const std::optional<BirthdayFields::Lunar> lunar = BirthdayFields::lunarOf(birth);
    m_rows->setValue(row, kLunarYear, lunar ? QVariant(lunar->year) : QVariant());
    m_rows->setValue(row, kLunarMonth, lunar ? QVariant(lunar->month) : QVariant());
    m_rows->setValue(row, kLunarDay, lunar ? QVariant(lunar->day) : QVariant());
}

// The reverse direction: turns a lunar date into the birthday. While year, month or day is still
// empty nothing happens, so the three can be chosen one after another. A combination that does not
// exist is reported and leaves the birthday as it was.
void TFBatchBirth::lunarTyped(int row)
{
    const QVariant y = m_rows->value(row, kLunarYear), m = m_rows->value(row, kLunarMonth),
                   d = m_rows->value(row, kLunarDay);
    if (y.isNull() || m.isNull() || d.isNull())
        return;
    const std::optional<QDate> birth = BirthdayFields::gregorianOf({y.toInt(), m.toInt(), d.toInt()});
    if (!birth) {
        MessageBox::warning(this, QStringLiteral("该日期不是个合法的农历日期："));
        return;
    }
    // An empty birthday differs from any valid date and is filled as well; an equal one is not
    // written again.
    if (*birth != m_rows->date(row, kBirth))
        m_rows->setDate(row, kBirth, *birth);
}

// Only edits to the card number, the birthday and the three lunar fields have consequences for
// other cells; an edit to the reminder kind or the days of notice passes through.
void TFBatchBirth::cellEdited(int row, const QString& field)
{
    if (field.compare(kCard, Qt::CaseInsensitive) == 0)
        cardBirthday(row, true);
    else if (field.compare(kBirth, Qt::CaseInsensitive) == 0)
        setLunarFields(row);
    else if (field.compare(kLunarYear, Qt::CaseInsensitive) == 0 || field.compare(kLunarMonth, Qt::CaseInsensitive) == 0
             || field.compare(kLunarDay, Qt::CaseInsensitive) == 0)
        lunarTyped(row);
}

void TFBatchBirth::setForAllWithBirthday(const QString& field, const QVariant& value)
{
    // An edit still open in a cell is committed first, so that a birthday just typed counts in the
    // test below. Rows without a valid birthday keep their value.
    DBGE_List->commitOpenEdit();
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->date(row, kBirth).isValid())
            m_rows->setValue(row, field, value);
    // With no current cell the column is -1, which qMax turns into 0.
    if (m_rows->rowCount() > 0)
        DBGE_List->setCurrentIndex(m_rows->index(0, qMax(0, DBGE_List->currentIndex().column())));
}

void TFBatchBirth::btnAllGlClick() { setForAllWithBirthday(kKind, BirthdayReminder::gregorianKind()); }

void TFBatchBirth::btnAllCnNlClick() { setForAllWithBirthday(kKind, BirthdayReminder::lunarKind()); }

void TFBatchBirth::btnPredayClick()
{
    QString text;
    if (!InputBox::getText(this, QStringLiteral("批量赋值"), QStringLiteral("请输入提前提醒的天数(0-18)"), &text)
        || text.isEmpty())
        return;
    // Cancelling or leaving the text empty ends quietly before this point. The test is on the
    // optional, not the number, so 0 days is accepted. The value is set as text because the
    // choices of this column are texts too.
    const std::optional<int> days = BirthdayFields::leadDays(text);
    if (!days) {
        MessageBox::warning(this, QStringLiteral("请输入0-18之间的数字！"));
        return;
    }
    setForAllWithBirthday(kLead, QString::number(*days));
}

// Saves everything or nothing: the row changes and the reminders share one transaction, and the
// first error ends the loop and undoes both. Error carries that state through the whole method,
// empty meaning that all went well so far.
void TFBatchBirth::btnSaveClick()
{
    DBGE_List->commitOpenEdit();
    ReminderEngine* engine = FMySch ? FMySch->engine() : nullptr;
    QString error;
    bool touched = false;
    {
        const WaitCursor wait;
        QSqlDatabase db = DM_ADOConn->ADOConn();
        // The planner reads its events again once, after the last reminder.
        std::optional<ReminderEngine::Batch> batch;
        if (engine)
            batch.emplace(engine);
        // Declared after the batch and therefore destroyed before it, so the transaction is
        // settled by the time the batch ends.
        SqlTransaction tx(db);
        error = tx.isOpen() ? m_rows->writeChanges(db) : dbMessage(db);
        const QDate today = Clock::today();
        for (int row = 0; row < m_rows->rowCount() && error.isEmpty(); ++row) {
            const QString kind = m_rows->text(row, kKind);
            // Rows without a Gregorian or lunar reminder are passed over before the planner is
            // needed, so a list without reminders can be saved while the planner window does not
            // exist.
            if (kind != BirthdayReminder::gregorianKind() && kind != BirthdayReminder::lunarKind())
                continue;
            const QString name = m_rows->text(row, QStringLiteral("CustomName"));
            const BirthdayReminderCall call =
                BirthdayReminder::make(name, kind, m_rows->date(row, kBirth), m_rows->text(row, kLead), today);
            if (!engine) {
                error = QStringLiteral("日程窗口没有打开。");
                break;
            }
            if (!call.valid) {
                // A single customer whose reminder cannot be calculated stops the whole save; the
                // name in the message tells the user which row to correct.
                error = QStringLiteral("客户“%1”的生日不在农历的换算范围内，无法设置农历生日提醒。").arg(name);
                break;
            }
            // Set before the call, so that a reminder that fails halfway also leads to the reload
            // below.
            touched = true;
            if (!engine->DoMyEvent(QStringLiteral("2"), QString::number(m_rows->customId(row)), call.description,
                                   call.note, call.hzDate, call.beginTime, call.endTime, call.enabled, call.leadDays))
                error = engine->lastError();
        }
        if (error.isEmpty() && !tx.commit())
            error = dbMessage(db);
        if (!error.isEmpty()) {
            // The rollback comes before the reload, so the planner reads the table without the
            // reminders just undone.
            tx.rollback();
            // What the planner holds in memory follows the table again.
            if (touched && engine)
                engine->reload();
        }
    }
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("保存出错。\r\n") + error);
        return;
    }
    // Reached only after a successful commit; every failure has returned above with the changes
    // still pending.
    m_rows->changesWritten();
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
    btnSave->setEnabled(false);
}

// The code passed in is ignored. The close button goes through reject(), yet after a successful
// save the caller still gets Accepted and can tell that customers were changed.
void TFBatchBirth::done(int) { QDialog::done(m_saved ? QDialog::Accepted : QDialog::Rejected); }
