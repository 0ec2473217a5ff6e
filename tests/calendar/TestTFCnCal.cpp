// The perpetual calendar dialog: what it shows of a day, the Gregorian and lunar input, and the
// hand-back of the chosen date to its opener.
#include "calendar/DateReceiver.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/TFCnCal.h"
#include "calendar/TLssCalendar.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using testsupport::MessageRecorder;

namespace {
// Stands in for the calendar's opener. It keeps a list instead of the last date, so a day handed
// back twice fails the comparison.
struct Opener : DateReceiver {
    QList<QDate> received;
    void receiveDate(const QDate& date) override { received << date; }
};

// Logs a missing name and returns null, which the callers do not test for.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The entries are plain numbers, so the number's text identifies one. With 12 months in the list,
// a leap month has no entry of its own.
void choose(QComboBox* list, int number) { testsupport::chooseInDropDown(list, QString::number(number)); }
} // namespace

// Each test opens one dialog through open(), which m_dialog watches, and works on its widgets. A
// test passes an Opener where it needs to see what is handed back; without one the dialog is a
// plain calendar.
class TestTFCnCal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensAsPlainCalendar();
    void showsTheSelectedDay();
    void editAndCalendarFollowEachOther();
    void lunarInput();
    void lunarInputRefusesAnInvalidDate();
    void returnsTheDate();
    void doubleClickReturnsTheDate();
    void returnWithoutDate();
    void closeReturnsNothing();

private:
    // Without a receiver the return button is hidden and a double click merely selects.
    TFCnCal* open(const QDate& date, DateReceiver* receiver = nullptr);
    // The dialog frees itself when closed. The guarded pointer then turns null, which lets tests
    // observe the deletion and keeps cleanup() from deleting twice.
    QPointer<TFCnCal> m_dialog;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestTFCnCal::init()
{
    Clock::setFixed(QDateTime(QDate(2024, 2, 14), QTime(9, 30)));
    m_messages = std::make_unique<MessageRecorder>();
}

void TestTFCnCal::cleanup()
{
    // Null, and so harmless, if the dialog has already freed itself. It goes first, while the
    // recorder and the fixed clock are still in place.
    delete m_dialog.data();
    m_messages.reset();
    Clock::reset();
}

TFCnCal* TestTFCnCal::open(const QDate& date, DateReceiver* receiver)
{
    m_dialog = new TFCnCal;
    // Date and receiver are set before show(), so the first display already has the right day and
    // buttons.
    m_dialog->setNowDate(date);
    m_dialog->setDateReceiver(receiver);
    m_dialog->show();
    // A window that is not exposed gives a warning, and the test goes on.
    if (!QTest::qWaitForWindowExposed(m_dialog.data()))
        qWarning("dialog not exposed");
    return m_dialog.data();
}

void TestTFCnCal::opensAsPlainCalendar()
{
    TFCnCal* dlg = open(QDate(2024, 2, 10));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("万年历"));
    QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
    auto* cal = child<TLssCalendar>(dlg, "CnBirth");
    // The large calendar appears once the dialog has painted.
    QTRY_VERIFY(cal->isVisible() && cal->isEnabled());
    QCOMPARE(cal->LunarCalStyle(), TLssCalStyle::csBottom);
    QVERIFY(cal->ShowHint() && cal->ShowArrow());
    // isHidden() tells that the button itself is hidden, independent of whether its window is on
    // screen.
    QVERIFY(child<QPushButton>(dlg, "btnReturn")->isHidden());
    QCOMPARE(child<QPushButton>(dlg, "btnClose")->text(), QStringLiteral("关闭(&X)"));
    auto* years = child<QComboBox>(dlg, "cbbHzYear");
    QCOMPARE(years->count(), 199);
    QCOMPARE(years->itemText(0), QStringLiteral("1901"));
    QCOMPARE(years->itemText(198), QStringLiteral("2099"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->count(), 12);
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->count(), 30);

    // A double click picks the day but hands nothing back.
    const QPoint at = cal->cellRect(QDate(2024, 2, 20)).center();
    QTest::mouseClick(cal, Qt::LeftButton, {}, at);
    QTest::mouseDClick(cal, Qt::LeftButton, {}, at);
    QTest::mouseRelease(cal, Qt::LeftButton, {}, at);
    // A turn of the event loop lets a wrongly requested close take effect. m_dialog is then tested
    // before dlg, which would dangle if the dialog had been freed.
    QTest::qWait(10);
    QVERIFY(m_dialog && dlg->isVisible());
    QCOMPARE(cal->Date(), QDate(2024, 2, 20));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTFCnCal::showsTheSelectedDay()
{
    TFCnCal* dlg = open(QDate(2024, 2, 10));
    QCOMPARE(child<TLssCalendar>(dlg, "CnBirth")->Date(), QDate(2024, 2, 10));
    // The trailing spaces are part of the label's text.
    QCOMPARE(child<QLabel>(dlg, "lblStar")->text(), QStringLiteral("水瓶座   "));
    QCOMPARE(child<QLabel>(dlg, "lblNZ")->text(), QStringLiteral("二零二四年正月初一"));
    QCOMPARE(child<QLabel>(dlg, "lblGZ")->text(), QStringLiteral("甲辰(龙)年丙寅月甲辰日"));
    // Two observances fall on this day, the lunar new year and a fixed Gregorian one; they share
    // the label, separated by a space.
    QCOMPARE(child<QLabel>(dlg, "lblFest")->text(), QStringLiteral("节日或者纪念日：春节 国际气象节"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzYear")->currentText(), QStringLiteral("2024"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->currentText(), QStringLiteral("1"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->currentText(), QStringLiteral("1"));

    // A leap-month day, and one without festival.
    dlg->setNowDate(QDate(2023, 4, 19));
    QCOMPARE(child<QLabel>(dlg, "lblNZ")->text(), QStringLiteral("二零二三年闰二月廿九"));
    QCOMPARE(child<QLabel>(dlg, "lblFest")->text(), QString());
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->currentText(), QStringLiteral("2"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->currentText(), QStringLiteral("29"));
    // A lunar year outside the list leaves it blank.
    dlg->setNowDate(QDate(1900, 6, 1));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzYear")->currentIndex(), -1);
    QVERIFY(child<QLabel>(dlg, "lblNZ")->text().startsWith(QStringLiteral("一九零零年")));
}

void TestTFCnCal::editAndCalendarFollowEachOther()
{
    TFCnCal* dlg = open(QDate(2024, 2, 10));
    auto* cal = child<TLssCalendar>(dlg, "CnBirth");
    auto* edit = child<OptionalDateEdit>(dlg, "cxDE_Birth");
    QTRY_VERIFY(cal->isVisible());
    edit->setDate(QDate(2025, 1, 29));
    QCOMPARE(cal->Date(), QDate(2025, 1, 29));
    QCOMPARE(child<QLabel>(dlg, "lblNZ")->text(), QStringLiteral("二零二五年正月初一"));
    cal->setFocus();
    // One day back crosses the lunar new year: 2025-01-29 is lunar 2025-1-1, the day before is
    // 2024-12-29. All three lists have to change, the year included.
    QTest::keyClick(cal, Qt::Key_Left);
    QCOMPARE(edit->date(), QDate(2025, 1, 28));
    QCOMPARE(child<QLabel>(dlg, "lblFest")->text(), QStringLiteral("节日或者纪念日：除夕"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzYear")->currentText(), QStringLiteral("2024"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHzMonth")->currentText(), QStringLiteral("12"));
    QCOMPARE(child<QComboBox>(dlg, "cbbHZDay")->currentText(), QStringLiteral("29"));
    // Emptying the edit leaves the calendar where it is.
    edit->clear();
    QVERIFY(edit->isEmpty());
    QCOMPARE(cal->Date(), QDate(2025, 1, 28));
}

void TestTFCnCal::lunarInput()
{
    TFCnCal* dlg = open(QDate(2024, 2, 10));
    auto* edit = child<OptionalDateEdit>(dlg, "cxDE_Birth");
    // The start is lunar 2024-1-1. Each choice replaces one part and keeps the others: 2023-1-1,
    // then 2023-2-1, then 2023-2-30.
    choose(child<QComboBox>(dlg, "cbbHzYear"), 2023);
    QCOMPARE(edit->date(), QDate(2023, 1, 22));
    choose(child<QComboBox>(dlg, "cbbHzMonth"), 2);
    QCOMPARE(edit->date(), QDate(2023, 2, 20));   // the ordinary second month, not the leap one
    choose(child<QComboBox>(dlg, "cbbHZDay"), 30);
    QCOMPARE(edit->date(), QDate(2023, 3, 21));
    QCOMPARE(child<TLssCalendar>(dlg, "CnBirth")->Date(), QDate(2023, 3, 21));
    // The last year on offer. Its second month has a day 30, so the combination kept from before
    // is valid and no warning comes.
    choose(child<QComboBox>(dlg, "cbbHzYear"), 2099);
    QCOMPARE(edit->date(), QDate(2099, 3, 21));   // 2099-2-30
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTFCnCal::lunarInputRefusesAnInvalidDate()
{
    TFCnCal* dlg = open(QDate(2023, 1, 22));
    auto* edit = child<OptionalDateEdit>(dlg, "cxDE_Birth");
    auto* days = child<QComboBox>(dlg, "cbbHZDay");
    choose(days, 30);   // the first month of lunar 2023 has 29 days
    // Taking the message out here leaves the recorder empty for the check at the end, which is
    // about the unchanged list.
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("该日期不是个合法的农历日期："));
    QCOMPARE(shown.first().caption, QStringLiteral("提示"));
    // Both the edit and the calendar must keep the old day; a refusal that reached one of them
    // would leave the two apart.
    QCOMPARE(edit->date(), QDate(2023, 1, 22));
    QCOMPARE(child<TLssCalendar>(dlg, "CnBirth")->Date(), QDate(2023, 1, 22));
    // Opening and closing a list without a change checks nothing.
    days->showPopup();
    QTRY_VERIFY(days->view()->isVisible());
    days->hidePopup();
    QTest::qWait(10);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTFCnCal::returnsTheDate()
{
    Opener opener;
    TFCnCal* dlg = open(QDate(1985, 6, 3), &opener);
    auto* button = child<QPushButton>(dlg, "btnReturn");
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("返回日期"));
    button->click();
    QCOMPARE(opener.received, QList<QDate>({QDate(1985, 6, 3)}));
    // Reading the result after the close works because deletion on close is deferred until the
    // event loop runs, which happens in the wait below.
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QTRY_VERIFY(m_dialog.isNull());   // freed when closed
}

void TestTFCnCal::doubleClickReturnsTheDate()
{
    Opener opener;
    TFCnCal* dlg = open(QDate(2024, 2, 10), &opener);
    auto* cal = child<TLssCalendar>(dlg, "CnBirth");
    QTRY_VERIFY(cal->isVisible());
    const QPoint at = cal->cellRect(QDate(2024, 2, 22)).center();
    QTest::mouseClick(cal, Qt::LeftButton, {}, at);
    QTest::mouseDClick(cal, Qt::LeftButton, {}, at);
    // Checked before the release: the double click itself hands the date back, and once. The
    // release then reaches a calendar whose dialog is closing but not yet freed.
    QCOMPARE(opener.received, QList<QDate>({QDate(2024, 2, 22)}));
    QTest::mouseRelease(cal, Qt::LeftButton, {}, at);
    QTRY_VERIFY(m_dialog.isNull());
}

void TestTFCnCal::returnWithoutDate()
{
    Opener opener;
    // An invalid date leaves the edit empty, so there is nothing to return.
    TFCnCal* dlg = open(QDate(), &opener);
    QVERIFY(child<OptionalDateEdit>(dlg, "cxDE_Birth")->isEmpty());
    child<QPushButton>(dlg, "btnReturn")->click();
    QCOMPARE(m_messages->last(), QStringLiteral("请选择日期！"));
    QVERIFY(opener.received.isEmpty());
    // The refusal must keep the dialog open. The short wait gives a deferred deletion time to show
    // before m_dialog is tested.
    QTest::qWait(10);
    QVERIFY(m_dialog && dlg->isVisible());
}

void TestTFCnCal::closeReturnsNothing()
{
    Opener opener;
    TFCnCal* dlg = open(QDate(2024, 2, 10), &opener);
    // A receiver and a valid date are both present, so the empty list shows that closing does not
    // hand the date over.
    child<QPushButton>(dlg, "btnClose")->click();
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(opener.received.isEmpty());
    QTRY_VERIFY(m_dialog.isNull());
}

// The moc output is included after the class, as it refers to its full definition.
MOCHEL_TEST(TestTFCnCal);
#include "TestTFCnCal.moc"
