#pragma once
// Every form shows its messages through here. Tests switch on the recording mode: nothing is
// shown, each message is recorded, and the answers queued by the test are handed back in turn.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

struct ShownMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

class MessageBox {
public:
    static QMessageBox::StandardButton show(QWidget* parent, const QString& text, const QString& caption,
                                            QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The common shapes: caption "提示" unless given.
    static void error(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
    static void warning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
    static void information(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
    static bool question(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));

    // Test side.
    static void setRecording(bool on);
    static bool recording();
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QVector<ShownMessage> takeShown();
    static QStringList takeShownTexts();
    static void clear();
    // Recording into a file, one message a line ("caption<TAB>text", line breaks as \\n), for
    // tests that run the real program; answers come from MOCHEL_MESSAGE_ANSWERS ("yes,no,...").
    static void setLogFile(const QString& path);
};
