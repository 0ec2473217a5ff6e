// The single send and the number-list send on a real program folder with the real outbox window:
// the look-up of each number (its own customer, the carrier of a number of none), what a send
// queues and what it refuses, 立即发送 against a waiting outbox, a failed insert that queues
// none, the template rule, the address book, the number list's questions and its import, and
// the command that opens the single send.
#include "SmsFixture.h"
#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerListModel.h"
#include "customers/TFSearchPerson.h"
#include "phonelink/TFSmsState.h"
#include "platform/TextCodec.h"
#include "sms/SmsCommands.h"
#include "sms/SmsTextRules.h"
#include "sms/TFManSmsLib.h"
#include "sms/TFSendOneSms.h"
#include "sms/TFTxtSms.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace smstest;

namespace {
// Row 1 is what init() put there, so the id filter leaves just what the test itself queued, in the
// order it was inserted. Each inner list follows the SELECT's columns. A database NULL reads as
// "<null>" and an empty text as "", and the expectations below rely on that difference.
QList<QStringList> queued()
{
    return rows("SELECT SmsInfo, MobileNo, NodeName, CustomName, MobileType, priorType, whoSend FROM Ready_sms "
                "WHERE readySmsId > 1 ORDER BY readySmsId");
}

// Leaves out the seeded row too: 0 means that the send added nothing, though the outbox still
// holds one message.
int queuedCount() { return scalar("SELECT count(*) FROM Ready_sms WHERE readySmsId > 1").toInt(); }
} // namespace

class TestSendOneSms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lookUp_data();
    void lookUp();
    void keysTyped();
    void leavingTheBoxLooksUp();
    void queuesEachNumberWithItsOwner();
    void refusals_data();
    void refusals();
    void nowAgainstWaitingOutbox();
    void failureQueuesNone();
    void templates_data();
    void templates();
    void addressBook();
    void command();
    void listQueuedAsTyped();
    void listQuestionGoesBack();
    void listRefusals_data();
    void listRefusals();
    void listImport();

private:
    template <class Form> Form* show();
    TFSendOneSms* open() { return show<TFSendOneSms>(); }
    TFTxtSms* openList() { return show<TFTxtSms>(); }
    // Looks the child up by its exact object name in the form shown last. findChild gives null
    // when none matches and the callers use the result at once, so a widget renamed in a form has
    // to be renamed here as well.
    template <class T = QWidget> T* find(const char* name) const { return m_form->findChild<T*>(QLatin1String(name)); }
    QString box(const char* name) const { return find<QLineEdit>(name)->text(); }
    void send(const QString& numbers, const QString& text, const char* button = "BB_Save");

    std::unique_ptr<Fixture> m_fixture;
    // A QPointer turns null when the form is destroyed, so a test may delete its form early and
    // cleanup() then deletes nothing.
    QPointer<QDialog> m_form;
};

// QtTest runs this before each test function and each data row, so every case starts with its own
// fixture and the same rows.
void TestSendOneSms::init()
{
    m_fixture = std::make_unique<Fixture>();
    QVERIFY(exec("INSERT INTO S_ClassType (ClassId, nodeName, prentId) VALUES (1, '客户', NULL), (2, '老客户', 1)"));
    // Three awkward owners: customer 1 is plain, customer 2 has an empty name and sits in the
    // child directory, and customer 3 has in its name the very ";" that separates the entries of
    // the look-up boxes.
    QVERIFY(exec("INSERT INTO S_CustomInfo (CustomId, nodeId, CustomName, mobileNo, MobileType) VALUES "
                 "(1, 1, '张三', '13800000001', '移动'), (2, 2, '', '13900000002', '联通'), "
                 "(3, 1, '李;四', '18900000003', '电信')"));
    // Something already waiting, which no send of these tests touches.
    QVERIFY(exec("INSERT INTO Ready_sms (readySmsId, SmsInfo, MobileNo, whoSend) VALUES (1, '早些的', '13300000006', '默认')"));
}

// The form goes first, while the fixture it was opened on still exists. The two commands are
// removed after every test, also after those that registered none, so that no registration reaches
// the next one.
void TestSendOneSms::cleanup()
{
    delete m_form.data();
    CommandRegistry::remove("TFSendOneSms");
    CommandRegistry::remove("TFSearchPerson");
    m_fixture.reset();
}

// m_form is set before the form is shown, so find() and cleanup() already know it. The wait
// matters to the tests that check focus, as a widget has the keyboard focus only in the active
// window; a failed wait just warns and the test goes on.
template <class Form>
Form* TestSendOneSms::show()
{
    auto* form = new Form;
    m_form = form;
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the form did not become active");
    return form;
}

// setText and setPlainText send no key events, so spaces and doubled ";" reach the form without
// passing the key filter of the number box. Answers to questions have to be queued before this
// call, because the click runs the whole send.
void TestSendOneSms::send(const QString& numbers, const QString& text, const char* button)
{
    find<QLineEdit>("E_num")->setText(numbers);
    find<QPlainTextEdit>("M_sms")->setPlainText(text);
    find<QPushButton>(button)->click();
}

void TestSendOneSms::lookUp_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("directories");
    QTest::addColumn<QString>("carriers");
    // The country prefix does not hide the carrier: "+8613812345678" is judged by 138 and
    // "8618912345678" by 189, which gives 移动 and 电信.
    QTest::newRow("+86 then 138, no customer") << "+8613812345678" << "未知" << "未知" << "移动";
    QTest::newRow("86 then 189, no customer") << "8618912345678" << "未知" << "未知" << "电信";
    QTest::newRow("170") << "17012345678" << "未知" << "未知" << "未知";
    QTest::newRow("133 is 电信") << "13312345678" << "未知" << "未知" << "电信";
    // Each box holds one entry per number in the order typed, here customer 2 before customer 1.
    // The empty name keeps its place, so ";张三" still gives 张三 to the second number.
    QTest::newRow("an empty name still lines up")
        << "13900000002;13800000001" << ";张三" << "老客户;客户" << "联通;移动";
    // The name 李;四 would read as two entries in a box split at ";", so it comes out as 李四.
    QTest::newRow("a stored ; is taken out") << "18900000003" << "李四" << "客户" << "电信";
}

// Calls the look-up directly, without leaving the box, so the results do not depend on focus. The
// last check makes sure that an unknown owner or carrier is shown in the boxes and raises no
// message.
void TestSendOneSms::lookUp()
{
    QFETCH(QString, numbers);
    QFETCH(QString, names);
    QFETCH(QString, directories);
    QFETCH(QString, carriers);
    TFSendOneSms* form = open();
    find<QLineEdit>("E_num")->setText(numbers);
    form->dealInput();
    QCOMPARE(box("E_name"), names);
    QCOMPARE(box("E_cat"), directories);
    QCOMPARE(box("E_numType"), carriers);
    QCOMPARE(m_fixture->messages.texts(), QStringList());
}

// Of "138a" the letter is dropped, then the full-width semicolon, then ")" and "," out of
// ")0,+86;1#", which leaves "1380+86;1#". Backspace then takes the "#" and Home with Delete the
// leading 1, so the filter lets the editing keys through.
void TestSendOneSms::keysTyped()
{
    open();
    auto* number = find<QLineEdit>("E_num");
    number->setFocus();
    QTest::keyClicks(number, "138a");
    // The full-width semicolon is passed as the text of an event with an unknown key, the way a
    // character without a key of its own arrives.
    QTest::sendKeyEvent(QTest::Click, number, Qt::Key_unknown, QStringLiteral("；"), Qt::NoModifier);
    QTest::keyClicks(number, ")0,+86;1#");
    QCOMPARE(number->text(), QString("1380+86;1#"));
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClick(number, Qt::Key_Home);
    QTest::keyClick(number, Qt::Key_Delete);
    QCOMPARE(number->text(), QString("380+86;1"));
    // Enter types nothing here and queues nothing.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(queuedCount(), 0);
    QVERIFY(m_form->isVisible());
}

// "13800000001;;" gives one good number and one empty entry. The good one is looked up all the
// same, and the name box holds 张三 alone, with no place for the empty entry.
void TestSendOneSms::leavingTheBoxLooksUp()
{
    open();
    auto* number = find<QLineEdit>("E_num");
    number->setFocus();
    QTest::keyClicks(number, "13800000001;;");
    QTest::keyClick(number, Qt::Key_Tab);
    QCOMPARE(box("E_name"), QString("张三"));
    // The empty token between the two ";" is told (the last ";" adds none); the focus goes back.
    QCOMPARE(m_fixture->messages.texts(), QStringList{"手机号码有错误:"});
    QVERIFY(number->hasFocus());
}

// The blank after the first ";" is trimmed and the last ";" adds no number, so three rows come out
// in the order typed. The number is stored with its +86. Customer 2 keeps its empty name, while a
// number of no customer gets 未知 as both name and directory.
void TestSendOneSms::queuesEachNumberWithItsOwner()
{
    open();
    send("13900000002; 13800000001;+8613812345678;", "您好");
    QCOMPARE(m_fixture->messages.texts(), QStringList{"短信添加到待发送列表完成。"});
    QCOMPARE(queued(), (QList<QStringList>{{"您好", "13900000002", "老客户", "", "联通", "0", "默认"},
                                           {"您好", "13800000001", "客户", "张三", "移动", "0", "默认"},
                                           {"您好", "+8613812345678", "未知", "未知", "移动", "0", "默认"}}));
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
}

// Each row gives the answers to queue, the messages expected in order, and the object name of the
// widget that must have the focus afterwards, which is the box to be corrected.
void TestSendOneSms::refusals_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no number") << "  " << "您好" << QStringList() << QStringList{"请填写手机号码。"} << "E_num";
    // Unlike the ";" at the end, an empty entry between two numbers stops the send. The message
    // ends at its colon because the entry it quotes is empty, and neither of the two good numbers
    // is queued.
    QTest::newRow(";; between two numbers") << "13800000001;;13900000002" << "您好" << QStringList()
                                            << QStringList{"手机号码必须为11位数字:"} << "E_num";
    QTest::newRow("no text") << "13800000001" << "" << QStringList() << QStringList{SmsTextRules::emptyTextRefusal()}
                             << "M_sms";
    // 71 is the first length above the 70 of a Chinese message. The question comes before anything
    // is queued, so No leaves the outbox alone and goes back to the text.
    QTest::newRow("71 Chinese characters, No") << "13800000001" << QString(71, QChar(0x4E2D)) << QStringList{"no"}
                                               << QStringList{"中文短信内容超过70字将分批发送，继续吗？"} << "M_sms";
}

void TestSendOneSms::refusals()
{
    QFETCH(QString, numbers);
    QFETCH(QString, text);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, shown);
    QFETCH(QString, focus);
    open();
    for (const QString& a : answers)
        m_fixture->messages.answer(a == "no" ? QMessageBox::No : QMessageBox::Yes);
    send(numbers, text);
    QCOMPARE(m_fixture->messages.texts(), shown);
    QCOMPARE(queuedCount(), 0);
    QVERIFY(m_form->isVisible());
    // With no focus widget at all the comparison gets an empty name and fails as a normal check
    // instead of dereferencing null.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
}

// The outbox window exists before the form opens, and the seeded row is the 1 the question counts.
// No must queue nothing and keep the form; Yes queues the message and goes on to the start.
void TestSendOneSms::nowAgainstWaitingOutbox()
{
    auto outbox = std::make_unique<TFSmsState>();
    open();
    m_fixture->messages.answer(QMessageBox::No);
    send("13800000001", "您好", "btnNow");
    QCOMPARE(m_fixture->messages.texts(), QStringList{"已存在1条待发短信，现在要立即发送吗？"});
    QCOMPARE(queuedCount(), 0);
    QVERIFY(m_form->isVisible());

    // Yes: queued, and the outbox's start pressed (it finds no phone port here).
    m_fixture->messages.answer(QMessageBox::Yes);
    find<QPushButton>("btnNow")->click();
    QCOMPARE(m_fixture->messages.texts(), (QStringList{"已存在1条待发短信，现在要立即发送吗？", "手机通讯端口已关闭，请正确设置！",
                                                       "操作完成，请到待发短信列表或者已发短信窗口中查看发送情况。"}));
    QCOMPARE(queuedCount(), 1);
    // The outbox window counts the seeded message and the new one, so it has taken in the row the
    // send added.
    QCOMPARE(outbox->waitCount(), 2);
    QVERIFY(!m_form->isVisible());
    // The form is deleted while the outbox window still lives; the local outbox goes when the
    // function returns, before cleanup() would get to the form.
    delete m_form.data();
}

// The trigger rejects just the third of three numbers, so the first two inserts have succeeded by
// then. A count of 0 shows that they are undone with it: a send queues all its numbers or none.
void TestSendOneSms::failureQueuesNone()
{
    QVERIFY(exec("CREATE TRIGGER refuse BEFORE INSERT ON Ready_sms WHEN NEW.MobileNo = '18900000003' "
                 "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    open();
    send("13800000001;13900000002;18900000003", "您好");
    const QStringList shown = m_fixture->messages.texts();
    QCOMPARE(shown.size(), 1);
    // The message has the form's own sentence in front and must also carry the database's reason,
    // here the text raised by the trigger.
    QVERIFY2(shown[0].startsWith("短信没有添加到待发送列表。") && shown[0].contains("磁盘已满"), qPrintable(shown[0]));
    QCOMPARE(queuedCount(), 0);
    QVERIFY(m_form->isVisible());
}

void TestSendOneSms::templates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // The 5 characters typed stay and the template's 5 follow them, so the counter must read
    // 10/70. In the next row 17 characters give way to the template and the counter reads 5/70.
    QTest::newRow("a greeting stays in front") << "张三您好，" << "张三您好，节日快乐！";
    QTest::newRow("a longer text is replaced") << "这是一条已经写好了的较长的短信内容" << "节日快乐！";
}

void TestSendOneSms::templates()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QVERIFY(exec("INSERT INTO S_SmsClass (ClassId, ClassName) VALUES (1, '节日')"));
    QVERIFY(exec("INSERT INTO S_Sms (ClassId, SmsContent) VALUES (1, '节日快乐！')"));
    open();
    find<QPlainTextEdit>("M_sms")->setPlainText(typed);
    // The handler has to be set before the click, as it acts on the picker which that click opens.
    // It emits the grid's signal itself, so no mouse position or row height matters.
    testsupport::whenShown<TFManSmsLib>([](TFManSmsLib* picker) {
        auto* grid = picker->findChild<QTableView*>("DBGE_list");
        emit grid->doubleClicked(grid->model()->index(0, 0));
    });
    find<QPushButton>("btnSmsLib")->click();
    QCOMPARE(find<QPlainTextEdit>("M_sms")->toPlainText(), result);
    QCOMPARE(find<QLabel>("ST_showNum")->text(), QStringLiteral("(中文：%1/70)").arg(result.size()));
}

void TestSendOneSms::addressBook()
{
    CustomerCommands::registerAll();
    open();
    find<QLineEdit>("E_num")->setText("13800000001");
    // Closed without a choice: the box stays as it was.
    testsupport::whenShown<TFSearchPerson>([](TFSearchPerson* book) { book->reject(); });
    find<QToolButton>("SB_Book")->click();
    QCOMPARE(box("E_num"), QString("13800000001"));
    // Filling the box with setText starts no look-up, and neither does an address book closed
    // without a choice, so the name box is still empty.
    QCOMPARE(box("E_name"), QString());

    // A double-click on a customer hands its number back; the look-up follows.
    testsupport::whenShown<TFSearchPerson>([](TFSearchPerson* book) {
        CustomerGrid* grid = book->grid();
        // The row is found by customer id, not assumed, so the test does not depend on how the
        // list is sorted.
        grid->setCurrentIndex(grid->list()->index(grid->list()->rowOfCustomer(2), 3));
        book->DBGE_listDblClick();
    });
    find<QToolButton>("SB_Book")->click();
    // The chosen number is added behind the one already there with a ";" between them, and the
    // look-up then covers both, not just the new one.
    QCOMPARE(box("E_num"), QString("13800000001;13900000002"));
    QCOMPARE(box("E_cat"), QString("客户;老客户"));
}

void TestSendOneSms::command()
{
    SmsCommands::registerAll();
    QWidget owner;
    owner.show();
    QString caption, names, text;
    bool modal = false;
    // The command runs the form modally and returns after it closes, so this timer fires inside
    // that inner event loop. It copies what it needs into the locals and rejects the form, which
    // lets run() return; the checks come after that.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFSendOneSms*>(QApplication::activeModalWidget());
        if (!form)
            return;
        modal = form->parentWidget() == &owner;
        caption = form->windowTitle();
        // The number came in as a parameter and nobody left the box, so a name here means that the
        // command's form looks the number up by itself on opening.
        names = form->findChild<QLineEdit*>("E_name")->text();
        text = form->findChild<QPlainTextEdit*>("M_sms")->toPlainText();
        form->reject();
    });
    QVERIFY(CommandRegistry::run("TFSendOneSms", &owner,
                                 {{"caption", "发送短信"}, {"mobileNo", "13800000001"}, {"text", "张三您好，"}}));
    QVERIFY(modal);
    QCOMPARE(caption, QString("发送短信"));
    QCOMPARE(names, QString("张三"));
    QCOMPARE(text, QString("张三您好，"));

    // The main window's tile: the form's own caption.
    QTimer::singleShot(0, [&] {
        if (auto* form = qobject_cast<TFSendOneSms*>(QApplication::activeModalWidget())) {
            caption = form->windowTitle();
            form->reject();
        }
    });
    QVERIFY(CommandRegistry::run("TFSendOneSms", &owner, {{"caption", "单条发送短信"}}));
    QCOMPARE(caption, QString("单条短信发送"));

    // 禁止管理短信 withholds it from every opener.
    m_fixture->withhold("L5");
    caption.clear();
    // A withheld command still returns true: it was found and handled, and the refusal reaches the
    // user as a message instead of the form.
    QVERIFY(CommandRegistry::run("TFSendOneSms", &owner, {{"mobileNo", "13800000001"}}));
    QCOMPARE(m_fixture->messages.texts(), QStringList{Rights::refusedText("L5")});
    QCOMPARE(caption, QString());
}

// The list is not looked up: 13900000002 belongs to customer 2, yet the owner columns stay NULL,
// and priorType is 1 where the single send writes 0. Blanks at the ends are trimmed, inner ones
// are kept, and the blank line is counted in the label but not queued.
void TestSendOneSms::listQueuedAsTyped()
{
    openList();
    find<QPlainTextEdit>("M_mobileNoList")->setPlainText(" 1380000000 \n138 0000 0001\n\n13900000002");
    QCOMPARE(find<QLabel>("lblcount")->text(), QString("记录数：4"));
    find<QPlainTextEdit>("M_sms")->setPlainText("您好");
    // One No for each question: "1380000000" has 10 characters and raises one, "138 0000 0001"
    // raises one for its length and one for each of its two spaces.
    for (int i = 0; i < 4; ++i)
        m_fixture->messages.answer(QMessageBox::No);
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(),
             (QStringList{"手机号码1380000000不是11位，返回检查吗？", "手机号码138 0000 0001不是11位，返回检查吗？",
                          "手机号码138 0000 0001包含非数字 ，返回检查吗？", "手机号码138 0000 0001包含非数字 ，返回检查吗？",
                          "短信添加到待发送列表完成。"}));
    QCOMPARE(queued(), (QList<QStringList>{{"您好", "1380000000", "<null>", "<null>", "<null>", "1", "<null>"},
                                           {"您好", "138 0000 0001", "<null>", "<null>", "<null>", "1", "<null>"},
                                           {"您好", "13900000002", "<null>", "<null>", "<null>", "1", "<null>"}}));
    QVERIFY(!m_form->isVisible());
}

// "1390000000x" has 11 characters, so the length passes and just the x is asked about. Yes selects
// that line for correction and gives up the whole send, including the good number before it.
void TestSendOneSms::listQuestionGoesBack()
{
    openList();
    auto* list = find<QPlainTextEdit>("M_mobileNoList");
    list->setPlainText("13800000001\n1390000000x\n13700000003");
    find<QPlainTextEdit>("M_sms")->setPlainText("您好");
    m_fixture->messages.answer(QMessageBox::Yes);
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"手机号码1390000000x包含非数字x，返回检查吗？"});
    QCOMPARE(list->textCursor().selectedText(), QString("1390000000x"));
    QVERIFY(list->hasFocus());
    QCOMPARE(queuedCount(), 0);
}

void TestSendOneSms::listRefusals_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Lines made of blanks alone count as no number at all, so the list is refused like an empty
    // one.
    QTest::newRow("blank list") << " \n \n" << "您好" << "请填写或者导入手机号码。";
    QTest::newRow("no text") << "13800000001" << "" << SmsTextRules::emptyTextRefusal();
}

void TestSendOneSms::listRefusals()
{
    QFETCH(QString, list);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    openList();
    find<QPlainTextEdit>("M_mobileNoList")->setPlainText(list);
    find<QPlainTextEdit>("M_sms")->setPlainText(text);
    find<QPushButton>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{shown});
    QCOMPARE(queuedCount(), 0);
    QVERIFY(m_form->isVisible());
}

void TestSendOneSms::listImport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("号码.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An older file: GB18030 bytes, CR LF lines, a name the list will ask about.
    file.write(TextCodec::toGbk(QStringLiteral("13800000001\r\n13900000002\r\n张三\r\n")));
    // Closing writes the buffered bytes out, so the import reads the complete file.
    file.close();
    openList();
    find<QPlainTextEdit>("M_mobileNoList")->setPlainText("旧的");
    FileDialog::setNextPath(path);
    find<QPushButton>("SB_txt")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"导入完成。"});
    // The import replaces the old content and does not add to it. The CR LF at the end makes no
    // fourth line, and 张三 comes in unchecked, since the questions about characters belong to the
    // send.
    QCOMPARE(find<QPlainTextEdit>("M_mobileNoList")->toPlainText(), QString("13800000001\n13900000002\n张三"));
    QCOMPARE(find<QLabel>("lblcount")->text(), QString("记录数：3"));
}

MOCHEL_TEST(TestSendOneSms);
#include "TestSendOneSms.moc"
