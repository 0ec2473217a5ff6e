// The two directory pickers — the target of a move and the further directories of a customer —
// and the MyDbField3 text they hand over, against a real program folder.
#include "CustomerFixture.h"
#include "customers/BelongList.h"
#include "customers/DirectorySettings.h"
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFSaveAsNode.h"
#include "customers/TFSelectBelongTree.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QLabel>
#include <QTest>

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

// Stand-ins for the forms that receive the chosen directory, known to the picker by class name.
namespace owners {
class Receiver : public QWidget {
    Q_OBJECT
public:
    // The ids used in these tests are positive, so -1 still standing after a move means the slot
    // was not called.
    int received = -1;
public slots:
    void setGMoveNodeID(int id) { received = id; }
};
// Q_OBJECT is repeated in each subclass because without it the meta-object would go on reporting
// the base's class name, and the owners could not be told apart. The name it reports carries the
// namespace, as in owners::TFManPerson.
class TFManPerson : public Receiver {
    Q_OBJECT
};
class TFSearchPerson : public Receiver {
    Q_OBJECT
};
class TFViewRepeat : public Receiver {
    Q_OBJECT
};
class TFOtherForm : public Receiver {
    Q_OBJECT
};
} // namespace owners

class TestDirectoryPickers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAsNodeOwners_data();
    void saveAsNodeOwners();
    void saveAsNodeRefusals();
    void belongTreeTicks();
    void belongTreeNeedsAClick();
    void belongTreeUntick();
    void furtherDirectoriesStored();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestDirectoryPickers::init()
{
    // The recorder is made before the folder and released after it, so a message raised while the
    // data module opens or closes still finds it in place.
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    // 3 张三 (17 李四), 5 阿里
    QVERIFY(addDirectory(3, "张三"));
    QVERIFY(addDirectory(17, "李四", 3));
    QVERIFY(addDirectory(5, "阿里"));
}

void TestDirectoryPickers::cleanup()
{
    m_folder.reset();
    m_messages.reset();
}

void TestDirectoryPickers::saveAsNodeOwners_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("receives");
    QTest::newRow("customer manager") << "TFManPerson" << true;
    QTest::newRow("customer search") << "TFSearchPerson" << true;
    QTest::newRow("duplicates") << "TFViewRepeat" << true;
    // This form has the same slot as the other three, so the row shows that the class name decides
    // who is told, not whether the slot exists.
    QTest::newRow("any other form") << "TFOtherForm" << false;
}

void TestDirectoryPickers::saveAsNodeOwners()
{
    QFETCH(QString, owner);
    QFETCH(bool, receives);
    std::unique_ptr<owners::Receiver> form;
    if (owner == "TFManPerson")
        form = std::make_unique<owners::TFManPerson>();
    else if (owner == "TFSearchPerson")
        form = std::make_unique<owners::TFSearchPerson>();
    else if (owner == "TFViewRepeat")
        form = std::make_unique<owners::TFViewRepeat>();
    else
        form = std::make_unique<owners::TFOtherForm>();
    // The form owns the picker and deletes it. The picker is still read after the move has closed
    // it, so it must not delete itself on closing.
    auto* picker = new TFSaveAsNode(form.get());
    QCOMPARE(picker->windowTitle(), QString("请选择要移入的目录"));
    QCOMPARE(picker->treeView()->selectedId(), std::optional<qint64>(3));   // the first node
    picker->treeView()->selectId(17);
    QCOMPARE(picker->findChild<QLabel*>("lblNodeText")->text(), QString("李四"));
    // The answer is queued before the click because the question is asked and answered inside
    // trigger().
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(picker, "BB_move"));
    QCOMPARE(m_messages->texts(), QStringList({"确定要将所选记录移动到 李四 吗？"}));
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    // The dialog is accepted for every owner in the table; what differs is whether the id arrives,
    // 17 for a receiving form and -1 for the other.
    QCOMPARE(form->received, receives ? 17 : -1);
    QCOMPARE(TFSaveAsNode::ownerReceives(form.get()), receives);
}

void TestDirectoryPickers::saveAsNodeRefusals()
{
    owners::TFManPerson form;
    auto* picker = new TFSaveAsNode(&form);
    picker->show();
    // A picker starts on its first node, so the selection has to be cleared by hand to reach the
    // case of no target.
    picker->treeView()->setCurrentItem(nullptr);
    QVERIFY(trigger(picker, "BB_move"));
    // takeShown() is used here instead of texts() because the icon is checked along with the
    // wording.
    auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("请选择要移入的目录。"));
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QVERIFY(picker->isVisible());
    picker->treeView()->selectId(5);
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(picker, "BB_move"));
    QVERIFY(picker->isVisible());
    QCOMPARE(form.received, -1);
    QVERIFY(trigger(picker, "BB_exit"));
    QCOMPARE(picker->result(), int(QDialog::Rejected));
    QCOMPARE(form.received, -1);
    // Directory 5 is still selected in the tree, but selecting is not choosing: without a
    // confirmed move chosenId() stays empty.
    QVERIFY(!picker->chosenId());
}

void TestDirectoryPickers::belongTreeTicks()
{
    DirectorySettings(m_folder->path()).setSortByName(true);   // 阿里 before 张三
    TFSelectBelongTree picker;
    QCOMPARE(picker.windowTitle(), QString("选择隶属目录"));
    // Three entries are read from this text, 17, 99 and 3. The word junk between two entries is
    // skipped and does not spoil the one after it.
    picker.SetBelongStr("\"17\",\"99\",junk\"3\",");
    auto* tree = picker.treeView();
    QCOMPARE(tree->itemOf(3)->checkState(0), Qt::Checked);
    QCOMPARE(tree->itemOf(17)->checkState(0), Qt::Checked);
    QCOMPARE(tree->itemOf(5)->checkState(0), Qt::Unchecked);
    // Tree order, and 99 matched no node.
    QCOMPARE(picker.GetBelongStr(), QString("\"3\",\"17\","));
    // Ticking 5 puts it in front, because the text follows the tree, here sorted by name, and not
    // the order in which ticks were set.
    tree->itemOf(5)->setCheckState(0, Qt::Checked);
    QCOMPARE(picker.GetBelongStr(), QString("\"5\",\"3\",\"17\","));
}

void TestDirectoryPickers::belongTreeNeedsAClick()
{
    TFSelectBelongTree picker;
    picker.show();
    picker.SetBelongStr("\"3\",\"17\",");
    QVERIFY(trigger(&picker, "BB_ok"));
    QCOMPARE(picker.result(), int(QDialog::Rejected));   // 确定 alone keeps the customer's list
    picker.show();
    QVERIFY(trigger(&picker, "BB_exit"));
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    picker.show();
    auto* tree = picker.treeView();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->itemOf(5)).center());
    QVERIFY(trigger(&picker, "BB_ok"));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // The click lands in the middle of the row and not on its tick box, so 5 stays unticked. It is
    // still enough for BB_ok to accept, with the list unchanged.
    QCOMPARE(picker.GetBelongStr(), QString("\"3\",\"17\","));
}

void TestDirectoryPickers::belongTreeUntick()
{
    TFSelectBelongTree picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.SetBelongStr("\"3\",\"17\",");
    auto* tree = picker.treeView();
    tree->setFocus();
    // The space key acts on the current row, so 3 has to be made current first, in a window that
    // is exposed and a tree that has the focus.
    tree->selectId(3);
    QTest::keyClick(tree, Qt::Key_Space);   // the keyboard unticks 张三
    QCOMPARE(tree->itemOf(3)->checkState(0), Qt::Unchecked);
    QVERIFY(trigger(&picker, "BB_ok"));
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    const QString text = picker.GetBelongStr();
    QCOMPARE(text, QString("\"17\","));
    // One entry is five characters: two quotes, two digits and the comma that closes it. Nothing
    // else may be left of the removed entry.
    QCOMPARE(text.size(), 5);
}

void TestDirectoryPickers::furtherDirectoriesStored()
{
    QVERIFY(addCustomer(3, "王五"));
    const qint64 customer = scalar("select CustomId from S_CustomInfo where CustomName = '王五'").toLongLong();
    DirectoryStore store(DM_ADOConn->ADOConn());
    // An existing customer without further directories gives an empty string inside the optional;
    // a customer that does not exist gives no value, as the last check shows.
    QCOMPARE(store.furtherDirectories(customer), std::optional<QString>(QString()));
    // The setter returns the error text, so an empty string means the list was stored.
    QCOMPARE(store.setFurtherDirectories(customer, BelongList::format({3, 17})), QString());
    QCOMPARE(scalar("select MyDbField3 from S_CustomInfo where CustomId = ?", {customer}).toString(),
             QString("\"3\",\"17\","));
    QCOMPARE(BelongList::parse(store.furtherDirectories(customer).value()), QVector<qint64>({3, 17}));

    // The column holds 255 characters; a longer list is refused with the database's message.
    QVector<qint64> many;
    // Thirty six-digit ids make thirty entries of nine characters, 270 in all and so past the
    // limit of 255.
    for (qint64 id = 100000; id < 100030; ++id)
        many << id;
    const QString tooLong = BelongList::format(many);
    QVERIFY(tooLong.size() > 255);
    const QString error = store.setFurtherDirectories(customer, tooLong);
    QVERIFY2(error.contains("CHECK constraint failed") && error.contains("MyDbField3"), qPrintable(error));
    // The refused list leaves the earlier one in the row.
    QCOMPARE(store.furtherDirectories(customer), std::optional<QString>(QString("\"3\",\"17\",")));
    QVERIFY(!store.furtherDirectories(999999));
}

MOCHEL_TEST(TestDirectoryPickers);
#include "TestDirectoryPickers.moc"
