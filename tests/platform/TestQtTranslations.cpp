// Qt's own texts read in Chinese once its translation is installed.
#include "platform/QtTranslations.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Installs Qt's Chinese translation, reads a few of Qt's own texts and takes the translation out
// again. Each test does the whole round by itself, because an installed translator acts on the
// entire application and would otherwise reach the tests that follow. The caller owns the returned
// translator and has to remove and delete it.
class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsInChinese_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << "确定";
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "取消";
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "是(&Y)";
    }

    void standardButtonsInChinese()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QTranslator* chinese = QtTranslations::installChinese();
        QVERIFY2(chinese, "qtbase_zh_CN.qm missing: ./dev installs qt6-translations-l10n");
        // The box is built after the translator is installed, because its buttons get their texts
        // when they are created.
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        const QString shown = box.button(QDialogButtonBox::StandardButton(button))->text();
        // The text is copied first and compared last. A failing QCOMPARE leaves the function at
        // once, and the translator would then stay installed.
        QCoreApplication::removeTranslator(chinese);
        delete chinese;
        QCOMPARE(shown, text);
    }

    void editMenuInChinese()
    {
        QTranslator* chinese = QtTranslations::installChinese();
        QVERIFY(chinese);
        // The context and the source text together form the lookup key. If either one did not
        // match the translation file, translate() would return the English text.
        const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        QCoreApplication::removeTranslator(chinese);
        delete chinese;
        QVERIFY2(undo.contains("撤"), qPrintable(undo));
        QVERIFY2(paste.contains("粘贴"), qPrintable(paste));
    }
};

MOCHEL_TEST(TestQtTranslations);
#include "TestQtTranslations.moc"
