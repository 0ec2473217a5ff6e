/*
 * Shows one day three ways, in a large calendar, a Gregorian date edit and three lunar lists, and
 * keeps them in step. The calendar is the hub: the edit sets its day, and its change signal
 * refreshes the labels, the lists and, unless the edit began the change, the edit as well. A pick
 * in the lists is written to the edit and so takes the same road. Showing the dialog posts a
 * message to itself, and the calendar is revealed when that message is handled. With a receiver
 * set, the return button or a double click hands over the edit's date and closes the dialog.
 */
#include "calendar/TFCnCal.h"

#include "calendar/DateReceiver.h"
#include "calendar/LunarDateLists.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/TLssCalendar.h"
#include "platform/MessageBox.h"
#include "platform/Wait.h"
#include "platform/WindowMessage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFCnCal::TFCnCal(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FCnCal"));
    setWindowTitle(QStringLiteral("万年历"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog frees itself on closing, so it has to be created with new, and an opener that
    // keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 520);

    CnBirth = new TLssCalendar(this);
    CnBirth->setObjectName(QStringLiteral("CnBirth"));
    CnBirth->setLunarCalStyle(TLssCalStyle::csBottom);
    CnBirth->setVerticalScale(4.0);
    CnBirth->setHorizonScale(2.5);
    CnBirth->setShowHint(true);
    CnBirth->CalColors()->setLunarTermColor(QColor(0x00, 0x00, 0x80));
    CnBirth->setMinimumSize(560, 440);
    QSizePolicy keepPlace = CnBirth->sizePolicy();
    keepPlace.setHorizontalPolicy(QSizePolicy::Expanding);
    keepPlace.setVerticalPolicy(QSizePolicy::Expanding);
    // The hidden calendar keeps its place in the layout, so the controls do not jump when
    // showCalendar reveals it.
    keepPlace.setRetainSizeWhenHidden(true);
    CnBirth->setSizePolicy(keepPlace);
    // Drawn only once the dialog has painted: the large calendar is the slow part.
    CnBirth->setEnabled(false);
    CnBirth->setVisible(false);

    auto valueLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    lblStar = valueLabel("lblStar");
    lblNZ = valueLabel("lblNZ");
    lblGZ = valueLabel("lblGZ");
    lblFest = valueLabel("lblFest");
    lblFest->setWordWrap(true);
    lblFest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFest->setMinimumHeight(60);

    cxDE_Birth = new OptionalDateEdit(this);
    cxDE_Birth->setObjectName(QStringLiteral("cxDE_Birth"));
    m_lunarLists = new LunarDateLists(this);
    cbbHzYear = m_lunarLists->year();
    cbbHzMonth = m_lunarLists->month();
    cbbHZDay = m_lunarLists->day();

    btnReturn = new QPushButton(QStringLiteral("返回日期"), this);
    btnReturn->setObjectName(QStringLiteral("btnReturn"));
    // Hidden until setDateReceiver is given a receiver; CnBirthDblClick reads this same state to
    // decide whether a double click returns the date.
    btnReturn->setVisible(false);
    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("星座："), this), 0, 0);
    facts->addWidget(lblStar, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("农历："), this), 1, 0);
    facts->addWidget(lblNZ, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("干支："), this), 2, 0);
    facts->addWidget(lblGZ, 2, 1);
    facts->addWidget(lblFest, 3, 0, 1, 2);
    facts->setColumnStretch(1, 1);

    auto* lunarRow = new QHBoxLayout;
    lunarRow->addWidget(cbbHzYear, 2);
    lunarRow->addWidget(new QLabel(QStringLiteral("年"), this));
    lunarRow->addWidget(cbbHzMonth, 1);
    lunarRow->addWidget(new QLabel(QStringLiteral("月"), this));
    lunarRow->addWidget(cbbHZDay, 1);
    lunarRow->addWidget(new QLabel(QStringLiteral("日"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnReturn);
    buttons->addWidget(btnClose);

    auto* left = new QVBoxLayout;
    left->addLayout(facts);
    left->addStretch();
    left->addWidget(new QLabel(QStringLiteral("快速输入公历："), this));
    left->addWidget(cxDE_Birth);
    left->addSpacing(8);
    left->addWidget(new QLabel(QStringLiteral("快速输入农历："), this));
    left->addLayout(lunarRow);
    left->addStretch();
    left->addLayout(buttons);

    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    leftPanel->setFixedWidth(260);
    auto* main = new QHBoxLayout(this);
    main->addWidget(leftPanel);
    main->addWidget(CnBirth, 1);

    connect(cxDE_Birth, &OptionalDateEdit::changed, this, &TFCnCal::cxDE_BirthChange);
    connect(CnBirth, &TLssCalendar::OnChange, this, &TFCnCal::CnBirthChange);
    connect(CnBirth, &TLssCalendar::OnDblClick, this, &TFCnCal::CnBirthDblClick);
    connect(m_lunarLists, &LunarDateLists::edited, this, &TFCnCal::lunarListCloseUp);
    connect(btnReturn, &QPushButton::clicked, this, &TFCnCal::btnReturnClick);
    connect(btnClose, &QPushButton::clicked, this, &TFCnCal::reject);

    // The labels, lists and edit start with the calendar's day.
    CnBirthChange();
}

// Writes only the edit; the calendar follows through cxDE_BirthChange. An empty edit leaves the
// calendar on the day it has.
void TFCnCal::setNowDate(const QDate& nowDate) { cxDE_Birth->setDateOrEmpty(nowDate); }

void TFCnCal::setDateReceiver(DateReceiver* receiver)
{
    m_receiver = receiver;
    btnReturn->setVisible(receiver != nullptr);
}

void TFCnCal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the first show only, so a dialog the user has moved stays put if it is shown
    // again. The frame with its title bar is centred in the area the desktop leaves free: a frame
    // of 880 by 560 in a free area of 1920 by 1040 at the origin lands at 520, 240.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Posted rather than called, so that showEvent returns first and the wait in showCalendar
    // starts from the event loop.
    WindowMessage::post(this, ShowCalendarMessage);
}

bool TFCnCal::event(QEvent* event)
{
    if (WindowMessage::messageOf(event) == ShowCalendarMessage) {
        showCalendar();
        return true;
    }
    return QDialog::event(event);
}

void TFCnCal::showCalendar()
{
    // Let the dialog finish painting before the large calendar draws.
    QPointer<TFCnCal> self(this);
    // At most ten pauses. The dialog can be closed, and so freed, during one of them, hence the
    // test before each pause and once more after the loop; without it the lines below would touch
    // a deleted object.
    for (int i = 0; i < 10 && self; ++i)
        Wait::pause(10);
    if (!self)
        return;
    CnBirth->setVisible(true);
    CnBirth->setEnabled(true);
}

void TFCnCal::cxDE_BirthChange()
{
    // The guard is up when CnBirthChange is the one writing the edit, and then there is nothing to
    // pass on. An emptied edit leaves the calendar on its last day.
    if (m_guard || cxDE_Birth->isEmpty())
        return;
    m_guard = true;
    CnBirth->setDate(cxDE_Birth->date());
    CnBirth->update();
    m_guard = false;
}

void TFCnCal::CnBirthChange()
{
    const QDate date = CnBirth->Date();
    // With the guard up the change came from the edit, which must not be rewritten while the user
    // is typing in it; the labels and lists below are refreshed either way.
    if (!m_guard) {
        m_guard = true;
        cxDE_Birth->setDateOrEmpty(date);
        m_guard = false;
    }
    lblStar->setText(LunarCalendar::Constellation(date) + QStringLiteral("   "));
    const THzDate l = LunarCalendar::ToLunar(date);
    const TGzDate z = LunarCalendar::GetGZ(date);
    // A date without a lunar counterpart comes back null; the label is then blank instead of being
    // put together from meaningless fields.
    lblNZ->setText(l.isNull() ? QString()
                              : LunarCalendar::FormatLunarYear(l.Year) + LunarCalendar::FormatLunarMonth(l.Month, l.isLeap)
                                    + LunarCalendar::FormatLunarDay(l.Day));
    m_lunarLists->show(l.Year, l.Month, l.Day);
    // The text has the form 甲辰(龙)年丙寅月甲辰日, with the animal in brackets after the year pair only.
    lblGZ->setText(LunarCalendar::cyclical(z.Year) + u'(' + LunarCalendar::GetAnimal(z.Year) + QStringLiteral(")年")
                   + LunarCalendar::cyclical(z.Month) + u'月' + LunarCalendar::cyclical(z.Day) + u'日');
    const QString festival = CnBirth->engine().GetFtv(date);
    lblFest->setText(festival.isEmpty() ? QString() : QStringLiteral("节日或者纪念日：") + festival);
}

void TFCnCal::lunarListCloseUp()
{
    // Lists that do not yet name a real day change nothing. A day equal to the edit's is not
    // written again, which ends the round trip when the lists were only following the edit.
    const QDate date = m_lunarLists->checkedDate();
    if (date.isValid() && cxDE_Birth->dateOrNull() != date)
        cxDE_Birth->setDateOrEmpty(date);
}

void TFCnCal::btnReturnClick()
{
    // The edit decides and not the calendar: after the edit is emptied the calendar still shows
    // its last day, but no date counts as chosen and the dialog stays open.
    if (cxDE_Birth->isEmpty()) {
        MessageBox::information(this, QStringLiteral("请选择日期！"));
        return;
    }
    if (m_receiver)
        m_receiver->receiveDate(cxDE_Birth->date());
    // Closing comes last, after the receiver has its date, because the dialog is freed once it
    // closes.
    accept();
}

void TFCnCal::CnBirthDblClick()
{
    // isHidden asks whether the button itself was hidden, so a double click returns the date only
    // when a receiver has been set.
    if (!btnReturn->isHidden())
        btnReturnClick();
}
