// The dialogs of the customer editor's lookup lists against a real program folder: customer
// types, the captions of the user-defined fields, the default area and the salespeople.
#include "CustomerFixture.h"
#include "customers/DefaultAreaFile.h"
#include "customers/SaleNameFile.h"
#include "customers/TFDefaultArea.h"
#include "customers/TFEditType.h"
#include "customers/TFManType.h"
#include "customers/TFMyDefSetup.h"
#include "customers/TFSaleList.h"
#include "platform/TextCodec.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>
#include <QXmlStreamReader>

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace {
// The line breaks are LF before CR, twice, and the tests compare them character for character.
// Details after this text follow ordinary CR LF pairs.
const QString kSaveFailed = QStringLiteral("无法保存。\n\r\n\r保存出错。");

// Gives an empty array when the file cannot be opened, so a missing file looks like an empty one.
// Where the difference matters, ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the content of a line edit through the keyboard, so that its length limit acts as it
// does for a user. A QVERIFY2 that fails here leaves just this helper: the test is marked as
// failed, but the caller runs on.
void type(QWidget* root, const char* name, const QString& text)
{
    auto* edit = root->findChild<QLineEdit*>(name);
    QVERIFY2(edit, name);
    edit->selectAll();
    // Typing nothing would leave the selected text in place, so emptying the edit takes a key of
    // its own.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        typeText(edit, text);
}

// The six elements of the file's MyNode, by name, in the file's order.
QList<std::pair<QString, QString>> areaElements(const QByteArray& bytes)
{
    QList<std::pair<QString, QString>> out;
    // Decoded before parsing: a reader given a QString ignores the encoding named in the
    // declaration. GB18030 also covers the bytes of GBK and GB2312.
    QXmlStreamReader r(TextCodec::fromGb18030(bytes));
    // The first call enters the root element and the second its first child. If either is missing,
    // the list is empty.
    if (!r.readNextStartElement() || !r.readNextStartElement())
        return out;
    // readElementText reads past the end tag, so the next call finds the following sibling and the
    // loop ends with the parent.
    while (r.readNextStartElement())
        out << std::pair{r.name().toString(), r.readElementText()};
    return out;
}

// One text per row, as type|fee|remark in the order of TypeId. NULL and an empty text look alike:
// the row of 银牌 reads 银牌||. The fee is the stored value, 100, not the 100.00 of the grid.
QStringList typesInTable()
{
    QStringList out;
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.exec("select CustomType, fee, remark from S_CustomType order by TypeId");
    while (q.next())
        out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}
} // namespace

// Drives the real dialogs by button and edit name, then checks the messages shown, the rows or
// file left behind and the dialog's result. Each test, and each row of a table, gets a new program
// folder and message recorder from init, so nothing written by one reaches the next. The recurring
// rule is that a result of Accepted means something was saved.
class TestLookupDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typesAdded();
    void typeChanged();
    void typeTooLongOrBadFee();
    void typeGone();
    void typesDeleted();
    void fieldCaptions_data();
    void fieldCaptions();
    void fieldCaptionTooLong();
    void defaultAreaUnchanged();
    void defaultAreaSaved();
    void defaultAreaOutsideGb2312();
    void defaultAreaReadCases_data();
    void defaultAreaReadCases();
    void defaultAreaNotWellFormed();
    void defaultAreaEnterMovesOn();
    void salespeople_data();
    void salespeople();
    void salespeopleFileEncodings();

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

// Every test begins with two customer types: 金牌 with fee and remark, and 银牌 with NULL in both. The
// data module has to be open before the inserts, which go to its database. The recorder is made
// first and released last, so it is there for the folder's whole life.
void TestLookupDialogs::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    QVERIFY(exec("insert into S_CustomType (CustomType, remark, fee) values ('金牌', '老客户', 100)"));
    QVERIFY(exec("insert into S_CustomType (CustomType, remark, fee) values ('银牌', NULL, NULL)"));
}

// Qt Test calls this after a failed test too. A failed check returns at once and may leave dialogs
// open, so they are removed here, before the folder whose data they show.
void TestLookupDialogs::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            delete w;
    m_folder.reset();
    m_messages.reset();
}

void TestLookupDialogs::typesAdded()
{
    QPointer<TFManType> list = new TFManType;
    list->show();
    QCOMPARE(list->windowTitle(), QString("维护客户类型"));
    auto* grid = list->grid();
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("金牌"));
    // The grid shows the stored 100 with two decimals.
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("100.00"));
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QString("老客户"));

    QString title;
    // Set up before the click: the title is checked right after the click returns, so the editor
    // must have been filled in and closed by then.
    whenModal<TFEditType>([&](TFEditType* editor) {
        title = editor->windowTitle();
        type(editor, "DBE_NationFrom", "钻石");
        type(editor, "DBE_fee", "300.5");
        type(editor, "DBE_remark", "重点");
        QVERIFY(trigger(editor, "BB_append"));   // a second row, written with the first
        type(editor, "DBE_NationFrom", "普通");
        QVERIFY(trigger(editor, "BB_save"));
        QVERIFY(trigger(editor, "BB_exit"));
    });
    QVERIFY(trigger(list, "BB_append"));
    QCOMPARE(title, QString("添加会员类型"));
    // One message for two new rows, since 钻石 was held back by BB_append and written together with
    // 普通.
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    QCOMPARE(typesInTable(), QStringList({"金牌|100|老客户", "银牌||", "钻石|300.5|重点", "普通||"}));
    QCOMPARE(grid->model()->rowCount(), 4);   // the list was read again
    list->close();
    // Read after the close, so the dialog must not delete itself when it closes.
    QCOMPARE(list->result(), int(QDialog::Accepted));
}

void TestLookupDialogs::typeChanged()
{
    QPointer<TFManType> list = new TFManType;
    list->show();
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    QString title, shown;
    // Starts as true so that the check below fails if the editor never opened.
    bool appendShown = true;
    whenModal<TFEditType>([&](TFEditType* editor) {
        title = editor->windowTitle();
        shown = editor->findChild<QLineEdit*>("DBE_NationFrom")->text();
        // Asked while the editor is on the screen. Once its window is closed, isVisible is false
        // for every child and would prove nothing.
        appendShown = editor->findChild<QPushButton*>("BB_append")->isVisible();
        type(editor, "DBE_NationFrom", "白银");
        type(editor, "DBE_fee", "50");
        QVERIFY(trigger(editor, "BB_save"));
        editor->close();
    });
    QVERIFY(trigger(list, "BB_edit"));
    QCOMPARE(title, QString("修改客户类型"));
    QCOMPARE(shown, QString("银牌"));
    QVERIFY(!appendShown);
    QCOMPARE(typesInTable(), QStringList({"金牌|100|老客户", "白银|50|"}));
    QCOMPARE(list->grid()->model()->index(1, 0).data().toString(), QString("白银"));
    // Reading the list again must not throw the user back to the first row.
    QCOMPARE(list->grid()->currentIndex().row(), 1);

    // Closed without saving: the list stays as it was, and so does its result.
    QPointer<TFManType> again = new TFManType;
    again->show();
    whenModal<TFEditType>([](TFEditType* editor) { editor->close(); });
    QVERIFY(trigger(again, "BB_edit"));
    again->close();
    QCOMPARE(again->result(), int(QDialog::Rejected));
}

void TestLookupDialogs::typeTooLongOrBadFee()
{
    auto* editor = new TFEditType;
    editor->show();
    // Puts the editor into its adding state without going through the list.
    editor->BB_appendClick();
    // The edit takes as many characters as the column holds, and no more.
    type(editor, "DBE_NationFrom", QString(17, QChar(u'型')));
    QCOMPARE(editor->findChild<QLineEdit*>("DBE_NationFrom")->text(), QString(16, QChar(u'型')));
    type(editor, "DBE_remark", QString(256, QChar('r')));
    QCOMPARE(editor->findChild<QLineEdit*>("DBE_remark")->text(), QString(255, QChar('r')));
    type(editor, "DBE_remark", "");
    type(editor, "DBE_fee", "abc");
    QVERIFY(trigger(editor, "BB_save"));
    // The fee is checked before anything is written, so the table still has the two rows from
    // init.
    QCOMPARE(m_messages->texts(), QStringList({"费用必须是数值。"}));
    QCOMPARE(typesInTable().size(), 2);
    type(editor, "DBE_fee", "");
    QVERIFY(trigger(editor, "BB_save"));
    // Just the newest text is expected, as texts() hands over what came since it was last called.
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    // An emptied fee is allowed and is stored as no value, unlike abc.
    QCOMPARE(typesInTable().last(), QString(16, QChar(u'型')) + "||");
    type(editor, "DBE_remark", "又改");   // the saved row is changed, not added again
    QVERIFY(trigger(editor, "BB_save"));
    QCOMPARE(typesInTable().size(), 3);
    QCOMPARE(typesInTable().last(), QString(16, QChar(u'型')) + "||又改");
    editor->close();
    QCOMPARE(editor->result(), int(QDialog::Accepted));
}

// A type deleted while the list showed it: the editor says so and writes nothing, neither when
// it opens on the row nor when the row goes while it is open.
void TestLookupDialogs::typeGone()
{
    QPointer<TFManType> list = new TFManType;
    list->show();
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
    QVERIFY(exec("delete from S_CustomType where CustomType = '银牌'"));
    // Shared with the timer, which may still be waiting when a failed check has left this
    // function. A plain local variable would be gone by then.
    auto opened = std::make_shared<bool>(false);
    QTimer::singleShot(0, [opened] {   // had the editor been shown, this closes it
        if (auto* editor = qobject_cast<TFEditType*>(QApplication::activeModalWidget())) {
            *opened = true;
            editor->close();
        }
    });
    QVERIFY(trigger(list, "BB_edit"));
    // If no editor opened, the timer may not have fired yet. It must run before the flag is read.
    QCoreApplication::processEvents();
    QVERIFY(!*opened);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QString("该客户类型已不存在，可能已被删除。"));
    QCOMPARE(typesInTable(), QStringList({"金牌|100|老客户"}));
    QCOMPARE(list->grid()->model()->rowCount(), 1);   // the list shows the table again

    // Opened directly on an id that is gone: nothing to save.
    auto* editor = new TFEditType;
    // EditState reports by its result whether the row was found. 999 is far beyond the ids handed
    // out here.
    QVERIFY(!editor->EditState("999"));
    QCOMPARE(m_messages->texts(), QStringList({"该客户类型已不存在，可能已被删除。"}));
    editor->show();
    QVERIFY(!editor->findChild<QPushButton*>("BB_save")->isEnabled());
    // Called directly, past the disabled button: the handler itself must write nothing as well.
    editor->BB_saveClick();
    QCOMPARE(typesInTable(), QStringList({"金牌|100|老客户"}));

    // Deleted while the editor is open.
    const QString id = scalar("select TypeId from S_CustomType where CustomType = '金牌'").toString();
    auto* open = new TFEditType;
    QVERIFY(open->EditState(id));
    open->show();
    type(open, "DBE_remark", "改了");
    // The row goes after the editor has read it. In SQL an UPDATE that matches no row is no error,
    // so the loss has to be noticed separately.
    QVERIFY(exec("delete from S_CustomType"));
    QVERIFY(trigger(open, "BB_save"));
    QCOMPARE(m_messages->texts(),
             QStringList({kSaveFailed + "\r\n\r\n该客户类型已不存在，可能已被删除。"}));
    QVERIFY(typesInTable().isEmpty());
    // The editor stays open after a failed save, so what was typed is not lost.
    QVERIFY(open->isVisible());
}

void TestLookupDialogs::typesDeleted()
{
    QVERIFY(exec("insert into S_CustomType (CustomType) values ('铜牌')"));
    // The customer holds the type by its name, 金牌, which is what the check at the end relies on.
    QVERIFY(exec("insert into S_CustomInfo (CustomName, customType) values ('王五', '金牌')"));
    QPointer<TFManType> list = new TFManType;
    list->show();
    auto* grid = list->grid();
    QItemSelectionModel* selection = grid->selectionModel();
    // Selects whole rows by number. Rows 0 and 2 are 金牌 and 铜牌, with 银牌 between them, so a
    // deletion that took the range instead of the selection would show.
    auto selectRows = [&](std::initializer_list<int> rows) {
        selection->clearSelection();
        for (int r : rows)
            selection->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current cell without touching the selection. Other flags could reduce
        // it to one row.
        grid->selectionModel()->setCurrentIndex(grid->model()->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    };
    selectRows({0, 2});
    m_messages->answer(QMessageBox::No);
    QVERIFY(trigger(list, "BB_delete"));
    QCOMPARE(m_messages->texts(), QStringList({"确定要删除所选记录吗？"}));
    QCOMPARE(typesInTable().size(), 3);

    selectRows({0, 2});
    m_messages->answer(QMessageBox::Yes);
    QVERIFY(trigger(list, "BB_delete"));
    QCOMPARE(typesInTable(), QStringList({"银牌||"}));
    QCOMPARE(grid->model()->rowCount(), 1);
    // Customers keep the name of a deleted type.
    QCOMPARE(scalar("select customType from S_CustomInfo where CustomName = '王五'").toString(), QString("金牌"));
    list->close();
    QCOMPARE(list->result(), int(QDialog::Accepted));
}

// The shown fields must form an unbroken run from the top. 110111111 has a gap at the third row
// and is refused; 111111000 is a run of six; 000000000 is an empty run and allowed.
void TestLookupDialogs::fieldCaptions_data()
{
    QTest::addColumn<QString>("pattern");   // one character per row: 1 shown, 0 hidden
    QTest::addColumn<bool>("saved");
    QTest::newRow("3 hidden, 4 shown") << "110111111" << false;
    QTest::newRow("7, 8 and 9 hidden") << "111111000" << true;
    QTest::newRow("all hidden") << "000000000" << true;
}

void TestLookupDialogs::fieldCaptions()
{
    QFETCH(QString, pattern);
    QFETCH(bool, saved);
    QPointer<TFMyDefSetup> setup = new TFMyDefSetup;
    setup->show();
    QCOMPARE(setup->windowTitle(), QString("自定义字段设置"));
    QStandardItemModel* model = setup->model();
    QCOMPARE(model->rowCount(), 9);
    QCOMPARE(model->item(0, 0)->text(), QString("自定义字段1"));
    QVERIFY(!(model->item(0, 0)->flags() & Qt::ItemIsEditable));   // the default name stays
    model->item(0, 1)->setText("微信号");
    for (int r = 0; r < 9; ++r)
        model->item(r, 2)->setCheckState(pattern[r] == QChar('1') ? Qt::Checked : Qt::Unchecked);
    QVERIFY(trigger(setup, "BB_save"));

    QString shown;
    QSqlQuery q(DM_ADOConn->ADOConn());
    // Rebuilds the pattern from the table, one character per row, so that it can be compared with
    // the one that was set.
    QVERIFY(q.exec("select IsShow from S_MyField order by MyFieldID"));
    while (q.next())
        shown += q.value(0).toInt() ? '1' : '0';
    const QString caption = scalar("select MyFieldShow from S_MyField where MyFieldName = 'MyField1'").toString();
    if (saved) {
        QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
        QCOMPARE(shown, pattern);
        QCOMPARE(caption, QString("微信号"));
        QCOMPARE(setup->result(), int(QDialog::Accepted));
        QVERIFY(!setup->isVisible());
    } else {
        // Taken from MessageBox instead of the recorder's texts, because the icon is checked too.
        const auto messages = MessageBox::takeShown();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("请自上而下连续选择是否显示。\n\r\n\r保存出错。"));
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(shown, QString("111111111"));   // nothing written
        // The changed caption was valid in itself, yet it is not written either: a refused save
        // leaves the whole table alone.
        QCOMPARE(caption, QString("自定义字段1"));
        QVERIFY(setup->isVisible());
        setup->close();
        QCOMPARE(setup->result(), int(QDialog::Rejected));
    }
}

void TestLookupDialogs::fieldCaptionTooLong()
{
    QPointer<TFMyDefSetup> setup = new TFMyDefSetup;
    setup->show();
    // Set in the model, past the grid's own limit, so that 101 characters reach the table and its
    // CHECK constraint answers.
    setup->model()->item(4, 1)->setText(QString(101, QChar('c')));
    QVERIFY(trigger(setup, "BB_save"));
    const QString shown = m_messages->last();
    QVERIFY2(shown.startsWith(kSaveFailed) && shown.contains("CHECK constraint failed: length(MyFieldShow) <= 100"),
             qPrintable(shown));
    QCOMPARE(scalar("select MyFieldShow from S_MyField where MyFieldName = 'MyField5'").toString(), QString("自定义字段5"));
    QVERIFY(setup->isVisible());

    // Typed into the grid, the caption stops at the column's width.
    auto* grid = setup->findChild<QTableView*>("DBGrid1");
    grid->setCurrentIndex(setup->model()->index(5, 1));
    grid->edit(setup->model()->index(5, 1));
    // The open cell editor is a child of the viewport, and exists just while the cell is being
    // edited.
    auto* cell = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(cell);
    cell->selectAll();
    typeText(cell, QString(101, QChar(u'标')));
    QCOMPARE(cell->text(), QString(100, QChar(u'标')));
}

void TestLookupDialogs::defaultAreaUnchanged()
{
    // The values go by position: city, province, area code, postal code, address, district. This
    // is also the order of the elements in the file.
    DefaultArea area{"杭州", "浙江", "0571", "310000", "文一路1号", "西湖区"};
    const QString path = m_folder->file("DefaultArea.xml");
    QVERIFY(DefaultAreaFile::write(path, area));
    const QByteArray before = readAll(path);
    QPointer<TFDefaultArea> dialog = new TFDefaultArea;
    QVERIFY(dialog->loaded());
    dialog->show();
    QCOMPARE(dialog->findChild<QLineEdit*>("edtCity")->text(), QString("杭州"));
    QCOMPARE(dialog->findChild<QLineEdit*>("edtTown")->text(), QString("西湖区"));
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList({"您没有改动。"}));
    QVERIFY(dialog->isVisible());
    // Compared byte by byte: a save without changes must not even rewrite the file in another
    // form.
    QCOMPARE(readAll(path), before);
    QVERIFY(trigger(dialog, "BB_close"));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestLookupDialogs::defaultAreaSaved()
{
    const QString path = m_folder->file("DefaultArea.xml");
    QVERIFY(!QFile::exists(path));   // no file: empty edits
    QPointer<TFDefaultArea> dialog = new TFDefaultArea;
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QString("默认地区设置"));
    QCOMPARE(dialog->findChild<QLineEdit*>("edtAddress")->maxLength(), 100);
    QCOMPARE(dialog->findChild<QLineEdit*>("edtCity")->maxLength(), 40);
    // The blanks at both ends are dropped on saving; the file holds 苏州.
    type(dialog, "edtCity", "  苏州 ");
    type(dialog, "edtTelCode", "0512");
    // The ampersand and angle brackets have a meaning in XML, so they must be escaped on writing
    // and come back unchanged.
    type(dialog, "edtAddress", "A&B <路>");
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList({"保存完成。"}));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());

    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    QVERIFY(bytes.contains(TextCodec::toGbk("<默认地区设置>")));
    using E = std::pair<QString, QString>;
    // Six elements are written even when three of them are empty. They are read here without
    // DefaultAreaFile, so an error made alike in its writing and reading would still be seen.
    QCOMPARE(areaElements(bytes), (QList<E>{{"城市", "苏州"}, {"省份", ""}, {"区号", "0512"}, {"邮编", ""},
                                           {"地址", "A&B <路>"}, {"县区", ""}}));
    DefaultArea back;
    QCOMPARE(DefaultAreaFile::read(path, back), DefaultAreaFile::ReadResult::Read);
    QCOMPARE(back.city, QString("苏州"));
}

void TestLookupDialogs::defaultAreaOutsideGb2312()
{
    // 镕 is a GBK character outside GB2312; 𠀋 lies outside both.
    const QString path = m_folder->file("DefaultArea.xml");
    DefaultArea area;
    area.address = QStringLiteral("朱镕基路𠀋号");
    QVERIFY(DefaultAreaFile::write(path, area));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.contains("&#x9555;"));
    // One reference for the whole character, though QString stores it as two surrogates. A
    // reference for each half would not be valid XML.
    QVERIFY(bytes.contains("&#x2000B;"));
    QVERIFY(bytes.contains(TextCodec::toGbk("朱")));   // the rest in GB2312 bytes
    DefaultArea back;
    QCOMPARE(DefaultAreaFile::read(path, back), DefaultAreaFile::ReadResult::Read);
    QCOMPARE(back.address, area.address);
}

void TestLookupDialogs::defaultAreaReadCases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("town");
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
    const QString body = "<默认地区设置><MyNode><城市>镕城</城市><县区>东区</县区></MyNode></默认地区设置>";
    // The declaration says GB2312 but 镕 lies outside it, so the bytes must be read as the wider
    // GBK.
    QTest::newRow("older file in GBK bytes") << "DefaultArea.xml" << decl + TextCodec::toGbk(body) << "镕城" << "东区";
    QTest::newRow("missing elements read empty")
        << "DefaultArea.xml" << decl + TextCodec::toGbk("<默认地区设置><MyNode><县区>南区</县区></MyNode></默认地区设置>")
        << "" << "南区";
    // Just the first child of the root is considered. The city in the later MyNode is passed over,
    // and the file still counts as loaded.
    QTest::newRow("first child not MyNode")
        << "DefaultArea.xml"
        << decl + TextCodec::toGbk("<默认地区设置><Other/><MyNode><城市>北京</城市></MyNode></默认地区设置>") << ""
        << "";
    // Here the bytes are UTF-8, so the declared encoding must be followed and not a fixed one.
    QTest::newRow("saved as UTF-8 by another editor")
        << "DefaultArea.xml" << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body.toUtf8() << "镕城" << "东区";
    QTest::newRow("name in upper case") << "DEFAULTAREA.XML" << decl + TextCodec::toGbk(body) << "镕城" << "东区";
}

void TestLookupDialogs::defaultAreaReadCases()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, city);
    QFETCH(QString, town);
    QVERIFY(m_folder->writeFile(name, bytes));
    QPointer<TFDefaultArea> dialog = new TFDefaultArea;
    QVERIFY(dialog->loaded());
    QCOMPARE(dialog->findChild<QLineEdit*>("edtCity")->text(), city);
    QCOMPARE(dialog->findChild<QLineEdit*>("edtTown")->text(), town);
    delete dialog;
}

void TestLookupDialogs::defaultAreaNotWellFormed()
{
    const QByteArray broken = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n" + TextCodec::toGbk("<默认地区设置><MyNode>");
    QVERIFY(m_folder->writeFile("DefaultArea.xml", broken));
    // No editor callback is set up, as the dialog must not open at all: the call reports the error
    // and returns Rejected.
    QCOMPARE(TFDefaultArea::open(nullptr), int(QDialog::Rejected));
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.startsWith("DefaultArea.xml") && shown[0].text.contains("第 2 行"),
             qPrintable(shown[0].text));   // the file, and where the parser stopped
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    // The broken file is kept as it was, so it can still be repaired by hand.
    QCOMPARE(readAll(m_folder->file("DefaultArea.xml")), broken);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TFDefaultArea*>(w));
}

void TestLookupDialogs::defaultAreaEnterMovesOn()
{
    QPointer<TFDefaultArea> dialog = new TFDefaultArea;
    dialog->show();
    // QApplication::focusWidget gives null while no window of the program is active, so the window
    // must be up before the focus is tested.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* city = dialog->findChild<QLineEdit*>("edtCity");
    city->setFocus();
    typeText(city, "宁波");
    // In a QDialog, Enter in a line edit normally presses the default button. Here it has to go to
    // the next edit instead.
    QTest::keyClick(city, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit*>("edtProvince"));
    QVERIFY(dialog->isVisible());
    QVERIFY(m_messages->texts().isEmpty());   // nothing saved by Enter
    QVERIFY(!QFile::exists(m_folder->file("DefaultArea.xml")));
}

void TestLookupDialogs::salespeople_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("written");
    // The limit counts characters, not bytes: ten Chinese characters take 30 bytes in UTF-8 and
    // are accepted.
    QTest::newRow("ten characters") << "张三\n一二三四五六七八九十" << QStringList{"保存完成！"} << true;
    // The third line, with twelve letters, is too long as well, but the message names the first
    // offender alone.
    QTest::newRow("eleven characters") << "张三\n一二三四五六七八九十一\nabcdefghijkl"
                                       << QStringList{"一二三四五六七八九十一超过了10个字符，请检查。"} << false;
    QTest::newRow("emptied") << "" << QStringList{"保存完成！"} << true;
}

void TestLookupDialogs::salespeople()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, written);
    const QByteArray old = "旧人\r\n";
    QVERIFY(m_folder->writeFile("saleName.ini", old));
    QPointer<TFSaleList> dialog = new TFSaleList;
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QString("业务员姓名列表"));
    auto* memo = dialog->findChild<QPlainTextEdit*>("Memo1");
    // The line break that ends the file does not show as an empty second line.
    QCOMPARE(memo->toPlainText(), QString("旧人"));
    // Saving at once tells that nothing has changed. The real save follows after the text is
    // replaced.
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList({"没有改动"}));
    memo->setPlainText(typed);
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), messages);
    const QByteArray now = readAll(m_folder->file("saleName.ini"));
    if (written) {
        // An empty text is handled apart because split would give a list with one empty line, not
        // an empty list.
        QCOMPARE(SaleNameFile::readLines(m_folder->file("saleName.ini")),
                 typed.isEmpty() ? QStringList() : typed.split('\n'));
        // Each line, also the last, ends in CR LF. An emptied list leaves a file of no bytes, not
        // a lone line break.
        QCOMPARE(now, typed.isEmpty() ? QByteArray() : (typed.toUtf8().replace("\n", "\r\n") + "\r\n"));
    } else {
        QCOMPARE(now, old);
    }
    dialog->close();
    QCOMPARE(dialog->result(), int(written ? QDialog::Accepted : QDialog::Rejected));
}

void TestLookupDialogs::salespeopleFileEncodings()
{
    // An older file in the Chinese ANSI code page is read; the save writes UTF-8.
    QVERIFY(m_folder->writeFile("saleName.ini", TextCodec::toGbk("王五\r\n赵六\r\n")));
    QCOMPARE(SaleNameFile::names(m_folder->file("saleName.ini")), QStringList({"王五", "赵六"}));

    // A file with a Unicode signature keeps its encoding.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // QStringEncoder writes no signature unless asked to, so FF FE is put in front by hand.
    QVERIFY(m_folder->writeFile("saleName.ini", "\xFF\xFE" + QByteArray(utf16(QStringLiteral("王五\r\n\r\n赵六\r\n")))));
    QPointer<TFSaleList> dialog = new TFSaleList;
    dialog->show();
    auto* memo = dialog->findChild<QPlainTextEdit*>("Memo1");
    // The blank line between the names stays visible in the memo.
    QCOMPARE(memo->toPlainText(), QString("王五\n\n赵六"));
    memo->setPlainText("王五\n孙七");
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    const QByteArray bytes = readAll(m_folder->file("saleName.ini"));
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
    // The two bytes of the signature are skipped before decoding; left in, they could turn up as
    // an extra character.
    QCOMPARE(QString(fromUtf16(bytes.mid(2))), QString("王五\r\n孙七\r\n"));
    QCOMPARE(SaleNameFile::names(m_folder->file("saleName.ini")), QStringList({"王五", "孙七"}));
    // A missing file: an empty list.
    QVERIFY(SaleNameFile::names(m_folder->file("nosuch.ini")).isEmpty());
    delete dialog;

    // Named in other letter case: found, and saved there.
    QVERIFY(QFile::remove(m_folder->file("saleName.ini")));
    QVERIFY(m_folder->writeFile("SALENAME.INI", TextCodec::toGbk("周八\r\n")));
    dialog = new TFSaleList;
    dialog->show();
    // Looked up again, since the earlier memo went with the deleted dialog.
    memo = dialog->findChild<QPlainTextEdit*>("Memo1");
    QCOMPARE(memo->toPlainText(), QString("周八"));
    memo->setPlainText("周八\n吴九");
    QVERIFY(trigger(dialog, "BB_save"));
    QCOMPARE(m_messages->texts(), QStringList({"保存完成！"}));
    // The names were read from the Chinese code page, and the file now holds UTF-8 under its old
    // upper-case name.
    QCOMPARE(readAll(m_folder->file("SALENAME.INI")), QByteArray("周八\r\n吴九\r\n"));
    QVERIFY(!QFile::exists(m_folder->file("saleName.ini")));
}

MOCHEL_TEST(TestLookupDialogs);
#include "TestLookupDialogs.moc"
