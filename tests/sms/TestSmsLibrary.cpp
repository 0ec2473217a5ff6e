// The template library on a real program folder: picker and manager, the category tree by id
// (two categories of one name), categories with texts kept from both ways of deleting, the text
// and category dialogs, the import of .xls (written by python3-xlwt), .xlsx (python3-openpyxl)
// and GB18030 .csv files with their error list, and an export read back by the import.
#include "SmsFixture.h"
#include "common/CommandRegistry.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/TextCodec.h"
#include "sms/SmsCommands.h"
#include "sms/TFEditSMSType.h"
#include "sms/TFEditSmsLib.h"
#include "sms/TFManSMSType.h"
#include "sms/TFManSmsLib.h"
#include "sms/TFSmsImport.h"
#include "support/TestRegistry.h"
#include "support/XlsxReadBack.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace smstest;

// An opener of the picker, as the group send is one.
class PickerOwner : public QWidget {
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through the meta-object, so an opener needs no
    // common base class. Each call adds an entry, so the list also tells how often a text was
    // delivered.
    Q_INVOKABLE void setSmsContent(const QString& text) { received << text; }
    QStringList received;
};

namespace {
// The texts as stored, in the order of their ids, so an import can be checked for its order as
// well as its content.
QStringList texts(qint64 classId)
{
    QStringList out;
    for (const QStringList& row : rows(QStringLiteral("SELECT SmsContent FROM S_Sms WHERE ClassId = %1 ORDER BY SmsId").arg(classId)))
        out << row[0];
    return out;
}

// Reads what the grid displays, in its present row order, as opposed to texts(), which reads the
// database.
QStringList column(const QTableView* grid, int c = 0)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// The sheet of the import cases: a title row, then the texts of column A beside a note.
QList<QStringList> sheetRows(const QString& longText)
{
    // Five sheet rows: the title, 第一条, an empty row, the long text in sheet row 4, and a text with
    // blanks around it. That makes 4 records below the title, of which 3 hold a text and 1 is to
    // be dropped.
    return {{"短信内容", "备注"}, {"第一条", "a"}, {"", ""}, {longText, "b"}, {" 第三条 ", ""}};
}

// Writes the rows with python (xlwt for .xls, openpyxl for .xlsx): another writer than ours.
bool writeWorkbook(const QString& path, const QList<QStringList>& sheet)
{
    // The rows travel to the script as one JSON argument, so Chinese text and empty cells need no
    // quoting of their own.
    QJsonArray data;
    for (const QStringList& row : sheet)
        data.append(QJsonArray::fromStringList(row));
    // A path ending in ".xlsx" does not end in ".xls", so this one test tells the two apart. Both
    // scripts skip empty values, so the empty row has no cells at all. xlwt counts rows and
    // columns from 0 and openpyxl from 1, hence the +1 in the second script.
    const QString script = path.endsWith(".xls")
                               ? QStringLiteral("import json,sys,xlwt\n"
                                                "b=xlwt.Workbook(encoding='utf-8');s=b.add_sheet('短信')\n"
                                                "for r,row in enumerate(json.loads(sys.argv[2])):\n"
                                                "  for c,v in enumerate(row):\n"
                                                "    if v: s.write(r,c,v)\n"
                                                "b.save(sys.argv[1])\n")
                               : QStringLiteral("import json,sys,openpyxl\n"
                                                "b=openpyxl.Workbook();s=b.active;s.title='短信'\n"
                                                "for r,row in enumerate(json.loads(sys.argv[2])):\n"
                                                "  for c,v in enumerate(row):\n"
                                                "    if v: s.cell(row=r+1,column=c+1,value=v)\n"
                                                "b.save(sys.argv[1])\n");
    QProcess p;
    p.start(testsupport::debianPython(),
            {"-c", script, path, QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))});
    // waitForFinished also returns false when python could not be started or needs more than a
    // minute. The script's error output goes to the test log, as the caller just sees false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// The fields are joined without quoting, so the texts passed in must not contain a comma, a quote
// or a line break. The full-width comma used in the greetings is a different character and does no
// harm.
bool writeCsv(const QString& path, const QList<QStringList>& sheet)
{
    QStringList lines;
    for (const QStringList& row : sheet)
        lines << row.join(',');
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(TextCodec::toGb18030(lines.join("\r\n") + "\r\n")) > 0;
}

bool writeSheet(const QString& path, const QList<QStringList>& sheet)
{
    return path.endsWith(".csv") ? writeCsv(path, sheet) : writeWorkbook(path, sheet);
}
} // namespace

class TestSmsLibrary : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pickerAndManager();
    void addNeedsCategory();
    void categoryWithTextsKept_data();
    void categoryWithTextsKept();
    void sameNameCategories();
    void textDialog();
    void categoryDialog();
    void import_data();
    void import();
    void refusedFiles_data();
    void refusedFiles();
    void untitledColumns();
    void exportReadBack();
    void pickerCommand();

private:
    TFManSmsLib* open(TFManSmsLib::Role role = TFManSmsLib::Role::Manager);
    // The pointer is good just until the tree is rebuilt, so the tests ask for a node again after
    // each change of the categories.
    QTreeWidgetItem* node(qint64 classId) const;
    TFSmsImport* importFile(const QString& path, qint64 classId);

    std::unique_ptr<Fixture> m_fixture;
    QPointer<TFManSmsLib> m_lib;
    // One folder for the whole run, as QtTest uses a single object for all tests. A later case
    // with the same file name overwrites the earlier file.
    QTemporaryDir m_dir;
};

// Categories 1 and 2 share a name and differ just by id: 1 is empty, 2 has one text and 3 has two.
// A look-up by name would thus show up as a wrong list. Shell calls are recorded, so the tests can
// check which file would be opened.
void TestSmsLibrary::init()
{
    m_fixture = std::make_unique<Fixture>();
    Shell::setRecording(true);
    QVERIFY(exec("INSERT INTO S_SmsClass (ClassId, ClassName) VALUES (1, '节日'), (2, '节日'), (3, '问候')"));
    QVERIFY(exec("INSERT INTO S_Sms (SmsId, ClassId, SmsContent) VALUES (1, 2, '春节快乐！'), (2, 3, '您好，'), "
                 "(3, 3, '早上好')"));
}

// The window goes before the fixture it works on. The recorded calls are taken out before
// recording ends, so none is left for the next test.
void TestSmsLibrary::cleanup()
{
    delete m_lib.data();
    Shell::takeCalls();
    Shell::setRecording(false);
    m_fixture.reset();
}

// The earlier window is deleted first, so there is one at a time. Pointers to its children die
// with it, and a test that opens a second window has to find its grid again.
TFManSmsLib* TestSmsLibrary::open(TFManSmsLib::Role role)
{
    delete m_lib.data();
    m_lib = new TFManSmsLib(role);
    m_lib->show();
    return m_lib;
}

// Compares the id stored in the item's data, since the visible name may occur twice. It searches
// the direct children of the root, where the categories hang, and returns null for one that is
// gone.
QTreeWidgetItem* TestSmsLibrary::node(qint64 classId) const
{
    auto* tree = m_lib->findChild<QTreeWidget*>("TV_ClassLevel");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->data(0, Qt::UserRole + 1).toLongLong() == classId)
            return root->child(i);
    return nullptr;
}

void TestSmsLibrary::pickerAndManager()
{
    // The picker: a double-click closes it with the text.
    open(TFManSmsLib::Role::Picker);
    auto* grid = m_lib->findChild<QTableView*>("DBGE_list");
    // With no category chosen the grid lists the texts of all categories in the order of their
    // ids.
    QCOMPARE(column(grid), (QStringList{"春节快乐！", "您好，", "早上好"}));
    QCOMPARE(m_lib->findChild<QLabel*>("lblCount")->text(), QString("记录数：3"));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(m_lib->result(), int(QDialog::Accepted));
    QCOMPARE(m_lib->GetSmsContent(), QString("您好，"));

    // The manager: the double-click edits the text.
    open();
    grid = m_lib->findChild<QTableView*>("DBGE_list");
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QString edited;
    // The handler is set before the double-click, and the editor is closed by the time the signal
    // returns. The text and the category found in it are noted in one string and compared outside
    // the handler.
    testsupport::whenShown<TFEditSmsLib>([&edited](TFEditSmsLib* editor) {
        auto* memo = editor->findChild<QPlainTextEdit*>("DBMemo1");
        edited = memo->toPlainText() + "|" + editor->findChild<QComboBox*>("dblkcbbClassId")->currentText();
        memo->setPlainText("晚上好");
        editor->findChild<QPushButton*>("BB_Save")->click();
    });
    emit grid->doubleClicked(grid->currentIndex());
    QCOMPARE(edited, QString("早上好|问候"));
    QVERIFY(m_lib->isVisible());
    // The edited text keeps its id and so its place behind 您好，; a delete with a new insert would
    // not show here, but a second row would.
    QCOMPARE(texts(3), (QStringList{"您好，", "晚上好"}));
    QCOMPARE(column(grid), (QStringList{"春节快乐！", "您好，", "晚上好"}));
}

void TestSmsLibrary::addNeedsCategory()
{
    open();
    m_lib->findChild<QPushButton*>("BB_append")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"请先选择短信类别！"});

    // With a category: the new text goes into it.
    m_lib->findChild<QTreeWidget*>("TV_ClassLevel")->setCurrentItem(node(1));
    testsupport::whenShown<TFEditSmsLib>([](TFEditSmsLib* editor) {
        editor->findChild<QPlainTextEdit*>("DBMemo1")->setPlainText("元宵快乐");
        editor->findChild<QPushButton*>("BB_Save")->click();
    });
    m_lib->findChild<QPushButton*>("BB_append")->click();
    QCOMPARE(texts(1), QStringList{"元宵快乐"});
    QCOMPARE(column(m_lib->findChild<QTableView*>("DBGE_list")), QStringList{"元宵快乐"});
}

void TestSmsLibrary::categoryWithTextsKept_data()
{
    QTest::addColumn<bool>("fromTree");
    QTest::newRow("tree menu") << true;
    QTest::newRow("category list") << false;
}

// Both ways ask first and are told Yes, so it is the texts in the category that stop the deletion
// and not the answer. The tree names the category in its question; the list asks about the
// selected record.
void TestSmsLibrary::categoryWithTextsKept()
{
    QFETCH(bool, fromTree);
    open();
    m_fixture->messages.answer(QMessageBox::Yes);
    if (fromTree) {
        m_lib->findChild<QTreeWidget*>("TV_ClassLevel")->setCurrentItem(node(3));
        m_lib->findChild<QAction*>("N_delClass")->trigger();
        QCOMPARE(m_fixture->messages.texts(),
                 (QStringList{"确定要删除类别：问候　吗？", "该短信类别下已经录入短信，不能删除！"}));
    } else {
        // A local with the library window as its parent: it leaves that window's children when the
        // block ends, well before cleanup() deletes the parent.
        TFManSMSType list(m_lib);
        auto* grid = list.findChild<QTableView*>("DBGE_list");
        QCOMPARE(column(grid), (QStringList{"节日", "节日", "问候"}));
        grid->setCurrentIndex(grid->model()->index(2, 0));
        list.findChild<QPushButton*>("BB_delete")->click();
        QCOMPARE(m_fixture->messages.texts(), (QStringList{"确定要删除所选记录吗？", "该短信类别下已经录入短信，不能删除！"}));
        QCOMPARE(column(grid), (QStringList{"节日", "节日", "问候"}));
    }
    QCOMPARE(scalar("SELECT count(*) FROM S_SmsClass WHERE ClassId = 3").toInt(), 1);
}

void TestSmsLibrary::sameNameCategories()
{
    open();
    auto* tree = m_lib->findChild<QTreeWidget*>("TV_ClassLevel");
    auto* grid = m_lib->findChild<QTableView*>("DBGE_list");
    // The second of the two lists its own text, not the first's (none).
    tree->setCurrentItem(node(2));
    QCOMPARE(column(grid), QStringList{"春节快乐！"});
    tree->setCurrentItem(node(1));
    QCOMPARE(column(grid), QStringList());

    // Renaming the second renames that one; the tree is on its root afterwards.
    tree->setCurrentItem(node(2));
    // The editor must open on the chosen category's name and without its append button, which is
    // what tells a change from adding a new one.
    testsupport::whenShown<TFEditSMSType>([](TFEditSMSType* editor) {
        auto* name = editor->findChild<QLineEdit*>("DBE_TypeName");
        QCOMPARE(name->text(), QString("节日"));
        QVERIFY(!editor->findChild<QPushButton*>("BB_append")->isVisible());
        name->setText("春节");
        editor->findChild<QPushButton*>("BB_Save")->click();
    });
    m_lib->findChild<QAction*>("N_editClass")->trigger();
    QCOMPARE(rows("SELECT ClassId, ClassName FROM S_SmsClass ORDER BY ClassId"),
             (QList<QStringList>{{"1", "节日"}, {"2", "春节"}, {"3", "问候"}}));
    // With the tree back on its root the grid lists all three texts again, not just the one of the
    // renamed category.
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(grid->model()->rowCount(), 3);

    // Deleting the first of two of one name deletes that one.
    QVERIFY(exec("UPDATE S_SmsClass SET ClassName = '节日' WHERE ClassId = 2"));
    // Adding a category rebuilds the tree, with both of that name.
    testsupport::whenShown<TFEditSMSType>([](TFEditSMSType* editor) {
        editor->findChild<QLineEdit*>("DBE_TypeName")->setText("生日");
        editor->findChild<QPushButton*>("BB_Save")->click();
    });
    m_lib->findChild<QAction*>("N_addClass")->trigger();
    tree->setCurrentItem(node(1));
    // Reading empties the message list, so what adding the category reported does not mix with the
    // messages of the deletion.
    m_fixture->messages.texts();
    m_fixture->messages.answer(QMessageBox::Yes);
    m_lib->findChild<QAction*>("N_delClass")->trigger();
    QCOMPARE(m_fixture->messages.texts(), (QStringList{"确定要删除类别：节日　吗？", "删除完成。"}));
    // Category 1 holds no text, so it may go. Category 2 with the same name stays, and the added
    // one has the id 4.
    QCOMPARE(rows("SELECT ClassId, ClassName FROM S_SmsClass ORDER BY ClassId"),
             (QList<QStringList>{{"2", "节日"}, {"3", "问候"}, {"4", "生日"}}));
    QVERIFY(!node(1));
    QVERIFY(node(2));
}

// The counter follows each change: "hello" counts against 160, and a single Chinese character puts
// the whole text under the limit of 70, so "hello你" reads 6/70, with the letters counted one each.
void TestSmsLibrary::textDialog()
{
    TFEditSmsLib editor;
    editor.show();
    auto* counter = editor.findChild<QLabel*>("lblNum");
    QCOMPARE(counter->text(), QString("（中文0/70）"));
    auto* memo = editor.findChild<QPlainTextEdit*>("DBMemo1");
    memo->setFocus();
    QTest::keyClicks(memo, "hello");
    QCOMPARE(counter->text(), QString("(英文：5/160)"));
    memo->insertPlainText(QStringLiteral("你"));
    QCOMPARE(counter->text(), QString("(中文：6/70)"));
    // No category: refused, nothing written.
    editor.findChild<QPushButton*>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"请选择短信类别！"});
    QCOMPARE(scalar("SELECT count(*) FROM S_Sms").toInt(), 3);
    // The first entry of the box is category 1, as the check on its texts at the end shows. The
    // same text is kept after the refusal, so choosing a category is all that the second save
    // needs.
    editor.findChild<QComboBox*>("dblkcbbClassId")->setCurrentIndex(0);
    editor.findChild<QPushButton*>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"保存完成！"});
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(texts(1), QStringList{"hello你"});
}

void TestSmsLibrary::categoryDialog()
{
    TFEditSMSType editor;
    editor.show();
    editor.activateWindow();
    // The test checks which widget has the focus, and that needs an active window, so unlike in
    // the text dialog a failed wait ends the test here.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // Puts the dialog into adding a new category before anything is typed.
    editor.BB_appendClick();
    auto* name = editor.findChild<QLineEdit*>("DBE_TypeName");
    name->setFocus();
    name->setText(QStringLiteral("节日"));
    // Leaving the box with a name that exists warns; Enter moves on.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(m_fixture->messages.texts(), QStringList{"该类别名称已存在。"});
    // After the warning the focus is back in the box, so the name that exists already can be
    // corrected at once.
    QVERIFY(name->hasFocus());
    name->clear();
    editor.findChild<QPushButton*>("BB_Save")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"请填写类别名称。"});
    QCOMPARE(scalar("SELECT count(*) FROM S_SmsClass").toInt(), 3);
}

void TestSmsLibrary::import_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("tooLong");
    // Three formats with two lengths give six cases. 200 characters is the longest text accepted,
    // so 201 and 200 test both sides of the limit.
    for (const char* suffix : {".xls", ".xlsx", ".csv"}) {
        QTest::addRow("%s, a text of 201", suffix) << QString(suffix) << true;
        QTest::addRow("%s, shortened to 200", suffix) << QString(suffix) << false;
    }
}

// The path is set before the click, as the file dialog is asked during it. The category is found
// by its id because two of them share a name. The dialog has no parent, so the caller owns it.
TFSmsImport* TestSmsLibrary::importFile(const QString& path, qint64 classId)
{
    auto* dialog = new TFSmsImport;
    dialog->show();
    FileDialog::setNextPath(path);
    dialog->findChild<QPushButton*>("SB_Excel")->click();
    auto* category = dialog->findChild<QComboBox*>("lcbbSmsClass");
    category->setCurrentIndex(category->findData(classId));
    return dialog;
}

void TestSmsLibrary::import()
{
    QFETCH(QString, suffix);
    QFETCH(bool, tooLong);
    const QString longText = QString(tooLong ? 201 : 200, QChar(0x957F));
    const QString path = m_dir.filePath("短信" + suffix);
    QVERIFY(writeSheet(path, sheetRows(longText)));
    std::unique_ptr<TFSmsImport> dialog(importFile(path, 1));
    QCOMPARE(m_fixture->messages.texts(), QStringList());
    // The title row does not count but the empty row does: five sheet rows make 4 records.
    QCOMPARE(dialog->findChild<QLabel*>("lblCount")->text(), QString("共4条记录"));
    QCOMPARE(dialog->findChild<QComboBox*>("cbbsmsContent")->currentText(), QString("短信内容"));
    // Two questions, two answers: the sheet has 2 columns with just 1 assigned, and then the
    // import itself is to be confirmed.
    m_fixture->messages.answer(QMessageBox::Yes);
    m_fixture->messages.answer(QMessageBox::Yes);
    dialog->findChild<QPushButton*>("BB_import")->click();
    const QStringList questions{"Excel文件共2列，而您选择与系统对\r\n\r\n应的字段是1个，继续吗？",
                                "确实要将Excel文件中的1列导入到目录\"节日\"中去吗？"};
    const QString errorFile = m_fixture->folder->file("ErrorInfo.txt");
    // One text that is too long stops the whole import, so the valid 第一条 is not stored either. The
    // errors go to a file that is opened for the user, and the dialog stays for another try.
    if (tooLong) {
        QCOMPARE(m_fixture->messages.texts(), questions + QStringList{"EXCEL数据有错误！请检查。"});
        QCOMPARE(texts(1), QStringList());
        // The row as the sheet numbers it.
        QString text;
        QVERIFY(TextFile::read(errorFile, &text));
        QCOMPARE(TextFile::splitLines(text), (QStringList{"第4行：", "短信内容超过长度：" + longText}));
        const auto calls = Shell::takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].target, errorFile);
        QVERIFY(dialog->isVisible());
    } else {
        // Of the 4 records the empty one is dropped, which leaves the 3 reported. The blanks
        // around 第三条 are trimmed, and no error file is written.
        QCOMPARE(m_fixture->messages.texts(),
                 questions
                     + QStringList{"Excel文件共有记录3条。\r\n\r\n导入的有效记录3条。\r\n\r\n删除的空记录1条。"});
        QCOMPARE(texts(1), (QStringList{"第一条", longText, "第三条"}));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(errorFile));
    }
}

void TestSmsLibrary::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The ending alone does not make a workbook: the content is read, and plain text under an .xls
    // name is refused.
    QTest::newRow("text named .xls") << "短信.xls" << QByteArray("not a workbook at all\r\n");
    QTest::newRow("broken .xlsx") << "短信.xlsx" << QByteArray("PK\x03\x04broken");
}

void TestSmsLibrary::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // A good file first: a refused one leaves it loaded.
    const QString good = m_dir.filePath("好的.csv");
    QVERIFY(writeCsv(good, {{"短信内容"}, {"您好"}}));
    std::unique_ptr<TFSmsImport> dialog(importFile(good, 3));
    const QString bad = m_dir.filePath(name);
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    // Closed before openFile() so that the dialog reads all of the bytes just written.
    f.close();
    dialog->openFile(bad);
    const QStringList shown = m_fixture->messages.texts();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], QString("Error code:009"));
    QVERIFY2(shown[1].startsWith("该文件不是Excel文件！"), qPrintable(shown[1]));
    // One Yes is enough here: the good file has a single column and that one is assigned, so the
    // question about unassigned columns does not come up.
    m_fixture->messages.answer(QMessageBox::Yes);
    dialog->findChild<QPushButton*>("BB_import")->click();
    // The text comes from the good file loaded first, added behind the two already in category 3.
    // The refused file has neither replaced nor emptied it.
    QCOMPARE(texts(3), (QStringList{"您好，", "早上好", "您好"}));
}

void TestSmsLibrary::untitledColumns()
{
    const QString path = m_dir.filePath("无标题.csv");
    QVERIFY(writeCsv(path, {{"", "", "短信内容"}, {"1", "", "您好"}}));
    std::unique_ptr<TFSmsImport> dialog(importFile(path, 1));
    auto* content = dialog->findChild<QComboBox*>("cbbsmsContent");
    QStringList items;
    for (int i = 0; i < content->count(); ++i)
        items << content->itemText(i);
    // A column without a title is named after its position, so the first two become F1 and F2. The
    // third is preselected by its title, although it is not the first column.
    QCOMPARE(items, (QStringList{"F1", "F2", "短信内容"}));
    QCOMPARE(content->currentIndex(), 2);
    // Without a category: refused before any question.
    dialog->findChild<QComboBox*>("lcbbSmsClass")->setCurrentIndex(-1);
    dialog->findChild<QPushButton*>("BB_import")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"请选择要导入的目录！"});
}

void TestSmsLibrary::exportReadBack()
{
    open();
    const QString typed = m_dir.filePath("短信库");
    // The path is given without an ending and with the first file type, and the export adds
    // ".xlsx" itself.
    FileDialog::setNextPath(typed, 0);
    m_lib->findChild<QPushButton*>("BB_export")->click();
    QCOMPARE(m_fixture->messages.texts(), QStringList{"导出完成"});
    const QString written = typed + ".xlsx";
    const testsupport::XlsxBook book = testsupport::readXlsx(written);
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.cell(0, 0).value.toString(), QString("短信内容"));

    // The export was made with no category chosen, so it holds all three texts. Imported into the
    // empty category 1 they must come back complete and in the same order, with one question for
    // the single column.
    std::unique_ptr<TFSmsImport> dialog(importFile(written, 1));
    m_fixture->messages.answer(QMessageBox::Yes);
    dialog->findChild<QPushButton*>("BB_import")->click();
    QCOMPARE(texts(1), (QStringList{"春节快乐！", "您好，", "早上好"}));
}

void TestSmsLibrary::pickerCommand()
{
    SmsCommands::registerAll();
    PickerOwner owner;
    owner.show();
    // The owner must be the picker's parent. The double-click closes the picker, and its text
    // reaches the owner through setSmsContent before run() returns.
    testsupport::whenShown<TFManSmsLib>([&owner](TFManSmsLib* picker) {
        QCOMPARE(picker->parentWidget(), &owner);
        auto* grid = picker->findChild<QTableView*>("DBGE_list");
        grid->setCurrentIndex(grid->model()->index(2, 0));
        emit grid->doubleClicked(grid->currentIndex());
    });
    QVERIFY(CommandRegistry::run("TFManSmsLib", &owner, {{"caption", "短信库"}, {"role", "picker"}}));
    QCOMPARE(owner.received, QStringList{"早上好"});
    // The manager has no owner.
    QPointer<TFManSmsLib> manager;
    testsupport::whenShown<TFManSmsLib>([&manager](TFManSmsLib* lib) {
        manager = lib;
        QVERIFY(!lib->parentWidget());
        lib->reject();
    });
    QVERIFY(CommandRegistry::run("TFManSmsLib", &owner, {{"caption", "短信库"}}));
    QVERIFY(!manager);
    // Still the one text from the picker: closing the manager delivers nothing to the window that
    // was passed in.
    QCOMPARE(owner.received.size(), 1);
    // The commands were registered in this test alone and cleanup() does not remove them, so it is
    // done here.
    for (const char* name : {"TFGroupSend", "TFSendOneSms", "TFTxtSms", "TFManSmsLib", "TFLogQry", "TFRecieveSms"})
        CommandRegistry::remove(name);
}

MOCHEL_TEST(TestSmsLibrary);
#include "TestSmsLibrary.moc"
