// Enter in the dialogs of the shell presses their default button, and that button never changes
// data the user did not see: 保存 saves what the form shows, 确定 checks, 修改 opens.
#include "app/TFabout.h"
#include "app/TFChangePass.h"
#include "app/TFEditComapny.h"
#include "app/TFEditUserRight.h"
#include "app/TFLogin.h"
#include "app/TFManUserRight.h"
#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

class TestDialogButtons : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The recorder comes first and goes last in cleanup(), so it is there while the folder is
        // opened, the user logged in and the dialogs deleted.
        m_messages = std::make_unique<MessageRecorder>();
        m_folder = std::make_unique<ProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        m_folder->logIn();
    }

    void cleanup()
    {
        // Deleting one dialog can take another with it if that is its child. The QPointer is then
        // null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                windows << w;
        for (const auto& w : windows)
            delete w.data();
        // The dialogs have to be gone before the folder and its data module are taken away.
        m_folder.reset();
        m_messages.reset();
    }

    void enterPressesTheDefault_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");     // where the user presses Enter
        QTest::addColumn<QString>("pressed");
        // The messages the key press must bring up, in order; an empty list means that none may
        // appear.
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("user editor, 用户名") << "editor" << "DBEdit1" << "BB_save" << QStringList({"保存完成！"});
        QTest::newRow("user editor, a right") << "editor" << "cbL5" << "BB_save" << QStringList({"保存完成！"});
        QTest::newRow("user editor, 密码") << "editor" << "DBEdit2" << "BB_save" << QStringList({"保存完成！"});
        QTest::newRow("user list") << "list" << "DBGE_list" << "BB_edit" << QStringList();
        // With the fields still empty, 确定 gets no further than its check, so Enter leads to a
        // message and not to a new password.
        QTest::newRow("password change") << "password" << "EnewPass" << "BB_OK" << QStringList({"请填写新口令！"});
        QTest::newRow("company dialog") << "company" << "CompanyName" << "BB_Save" << QStringList({"保存完成！"});
        // No focus name: the key goes to the dialog itself.
        QTest::newRow("about box") << "about" << "" << "Bok" << QStringList();
        QTest::newRow("log-in") << "login" << "Epass" << "BB_OK" << QStringList();
    }

    void enterPressesTheDefault()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        QFETCH(QString, pressed);
        QFETCH(QStringList, shown);
        QDialog* d = nullptr;
        if (dialog == "editor") {
            auto* editor = new TFEditUserRight;
            // Starts a new user. The name set next is what the query at the end looks for.
            editor->BB_appendClick();
            editor->findChild<QLineEdit*>("DBEdit1")->setText("王五");
            d = editor;
        } else if (dialog == "list") {
            d = new TFManUserRight;
        } else if (dialog == "password") {
            d = new TFChangePass;
        } else if (dialog == "company") {
            d = new TFEditComapny;
        } else if (dialog == "about") {
            d = new TFabout;
        } else {
            d = new TFLogin(TFLogin::Role::Startup);
        }
        // A dialog may delete itself when its button closes it. The guard then turns null, and the
        // delete at the end does nothing.
        QPointer<QDialog> guard(d);
        d->show();
        QVERIFY(guard);
        // Spies are held by pointer because a QSignalSpy can be neither copied nor moved. Spies
        // and names grow together, so the same index means the same button.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QStringList names;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
            names << b->objectName();
        }
        // A window that the pressed button opens is closed again at once.
        QTimer::singleShot(0, [d] {
            // The timer fires once an event loop runs. If the button opens a modal window,
            // keyClick() does not return until that window closes, so this has to be set up
            // beforehand. The dialog under test is left out; its pointer is only compared here.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<QDialog*>(w); other && other != d && other->isVisible())
                    other->reject();
        });
        QWidget* target = focus.isEmpty() ? static_cast<QWidget*>(d) : d->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // A Return the focused widget does not use travels up to the dialog, which then clicks its
        // default button.
        QTest::keyClick(target, Qt::Key_Return);
        QStringList clicked;
        for (size_t i = 0; i < spies.size(); ++i)
            if (!spies[i]->isEmpty())
                clicked << names[int(i)];
        // The whole list is compared, so no click at all, another button or a second button beside
        // the right one fails the row.
        QCOMPARE(clicked, QStringList({pressed}));
        QCOMPARE(m_messages->texts(), shown);
        if (dialog == "editor") {
            // Saved as shown: no 禁止 box ticked behind the user's back.
            QSqlQuery q(DM_ADOConn->ADOConn());
            // The user must have been saved for next() to succeed. Adding the six rights lets one
            // number stand for all of them.
            QVERIFY(q.exec("select L1 + L2 + L5 + L11 + L12 + L22 from S_User where user_name = '王五'") && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        delete guard.data();
    }

private:
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

MOCHEL_TEST(TestDialogButtons);
#include "TestDialogButtons.moc"
