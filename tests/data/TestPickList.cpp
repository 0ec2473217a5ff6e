// The pick-list editor and the combo boxes it feeds, on real files: the entry limit, empty
// lines, files of older versions in GBK, the editor's result and a save that cannot be written.
#include "data/PickList.h"
#include "data/TFHowSendList.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

// Puts list files as raw bytes into a fresh program folder, drives the editor and the combo box
// functions on them, and compares the messages, the dialog result and the bytes left on disk. Most
// tests use openEditor(), which shows the dialog without blocking. Those that go through
// PickList::editAndReload() meet a modal dialog and must queue their steps with whenEditorShows()
// beforehand. Reading the recorded messages also empties them, so each check sees only what was
// shown since the last one.
Q_DECLARE_METATYPE(PickList::Order)

namespace {
// A file that cannot be opened gives the same empty array as an empty file, so a comparison is
// only telling when bytes are expected.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The encoder writes no byte order mark by default; callers put FF FE or FE FF in front
// themselves.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding)
{
    QStringEncoder e(encoding);
    return e(text);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure. The file is closed when f goes out of scope, so the bytes
    // are in place before the caller goes on.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QPlainTextEdit* memo(QWidget* w) { return w->findChild<QPlainTextEdit*>("Memo1"); }

QStringList items(const QComboBox& combo)
{
    QStringList all;
    for (int i = 0; i < combo.count(); ++i)
        all << combo.itemText(i);
    return all;
}

// Runs `drive` on the editor once it is shown modally.
void whenEditorShows(std::function<void(TFHowSendList*)> drive)
{
    // A zero timer fires only once an event loop runs, here the modal dialog's own. That is why
    // this must be called before editAndReload(), which returns only after the dialog has closed,
    // so references captured by the steps are still valid.
    QTimer::singleShot(0, [drive] {
        auto* editor = qobject_cast<TFHowSendList*>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda; it marks the test as failed but does not stop
        // the calling function.
        QVERIFY(editor);
        drive(editor);
        // Without this, steps that end early or never close the editor would leave the modal loop
        // running and the test hanging.
        if (editor->isVisible())
            editor->close();
    });
}
} // namespace

class TestPickList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readLines_data();
    void readLines();
    void entryLimit_data();
    void entryLimit();
    void emptyLinesKeptButNoEntries();
    void gbkFileSavedAsUtf8();
    void noEditNoWrite();
    void saveEditCloseIsOk();
    void missingFileCreatedOnSave();
    void unwritableTarget_data();
    void unwritableTarget();
    void fillComboKeepsText_data();
    void fillComboKeepsText();
    void editAndReload_data();
    void editAndReload();
    void savedAsFound_data();
    void savedAsFound();

private:
    std::unique_ptr<TFHowSendList> openEditor(const QString& path);
    QString listFile() const { return m_folder->file("HisSubject.ini"); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    // Calls of the notice hook since init().
    int m_noticeChecks = 0;
};

void TestPickList::init()
{
    // The recorder comes before the folder, so it is already there while the data module opens.
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_noticeChecks = 0;
    // Installed after the module is open, so nothing from opening it is counted.
    DM_ADOConn->setNoticeHook([this] { ++m_noticeChecks; });
}

void TestPickList::cleanup()
{
    // Reverse of init(): the recorder is still there while the folder and its data module go away.
    m_folder.reset();
    m_messages.reset();
}

// Shows the editor without blocking, so the caller can type and press buttons directly. The file
// name is set before show(), and callers expect the text to be loaded on return.
std::unique_ptr<TFHowSendList> TestPickList::openEditor(const QString& path)
{
    auto editor = std::make_unique<TFHowSendList>();
    editor->setFileName(path);
    editor->show();
    return editor;
}

void TestPickList::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the editor shows, empty lines included.
    QTest::addColumn<QStringList>("lines");
    // What a combo box offers: the same lines without the empty and blank ones.
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("UTF-8, CR LF") << QByteArray("经理\r\n主管\r\n") << QStringList{"经理", "主管"} << QStringList{"经理", "主管"};
    // The signature must not become part of the first entry.
    QTest::newRow("UTF-8 with BOM, LF") << QByteArray("\xEF\xBB\xBF经理\n主管") << QStringList{"经理", "主管"}
                                       << QStringList{"经理", "主管"};
    // Nothing in front names the encoding, so it has to be told from the bytes themselves.
    QTest::newRow("GBK") << TextCodec::toGbk("经理\r\n主管\r\n") << QStringList{"经理", "主管"} << QStringList{"经理", "主管"};
    // 镕 is in GBK but not in GB2312, so a decoder limited to the smaller set would lose it.
    QTest::newRow("GBK beyond GB2312") << TextCodec::toGbk("镕基\r\n") << QStringList{"镕基"} << QStringList{"镕基"};
    QTest::newRow("UTF-16LE of Notepad") << "\xFF\xFE" + utf16("经理\r\n主管\r\n", QStringEncoder::Utf16LE)
                                         << QStringList{"经理", "主管"} << QStringList{"经理", "主管"};
    QTest::newRow("UTF-16BE") << "\xFE\xFF" + utf16("经理\r\n", QStringEncoder::Utf16BE) << QStringList{"经理"}
                              << QStringList{"经理"};
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"} << QStringList{"a", "b"};
    // A line end closes a line and does not start another: five line ends give five lines, the
    // last one empty, and two entries.
    QTest::newRow("empty and blank lines") << QByteArray("a\r\n\r\n  \r\nb\r\n\r\n") << QStringList{"a", "", "  ", "b", ""}
                                          << QStringList{"a", "b"};
    // One line end is one empty line, while the empty file in the next row has no lines at all.
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""} << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList() << QStringList();
    QTest::newRow("blanks inside an entry kept") << QByteArray(" 售后 服务\r\n") << QStringList{" 售后 服务"}
                                                << QStringList{" 售后 服务"};
}

void TestPickList::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, entries);
    QVERIFY(writeBytes(listFile(), bytes));
    QCOMPARE(PickList::readLines(listFile()), lines);
    QCOMPARE(PickList::read(listFile()), entries);
    auto editor = openEditor(listFile());
    // The join adds no newline at the end, so a file closed by CR LF must not show an extra empty
    // line.
    QCOMPARE(memo(editor.get())->toPlainText(), lines.join('\n'));
    // Two direct reads and one opened editor must add up to exactly one check.
    QCOMPARE(m_noticeChecks, 1);
}

void TestPickList::entryLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString twenty = "12345678901234567890";
    // U+6C49 is 汉, the same character that a later row appends as the 21st.
    const QString han20 = QString(20, QChar(0x6C49));
    const QString smile = QString::fromUtf8("😀");   // two UTF-16 code units
    QTest::newRow("20 digits") << twenty << "保存完成！";
    QTest::newRow("20 Chinese characters") << "短\n" + han20 << "保存完成！";
    // 18 letters and a surrogate pair make 20 code units, just within the limit.
    QTest::newRow("18 and a character outside the BMP") << QString(18, 'a') + smile << "保存完成！";
    QTest::newRow("21 digits") << twenty + "1" << twenty + "1超过了20个字符，请检查。";
    QTest::newRow("21 Chinese characters on line 2") << "短\n" + han20 + "汉" << han20 + "汉超过了20个字符，请检查。";
    // 19 letters and the pair look like 20 characters but count as 21, because the limit goes by
    // UTF-16 code units.
    QTest::newRow("19 and a character outside the BMP") << QString(19, 'a') + smile
                                                        << QString(19, 'a') + smile + "超过了20个字符，请检查。";
    QTest::newRow("a trailing blank counts") << twenty + " " << twenty + " 超过了20个字符，请检查。";
    // Lines two and three both have 21 characters; only the first of them is reported.
    QTest::newRow("the first long line is quoted") << "ok\n" + twenty + "A\n" + twenty + "B"
                                                   << twenty + "A超过了20个字符，请检查。";
}

void TestPickList::entryLimit()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QByteArray before("旧的\r\n");
    QVERIFY(writeBytes(listFile(), before));
    auto editor = openEditor(listFile());
    memo(editor.get())->setPlainText(text);
    QVERIFY(trigger(editor.get(), "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList{message});
    const bool saved = message == "保存完成！";
    // A save ends each line with CR LF, the last one too: "短" and a second line become two
    // terminated lines. A refused save must leave the old bytes untouched.
    QCOMPARE(bytesOf(listFile()), saved ? QString(text + '\n').replace('\n', "\r\n").toUtf8() : before);
    editor->close();
    // The dialog result tells whether something was saved, not how the window was closed.
    QCOMPARE(editor->result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestPickList::emptyLinesKeptButNoEntries()
{
    auto editor = openEditor(listFile());
    // Four newlines make five lines in the memo, the last one empty. The file therefore gets five
    // line ends, and reading it back gives the same five lines.
    const QString typed = "经理\n\n主管\n  \n";   // ends with Enter pressed after the last entry
    memo(editor.get())->setPlainText(typed);
    QVERIFY(trigger(editor.get(), "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList{"保存完成！"});
    QCOMPARE(bytesOf(listFile()), QByteArray("经理\r\n\r\n主管\r\n  \r\n\r\n"));
    QCOMPARE(memo(openEditor(listFile()).get())->toPlainText(), typed);   // the user's lines come back as typed
    QComboBox combo;
    PickList::fillCombo(&combo, listFile());
    QCOMPARE(items(combo), QStringList({"经理", "主管"}));
}

void TestPickList::gbkFileSavedAsUtf8()
{
    QVERIFY(writeBytes(listFile(), TextCodec::toGbk("电话回访\r\n上门拜访\r\n")));
    auto editor = openEditor(listFile());
    QPlainTextEdit* m = memo(editor.get());
    QCOMPARE(m->toPlainText(), QString("电话回访\n上门拜访"));
    // The loaded text has no newline at its end, so the inserted text brings its own to start a
    // third line.
    m->moveCursor(QTextCursor::End);
    m->insertPlainText("\n短信联系");
    QVERIFY(trigger(editor.get(), "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList{"保存完成！"});
    // A file without a signature is written as UTF-8, and no signature is added.
    QCOMPARE(bytesOf(listFile()), QString("电话回访\r\n上门拜访\r\n短信联系\r\n").toUtf8());
}

void TestPickList::noEditNoWrite()
{
    // GBK makes an unwanted write visible: saving would turn the bytes into UTF-8 even with the
    // same text.
    QVERIFY(writeBytes(listFile(), TextCodec::toGbk("电话回访\r\n")));
    const QByteArray before = bytesOf(listFile());
    auto editor = openEditor(listFile());
    QVERIFY(!editor->changed());
    QVERIFY(trigger(editor.get(), "BB_save"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QString("没有改动"));
    QCOMPARE(shown.first().caption, QString("提示"));
    QCOMPARE(bytesOf(listFile()), before);   // still GBK: nothing was written
    QVERIFY(trigger(editor.get(), "bb_exit"));
    QVERIFY(!editor->isVisible());
    QCOMPARE(editor->result(), int(QDialog::Rejected));
}

void TestPickList::saveEditCloseIsOk()
{
    QVERIFY(writeBytes(listFile(), "a\r\n"));
    auto editor = openEditor(listFile());
    QPlainTextEdit* m = memo(editor.get());
    m->moveCursor(QTextCursor::End);
    // Real key events rather than setPlainText(), so the change flag is tested the way a user sets
    // it.
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, "b");
    QVERIFY(editor->changed());
    QVERIFY(trigger(editor.get(), "BB_save"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QString("保存完成！"));
    QCOMPARE(shown.first().icon, QMessageBox::Information);
    QVERIFY(!editor->changed());
    QVERIFY(trigger(editor.get(), "BB_save"));   // the save cleared the flag
    QCOMPARE(m_messages->texts(), QStringList{"没有改动"});
    QTest::keyClicks(m, "c");
    QTest::keyClick(editor.get(), Qt::Key_Escape);   // closing by any way answers the same
    QVERIFY(!editor->isVisible());
    // The earlier save decides the result. The "c" typed after it is dropped without a question
    // and does not reach the file.
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QCOMPARE(bytesOf(listFile()), QByteArray("a\r\nb\r\n"));
    QCOMPARE(m_messages->texts(), QStringList());

    // A new show starts with a cancel result again.
    editor->setFileName(listFile());
    editor->show();
    QVERIFY(trigger(editor.get(), "bb_exit"));
    QCOMPARE(editor->result(), int(QDialog::Rejected));
}

void TestPickList::missingFileCreatedOnSave()
{
    const QString path = m_folder->file("TelSubject.ini");
    // The test means nothing if the folder already holds this list.
    QVERIFY(!QFile::exists(path));
    auto editor = openEditor(path);
    QCOMPARE(memo(editor.get())->toPlainText(), QString());
    QTest::keyClicks(memo(editor.get()), "ok");
    QVERIFY(trigger(editor.get(), "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList{"保存完成！"});
    QCOMPARE(bytesOf(path), QByteArray("ok\r\n"));
}

void TestPickList::unwritableTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the path is a folder") << "HisNext.ini";
    QTest::newRow("its folder is missing") << "missing/HisNext.ini";
}

void TestPickList::unwritableTarget()
{
    QFETCH(QString, name);
    const QString path = m_folder->file(name);
    // A name without a slash gets a folder in the file's place, which cannot be opened for
    // writing. The other row leaves its parent folder missing.
    if (!name.contains('/'))
        QVERIFY(QDir(m_folder->path()).mkdir(name));
    const QStringList filesBefore = QDir(m_folder->path()).entryList(QDir::Files);
    auto editor = openEditor(path);
    QTest::keyClicks(memo(editor.get()), "ok");
    QVERIFY(trigger(editor.get(), "BB_save"));
    const QVector<ShownMessage> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QString("无法保存数据。\n\r\n\r保存出错。"));
    QCOMPARE(shown.first().caption, QString("提示"));
    QCOMPARE(shown.first().icon, QMessageBox::Critical);
    QVERIFY(editor->changed());   // the edit is still there to be saved elsewhere
    editor->close();
    // A failed save must not count as one, or the caller would reload a list that never changed.
    QCOMPARE(editor->result(), int(QDialog::Rejected));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), filesBefore);   // no stray temporary file
}

void TestPickList::fillComboKeepsText_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<PickList::Order>("order");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("shown");
    const QStringList asInFile{"张三", "李四", "Abd", "王五", "abc"};
    QTest::newRow("editable, own text") << true << PickList::Order::AsInFile << "不在列表" << asInFile << "不在列表";
    QTest::newRow("editable, listed text") << true << PickList::Order::AsInFile << "王五" << asInFile << "王五";
    // Chinese names come first by pinyin (li, wang, zhang), then Latin ones. "abc" precedes "Abd"
    // because c comes before d; by code unit the capital A would win.
    QTest::newRow("sorted by pinyin, case ignored") << true << PickList::Order::Sorted << "李四"
                                                    << QStringList{"李四", "王五", "张三", "abc", "Abd"} << "李四";
    QTest::newRow("fixed list, listed text") << false << PickList::Order::AsInFile << "李四" << asInFile << "李四";
    // A combo box that is not editable cannot show text outside its list, so the selection becomes
    // empty.
    QTest::newRow("fixed list, text gone") << false << PickList::Order::AsInFile << "旧的" << asInFile << "";
}

void TestPickList::fillComboKeepsText()
{
    QFETCH(bool, editable);
    QFETCH(PickList::Order, order);
    QFETCH(QString, current);
    QFETCH(QStringList, items);
    QFETCH(QString, shown);
    // The empty line between the names must not become an item.
    QVERIFY(writeBytes(listFile(), QString("张三\r\n李四\r\n\r\nAbd\r\n王五\r\nabc\r\n").toUtf8()));
    QComboBox combo;
    combo.setEditable(editable);
    // The old list holds both texts that the fixed-list rows start from, so findText() below finds
    // an index for them.
    combo.addItems({"旧的", "李四"});
    if (editable)
        combo.setEditText(current);
    else
        combo.setCurrentIndex(combo.findText(current));
    // Connected after the starting text is set, so only signals caused by the refill are counted.
    int textSignals = 0;
    connect(&combo, &QComboBox::currentTextChanged, [&] { ++textSignals; });
    PickList::fillCombo(&combo, listFile(), order);
    // The fetched column hides the helper function of the same name; the leading :: reaches the
    // function.
    QCOMPARE(::items(combo), items);
    QCOMPARE(combo.currentText(), shown);
    // When the text survives, the refill must be silent, or a listening form would take it for a
    // user's edit. When the text is lost, a signal is allowed.
    if (!shown.isEmpty())
        QCOMPARE(textSignals, 0);
}

void TestPickList::editAndReload_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("saved") << true << true;
    QTest::newRow("closed without saving") << false << false;
}

void TestPickList::editAndReload()
{
    QFETCH(bool, save);
    QFETCH(bool, reloaded);
    const QString path = m_folder->file("TelSubject.ini");
    // Makes sure that the file prepared here is the one the editor will open for this kind.
    QCOMPARE(PickList::path(PickList::Kind::TelSubject), path);
    QVERIFY(writeBytes(path, "A\r\nB\r\n"));
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"old"});
    // This text is in neither the old nor the new list, so it shows that a reload keeps what the
    // user typed.
    combo.setEditText("typed by the user");
    QString caption;
    whenEditorShows([&](TFHowSendList* editor) {
        caption = editor->windowTitle();
        memo(editor)->setPlainText("A\nB\nC");
        if (save)
            QVERIFY(trigger(editor, "BB_save"));
        // Changed again after the save: neither the file nor the combo box may pick this up, even
        // though the saved row still answers true.
        memo(editor)->setPlainText("not saved");
        QVERIFY(trigger(editor, "bb_exit"));
    });
    QCOMPARE(PickList::editAndReload(nullptr, PickList::Kind::TelSubject, &combo), reloaded);
    QCOMPARE(caption, QString("编辑通话摘要"));
    QCOMPARE(items(combo), reloaded ? QStringList({"A", "B", "C"}) : QStringList({"old"}));
    QCOMPARE(combo.currentText(), QString("typed by the user"));
    QCOMPARE(bytesOf(path), QByteArray(save ? "A\r\nB\r\nC\r\n" : "A\r\nB\r\n"));
}

// The list is found whatever the letter case of its name and saved there, in the encoding it
// came in when it carried a signature.
void TestPickList::savedAsFound_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QString old = "经理\r\n主管\r\n";
    const QString now = "经理\r\n主管\r\n总监\r\n";
    QTest::newRow("UTF-16LE") << "customPosition.ini" << "\xFF\xFE" + utf16(old, QStringEncoder::Utf16LE)
                              << "\xFF\xFE" + utf16(now, QStringEncoder::Utf16LE);
    // GBK carries no signature, so this list moves to UTF-8, while the rows with a signature keep
    // encoding and signature.
    QTest::newRow("upper-case name, GBK") << "CUSTOMPOSITION.INI" << TextCodec::toGbk(old) << now.toUtf8();
    QTest::newRow("lower-case name, UTF-8 with BOM") << "customposition.ini" << "\xEF\xBB\xBF" + old.toUtf8()
                                                     << "\xEF\xBB\xBF" + now.toUtf8();
}

void TestPickList::savedAsFound()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(writeBytes(m_folder->file(stored), before));
    // Taken once the list exists, so a save under another spelling of the name would show up as an
    // extra file.
    const QStringList filesBefore = QDir(m_folder->path()).entryList(QDir::Files);
    QComboBox combo;
    // The path is asked for after the file is written, so that the stored spelling can be found.
    PickList::fillCombo(&combo, PickList::path(PickList::Kind::CustomPosition));
    QCOMPARE(items(combo), QStringList({"经理", "主管"}));
    // These steps do not close the editor; whenEditorShows() does it, and the save made before
    // still counts.
    whenEditorShows([](TFHowSendList* editor) {
        QCOMPARE(memo(editor)->toPlainText(), QString("经理\n主管"));
        memo(editor)->setPlainText("经理\n主管\n总监");
        QVERIFY(trigger(editor, "BB_save"));
    });
    QVERIFY(PickList::editAndReload(nullptr, PickList::Kind::CustomPosition, &combo));
    QCOMPARE(items(combo), QStringList({"经理", "主管", "总监"}));
    // Read under the stored name, which shows that the save went into the file that was found.
    QCOMPARE(bytesOf(m_folder->file(stored)), after);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), filesBefore);   // no second copy beside it
}

MOCHEL_TEST(TestPickList);
#include "TestPickList.moc"
