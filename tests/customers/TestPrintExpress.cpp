// The waybill dialog on a real program folder: the template list with its menu, the checks of
// 准备打印, Shipper.xml and ExpressD.ini as stored, the filled waybill handed to the desktop, and
// the recipient from the customer editor's command and from the query window.
#include "SearchFixture.h"
#include "WaybillFixture.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/TFPrintExpress.h"
#include "customers/TFSearchPerson.h"
#include "customers/WaybillDocument.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/FakeOpener.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using customertest::whenModal;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;
using namespace waybilltest;

// Drives the waybill dialog through its named widgets and checks what it leaves outside itself:
// messages, files in the program folder and calls to the desktop. init builds a fresh folder, a
// fixed clock and the recorders for each test, and cleanup takes them down again. Tests first
// write the templates, ExpressD.ini or Shipper.xml they need and then call open(), because the
// dialog takes these up when it is created. The later tests reach the dialog through the command
// registry and the query window, where it runs modally.
class TestPrintExpress : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateList();
    void deleteAndRefresh();
    void prepareChecks_data();
    void prepareChecks();
    void shipperFile();
    void shipperRead_data();
    void shipperRead();
    void shipperNotWritable();
    void printsWaybill();
    void nothingOpensIt();
    void editTemplate();
    void recipientByCommand_data();
    void recipientByCommand();
    void refusedWithoutRight();
    void queryWindowCommand();
    void chooseAgainInQueryWindow();

private:
    TFPrintExpress* open();
    // The folder path already ends with a separator; the names of the expected files are built the
    // same way.
    QString templates() const { return m_folder->path() + "快递单/"; }
    bool addTemplate(const QString& name, const QString& body = QString());
    QLineEdit* edit(const char* name) const { return m_form->findChild<QLineEdit*>(name); }
    QComboBox* list() const { return m_form->findChild<QComboBox*>("CB_BillList"); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // A guarded pointer, so a form deleted elsewhere reads as null and the delete in open() and
    // cleanup() does nothing.
    QPointer<TFPrintExpress> m_form;
};

void TestPrintExpress::init()
{
    // The time ends up in the name of the printed file: 10:30:05 on 15 June 2024 gives
    // 20240615103005.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 30, 5)));
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(QDir().mkpath(templates()));
    // While recording, a file meant for the desktop is only noted, and the tests fetch it with
    // takeCalls. nothingOpensIt switches this off to go through a real opener.
    Shell::setRecording(true);
    CustomerCommands::registerAll();
}

void TestPrintExpress::cleanup()
{
    delete m_form;
    // Deleting a dialog deletes the dialogs it owns: each is looked at only while it lives.
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            open << w;
    // The widgets go before the folder and its data module, which they may still use while they
    // are destroyed. A dialog that went with its owner is null here, and deleting null does
    // nothing.
    for (const QPointer<QWidget>& w : open)
        delete w.data();
    Shell::setRecording(false);
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

// Replaces the form with a new one. Calling it a second time is how the tests show that a choice
// or a sender was stored on disk and not just kept in the old dialog.
TFPrintExpress* TestPrintExpress::open()
{
    delete m_form;
    m_form = new TFPrintExpress;
    m_form->show();
    return m_form;
}

bool TestPrintExpress::addTemplate(const QString& name, const QString& body)
{
    // An empty body gives a paragraph with one empty bookmark. The last argument tells a .dotx
    // from a document and compares case, so 中通.DOCX is written as a document.
    return writeTemplate(templates() + name,
                         body.isEmpty() ? "<w:p>" + bookmarkStart(0, "sjrxm") + bookmarkEnd(0) + "</w:p>" : body,
                         name.endsWith(".dotx"));
}

void TestPrintExpress::templateList()
{
    // The .doc and .txt files get the same content as the others, so only their names can keep
    // them out of the list. The extension counts in either case: 中通.DOCX is listed.
    for (const char* name : {"申通.docx", "b.dotx", "A.docx", "旧模板.doc", "说明.txt", "中通.DOCX"})
        QVERIFY(addTemplate(name));
    QVERIFY(m_folder->writeFile("ExpressD.ini", "[Section1]\r\nExpress=b.dotx\r\n"));
    open();
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown << list()->itemText(i);
    // Names sort by character code and not by pinyin: 中 (U+4E2D) comes before 申 (U+7533), though
    // zhong would follow shen.
    QCOMPARE(shown, (QStringList{"A.docx", "b.dotx", "中通.DOCX", "申通.docx"}));
    QCOMPARE(list()->currentText(), QString("b.dotx"));
    // Closing the drop-down keeps the choice for the next time.
    list()->showPopup();
    // Index 2 is 中通.DOCX in the sorted list. The choice is made while the drop-down is open, since
    // its closing is what writes the file.
    list()->setCurrentIndex(2);
    list()->hidePopup();
    QString ini;
    QVERIFY(TextFile::read(m_folder->file("ExpressD.ini"), &ini));
    // Carriage returns are removed before comparing, so the check holds for either kind of line
    // end.
    QCOMPARE(ini.remove('\r'), QString("[Section1]\nExpress=中通.DOCX\n"));
    open();
    QCOMPARE(list()->currentText(), QString("中通.DOCX"));
    // A name no longer in the folder selects nothing.
    QVERIFY(m_folder->writeFile("ExpressD.ini", "[Section1]\r\nExpress=gone.docx\r\n"));
    open();
    QCOMPARE(list()->currentIndex(), -1);
}

void TestPrintExpress::deleteAndRefresh()
{
    QVERIFY(addTemplate("A.docx"));
    QVERIFY(addTemplate("B.docx"));
    open();
    QCOMPARE(list()->currentIndex(), -1);
    QVERIFY(trigger(m_form, "N_delete"));
    // Reading texts() also empties the recorder, so each later comparison sees only the messages
    // since the last one.
    QCOMPARE(m_messages->texts(), QStringList{"请选择要删除的快递单模板！"});

    list()->setCurrentIndex(0);
    // The answer has to be set before the command, because the question is answered while trigger
    // is still running.
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(m_form, "N_delete"));
    QCOMPARE(m_messages->texts(), QStringList{"确定要删除快递单模板：" + templates() + "A.docx？"});
    QVERIFY(QFile::exists(templates() + "A.docx"));

    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_form, "N_delete"));
    QCOMPARE(m_messages->texts(), (QStringList{"确定要删除快递单模板：" + templates() + "A.docx？", "删除完成。"}));
    QVERIFY(!QFile::exists(templates() + "A.docx"));
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->itemText(0), QString("B.docx"));

    // Gone meanwhile.
    list()->setCurrentIndex(0);
    // The file goes behind the dialog's back, so the list still offers B.docx. Deleting it must
    // then report the missing file and not claim success.
    QVERIFY(QFile::remove(templates() + "B.docx"));
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(m_form, "N_delete"));
    QCOMPARE(m_messages->last(), QString("文件不存在！"));

    // 刷新 lists the folder as it is now.
    QVERIFY(addTemplate("C.dotx"));
    QVERIFY(trigger(m_form, "N_refresh"));
    // Only C.dotx is left: A.docx was deleted through the dialog, and B.docx, still listed until
    // now, is gone from the folder.
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->itemText(0), QString("C.dotx"));
}

void TestPrintExpress::prepareChecks_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("telephoneLength");
    QTest::addColumn<QString>("said");      // empty: the waybill goes to the desktop
    QTest::addColumn<QString>("focused");

    QTest::newRow("no template") << false << 11 << "请选择快递单模板！" << "CB_BillList";
    // These two rows pin the limit from both sides: 30 characters still print, 31 are refused with
    // the focus put on the telephone.
    QTest::newRow("telephone of 30") << true << 30 << QString() << QString();
    QTest::newRow("telephone of 31") << true << 31 << "收件人电话太长了，可能超出了打印长度，请检查。" << "cxTE_sjrdh";
}

void TestPrintExpress::prepareChecks()
{
    QFETCH(bool, chosen);
    QFETCH(int, telephoneLength);
    QFETCH(QString, said);
    QFETCH(QString, focused);
    // The default template has no bookmark for the telephone, so this one is needed to find the
    // number in the printed document.
    QVERIFY(addTemplate("A.docx", "<w:p>" + bookmarkStart(0, "sjrdh") + bookmarkEnd(0) + "</w:p>"));
    open();
    // Without an active window there is no focus widget, and the check of the focus below would
    // have nothing to look at.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    list()->setCurrentIndex(chosen ? 0 : -1);
    // Pads with 8 to the exact length: for 31 that is the five characters of 0571- and 26 digits.
    const QString telephone = QString("0571-").leftJustified(telephoneLength, '8');
    edit("cxTE_sjrdh")->setText(telephone);
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    const QVector<Shell::Call> calls = Shell::takeCalls();
    if (said.isEmpty()) {
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(calls.size(), 1);
        WaybillDocument doc;
        QString error;
        QVERIFY(doc.read(calls[0].target, &error));
        // The marks on both sides make this match the whole text of a run, so a shortened number
        // would fail.
        QVERIFY(QString::fromUtf8(doc.part("word/document.xml")).contains(">" + telephone + "</w:t>"));
    } else {
        QCOMPARE(m_messages->texts(), QStringList{said});
        QCOMPARE(calls.size(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // A refusal must come before any output: the TEMP folder is either not there or holds
        // nothing.
        QVERIFY(!QDir(m_folder->file("TEMP")).exists() || QDir(m_folder->file("TEMP")).isEmpty());
    }
}

void TestPrintExpress::shipperFile()
{
    QVERIFY(addTemplate("A.docx"));
    open();
    list()->setCurrentIndex(0);
    // Not edited: nothing is written.
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    QVERIFY(!QFile::exists(m_folder->file("Shipper.xml")));
    QVERIFY(!m_form->senderChanged());

    const char* sender[] = {"cxTE_fjrxm", "cxTE_sfd", "cxTE_fjsf", "cxTE_fjcs", "cxTE_fjrdz", "cxTE_fjrdwmc", "cxTE_fjrdh", "cxTE_fjrsj"};
    // Pairs with the edit names above by index. The values include a character outside GB2312 and
    // the marks < > &, which XML needs escaped.
    const QStringList typed = {"朱镕基", "杭州", "浙江", "杭州市", "文一路<8>号", "墨橙&商行", "0571-1", "13800000000"};
    for (int i = 0; i < 8; ++i)
        edit(sender[i])->setText(typed[i]);
    QVERIFY(m_form->senderChanged());
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    // A successful save clears the mark, so a later waybill with the same sender has nothing to
    // write.
    QVERIFY(!m_form->senderChanged());
    QFile file(m_folder->file("Shipper.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // GB2312 bytes; the one character GB2312 lacks as a character reference.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<发件人信息>\n    <MyNode>\n"
        "        <发件人姓名>朱&#x9555;基</发件人姓名>\n        <始发地>杭州</始发地>\n        <发件省份>浙江</发件省份>\n"
        "        <发件城市>杭州市</发件城市>\n        <发件地址>文一路&lt;8&gt;号</发件地址>\n"
        "        <发件单位>墨橙&amp;商行</发件单位>\n        <发件人电话>0571-1</发件人电话>\n"
        "        <发件人手机>13800000000</发件人手机>\n    </MyNode>\n</发件人信息>\n");
    // GB18030 gives the same bytes as GB2312 for the characters both have. It could also encode 镕,
    // but a reader that trusts the GB2312 declaration could not decode that, hence the reference
    // &#x9555; in the file.
    QCOMPARE(file.readAll(), TextCodec::toGb18030(expected));

    // The next dialog starts with them.
    open();
    for (int i = 0; i < 8; ++i)
        QCOMPARE(edit(sender[i])->text(), typed[i]);
    // Filling the edits from the file must not count as typing, or each opened dialog would write
    // the file again.
    QVERIFY(!m_form->senderChanged());
}

void TestPrintExpress::shipperRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");     // the sender's name as loaded
    QTest::addColumn<QString>("city");     // 发件城市, missing in some files
    QTest::addColumn<QString>("said");

    QTest::newRow("GB2312 with a reference")
        << TextCodec::toGb18030("<?xml version=\"1.0\" encoding=\"GB2312\"?><发件人信息><MyNode><发件人姓名>朱&#x9555;基"
                                "</发件人姓名><发件城市>宁波</发件城市></MyNode></发件人信息>")
        << "朱镕基" << "宁波" << QString();
    QTest::newRow("an element missing")
        << TextCodec::toGb18030("<?xml version=\"1.0\" encoding=\"GB2312\"?><发件人信息><MyNode><发件人姓名>张"
                                "</发件人姓名></MyNode></发件人信息>")
        << "张" << QString() << QString();
    // Only the first child of the root is looked at. With another element before MyNode the sender
    // stays empty, and no message appears, because the file itself is well-formed.
    QTest::newRow("first child not MyNode")
        << TextCodec::toGb18030("<?xml version=\"1.0\" encoding=\"GB2312\"?><发件人信息><Other/><MyNode><发件人姓名>张"
                                "</发件人姓名></MyNode></发件人信息>")
        << QString() << QString() << QString();
    QTest::newRow("not well-formed")
        << QByteArray("<?xml version=\"1.0\"?><a><MyNode><b></MyNode>") << QString() << QString()
        << "发件人信息文件Shipper.xml无法读取，发件人信息需要重新填写。";
}

void TestPrintExpress::shipperRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QString, said);
    // Written before open(), since the sender is loaded while the dialog is being created.
    QVERIFY(m_folder->writeFile("Shipper.xml", file));
    open();
    QCOMPARE(edit("cxTE_fjrxm")->text(), name);
    QCOMPARE(edit("cxTE_fjcs")->text(), city);
    // Kept in a variable because a second call of texts() would return an empty list. Only the
    // start of the message is compared, which leaves room for details after it.
    const QStringList texts = m_messages->texts();
    if (said.isEmpty())
        QCOMPARE(texts, QStringList());
    else
        QVERIFY(texts.size() == 1 && texts[0].startsWith(said));
    // Loading is no edit: an unreadable file is not replaced unless the user types.
    QVERIFY(!m_form->senderChanged());
}

void TestPrintExpress::shipperNotWritable()
{
    QVERIFY(addTemplate("A.docx"));
    // A directory of that name cannot be opened for writing by any user, so the save fails even
    // where file permissions would not stop it.
    QVERIFY(QDir().mkpath(m_folder->file("Shipper.xml")));   // a folder where the file should be
    open();
    list()->setCurrentIndex(0);
    edit("cxTE_fjrxm")->setText("张三");
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    const QStringList texts = m_messages->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts[0].startsWith("无法保存发件人信息：Shipper.xml"));
    // A sender that cannot be saved stops the waybill. The mark stays set as well, so the entry
    // still counts as unsaved.
    QCOMPARE(Shell::takeCalls().size(), 0);
    QVERIFY(m_form->senderChanged());
}

void TestPrintExpress::printsWaybill()
{
    QString body;
    int id = 0;
    for (const auto& f : WaybillTemplates::fields()) {
        // Leaves one field without a bookmark in the template. Its value is typed all the same,
        // and printing must then go through without a message.
        if (QLatin1String(f.bookmark) == QLatin1String("mdd"))
            continue;
        body += textBox(id + 1, bookmarkStart(id, f.bookmark) + bookmarkEnd(id));
        // Counts only the bookmarks written, so the ids stay unique and without gaps although one
        // field is skipped.
        ++id;
    }
    QVERIFY(addTemplate("顺丰.dotx", body));
    open();
    list()->setCurrentIndex(0);
    QStringList values;
    for (const auto& f : WaybillTemplates::fields()) {
        // Each value is built from its field's label, so a value that lands in the wrong bookmark
        // shows up.
        values << QString::fromUtf8(f.label) + "值";
        edit(f.edit)->setText(values.last());
    }
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    QCOMPARE(m_messages->texts(), QStringList());
    const QVector<Shell::Call> calls = Shell::takeCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].kind, QString("file"));
    // The name is the template's without its extension, then the fixed time, then .docx: a .dotx
    // template yields a document.
    const QString out = m_folder->path() + "TEMP/顺丰_20240615103005.docx";
    QCOMPARE(calls[0].target, out);
    QCOMPARE(QDir(m_folder->file("TEMP")).entryList(QDir::Files), QStringList{"顺丰_20240615103005.docx"});

    WaybillDocument doc;
    QString error;
    QVERIFY2(doc.read(out, &error), qPrintable(error));
    const QString xml = QString::fromUtf8(doc.part("word/document.xml"));
    for (int f = 0; f < values.size(); ++f) {
        const bool mdd = QLatin1String(WaybillTemplates::fields()[f].bookmark) == QLatin1String("mdd");
        // Word can store a text box twice, as a drawing and as a fallback shape, and a program may
        // show either, so each value must appear in both. The field without a bookmark appears
        // nowhere.
        QCOMPARE(xml.count(">" + values[f] + "</w:t>"), mdd ? 0 : 2);
    }
    // The template's own content type must not survive the change to .docx: the main part has to
    // be declared as a document.
    QVERIFY(doc.part("[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
    QVERIFY(!readWithPython(out).isEmpty());

    // A second waybill in the same second does not replace the first.
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    // value(0) gives an empty call if nothing was handed over, so the comparison fails instead of
    // reading past the end. The clock stands still, which forces the same name and so the suffix
    // _2.
    QCOMPARE(Shell::takeCalls().value(0).target, m_folder->path() + "TEMP/顺丰_20240615103005_2.docx");
    QCOMPARE(QDir(m_folder->file("TEMP")).count(), 4u);   // . and .. with the two waybills
}

void TestPrintExpress::nothingOpensIt()
{
    QVERIFY(addTemplate("A.docx"));
    Shell::setRecording(false);
    testsupport::FakeOpener opener(3);
    open();
    list()->setCurrentIndex(0);
    m_form->findChild<QPushButton*>("bb_beginprepare")->click();
    const QString out = m_folder->path() + "TEMP/A_20240615103005.docx";
    QStringList said;
    // The failure is reported later, from the event loop, so the check is repeated until a message
    // arrives. texts() empties the recorder on each try, therefore the results are added up. The
    // extra brackets keep the comma from splitting the macro's arguments.
    QTRY_VERIFY((said += m_messages->texts(), !said.isEmpty()));
    QCOMPARE(said, QStringList{"无法打开快递单：" + out + "。请安装可以打开.docx文件的办公软件。"});
    QCOMPARE(opener.arguments(), QStringList{out});
}

void TestPrintExpress::editTemplate()
{
    QVERIFY(addTemplate("A.docx"));
    open();
    m_form->findChild<QPushButton*>("btnEdit")->click();
    QCOMPARE(m_messages->texts(), QStringList{"请选择快递单模板！"});
    list()->setCurrentIndex(0);
    m_form->findChild<QPushButton*>("btnEdit")->click();
    // Takes the whole messages and not only their texts, because caption and icon are checked too.
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("如果您打印的快递单各项内容的位置没有对齐，可以使用该功能。\n\n"
                                    "在打开的该快递单模板中，移动需要调整的文本框的位置至满意为\n止，保存退出后即可生效。"));
    QCOMPARE(shown[0].caption, QString("提示"));
    QCOMPARE(shown[0].icon, QMessageBox::Information);
    const QVector<Shell::Call> calls = Shell::takeCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].target, templates() + "A.docx");
    // The template itself is opened, nothing is written.
    QVERIFY(!QDir(m_folder->file("TEMP")).exists());
}

void TestPrintExpress::recipientByCommand_data()
{
    QTest::addColumn<QVariantMap>("args");
    // True where the caller asks for hidden numbers. The two rows name the same recipient with
    // different keys, and both must fill the same eight edits.
    QTest::addColumn<bool>("masked");
    // The customer editor's spelling, with its numbers masked for the user, and the query window's.
    QTest::newRow("customer editor") << QVariantMap{{"caption", "打印快递单"}, {"name", "张三"}, {"city", "杭州"},
                                                    {"province", "浙江"}, {"town", "杭州"}, {"address", "文三路1号"},
                                                    {"company", "墨橙"}, {"contactTel", "0571-1234"},
                                                    {"mobileNo", "13800000000"}, {"hideNumbers", true}}
                                     << true;
    QTest::newRow("query window") << QVariantMap{{"caption", "打印快递单"}, {"customName", "张三"}, {"destination", "杭州"},
                                                 {"customProvince", "浙江"}, {"customCity", "杭州"},
                                                 {"CompanyAddress", "文三路1号"}, {"CustomCompany", "墨橙"},
                                                 {"ContactTel", "0571-1234"}, {"mobileNo", "13800000000"}}
                                  << false;
}

void TestPrintExpress::recipientByCommand()
{
    QFETCH(QVariantMap, args);
    QFETCH(bool, masked);
    QStringList shown;
    QLineEdit::EchoMode telephoneMode = QLineEdit::Normal;
    // Arranged before the command, which blocks until the dialog closes. The texts are copied out
    // while the form is alive, and close() lets run() return.
    whenModal<TFPrintExpress>([&](TFPrintExpress* form) {
        for (const char* name : {"cxTE_sjr", "cxTE_mdd", "cxTE_sjsf", "cxTE_sjcs", "cxTE_sjdz", "cxTE_sjdwmc",
                                 "cxTE_sjrdh", "cxTE_sjrsj"})
            shown << form->findChild<QLineEdit*>(name)->text();
        telephoneMode = form->findChild<QLineEdit*>("cxTE_sjrsj")->echoMode();
        form->close();
    });
    QVERIFY(CommandRegistry::run("TFPrintExpress", nullptr, args));
    // Masking changes only the display: text() still returns the real number in password mode, so
    // both rows expect the same list.
    QCOMPARE(shown, (QStringList{"张三", "杭州", "浙江", "杭州", "文三路1号", "墨橙", "0571-1234", "13800000000"}));
    QCOMPARE(telephoneMode, masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TestPrintExpress::refusedWithoutRight()
{
    // Without the right to print customer data there is no waybill form (one that opened would
    // be closed by the guard and counted).
    QVERIFY(customertest::exec("update S_User set L3 = 1"));
    // Logs in again so that the changed right takes effect; the value 1 forbids.
    m_folder->logIn();
    int opened = 0;
    // Context object of the timer. If the command returns at once, as it should, the guard is
    // destroyed at the end of the test and the callback, which refers to the local counter, does
    // not run.
    QObject guard;
    QTimer::singleShot(300, &guard, [&opened] {
        if (auto* form = qobject_cast<TFPrintExpress*>(QApplication::activeModalWidget())) {
            ++opened;
            form->close();
        }
    });
    CommandRegistry::run("TFPrintExpress", nullptr, {{"name", "张三"}});
    QCOMPARE(opened, 0);
    QCOMPARE(m_messages->texts(), QStringList{"您没有此项操作的权限（禁止导出和打印客户资料）。"});
}

void TestPrintExpress::queryWindowCommand()
{
    QVERIFY(searchtest::addStandardCustomers());
    auto* search = new TFSearchPerson;
    search->show();
    CustomerGrid* grid = search->grid();
    // The row is looked up by customer id, so the test does not depend on how the list is sorted.
    const int row = grid->list()->rowOfCustomer(customertest::scalar("select CustomId from S_CustomInfo where CustomName = '张三'").toLongLong());
    grid->setCurrentIndex(grid->list()->index(row, 3));
    QStringList shown;
    whenModal<TFPrintExpress>([&](TFPrintExpress* form) {
        QCOMPARE(form->parentWidget(), search);
        for (const char* name : {"cxTE_sjr", "cxTE_mdd", "cxTE_sjsf", "cxTE_sjcs", "cxTE_sjdz", "cxTE_sjdwmc",
                                 "cxTE_sjrdh", "cxTE_sjrsj"})
            shown << form->findChild<QLineEdit*>(name)->text();
        form->close();
    });
    QVERIFY(trigger(search, "N_PrintExpress"));
    // Province and address are blank for this customer and must arrive blank; 上海 serves as both
    // destination and city.
    QCOMPARE(shown, (QStringList{"张三", "上海", "", "上海", "", "阿里%巴巴", "021-55501234", "13900000001"}));
    QCOMPARE(m_messages->texts(), QStringList());
    // An empty list has no customer to print.
    grid->list()->close();
    QVERIFY(trigger(search, "N_PrintExpress"));
    QCOMPARE(m_messages->texts(), QStringList{"没有客户记录。"});
    delete search;
}

void TestPrintExpress::chooseAgainInQueryWindow()
{
    QVERIFY(searchtest::addStandardCustomers());
    open();
    // An old recipient is typed first, to show that the choice replaces it.
    edit("cxTE_sjr")->setText("旧收件人");
    bool closed = false;
    QPointer<TFSearchPerson> seen;
    whenModal<TFSearchPerson>([&](TFSearchPerson* search) {
        seen = search;
        QCOMPARE(search->parentWidget(), m_form.data());
        CustomerGrid* grid = search->grid();
        const qint64 id = customertest::scalar("select CustomId from S_CustomInfo where CustomName = '王五'").toLongLong();
        grid->setCurrentIndex(grid->list()->index(grid->list()->rowOfCustomer(id), 3));
        // In a query window owned by the waybill form a double click chooses the customer and
        // closes the window; it opens no editor.
        search->DBGE_listDblClick();
        closed = !search->isVisible();
    });
    m_form->findChild<QPushButton*>("btnSelectCustomer")->click();
    QVERIFY(closed);
    QCOMPARE(edit("cxTE_sjr")->text(), QString("王五"));
    QCOMPARE(edit("cxTE_mdd")->text(), QString("北京"));
    QCOMPARE(edit("cxTE_sjrsj")->text(), QString("13700000005"));
    QCOMPARE(m_messages->texts(), QStringList());
}

MOCHEL_TEST(TestPrintExpress);
#include "TestPrintExpress.moc"
