// The call-log window on a real program folder with the clock set: the search conditions with
// their totals, clearing, one customer's calls, the openers' presets, row colours, the menu and
// its commands (a customer made of a caller, the summary, deleting, the prohibition L1), the
// layout file, the print heading, and the outgoing-call statistics.
#include "CallLogFixture.h"
#include "calendar/OptionalDateEdit.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerFixture.h"
#include "customers/CustomerRecord.h"
#include "customers/DirectoryDropDown.h"
#include "customers/TFEditPerson.h"
#include "platform/GridFooter.h"
#include "platform/GridLayout.h"
#include "support/TestRegistry.h"
#include "telephony/CallLogModel.h"
#include "telephony/TFSearchTel.h"
#include "telephony/TFStatTel.h"
#include "telephony/TelephonyCommands.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using calllogtest::addCall;
using calllogtest::Call;
using calllogtest::exec;
using calllogtest::scalar;
using customertest::whenModal;

namespace {
// findChild also looks below the direct children. A missing name is logged before null is
// returned, so that the failure in the caller can be traced to the control.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qWarning() << "no child" << name;
    return c;
}

// The ids come in the order of the list, so a comparison with them checks the sorting as well as
// the selection.
QList<qint64> listedIds(const TFSearchTel& form)
{
    QList<qint64> ids;
    for (const CallLogRow& r : form.list()->rows())
        ids << r.telRecordId;
    return ids;
}

// Looks the column up by its key, so the tests don't depend on where a column stands. The text is
// what the user sees, after formatting.
QString cell(const TFSearchTel& form, int row, const QString& key)
{
    return form.list()->index(row, CallLogModel::columnOf(key)).data().toString();
}
} // namespace

// The expectations rest on five standard calls, with the clock at 2024-05-07. Calls 1 and 2 came
// in on 6 May from customer 1, and call 2 was missed. Call 3 is a missed mobile call from an
// unknown number, before 6 May. Calls 4 and 5 went out on 7 May to the customer in 北京 and lasted
// 1:00:00 and 25:00:00.
class TestSearchTel : public QObject {
    Q_OBJECT

private slots:
    // Each test and each data row gets its own folder, so calls that one test adds or deletes
    // don't change the totals of another.
    void init()
    {
        m_folder = std::make_unique<calllogtest::Folder>();
        QVERIFY(calllogtest::Folder::addStandardLog());
    }
    void cleanup() { m_folder.reset(); }

    // The control is the object name of a box, with two exceptions: empty sets no condition, and
    // days stands for both date fields, with the two dates separated by a slash.
    void search_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("keepTime");
        using L = QList<qint64>;
        // The order is by start time and not by id, so call 3 comes last. The durations add up as
        // 0:01:05 + 1:00:00 + 25:00:00 = 26:01:05: the hours run past 24 and don't turn into days.
        QTest::newRow("no condition") << "" << "" << L{5, 4, 2, 1, 3} << "记录数：5（未接通：2，已接通：3）"
                                      << "通话时长：26:01:05";
        QTest::newRow("所有") << "cbbFromTo" << "所有" << L{5, 4, 2, 1, 3} << "记录数：5（未接通：2，已接通：3）"
                            << "通话时长：26:01:05";
        // The short word covers 座机来电, 手机来电 and 未接手机来电, which are calls 2, 1 and 3. Calls 2 and 3
        // were missed, so the whole duration comes from call 1.
        QTest::newRow("来电: all three kinds") << "cbbFromTo" << "来电" << L{2, 1, 3} << "记录数：3（未接通：2，已接通：1）"
                                             << "通话时长：0:01:05";
        QTest::newRow("去电") << "cbbFromTo" << "去电" << L{5, 4} << "记录数：2（未接通：0，已接通：2）"
                            << "通话时长：26:00:00";
        // A total of no time is shown as a bare 0 and not as 0:00:00.
        QTest::newRow("座机来电") << "cbbFromTo" << "座机来电" << L{2} << "记录数：1（未接通：1，已接通：0）" << "通话时长：0";
        // Call 3 is stored as 未接手机来电 and is still found by 手机来电. The longer word further down
        // finds call 3 alone.
        QTest::newRow("手机来电: missed ones too") << "cbbFromTo" << "手机来电" << L{1, 3}
                                               << "记录数：2（未接通：1，已接通：1）" << "通话时长：0:01:05";
        QTest::newRow("座机去电") << "cbbFromTo" << "座机去电" << L{4} << "记录数：1（未接通：0，已接通：1）"
                                << "通话时长：1:00:00";
        QTest::newRow("手机去电") << "cbbFromTo" << "手机去电" << L{5} << "记录数：1（未接通：0，已接通：1）"
                                << "通话时长：25:00:00";
        QTest::newRow("未接手机来电") << "cbbFromTo" << "未接手机来电" << L{3} << "记录数：1（未接通：1，已接通：0）"
                                  << "通话时长：0";
        // Calls 1 and 5 have a recording, and 0:01:05 + 25:00:00 gives 25:01:05.
        QTest::newRow("recorded") << "cbbIsRecord" << "是" << L{5, 1} << "记录数：2（未接通：0，已接通：2）"
                                  << "通话时长：25:01:05";
        QTest::newRow("not recorded: no condition") << "cbbIsRecord" << "否" << L{5, 4, 2, 1, 3}
                                                    << "记录数：5（未接通：2，已接通：3）" << "通话时长：26:01:05";
        // The same day at both ends must cover that whole day. If the end meant midnight at its
        // start, neither call of 6 May would be found.
        QTest::newRow("one day, 0:00:00 to 23:59:59") << "days" << "2024-05-06/2024-05-06" << L{2, 1}
                                                      << "记录数：2（未接通：1，已接通：1）" << "通话时长：0:01:05";
        // One end may stay open: nothing after the slash leaves DE_End empty, and nothing before
        // it, as in the next row, leaves DE_Begin empty.
        QTest::newRow("from a day") << "days" << "2024-05-07/" << L{5, 4} << "记录数：2（未接通：0，已接通：2）"
                                    << "通话时长：26:00:00";
        QTest::newRow("until a day") << "days" << "/2024-05-05" << L{3} << "记录数：1（未接通：1，已接通：0）"
                                     << "通话时长：0";
        // Part of a number is enough: 0755 finds call 2, whose full number is 075587654321.
        QTest::newRow("number") << "edtTelNo" << "0755" << L{2} << "记录数：1（未接通：1，已接通：0）" << "通话时长：0";
        QTest::newRow("name") << "edtCustomName" << "张" << L{2, 1} << "记录数：2（未接通：1，已接通：1）"
                              << "通话时长：0:01:05";
        QTest::newRow("company") << "edtCompanyName" << "远望" << L{5, 4} << "记录数：2（未接通：0，已接通：2）"
                                 << "通话时长：26:00:00";
        // The text may stand anywhere in the summary: call 1 has 询价, where 价 comes last.
        QTest::newRow("summary") << "edtSubject" << "价" << L{4, 1} << "记录数：2（未接通：0，已接通：2）"
                                 << "通话时长：1:01:05";
        QTest::newRow("city") << "edtCity" << "深圳" << L{2, 1} << "记录数：2（未接通：1，已接通：1）"
                              << "通话时长：0:01:05";
        QTest::newRow("province") << "edtProvince" << "北京" << L{5, 4} << "记录数：2（未接通：0，已接通：2）"
                                  << "通话时长：26:00:00";
        // An empty result still writes both labels, with zeros, so no totals of an earlier search
        // stay on show.
        QTest::newRow("nothing found") << "edtTelNo" << "999" << L{} << "记录数：0（未接通：0，已接通：0）"
                                       << "通话时长：0";
    }
    void search()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, count);
        QFETCH(QString, keepTime);
        TFSearchTel form;
        // split keeps empty parts, so days[1] exists even for a value that ends in a slash. An
        // empty part gives an invalid date, which leaves its field empty.
        if (control == "days") {
            const QStringList days = value.split('/');
            child<OptionalDateEdit>(&form, "DE_Begin")->setDateOrEmpty(QDate::fromString(days[0], Qt::ISODate));
            child<OptionalDateEdit>(&form, "DE_End")->setDateOrEmpty(QDate::fromString(days[1], Qt::ISODate));
        } else if (auto* combo = form.findChild<QComboBox*>(control)) {
            // The control's kind is found by trying: the name is looked for among the combo boxes
            // first and then among the line edits.
            combo->setCurrentText(value);
        } else if (auto* edit = form.findChild<QLineEdit*>(control)) {
            edit->setText(value);
        }
        // The search goes through the button as a user would start it, and the list and both
        // totals are read from the same run.
        child<QPushButton>(&form, "btnStat")->click();
        QCOMPARE(listedIds(form), ids);
        QCOMPARE(child<QLabel>(&form, "lblCount")->text(), count);
        QCOMPARE(child<QLabel>(&form, "lblkeeptime")->text(), keepTime);
    }

    // Choosing a direction must search by itself, with no press of btnStat. Real key presses are
    // used because QComboBox reports a user's choice through activated, a signal it does not send
    // when code sets the text.
    void choosingDirectionSearches()
    {
        TFSearchTel form;
        form.show();
        auto* direction = child<QComboBox>(&form, "cbbFromTo");
        direction->setFocus();
        QTest::keyClick(direction, Qt::Key_Down);   // "所有"
        QTest::keyClick(direction, Qt::Key_Down);   // "来电"
        QCOMPARE(listedIds(form), (QList<qint64>{2, 1, 3}));
    }

    // Sets each condition first, so that an empty field afterwards proves that clearing emptied
    // it. The summary is the one that stays.
    void clearKeepsSummary()
    {
        TFSearchTel form;
        form.setDates(QDate(2024, 5, 6), QDate(2024, 5, 7));
        form.setDirection("来电");
        child<QComboBox>(&form, "cbbIsRecord")->setCurrentText("是");
        for (const char* name : {"edtTelNo", "edtCustomName", "edtCompanyName", "edtSubject", "edtCity", "edtProvince"})
            child<QLineEdit>(&form, name)->setText("x");
        child<QPushButton>(&form, "btnClear")->click();
        QVERIFY(child<OptionalDateEdit>(&form, "DE_Begin")->isEmpty());
        QVERIFY(child<OptionalDateEdit>(&form, "DE_End")->isEmpty());
        QCOMPARE(child<QComboBox>(&form, "cbbFromTo")->currentText(), QString());
        QCOMPARE(child<QComboBox>(&form, "cbbIsRecord")->currentText(), QString());
        // The same names as above without edtSubject, which is checked on its own below.
        for (const char* name : {"edtTelNo", "edtCustomName", "edtCompanyName", "edtCity", "edtProvince"})
            QCOMPARE(child<QLineEdit>(&form, name)->text(), QString());
        QCOMPARE(child<QLineEdit>(&form, "edtSubject")->text(), QString("x"));
        // Clearing does not search.
        QVERIFY(listedIds(form).isEmpty());
    }

    // With the clock at 7 May, yesterday fills both date fields with 6 May and searches at once.
    // The print heading is built from the same two dates, without leading zeros.
    void rangeButtonSearches()
    {
        TFSearchTel form;
        child<QPushButton>(&form, "SB_Yesterday")->click();
        QCOMPARE(child<OptionalDateEdit>(&form, "DE_Begin")->text(), QString("2024-5-6"));
        QCOMPARE(child<OptionalDateEdit>(&form, "DE_End")->text(), QString("2024-5-6"));
        QCOMPARE(listedIds(form), (QList<qint64>{2, 1}));
        QCOMPARE(form.printTitle(), QString("2024-5-6至2024-5-6来去电列表"));
    }

    // The openers run the window by name: the customer editor for one customer, the counters
    // for today's calls of one direction, the tile for today's calls.
    void openers_data()
    {
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QString>("count");
        // With a customer given, the window lists that customer's calls at once, hides the search
        // panel and leaves the count label empty.
        QTest::newRow("来去电次数") << QVariantMap{{"caption", "来去电查询"}, {"customId", "1"}} << QList<qint64>{2, 1}
                               << false << "";
        // A customer not yet saved has the number -1, which the calls added further down also
        // carry for unknown callers. It must list nothing, although the log holds call 3 from an
        // unknown number.
        QTest::newRow("a new customer has no calls") << QVariantMap{{"customId", "-1"}} << QList<qint64>{} << false << "";
        // The day comes from first and last and not from the clock: 6 May is listed although today
        // is 7 May. The window keeps its own title whatever caption is passed.
        QTest::newRow("今日来电") << QVariantMap{{"caption", "今日来电"}, {"kind", "calls-in"}, {"period", "today"},
                                              {"first", QDate(2024, 5, 6)}, {"last", QDate(2024, 5, 6)}}
                              << QList<qint64>{2, 1} << true << "记录数：2（未接通：1，已接通：1）";
        QTest::newRow("今日去电") << QVariantMap{{"kind", "calls-out"}, {"first", QDate(2024, 5, 7)},
                                              {"last", QDate(2024, 5, 7)}}
                              << QList<qint64>{5, 4} << true << "记录数：2（未接通：0，已接通：2）";
        // The preset is the object name of a range button. SB_Today gives 7 May by the set clock,
        // so calls 5 and 4 are listed.
        QTest::newRow("tile 106") << QVariantMap{{"caption", "来去电查询"}, {"preset", "SB_Today"}}
                                  << QList<qint64>{5, 4} << true << "记录数：2（未接通：0，已接通：2）";
    }
    void openers()
    {
        QFETCH(QVariantMap, args);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, panelShown);
        QFETCH(QString, count);
        // The openers go through the command registry, so the command must be registered before
        // run is called.
        TelephonyCommands::registerAll();
        QList<qint64> listed;
        bool shown = true;
        QString title, countText;
        // Set before the command runs, because run returns only after the modal window has closed.
        // What the checks need is copied into locals while the form still exists.
        whenModal<TFSearchTel>([&](TFSearchTel* form) {
            listed = listedIds(*form);
            shown = form->findChild<QWidget*>("pnlSearch")->isVisible();
            title = form->windowTitle();
            countText = child<QLabel>(form, "lblCount")->text();
            form->reject();
        });
        QWidget owner;
        QVERIFY(CommandRegistry::run("TFSearchTel", &owner, args));
        QCOMPARE(listed, ids);
        QCOMPARE(shown, panelShown);
        QCOMPARE(title, QString("来去电查询"));
        QCOMPARE(countText, count);
    }

    void rowColours()
    {
        // Adds two cases the standard log lacks, dated 4 May: call 6 is answered and has no
        // recording, while call 7 was missed and has one.
        QVERIFY(addCall({6, -1, "13600136000", "手机来电", "", "", "13600136000", "", "1", "2024-05-04 09:00:00", "0:00:10", ""}));
        QVERIFY(addCall({7, -1, "13500135000", "未接手机来电", "", "", "13500135000", "", "1", "2024-05-04 08:00:00", "0",
                         "/rec/7.ogg"}));
        TFSearchTel form;
        form.btnStatClick();
        struct Expect {
            qint64 id;
            QColor colour;
            bool bold;
        };
        const QColor maroon(0x80, 0, 0);
        // A recording decides first: calls 5 and 7 are maroon and not bold, even though 7 was
        // missed. Without one, the missed call 3 is red and bold, call 6 is black and bold, and
        // call 4 is plain black.
        const Expect expected[] = {{5, maroon, false},    {4, Qt::black, false}, {3, Qt::red, true},
                                   {6, Qt::black, true},  {7, maroon, false}};
        for (const Expect& e : expected) {
            // The row is looked up by id because the two added calls take places of their own in
            // the list.
            const int row = int(listedIds(form).indexOf(e.id));
            // Colour and weight belong to the whole row, so each column must report the same.
            for (int c = 0; c < form.list()->columnCount(); ++c) {
                const QModelIndex i = form.list()->index(row, c);
                QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), e.colour);
                QCOMPARE(i.data(Qt::FontRole).value<QFont>().bold(), e.bold);
            }
        }
    }

    void shownTexts()
    {
        TFSearchTel form;
        form.btnStatClick();
        // By start time row 0 is call 5, row 2 is call 2 and row 4 is call 3. The time is shown
        // without leading zeros in month and day.
        QCOMPARE(cell(form, 0, "userDefField10"), QString("2024-5-7 10:00:00"));
        QCOMPARE(cell(form, 0, "userDefField2"), QString("手机去电"));
        QCOMPARE(cell(form, 0, "nodeName"), QString("客户B组"));
        QCOMPARE(cell(form, 2, "CompanyAddress"), QString("深南大道1号"));
        QCOMPARE(cell(form, 2, "CustomPosition"), QString("经理"));
        // The call's own columns, not the customer's of the same names.
        QCOMPARE(cell(form, 2, "userDefField1"), QString("075587654321"));
        // Call 3 has no customer. It must still be listed, with an empty name, so the customer
        // data may not act as a condition on the calls.
        QCOMPARE(cell(form, 4, "CustomName"), QString());
        QStringList titles;
        for (int c = 0; c < form.list()->columnCount(); ++c)
            titles << form.list()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{"通话方向", "电话号码", "通话开始时间", "所属目录", "客户姓名", "职务", "公司名称",
                                      "单位地址", "省份", "城市", "通话摘要", "录音时长", "录音文件"}));
    }

    // The expected names stand in menu order. N_View needs a known customer and N_Play a
    // recording, while N_Copy makes a customer of an unknown caller, so it is off for call 5.
    void menuFollowsTheCall_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("known customer, recorded") << qint64(5)
                                                  << QStringList{"N_View", "N_Play", "N_delete", "N_DownWifiCalls",
                                                                 "N_ModiSubject"};
        QTest::newRow("unknown caller") << qint64(3)
                                        << QStringList{"N_Copy", "N_delete", "N_DownWifiCalls", "N_ModiSubject"};
        // The id 0 means that no search is run. With an empty list only the entry that needs no
        // call stays on.
        QTest::newRow("no rows") << qint64(0) << QStringList{"N_DownWifiCalls"};
    }
    void menuFollowsTheCall()
    {
        QFETCH(qint64, id);
        QFETCH(QStringList, enabled);
        TFSearchTel form;
        form.show();
        if (id > 0) {
            form.btnStatClick();
            // The menu goes by the current row, so the call is made current before the menu is
            // asked for.
            form.grid()->setCurrentIndex(form.list()->index(int(listedIds(form).indexOf(id)), 0));
        }
        // Sends the grid's own signal in place of a right click. The handler has to return with
        // the menu still open: if it waited for a choice, the lines below would not be reached.
        emit form.grid()->customContextMenuRequested(QPoint(10, 10));
        QStringList on;
        // Separators are actions too and are left out, since they have no command behind them.
        for (QAction* a : form.menu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << a->objectName();
        form.menu()->hide();
        QCOMPARE(on, enabled);
    }

    void newCustomerOfCaller_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("contactTel");
        QTest::addColumn<QString>("areaCode");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("carrier");
        // The number 075588886666 is to be split into the area code 0755 and the local 88886666,
        // and the city follows from the area code.
        QTest::newRow("landline with its area code")
            << Call{6, -1, "075588886666", "座机来电", "0755", "88886666", "", "", "", "2024-05-07 09:00:00", "", ""}
            << "88886666" << "0755" << "深圳" << "" << "";
        // The carrier follows from the start of the number: 133 gives 电信. A mobile fills neither
        // the telephone nor the area code.
        QTest::newRow("mobile with its carrier")
            << Call{6, -1, "13300133000", "手机来电", "", "", "13300133000", "", "", "2024-05-07 09:00:00", "", ""}
            << "" << "" << "" << "13300133000" << "电信";
        // An unknown start leaves the carrier empty, but the number is still taken over.
        QTest::newRow("mobile of no known carrier")
            << Call{6, -1, "19212345678", "手机来电", "", "", "19212345678", "", "", "2024-05-07 09:00:00", "", ""}
            << "" << "" << "" << "19212345678" << "";
    }
    void newCustomerOfCaller()
    {
        QFETCH(Call, call);
        QFETCH(QString, contactTel);
        QFETCH(QString, areaCode);
        QFETCH(QString, city);
        QFETCH(QString, mobile);
        QFETCH(QString, carrier);
        QVERIFY(addCall(call));
        TFSearchTel form;
        form.btnStatClick();
        form.grid()->setCurrentIndex(form.list()->index(int(listedIds(form).indexOf(call.id)), 0));
        QVariantMap seen;
        // The record is read while the editor is open and its values are copied into seen, so the
        // checks can run after it has closed. The callback is set before N_Copy, which waits for
        // the editor.
        whenModal<TFEditPerson>([&](TFEditPerson* editor) {
            CustomerRecord* r = editor->ADOQry();
            seen = {{"title", editor->windowTitle()},     {"new", r->isNew()},
                    {"tel", r->text("ContactTel")},        {"area", r->text("userDefField3")},
                    {"city", r->text("CustomCity")},       {"mobile", r->text("mobileNo")},
                    {"carrier", r->text("MobileType")},    {"telChanged", editor->telChanged()},
                    {"mobileChanged", editor->mobileChanged()},
                    {"directory", editor->findChild<DirectoryDropDown*>("E_className")->text()}};
            editor->reject();
        });
        // Closing the editor with unsaved values asks a question. The answer has to be ready
        // before the trigger, since the question comes up inside it.
        MessageBox::setNextAnswer(QMessageBox::No);   // leave without saving
        QVERIFY(testsupport::trigger(&form, "N_Copy"));
        QCOMPARE(seen.value("title").toString(), QString("编辑人员信息"));
        QVERIFY(seen.value("new").toBool());
        QCOMPARE(seen.value("tel").toString(), contactTel);
        QCOMPARE(seen.value("area").toString(), areaCode);
        QCOMPARE(seen.value("city").toString(), city);
        QCOMPARE(seen.value("mobile").toString(), mobile);
        QCOMPARE(seen.value("carrier").toString(), carrier);
        // A number filled in from the call counts as changed, just as if it had been typed. An
        // empty field does not.
        QCOMPARE(seen.value("telChanged").toBool(), !contactTel.isEmpty());
        QCOMPARE(seen.value("mobileChanged").toBool(), !mobile.isEmpty());
        // The directory is not guessed from the call: the user still has to choose it.
        QCOMPARE(seen.value("directory").toString(), QString("请选择目录"));
    }

    void summary()
    {
        TFSearchTel form;
        form.btnStatClick();
        const int row = int(listedIds(form).indexOf(1));
        form.grid()->setCurrentIndex(form.list()->index(row, 0));
        // The box asks for the new text inside the trigger, so the answer is set beforehand, as
        // with the message boxes.
        InputBox::setNextAnswer("价格太高");
        QVERIFY(testsupport::trigger(&form, "N_ModiSubject"));
        // The recorded prompt is caption, question and starting text, joined by tabs. The starting
        // text is the present summary of call 1, 询价.
        QCOMPARE(InputBox::takePrompts(), QStringList{"修改通话摘要\t请输入通话摘要：      \t询价"});
        QCOMPARE(scalar("select userDefField6 from S_TelRecord where TelRecordID = 1").toString(), QString("价格太高"));
        // The list shows the new text in the same row without another search, so it agrees with
        // the table that the line above reads.
        QCOMPARE(cell(form, row, "userDefField6"), QString("价格太高"));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"保存完成。"});
        // The same text again, or a cancel, writes nothing and says nothing.
        InputBox::setNextAnswer("价格太高");
        QVERIFY(testsupport::trigger(&form, "N_ModiSubject"));
        // No answer is set for this second trigger, so it stands for the cancel. The one above
        // enters the text already stored.
        QVERIFY(testsupport::trigger(&form, "N_ModiSubject"));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList());
        // A text too long for the column is refused by the database and said so.
        InputBox::setNextAnswer(QString(300, QChar(0x8bdd)));
        QVERIFY(testsupport::trigger(&form, "N_ModiSubject"));
        QCOMPARE(MessageBox::takeShownTexts().size(), 1);
        // The refused text leaves the stored one as it was.
        QCOMPARE(scalar("select userDefField6 from S_TelRecord where TelRecordID = 1").toString(), QString("价格太高"));
    }

    void deleteSelected()
    {
        TFSearchTel form;
        form.btnStatClick();
        // Rows 0 and 3 are calls 5 and 1. They are not neighbours, so a delete of the range
        // between them would show up in the ids that remain.
        form.grid()->selectRow(0);
        form.grid()->selectionModel()->select(form.list()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(testsupport::trigger(&form, "N_delete"));
        QCOMPARE(scalar("select count(*) from S_TelRecord").toInt(), 5);
        // Taking the messages also empties the record, so later checks don't see this question
        // again.
        const QVector<ShownMessage> asked = MessageBox::takeShown();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QString("确定要删除所选记录吗？"));
        QCOMPARE(asked[0].caption, QString("警告"));

        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(testsupport::trigger(&form, "N_delete"));
        QCOMPARE(listedIds(form), (QList<qint64>{4, 2, 3}));
        // The inner select sorts the ids first, which gives the joined text a fixed order to
        // compare with.
        QCOMPARE(scalar("select group_concat(TelRecordID) from (select TelRecordID from S_TelRecord order by 1)").toString(),
                 QString("2,3,4"));
        // The totals follow the delete: calls 2 and 3 were missed and call 4 was answered.
        QCOMPARE(child<QLabel>(&form, "lblCount")->text(), QString("记录数：3（未接通：2，已接通：1）"));

        // Without a selection the current row is the one.
        form.grid()->clearSelection();
        // NoUpdate makes row 0 current without selecting it. That row is call 4 by now, so calls 2
        // and 3 remain.
        form.grid()->selectionModel()->setCurrentIndex(form.list()->index(0, 0), QItemSelectionModel::NoUpdate);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QVERIFY(testsupport::trigger(&form, "N_delete"));
        QCOMPARE(listedIds(form), (QList<qint64>{2, 3}));
    }

    void withoutDeleteRight()
    {
        // The prohibition is read at login, so the user logs in again before the window is built.
        QVERIFY(exec("update S_User set L1 = 1"));
        m_folder->folder->logIn();
        TFSearchTel form;
        form.btnStatClick();
        form.grid()->selectRow(0);
        QVERIFY(!form.findChild<QAction*>("N_delete")->isVisible());
        QVERIFY(!form.findChild<QAction*>("N_deleteSep")->isVisible());
        // With Yes ready, a confirmation could not hold up the delete. The handler is called
        // directly, past the hidden menu entry, and must refuse because of the right itself.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        form.N_deleteClick();
        QCOMPARE(scalar("select count(*) from S_TelRecord").toInt(), 5);
    }

    void layoutFile()
    {
        const QString file = m_folder->folder->file("GLTelList.ini");
        {
            // The inner block ends the first window before the second one reads the file.
            TFSearchTel form;
            form.show();
            // The layout is compared after the window is really on screen, so that showing it for
            // the first time is covered too.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(!form.layoutModified());
            // Filling the list changes no layout of the user's.
            form.btnStatClick();
            QVERIFY(!form.layoutModified());
            QHeaderView* header = form.grid()->horizontalHeader();
            // moveSection takes positions on screen, so the logical column is converted first.
            // resizeSection below takes the logical column as it is.
            header->moveSection(header->visualIndex(CallLogModel::columnOf("CustomName")), 0);
            header->resizeSection(CallLogModel::columnOf("userDefField6"), 333);
            QVERIFY(form.layoutModified());
            MessageBox::setNextAnswer(QMessageBox::Yes);
            form.reject();
            const QVector<ShownMessage> asked = MessageBox::takeShown();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked[0].text, QString("列表布局已经改变，保存当前布局吗？"));
        }
        // Loading gives an empty optional when no layout is found, so this tells a file that was
        // not written from one the second window misread.
        QVERIFY(GridLayout::load(file, "Sec_tel").has_value());
        TFSearchTel again;
        QHeaderView* header = again.grid()->horizontalHeader();
        // Both kinds of change must come back in a new window: the name column in front and the
        // summary 333 wide.
        QCOMPARE(header->logicalIndex(0), CallLogModel::columnOf("CustomName"));
        QCOMPARE(header->sectionSize(CallLogModel::columnOf("userDefField6")), 333);
        // Unchanged, closing asks nothing.
        again.show();
        again.reject();
        QVERIFY(MessageBox::takeShown().isEmpty());
    }

    void statistics()
    {
        // An outgoing call to nobody known and without a duration, so it counts as not connected.
        // It falls on 6 May, as call 7 does, for the range button at the end.
        QVERIFY(addCall({6, -1, "13600136000", "手机去电", "", "", "", "", "", "2024-05-06 09:00:00", "0", ""}));
        QVERIFY(addCall({7, 1, "87654321", "座机去电", "", "", "", "", "", "2024-05-06 09:30:00", "0:00:30", ""}));
        // A customer without a directory counts with the calls of no customer.
        QVERIFY(exec("insert into S_CustomInfo (CustomId, nodeId, CustomName) values (3, 99, '王五')"));
        // Customer 3 points to directory 99, which has no name to show, so this call joins call 6
        // in the row without one.
        QVERIFY(addCall({8, 3, "13100131000", "手机去电", "", "", "", "", "", "2024-05-05 09:30:00", "0:00:10", ""}));
        TFStatTel stat;
        QVERIFY(stat.testAttribute(Qt::WA_DeleteOnClose));
        // The window deletes itself when closed, which would be wrong for this one on the stack,
        // so the attribute is checked and then switched off.
        stat.setAttribute(Qt::WA_DeleteOnClose, false);
        child<QPushButton>(&stat, "btnStat")->click();
        // Joins the three columns of each row into one text, so that a single comparison covers
        // values, order and number of rows.
        auto rows = [&stat] {
            QStringList out;
            const QAbstractItemModel* m = stat.grid()->model();
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString() + "|"
                           + m->index(r, 2).data().toString();
            return out;
        };
        // Incoming calls are left out. Calls 6 and 8 make 2 with 0:00:10, call 7 makes 1 with
        // 0:00:30, and calls 4 and 5 make 2 with 26:00:00. The footer adds them to 5 calls and
        // 26:00:40.
        QCOMPARE(rows(), (QStringList{"|2|0:00:10", "客户A组|1|0:00:30", "客户B组|2|26:00:00"}));
        QCOMPARE(stat.footer()->text(0), QString("总计："));
        QCOMPARE(stat.footer()->text(1), QString("5"));
        QCOMPARE(stat.footer()->text(2), QString("26:00:40"));
        // Call 6 with its duration of 0 is the one not connected; the other four are.
        QCOMPARE(child<QLabel>(&stat, "lblCount")->text(), QString("未接通：1，已接通：4"));
        QStringList titles;
        for (int c = 0; c < 3; ++c)
            titles << stat.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"所属目录", "去电次数", "通话时长"}));

        child<QPushButton>(&stat, "SB_Yesterday")->click();
        // On 6 May only calls 6 and 7 went out. 客户B组 had none that day and loses its row, and is
        // not shown with a count of 0.
        QCOMPARE(rows(), (QStringList{"|1|0", "客户A组|1|0:00:30"}));
        QCOMPARE(stat.footer()->text(1), QString("2"));
        QCOMPARE(stat.footer()->text(2), QString("0:00:30"));
        QCOMPARE(child<QLabel>(&stat, "lblCount")->text(), QString("未接通：1，已接通：1"));
    }

    // The statistics open beside the search without blocking it, as a child of the form, which is
    // how findChild gets hold of them.
    void groupOpensStatistics()
    {
        TFSearchTel form;
        form.show();
        child<QPushButton>(&form, "btnGroup")->click();
        auto* stat = form.findChild<TFStatTel*>();
        QVERIFY(stat && stat->isVisible());
        QVERIFY(!stat->isModal());
        QPointer<TFStatTel> gone = stat;
        stat->close();
        // Deletion on close waits for the event loop, so the pointer is polled. A plain check
        // right after close() would come too early.
        QTRY_VERIFY(gone.isNull());
    }

private:
    // Built in init and reset in cleanup, so each test has the folder to itself.
    std::unique_ptr<calllogtest::Folder> m_folder;
};

MOCHEL_TEST(TestSearchTel);
#include "TestSearchTel.moc"
