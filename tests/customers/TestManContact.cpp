// The directory manager against a real program folder: the tree from a fixture, every command
// with its messages, drag and drop, the default directory, the sort setting, the rules by total
// amount, and the main window's command that opens it.
#include "CustomerFixture.h"
#include "common/CommandRegistry.h"
#include "app/TFMainFrm.h"
#include "customers/CustomerCommands.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFManContact.h"
#include "platform/IniFile.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace {
// Compared whole in autoRulesClosingQuestion, so each \r\n and punctuation mark has to match the
// dialog's text exactly. The adjacent literals join into one string.
const QString kClosingQuestion = QStringLiteral(
    "您设置的根据收款总额自动分类客户没有包含金额为0的设置，\r\n返回检查吗？\r\n\r\n如果没有该设置，顾客退货后有可能"
    "无法正确分类该客户，比\r\n如10000是金牌客户，8000是银牌客户，某顾客是金牌客户，退\r\n货后收款变成了7000金额，"
    "系统无法将该顾客从金牌客户转移\r\n到适合的分类，该顾客的目录将维持不变。");

// Reads column 0 in display order, so a comparison against the result checks the order of the
// directories as well as their names.
QStringList topTexts(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Takes direct children only. The loop tests item before using it, so a directory that is not in
// the tree gives an empty list and a failed comparison instead of a crash.
QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// 修改所选目录 on a directory: its in-place editor, all of its text selected.
QLineEdit* startRenaming(TFManContact* d, qint64 id)
{
    // The command acts on the selected directory, so the selection has to come first.
    d->treeView()->selectId(id);
    if (!trigger(d, "BB_edit"))
        return nullptr;
    // Item views parent their in-place editor to the viewport, so it is looked up there. The
    // result is null when the command opened no editor; callers check for that.
    auto* editor = d->treeView()->viewport()->findChild<QLineEdit*>();
    // With the old name selected, typed text replaces it and one Delete empties it. Without the
    // selection, typing would add to the old name.
    if (editor)
        editor->selectAll();
    return editor;
}

// The next input dialog gets this answer; none cancels it. Its title and prompt go to seen.
void answerInput(const std::optional<QString>& answer, QStringList* seen = nullptr)
{
    // Has to be armed before the command that opens the dialog. The lambda runs after this
    // function has returned, so answer is copied into it, while seen is a bare pointer and the
    // caller's list must still exist then.
    whenModal<QInputDialog>([answer, seen](QInputDialog* d) {
        // Recorded before the answer is set, because setTextValue would overwrite the text the
        // dialog offered. The order is title, prompt, offered text.
        if (seen)
            *seen << d->windowTitle() << d->labelText() << d->textValue();
        if (answer) {
            d->setTextValue(*answer);
            d->accept();
        } else {
            d->reject();
        }
    });
}
} // namespace

// Each test slot runs between init and cleanup, so it starts from a new program folder with the
// same six directories and two customers. A slot opens the dialog with open(), fires commands by
// their object names, then compares three things: the widgets, the rows in the database and the
// recorded messages. The dialog's result after close() is part of the contract: Accepted when the
// directory tree was changed, Rejected when it was not.
class TestManContact : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void treeFromFixture();
    void addDirectories();
    void addedNameTooLong();
    void renameInPlace();
    void renameBlankRefused_data();
    void renameBlankRefused();
    void renameShownInRules();
    void currentNameFollowsClicks();
    void deleteDirectory_data();
    void deleteDirectory();
    void moves_data();
    void moves();
    void dragAndDrop();
    void defaultDirectory();
    void deletingDefaultClearsIt();
    void sortSetting();
    void autoRules();
    void autoRulesClosingQuestion();
    void mainWindowOpensManager();

private:
    // The returned pointer is owned by m_dialog and is valid only until the next open() or
    // cleanup().
    TFManContact* open();

    // Members are destroyed in reverse order of declaration, so the dialog goes before the folder
    // and the recorder, the same order cleanup uses.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<TFManContact> m_dialog;
};

// A QVERIFY that fails here makes Qt Test skip the slot, so no test runs on a half-built fixture.
void TestManContact::init()
{
    // The recorder exists before the database is opened and is released last, so it covers
    // messages from the whole life of the folder and the dialog.
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    // 1 客户 (2 张三的朋友 (5 深层), 3 李四), 4 阿里, 6 naming itself as its parent.
    QVERIFY(addDirectory(1, "客户"));
    QVERIFY(addDirectory(2, "张三的朋友", 1));
    QVERIFY(addDirectory(3, "李四", 1));
    QVERIFY(addDirectory(4, "阿里"));
    QVERIFY(addDirectory(5, "深层", 2));
    QVERIFY(addDirectory(6, "自己", 6));
    // This customer is filed directly in 3, which is what later makes deleting 3 refused.
    QVERIFY(addCustomer(3, "王五"));
    QVERIFY(addCustomer(4, "赵六", "\"5\",\"3\","));   // lists 5 only as a further directory
}

// The dialog works on the data in the folder, so it is destroyed first.
void TestManContact::cleanup()
{
    m_dialog.reset();
    m_folder.reset();
    m_messages.reset();
}

// On a second call the new dialog is built before the assignment destroys the old one, so both
// exist for a moment. A pointer from the earlier call dangles afterwards, so use the new return
// value.
TFManContact* TestManContact::open()
{
    m_dialog = std::make_unique<TFManContact>();
    // The unique_ptr owns the dialog, and tests read result() and isVisible() after close().
    // Deletion on close would break both.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_dialog->show();
    return m_dialog.get();
}

void TestManContact::treeFromFixture()
{
    TFManContact* d = open();
    QCOMPARE(d->windowTitle(), QString("管理目录"));
    auto* tree = d->treeView();
    QCOMPARE(tree->objectName(), QString("DBTreeView1"));
    // The top level follows the table: 1, 4, 6. Directory 6 is its own parent and would be
    // unreachable from any root, so it is expected here as a top-level node.
    QCOMPARE(topTexts(tree), QStringList({"客户", "阿里", "自己"}));
    QCOMPARE(childTexts(tree->itemOf(1)), QStringList({"张三的朋友", "李四"}));
    QCOMPARE(childTexts(tree->itemOf(2)), QStringList({"深层"}));
    // The parent of 5 is 2, itself below 1. Its being expanded shows that nested branches are open
    // without a click.
    QVERIFY(tree->itemOf(5)->parent()->isExpanded());
    QCOMPARE(tree->selectedId(), std::optional<qint64>(1));   // the first node, selected
    QCOMPARE(d->findChild<QLabel*>("lblCurrentDir")->text(), QString("客户"));
    QVERIFY(!d->findChild<QCheckBox*>("chkSort")->isChecked());
    QVERIFY(d->findChild<QTableView*>("DBGE_AutoClass")->isHidden());   // no rules yet
    tree->selectId(5);
    QCOMPARE(d->findChild<QLabel*>("lblCurrentDir")->text(), QString("深层"));
    d->close();
    QCOMPARE(d->result(), int(QDialog::Rejected));   // nothing changed
    QVERIFY(m_messages->texts().isEmpty());
}

// After an add command the new directory is the selected one, and the test relies on that to learn
// each new id from selectedId().
void TestManContact::addDirectories()
{
    TFManContact* d = open();
    auto* tree = d->treeView();
    tree->selectId(3);
    QVERIFY(trigger(d, "BB_addCur"));   // beside 李四: under 客户
    // value() throws if nothing is selected, so a command that failed to select its new node
    // cannot pass unnoticed.
    const qint64 sibling = tree->selectedId().value();
    QCOMPARE(scalar("select nodeName from S_ClassType where ClassId = ?", {sibling}).toString(), QString("新目录"));
    QCOMPARE(parentOf(sibling).toLongLong(), 1);
    QCOMPARE(childTexts(tree->itemOf(1)), QStringList({"张三的朋友", "李四", "新目录"}));

    tree->selectId(3);
    QVERIFY(trigger(d, "N_addChild"));   // the same command in the pop-up menu
    const qint64 child = tree->selectedId().value();
    // The default name of a child is the parent's name followed by 的子目录, so it grows with each
    // level; addedNameTooLong tests where that ends.
    QCOMPARE(tree->tree().name(child), QString("李四的子目录"));
    QCOMPARE(parentOf(child).toLongLong(), 3);

    tree->selectId(6);   // shown at the top level: its sibling goes there too, not under it
    QVERIFY(trigger(d, "BB_addCur"));
    // A top-level directory has a null parent, not 0 and not its own id.
    QVERIFY(parentOf(tree->selectedId().value()).isNull());

    tree->setCurrentItem(nullptr);
    QVERIFY(trigger(d, "BB_addCur"));   // nothing selected: top level
    QVERIFY(parentOf(tree->selectedId().value()).isNull());
    // Counted after the additions above, so the comparison below covers the next command alone. A
    // true result from trigger does not mean a row was added: here the command runs, adds nothing
    // and gives no message.
    const int rows = scalar("select count(*) from S_ClassType").toInt();
    tree->setCurrentItem(nullptr);
    QVERIFY(trigger(d, "BB_addChild"));   // a child needs a selected node
    QCOMPARE(scalar("select count(*) from S_ClassType").toInt(), rows);

    QVERIFY(m_messages->texts().isEmpty());
    d->close();
    QCOMPARE(d->result(), int(QDialog::Accepted));
}

// The generated name has 47 + 4 = 51 characters, one more than the column takes. The insert has to
// fail visibly, leave no row and not count as a change.
void TestManContact::addedNameTooLong()
{
    QVERIFY(addDirectory(7, QString(47, QChar(u'长'))));   // 47 + "的子目录" > 50
    TFManContact* d = open();
    d->treeView()->selectId(7);
    QVERIFY(trigger(d, "BB_addChild"));
    // takeShown also gives the icon, which the plain texts of the recorder do not.
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains("CHECK constraint failed") && shown[0].text.contains("nodeName"),
             qPrintable(shown[0].text));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(scalar("select count(*) from S_ClassType where prentId = 7").toInt(), 0);
    d->close();
    QCOMPARE(d->result(), int(QDialog::Rejected));
}

// Covers two ways in: the in-place editor, which limits the length itself, and a direct call of
// DBTreeView1Edited, which gets past that limit and reaches the database check.
void TestManContact::renameInPlace()
{
    TFManContact* d = open();
    // The in-place editor and the simulated keys need a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto* tree = d->treeView();
    QLineEdit* editor = startRenaming(d, 3);
    QVERIFY(editor);
    typeText(editor, QString(51, QChar(u'名')));   // the editor stops at the column's width
    QCOMPARE(editor->text(), QString(50, QChar(u'名')));
    editor->selectAll();
    typeText(editor, "老客户");
    QTest::keyClick(editor, Qt::Key_Return);
    // Polls while events run, so the test does not depend on the name being stored within the key
    // event itself.
    QTRY_COMPARE(scalar("select nodeName from S_ClassType where ClassId = 3").toString(), QString("老客户"));
    QCOMPARE(tree->itemOf(3)->text(0), QString("老客户"));
    QCOMPARE(tree->selectedId(), std::optional<qint64>(3));

    // Too long for the column: the database says so and the old name comes back.
    d->DBTreeView1Edited(3, QString(51, QChar('x')));
    // The message has two parts: a readable line with the limit of 50, then the database's own
    // error text.
    const QString shown = m_messages->last();
    QVERIFY2(shown.startsWith("输入的文字超过了该项允许的长度（最多50个字符）。\r\n")
                 && shown.contains("CHECK constraint failed"),
             qPrintable(shown));
    QCOMPARE(scalar("select nodeName from S_ClassType where ClassId = 3").toString(), QString("老客户"));
    QCOMPARE(tree->itemOf(3)->text(0), QString("老客户"));
    d->close();
    // Still Accepted: the first rename succeeded, and the refused one after it does not take that
    // back.
    QCOMPARE(d->result(), int(QDialog::Accepted));
}

void TestManContact::renameBlankRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    // U+3000 is the ideographic space. A check for ASCII blanks alone would let it through.
    QTest::newRow("a full-width blank") << "\u3000";
}

// Typed by the user in place: a name that would show as an invisible row is refused.
void TestManContact::renameBlankRefused()
{
    QFETCH(QString, typed);
    TFManContact* d = open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto* tree = d->treeView();
    QLineEdit* editor = startRenaming(d, 3);
    QVERIFY(editor);
    // Typing an empty string sends no key and would leave the old name in place, so the empty case
    // deletes the selected text instead.
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        typeText(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QStringList seen;   // texts() hands each message out once
    // Each poll appends whatever is new and then tests the collected list, so a message fetched in
    // one round is not lost in the next. The extra parentheses keep the comma from splitting the
    // macro's arguments.
    QTRY_VERIFY((seen << m_messages->texts(), !seen.isEmpty()));
    QCOMPARE(seen, QStringList({"目录名称不能为空。"}));
    QCOMPARE(scalar("select nodeName from S_ClassType where ClassId = 3").toString(), QString("李四"));
    QCOMPARE(tree->itemOf(3)->text(0), QString("李四"));
    d->close();
    QCOMPARE(d->result(), int(QDialog::Rejected));
}

void TestManContact::renameShownInRules()
{
    // Inserted before the dialog opens, so the rule is in the grid from the start and only the
    // rename can change the name shown.
    QVERIFY(exec("insert into S_AUTOCLASSSETUP (CLASSID, SALEMONEY_LOW) values (3, 5000)"));
    TFManContact* d = open();
    auto* grid = d->findChild<QTableView*>("DBGE_AutoClass");
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("李四"));
    d->DBTreeView1Edited(3, "老客户");
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("老客户"));
    // The amount is shown with two decimals, 5000 as 5000.00, and a rename leaves it alone.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("5000.00"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestManContact::currentNameFollowsClicks()
{
    TFManContact* d = open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto* tree = d->treeView();
    auto* current = d->findChild<QLabel*>("lblCurrentDir");
    // Directory 1 comes last because it is already selected when the dialog opens; clicked first,
    // it would prove nothing.
    const std::pair<qint64, QString> clicks[] = {{3, "李四"}, {4, "阿里"}, {5, "深层"}, {1, "客户"}};
    for (const auto& [id, name] : clicks) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->itemOf(id)).center());
        QCOMPARE(tree->selectedId(), std::optional<qint64>(id));
        QCOMPARE(current->text(), name);
    }
}

// The confirmation comes first in every row, and a refusal follows only after Yes. The message
// lists are therefore complete and in order.
void TestManContact::deleteDirectory_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("has a sub-directory, no customers")
        << qint64(2) << true
        << QStringList{"确定要删除目录:张三的朋友？", "该目录下有子目录，请先删除该目录下的所有子目录。"} << false;
    QTest::newRow("holds a customer")
        << qint64(3) << true << QStringList{"确定要删除目录:李四？", "该目录下有人员数据，请先删除该目录下的人员数据。"}
        << false;
    // 赵六 is filed in 4 and merely lists 5 in MyDbField3. Only the directory a customer is filed in
    // blocks a deletion.
    QTest::newRow("empty leaf, listed as a further directory")
        << qint64(5) << true << QStringList{"确定要删除目录:深层？"} << true;
    QTest::newRow("answered no") << qint64(5) << false << QStringList{"确定要删除目录:深层？"} << false;
    // A plain search for rows whose parent is 6 would find 6 itself. It must not count as its own
    // sub-directory, or it could never be deleted.
    QTest::newRow("names itself as parent") << qint64(6) << true << QStringList{"确定要删除目录:自己？"} << true;
}

void TestManContact::deleteDirectory()
{
    QFETCH(qint64, id);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    TFManContact* d = open();
    d->treeView()->selectId(id);
    // Queued before the command, because the question is asked while the command runs.
    m_messages->answer(yes ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(trigger(d, "BB_delete"));
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(scalar("select count(*) from S_ClassType where ClassId = ?", {id}).toInt(), deleted ? 0 : 1);
    QCOMPARE(d->treeView()->itemOf(id) == nullptr, deleted);
    // A further-directory entry is left as it was.
    QCOMPARE(scalar("select MyDbField3 from S_CustomInfo where CustomName = '赵六'").toString(), QString("\"5\",\"3\","));
    d->close();
    QCOMPARE(d->result(), int(deleted ? QDialog::Accepted : QDialog::Rejected));
}

// A default QVariant in parentAfter stands for a null parent, that is the top level. Drops that
// would change nothing are ignored without a message; only a drop that would make a loop is
// refused with one.
void TestManContact::moves_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("target");   // -1: dropped on no node
    QTest::addColumn<QVariant>("parentAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("changed");
    const QStringList none;
    const QStringList refused{TFManContact::moveRefusedText()};
    QTest::newRow("leaf to another branch") << qint64(5) << qint64(3) << QVariant(3LL) << none << true;
    QTest::newRow("branch under a top-level node") << qint64(1) << qint64(4) << QVariant(4LL) << none << true;
    QTest::newRow("into its own child") << qint64(1) << qint64(2) << QVariant() << refused << false;
    // The parent of 5 is 2 and the parent of 2 is 1, so checking the direct parent of the target
    // is not enough: all its ancestors have to be looked at. Allowing the move would cut 1, 2, 3
    // and 5 off from the top level.
    QTest::newRow("into its own grandchild") << qint64(1) << qint64(5) << QVariant() << refused << false;
    QTest::newRow("onto itself") << qint64(2) << qint64(2) << QVariant(1LL) << none << false;
    QTest::newRow("onto its parent") << qint64(2) << qint64(1) << QVariant(1LL) << none << false;
    QTest::newRow("on no node") << qint64(2) << qint64(-1) << QVariant(1LL) << none << false;
}

void TestManContact::moves()
{
    QFETCH(qint64, id);
    QFETCH(qint64, target);
    QFETCH(QVariant, parentAfter);
    QFETCH(QStringList, messages);
    QFETCH(bool, changed);
    TFManContact* d = open();
    // Calls the drop handler directly, without mouse or events; dragAndDrop covers the path
    // through the view. A negative target becomes nullopt, a drop on empty space.
    d->DBTreeView1DragDrop(id, target < 0 ? std::nullopt : std::optional<qint64>(target));
    QCOMPARE(m_messages->texts(), messages);
    const QVariant parent = parentOf(id);
    // Nullness is compared first, because toLongLong() turns null into 0 and would hide the
    // difference between no parent and parent 0.
    QCOMPARE(parent.isNull(), parentAfter.isNull());
    if (!parentAfter.isNull())
        QCOMPARE(parent.toLongLong(), parentAfter.toLongLong());
    // The tree shows what the table holds, and every node is still in it.
    QCOMPARE(d->treeView()->tree().inTreeOrder().size(), 6);
    // Checked only after a real move; in the other rows the target is not expected to be the
    // parent, or is missing altogether.
    if (changed)
        QCOMPARE(d->treeView()->itemOf(id)->parent(), d->treeView()->itemOf(target));
    d->close();
    QCOMPARE(d->result(), int(changed ? QDialog::Accepted : QDialog::Rejected));
}

void TestManContact::dragAndDrop()
{
    TFManContact* d = open();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto* tree = d->treeView();
    // What a drag from the tree delivers to it: enter, a move over the point, the drop.
    auto drop = [tree](qint64 id, QPoint at) {
        QMimeData mime;
        // The dragged directory travels as its id in decimal text under the tree's own MIME type.
        mime.setData(DirectoryTreeView::mimeType(), QByteArray::number(id));
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A scroll area receives drag events through its viewport, so they are sent there and the
        // points are in viewport coordinates.
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
        // CopyAction marks an event nobody accepted. IgnoreAction therefore means the drop was
        // accepted but reported as no move. With MoveAction, Qt's item view would remove the
        // dragged rows from the source by itself, on top of the change made in the table.
        return event.isAccepted() ? event.dropAction() : Qt::CopyAction;
    };
    // 李四 dropped on 阿里 becomes its child; the view itself moves nothing.
    QCOMPARE(drop(3, tree->visualItemRect(tree->itemOf(4)).center()), Qt::IgnoreAction);
    // The move may be carried out after the drop event has returned, so the table is polled.
    QTRY_COMPARE(parentOf(3).toLongLong(), 4);
    QCOMPARE(tree->itemOf(3)->parent(), tree->itemOf(4));
    // 客户 dropped on its grandchild 深层 is refused.
    drop(1, tree->visualItemRect(tree->itemOf(5)).center());
    QStringList shown;
    QTRY_VERIFY((shown += m_messages->texts(), !shown.isEmpty()));
    QCOMPARE(shown, QStringList({TFManContact::moveRefusedText()}));
    QVERIFY(parentOf(1).isNull());
    // Below the last node there is none: nothing moves.
    drop(2, QPoint(5, tree->viewport()->height() - 2));
    // A drop that does nothing leaves nothing to poll for. The short wait gives a deferred move
    // the chance to show up before the parent is checked.
    QTest::qWait(20);
    QCOMPARE(parentOf(2).toLongLong(), 1);
    QVERIFY(m_messages->texts().isEmpty());
}

// The default is kept as the directory's id on the first line of nodeid.ini. The dialog and the
// main window both read it from there, so the test checks the file and both readers.
void TestManContact::defaultDirectory()
{
    const QString file = m_folder->file("nodeid.ini");
    TFManContact* d = open();
    auto* shown = d->findChild<QLabel*>("lblDefaultDir");
    QCOMPARE(shown->text(), QString());
    d->treeView()->selectId(3);
    QVERIFY(trigger(d, "N_defaultClass"));
    QCOMPARE(shown->text(), QString("李四"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(f.readLine()).trimmed(), QString("3"));
    // Closed before N_ClearDefault removes the file, since an open handle can block deletion on
    // Windows.
    f.close();
    // The main window files new customers there.
    {
        TFMainFrm main;
        // Starts at a value no directory has, so the check below proves that the call filled it
        // in.
        int id = -1;
        QString name;
        QVERIFY(main.getDefaultClass(id, name));
        QCOMPARE(id, 3);
        QCOMPARE(name, QString("李四"));
    }
    QVERIFY(trigger(d, "N_ClearDefault"));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(shown->text(), QString());
    QVERIFY(trigger(d, "N_ClearDefault"));   // nothing to clear: no message
    QVERIFY(m_messages->texts().isEmpty());
    d->close();

    // A first line that is no number means no default.
    QVERIFY(m_folder->writeFile("nodeid.ini", "abc\r\n"));
    open();
    QCOMPARE(m_dialog->findChild<QLabel*>("lblDefaultDir")->text(), QString());
}

// New customers are not filed in a directory that is gone; its rule goes from the list too.
void TestManContact::deletingDefaultClearsIt()
{
    // Directory 5 is given both a rule and the default, so that a single deletion has to clean up
    // both.
    QVERIFY(exec("insert into S_AUTOCLASSSETUP (CLASSID, SALEMONEY_LOW) values (5, 0)"));
    QVERIFY(m_folder->writeFile("nodeid.ini", "5\r\n"));
    TFManContact* d = open();
    auto* shown = d->findChild<QLabel*>("lblDefaultDir");
    auto* grid = d->findChild<QTableView*>("DBGE_AutoClass");
    QCOMPARE(shown->text(), QString("深层"));
    QVERIFY(!grid->isHidden());

    d->treeView()->selectId(6);   // another directory: the default stays
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(d, "BB_delete"));
    QCOMPARE(m_messages->texts(), QStringList({"确定要删除目录:自己？"}));
    QVERIFY(QFile::exists(m_folder->file("nodeid.ini")));
    QCOMPARE(shown->text(), QString("深层"));

    d->treeView()->selectId(5);
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(d, "BB_delete"));
    QCOMPARE(m_messages->texts(), QStringList({"确定要删除目录:深层？"}));
    QVERIFY(!QFile::exists(m_folder->file("nodeid.ini")));
    QCOMPARE(shown->text(), QString());
    // It was the only rule, so the grid is hidden again and dirAuto() is off, as if no rule had
    // ever been set.
    QVERIFY(grid->isHidden());
    QVERIFY(!DM_ADOConn->dirAuto());
    {
        TFMainFrm main;
        int id = -1;
        QString name;
        QVERIFY(!main.getDefaultClass(id, name));
    }

    // The default in a file named in upper case: found and cleared all the same.
    QVERIFY(m_folder->writeFile("NODEID.INI", "3\r\n"));
    // 王五 is filed in 3 and would block its deletion, so the customer is removed first.
    QVERIFY(exec("delete from S_CustomInfo where nodeId = 3"));
    d->close();
    // Opened again so that the dialog reads the file just written.
    d = open();
    QCOMPARE(d->findChild<QLabel*>("lblDefaultDir")->text(), QString("李四"));
    d->treeView()->selectId(3);
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(d, "BB_delete"));
    QVERIFY(!QFile::exists(m_folder->file("NODEID.INI")));
}

void TestManContact::sortSetting()
{
    QVERIFY(addDirectory(10, "02远期客户", 4));
    QVERIFY(addDirectory(11, "01意向客户", 4));
    TFManContact* d = open();
    auto* tree = d->treeView();
    auto* sort = d->findChild<QCheckBox*>("chkSort");
    // Unsorted, the children come in table order: 10 before 11, whatever their names say.
    QCOMPARE(childTexts(tree->itemOf(4)), QStringList({"02远期客户", "01意向客户"}));
    tree->selectId(3);
    sort->click();
    // The setting is written at the click, not when the dialog closes.
    QCOMPARE(IniFile(m_folder->file("DIRSETUP.ini")).readString("DIRSEC", "DIRNAME"), QString("1"));
    // The order is by pronunciation: a, ke, zi. By character code 张 (U+5F20) would come before 李
    // (U+674E), so the children of 客户 below tell the two orders apart.
    QCOMPARE(topTexts(tree), QStringList({"阿里", "客户", "自己"}));
    QCOMPARE(childTexts(tree->itemOf(1)), QStringList({"李四", "张三的朋友"}));   // 阿 < 李 < 张
    QCOMPARE(childTexts(tree->itemOf(4)), QStringList({"01意向客户", "02远期客户"}));
    // Sorting rearranges the tree but has to keep the selected directory.
    QCOMPARE(tree->selectedId(), std::optional<qint64>(3));
    d->close();
    QCOMPARE(d->result(), int(QDialog::Rejected));   // the sort is no change of the tree

    // Every tree opened later sorts so; switched off, the table order is back.
    TFManContact* again = open();
    QVERIFY(again->findChild<QCheckBox*>("chkSort")->isChecked());
    QCOMPARE(topTexts(again->treeView()), QStringList({"阿里", "客户", "自己"}));
    again->findChild<QCheckBox*>("chkSort")->click();
    // Switching off writes 0 and keeps the key.
    QCOMPARE(IniFile(m_folder->file("DIRSETUP.ini")).readString("DIRSEC", "DIRNAME"), QString("0"));
    QCOMPARE(topTexts(again->treeView()), QStringList({"客户", "阿里", "自己"}));
}

// Walks one rule through its life: added, refused as a duplicate, changed, deleted. Bad input and
// a cancelled dialog are tried on the way and must leave the table as it was.
void TestManContact::autoRules()
{
    TFManContact* d = open();
    auto* grid = d->findChild<QTableView*>("DBGE_AutoClass");
    auto* tree = d->treeView();
    tree->setCurrentItem(nullptr);
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    QCOMPARE(m_messages->texts(), QStringList({"请选择目录。"}));

    tree->selectId(1);
    QStringList seen;
    answerInput(QString("10000"), &seen);
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    // The last entry is the offered text, empty because a new rule has no amount yet.
    QCOMPARE(seen, QStringList({"根据销售额自动分类客户设置", "请输入目录 客户 最低销售金额：             ", ""}));
    QCOMPARE(scalar("select SALEMONEY_LOW from S_AUTOCLASSSETUP where CLASSID = 1").toDouble(), 10000.0);
    QVERIFY(!grid->isHidden());
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("客户"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("10000.00"));
    QVERIFY(DM_ADOConn->dirAuto());

    // No answer is armed here: the duplicate is refused before an amount is asked for.
    QVERIFY(trigger(d, "N_AddAutoSetup"));   // a second rule for the same directory
    QCOMPARE(m_messages->texts(), QStringList({"客户 目录已经设置。\r\n\r\n请在右下区域列表中右键修改或者删除。"}));

    tree->selectId(3);
    answerInput(QString("abc"));
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    QCOMPARE(m_messages->texts(), QStringList({"输入的最低销售金额必须是数值：abc"}));
    answerInput(std::nullopt);   // cancelled
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    // Still 1: neither the bad number nor the cancelled dialog stored a rule, and cancelling gives
    // no message.
    QCOMPARE(scalar("select count(*) from S_AUTOCLASSSETUP").toInt(), 1);
    QVERIFY(m_messages->texts().isEmpty());

    // Changing the amount: the current one is offered, two decimals are kept.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    seen.clear();
    answerInput(QString("12000.456"), &seen);
    QVERIFY(trigger(d, "N_Modi"));
    // The current amount is offered as a plain 10000, although the grid shows it as 10000.00.
    QCOMPARE(seen, QStringList({"根据销售额自动分类客户设置", "客户 最低销售金额：           ", "10000"}));
    // 12000.456 is rounded to 12000.46; cutting it off would give 12000.45.
    QCOMPARE(scalar("select SALEMONEY_LOW from S_AUTOCLASSSETUP where CLASSID = 1").toDouble(), 12000.46);
    // On a change an empty answer is dropped silently, unlike x1 below, which gets the message
    // about numbers.
    answerInput(QString(""));   // an empty answer changes nothing
    QVERIFY(trigger(d, "N_Modi"));
    answerInput(QString("x1"));
    QVERIFY(trigger(d, "N_Modi"));
    QCOMPARE(m_messages->texts(), QStringList({"输入的最低销售金额必须是数值：x1"}));
    QCOMPARE(scalar("select SALEMONEY_LOW from S_AUTOCLASSSETUP where CLASSID = 1").toDouble(), 12000.46);

    // A rule of a deleted directory is not listed.
    QVERIFY(exec("insert into S_AUTOCLASSSETUP (CLASSID, SALEMONEY_LOW) values (99, 5)"));
    // The command acts on the current row of the grid, so the row is chosen explicitly.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(d, "N2"));
    QCOMPARE(m_messages->texts(), QStringList({"确定要删除该目录：客户 的设置？"}));
    QCOMPARE(scalar("select count(*) from S_AUTOCLASSSETUP where CLASSID = 1").toInt(), 0);
    // The row for 99 is still in the table, yet the grid hides and dirAuto() is off. Both depend
    // on rules whose directory exists, not on the table being empty.
    QVERIFY(grid->isHidden());
    QVERIFY(!DM_ADOConn->dirAuto());
    d->close();   // no rule shown: no closing question
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!d->isVisible());
}

void TestManContact::autoRulesClosingQuestion()
{
    // Builds the situation the question warns about: rules at 10000 and 8000 and none at 0, so a
    // customer who drops to 7000 fits no rule.
    TFManContact* d = open();
    d->treeView()->selectId(1);
    answerInput(QString("10000"));
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    d->treeView()->selectId(4);
    answerInput(QString("8000"));
    QVERIFY(trigger(d, "N_AddAutoSetup"));

    // Yes means going back, so the close is refused and the dialog has to stay visible.
    m_messages->answer(QMessageBox::Yes);   // go back and check
    d->close();
    auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, kClosingQuestion);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QVERIFY(d->isVisible());

    // A rule of 0 answers the question.
    d->treeView()->selectId(3);
    // With a lowest amount of 0 every total from 0 up fits some rule, so the next close asks
    // nothing.
    answerInput(QString("0"));
    QVERIFY(trigger(d, "N_AddAutoSetup"));
    d->close();
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!d->isVisible());

    // Without a zero rule, No closes as well.
    QVERIFY(exec("delete from S_AUTOCLASSSETUP where SALEMONEY_LOW = 0"));
    // The rules at 10000 and 8000 are still stored, and with 500 added below the lowest is still
    // above 0, so the question returns.
    TFManContact* again = open();
    again->treeView()->selectId(2);
    answerInput(QString("500"));
    QVERIFY(trigger(again, "N_AddAutoSetup"));
    m_messages->answer(QMessageBox::No);
    again->close();
    QCOMPARE(m_messages->texts(), QStringList({kClosingQuestion}));
    QVERIFY(!again->isVisible());
}

void TestManContact::mainWindowOpensManager()
{
    // Puts the dialog's command into the registry the main window uses. It is removed again at the
    // end so that the registration does not reach later tests.
    CustomerCommands::registerAll();
    TFMainFrm main;
    main.show();
    main.ShowSection(1);
    // Returns true only if the click opened the manager with directory 1 selected. If no dialog
    // appears, title stays empty and the result is false.
    auto opens = [](const std::function<void()>& click) {
        QString title;
        qint64 first = -1;
        // Armed before the click, because the modal dialog holds click() until it is closed. That
        // also makes it valid to capture title and first by reference.
        whenModal<TFManContact>([&](TFManContact* d) {
            title = d->windowTitle();
            first = d->treeView()->selectedId().value_or(-1);
            d->close();
        });
        click();
        return title == QStringLiteral("管理目录") && first == 1;
    };
    auto press = [](QWidget* w) {
        QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    };
    QWidget* tile = main.findChild<QWidget*>("imgTile107");
    QWidget* link = main.findChild<QWidget*>("lblLink107");
    // Both widgets are looked up by name and checked before use, since press would dereference a
    // null pointer.
    QVERIFY(tile && link);
    QVERIFY(opens([&] { press(tile); }));
    QVERIFY(opens([&] { press(link); }));
    CommandRegistry::remove("TFManContact");
    QVERIFY(m_messages->texts().isEmpty());
}

MOCHEL_TEST(TestManContact);
#include "TestManContact.moc"
