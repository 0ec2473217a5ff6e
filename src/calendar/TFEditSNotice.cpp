/*
 * Edits one reminder row: showNote fills the controls from m_note, collect copies them back, and
 * saveNote checks m_note and passes it to the store. As saveNote looks at m_note and not at the
 * controls, collect has to run before it. The Gregorian edit holds the date that is stored; the
 * lunar lists follow it through cxDBDE_birthChange and write to it through lunarListsEdited. A
 * date picked in the perpetual calendar arrives by setBirthDate and joins the same path.
 */
#include "calendar/TFEditSNotice.h"

#include "calendar/LunarDateLists.h"
#include "calendar/FormButton.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/ReminderEngine.h"
#include "calendar/ReminderRules.h"
#include "calendar/SpecialNotice.h"
#include "calendar/TFCnCal.h"
#include "calendar/TFMySch.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFEditSNotice::TFEditSNotice(QWidget* parent)
    : HistoryNoteDialog(HistoryNote::noticeNo(), QStringLiteral("特别提醒"), parent)
{
    setObjectName(QStringLiteral("FEditSNotice"));

    cbbBirhAlarm = new QComboBox(this);
    cbbBirhAlarm->setObjectName(QStringLiteral("cbbBirhAlarm"));
    cbbBirhAlarm->addItems(SpecialNotice::types());
    // No type is chosen at first; collect turns the index -1 into an empty whoDo, which saveNote
    // refuses.
    cbbBirhAlarm->setCurrentIndex(-1);

    cxDBDE_birth = new OptionalDateEdit(this);
    cxDBDE_birth->setObjectName(QStringLiteral("cxDBDE_birth"));
    cxDBDE_birth->clear();
    btnCnCal = formButton(this, "btnCnCal", QStringLiteral("万年历"));

    m_lunarLists = new LunarDateLists(this);
    cbbHzYear = m_lunarLists->year();
    cbbHzMonth = m_lunarLists->month();
    cbbHZDay = m_lunarLists->day();
    m_lunarLists->show(0, 0, 0);

    cxDBSE_preDay = new QSpinBox(this);
    cxDBSE_preDay->setObjectName(QStringLiteral("cxDBSE_preDay"));
    // The spin box also forces values set by code into this range, so a stored 45 would show, and
    // be collected, as 31.
    cxDBSE_preDay->setRange(0, 31);
    // The days ahead change by the arrows alone: nothing typed can put a stray text into howDo.
    if (auto* text = cxDBSE_preDay->findChild<QLineEdit*>())
        text->setReadOnly(true);

    DBE_subject = new QLineEdit(this);
    DBE_subject->setObjectName(QStringLiteral("DBE_subject"));
    // The limit holds for text set by code as well as typed text, so collect never reads more than
    // 255 characters here.
    DBE_subject->setMaxLength(255);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Tab moves on to the next control instead of putting a tab character into the note.
    DBMemo1->setTabChangesFocus(true);

    auto* fields = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    fields->addWidget(label(QStringLiteral("客户姓名")), row, 0);
    fields->addWidget(DBE_customName, row++, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("提醒类型")), row, 0);
    fields->addWidget(cbbBirhAlarm, row++, 1);
    fields->addWidget(label(QStringLiteral("公历日期")), row, 0);
    // The row number advances only with the last widget of a row, which keeps the edit and its
    // button side by side.
    fields->addWidget(cxDBDE_birth, row, 1);
    fields->addWidget(btnCnCal, row++, 2);
    auto* lunar = new QHBoxLayout;
    lunar->addWidget(cbbHzYear, 2);
    lunar->addWidget(label(QStringLiteral("年")));
    lunar->addWidget(cbbHzMonth, 1);
    lunar->addWidget(label(QStringLiteral("月")));
    lunar->addWidget(cbbHZDay, 1);
    lunar->addWidget(label(QStringLiteral("日")));
    fields->addWidget(label(QStringLiteral("农历日期")), row, 0);
    fields->addLayout(lunar, row++, 1, 1, 2);
    auto* ahead = new QHBoxLayout;
    ahead->addWidget(label(QStringLiteral("提前")));
    ahead->addWidget(cxDBSE_preDay);
    ahead->addWidget(label(QStringLiteral("天提醒")));
    ahead->addStretch();
    fields->addLayout(ahead, row++, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("提醒摘要")), row, 0);
    fields->addWidget(DBE_subject, row++, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("提醒内容")), row, 0, Qt::AlignTop);
    fields->addWidget(DBMemo1, row++, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttonRow());
    resize(460, 400);

    connect(btnCnCal, &QPushButton::clicked, this, &TFEditSNotice::btnCnCalClick);
    connect(cxDBDE_birth, &OptionalDateEdit::changed, this, &TFEditSNotice::cxDBDE_birthChange);
    connect(m_lunarLists, &LunarDateLists::edited, this, &TFEditSNotice::lunarListsEdited);
    setEditable(false);
}

void TFEditSNotice::showNote()
{
    // A stored type that is not in the list gives -1 and leaves the box without a choice, so the
    // user has to pick one before saving.
    cbbBirhAlarm->setCurrentIndex(cbbBirhAlarm->findText(m_note.whoDo));
    cxDBDE_birth->setDateOrEmpty(m_note.nextTime.date());
    // An empty edit makes cxDBDE_birthChange return before it reaches the lists, so the lunar date
    // of the row shown before is cleared here.
    if (cxDBDE_birth->isEmpty())
        m_lunarLists->show(0, 0, 0);
    // Text that is not a number, an empty one included, counts as 0 days ahead; " 3 " gives 3.
    cxDBSE_preDay->setValue(m_note.howDo.trimmed().toInt());
    DBE_subject->setText(m_note.recSubject);
    DBMemo1->setPlainText(m_note.recContent);
    cbbBirhAlarm->setFocus();
}

void TFEditSNotice::setEditable(bool on)
{
    // The customer's name and the button row are not in this list, so their state is not changed
    // here.
    for (QWidget* w : std::initializer_list<QWidget*>{cbbBirhAlarm, cxDBDE_birth, btnCnCal, cbbHzYear, cbbHzMonth,
                                                      cbbHZDay, cxDBSE_preDay, DBE_subject, DBMemo1})
        w->setEnabled(on);
}

// The controls into the row; a one-time reminder keeps the time of day it had.
void TFEditSNotice::collect()
{
    const QDate date = cxDBDE_birth->dateOrNull();
    // The old time is read before the row is overwritten: 5 March 09:30 moved to 1 April becomes 1
    // April 09:30, while a row without a time gets 00:00. An empty edit gives an invalid time,
    // which saveNote turns away.
    m_note.nextTime = date.isValid() ? QDateTime(date, m_note.nextTime.isValid() ? m_note.nextTime.time() : QTime(0, 0))
                                     : QDateTime();
    m_note.whoDo = cbbBirhAlarm->currentIndex() < 0 ? QString() : cbbBirhAlarm->currentText();
    m_note.howDo = QString::number(cxDBSE_preDay->value());
    m_note.recSubject = DBE_subject->text();
    m_note.recContent = DBMemo1->toPlainText();
}

// Returns nullopt when a check fails, after telling the user and moving the focus to the control
// concerned; otherwise the store's own answer is passed on unchanged.
std::optional<QString> TFEditSNotice::saveNote()
{
    if (!m_note.nextTime.isValid()) {
        MessageBox::warning(this, QStringLiteral("请填写提醒日期。"));
        cxDBDE_birth->setFocus();
        return std::nullopt;
    }
    if (m_note.whoDo.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择提醒类型。"));
        cbbBirhAlarm->setFocus();
        return std::nullopt;
    }
    // The planner's engine goes along so that the reminder event can be saved with the row;
    // without a planner window the store is given a null pointer.
    return m_store.saveNotice(m_note, customerName(), FMySch ? FMySch->engine() : nullptr, Clock::today());
}

void TFEditSNotice::btnCnCalClick()
{
    // The calendar frees itself when it closes.
    QPointer<TFCnCal> calendar = new TFCnCal(this);
    const QDate date = cxDBDE_birth->dateOrNull();
    calendar->setNowDate(date.isValid() ? date : Clock::today());
    calendar->setDateReceiver(this);
    // The chosen date arrives through receiveDate while exec is still running, so nothing is left
    // to fetch afterwards, when the calendar may be gone.
    calendar->exec();
}

void TFEditSNotice::setBirthDate(const QDate& birthDate)
{
    // A date that comes while no row is open, or an invalid one, is dropped and the edit keeps
    // what it has.
    if (isOpen() && birthDate.isValid())
        cxDBDE_birth->setDateOrEmpty(birthDate);
}

void TFEditSNotice::cxDBDE_birthChange()
{
    const QDate date = cxDBDE_birth->dateOrNull();
    // While the edit holds no date the lists are left alone, so a lunar date can still be picked
    // in them.
    if (!date.isValid())
        return;
    int y = 0, m = 0, d = 0;
    ReminderRules::gLToNL(date, y, m, d);
    m_lunarLists->show(y, m, d);
}

void TFEditSNotice::lunarListsEdited()
{
    // Waits until all of the lists are filled, so a half-chosen lunar date does not disturb the
    // Gregorian one.
    if (!m_lunarLists->complete())
        return;
    const QDate date = m_lunarLists->checkedDate();
    // The comparison stops the echo: a date that the edit already shows is not written to it
    // again.
    if (date.isValid() && cxDBDE_birth->dateOrNull() != date)
        cxDBDE_birth->setDateOrEmpty(date);
}

void TFEditSNotice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}
