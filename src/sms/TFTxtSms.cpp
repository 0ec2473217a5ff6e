/*
 * Queues one text for a list of numbers. The import button replaces the whole list with the lines
 * of a text file, and the template library replaces the whole text. BB_SaveClick goes through the
 * list line by line, then checks the text, and passes everything to m_store in a single call, so a
 * stop at any check leaves nothing queued. A list line and an editor block share one index, which
 * is how selectLine finds the line a question was about.
 */
#include "sms/TFTxtSms.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/SmsSendRules.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "platform/WaitCursor.h"
#include "sms/SmsCompose.h"
#include "sms/SmsNumbers.h"
#include "sms/TFManSmsLib.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

TFTxtSms::TFTxtSms(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFTxtSms"));
    setWindowTitle(QStringLiteral("导入号码群发短信"));

    M_mobileNoList = new QPlainTextEdit(this);
    M_mobileNoList->setObjectName(QStringLiteral("M_mobileNoList"));
    M_mobileNoList->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblcount = new QLabel(QStringLiteral("记录数：0"), this);
    lblcount->setObjectName(QStringLiteral("lblcount"));
    connect(M_mobileNoList, &QPlainTextEdit::textChanged, this, [this] {
        lblcount->setText(QStringLiteral("记录数：%1").arg(TextFile::splitLines(M_mobileNoList->toPlainText()).size()));
    });
    SB_txt = new QPushButton(QStringLiteral("导入"), this);
    SB_txt->setObjectName(QStringLiteral("SB_txt"));
    SB_txt->setAutoDefault(false);
    connect(SB_txt, &QPushButton::clicked, this, &TFTxtSms::SB_txtClick);

    M_sms = new QPlainTextEdit(this);
    M_sms->setObjectName(QStringLiteral("M_sms"));
    // textChanged has not fired yet, so the counter for an empty text is put in by hand.
    ST_showNum = new QLabel(SmsSendRules::lengthCounter(QString()), this);
    ST_showNum->setObjectName(QStringLiteral("ST_showNum"));
    connect(M_sms, &QPlainTextEdit::textChanged, this,
            [this] { ST_showNum->setText(SmsSendRules::lengthCounter(M_sms->toPlainText())); });
    btnSmsLib = new QPushButton(QStringLiteral("短信库"), this);
    btnSmsLib->setObjectName(QStringLiteral("btnSmsLib"));
    btnSmsLib->setAutoDefault(false);
    connect(btnSmsLib, &QPushButton::clicked, this, &TFTxtSms::btnSmsLibClick);
    BB_Save = new QPushButton(QStringLiteral("确定(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    BB_Save->setDefault(true);
    connect(BB_Save, &QPushButton::clicked, this, &TFTxtSms::BB_SaveClick);

    auto* note = new QLabel(QStringLiteral("重要提示：1、手机号码一行只能写一个号码，可以写任意行，手机号码只能是纯数字的，"
                                           "后面不能加任何符号。\n\n2、导入的手机号码只能是txt文件，每行一个手机号码，"
                                           "不包含任何非手机号码的符号。"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* listHead = new QHBoxLayout;
    listHead->addWidget(new QLabel(QStringLiteral("手机号码："), this));
    listHead->addStretch();
    listHead->addWidget(SB_txt);
    auto* listBox = new QVBoxLayout;
    listBox->addLayout(listHead);
    listBox->addWidget(M_mobileNoList, 1);
    listBox->addWidget(lblcount);

    auto* textHead = new QHBoxLayout;
    textHead->addWidget(new QLabel(QStringLiteral("短信内容："), this));
    textHead->addWidget(ST_showNum);
    textHead->addStretch();
    textHead->addWidget(btnSmsLib);
    auto* textBox = new QVBoxLayout;
    textBox->addLayout(textHead);
    textBox->addWidget(M_sms, 1);
    textBox->addWidget(note);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(BB_Save);
    textBox->addLayout(saveRow);

    auto* outer = new QHBoxLayout(this);
    outer->addLayout(listBox, 2);
    outer->addLayout(textBox, 3);
    resize(720, 460);
}

// Cancelling or a failed read leaves the list as it was. On success the file replaces the list
// rather than adding to it, and setPlainText fires textChanged, which updates the record count.
void TFTxtSms::SB_txtClick()
{
    const QString path = FileDialog::openFile(this, QStringLiteral("打开"), QString(), QStringLiteral("文本文件 (*.txt)"));
    if (path.isEmpty())
        return;
    QString text;
    if (!TextFile::read(path, &text)) {
        MessageBox::warning(this, QStringLiteral("无法读取该文件。"));
        return;
    }
    // CR LF, CR or LF: one number a line whatever wrote the file.
    M_mobileNoList->setPlainText(TextFile::splitLines(text).join(QLatin1Char('\n')));
    MessageBox::information(this, QStringLiteral("导入完成。"));
}

void TFTxtSms::btnSmsLibClick()
{
    // The library is a child of this dialog and exec runs its own event loop, so it could be
    // destroyed before exec returns. The QPointer then turns null: the text is not read, and
    // deleting null does nothing.
    QPointer<TFManSmsLib> library = new TFManSmsLib(TFManSmsLib::Role::Picker, this);
    if (library->exec() == QDialog::Accepted && library)
        M_sms->setPlainText(library->GetSmsContent());
    delete library.data();
}

// The line counts from 0, like block numbers; one past the end only moves the focus to the list.
void TFTxtSms::selectLine(int line)
{
    M_mobileNoList->setFocus();
    const QTextBlock block = M_mobileNoList->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor at(block);
    // Keeping the anchor at the block's start selects the line without its line break, so typing
    // replaces just the number.
    at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    M_mobileNoList->setTextCursor(at);
}

void TFTxtSms::BB_SaveClick()
{
    const QString list = M_mobileNoList->toPlainText();
    if (list.trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请填写或者导入手机号码。"));
        M_mobileNoList->setFocus();
        return;
    }
    // The editor's lines, one per block, so that a question can select the line it names.
    const QStringList lines = list.split(QLatin1Char('\n'));
    QStringList numbers;
    for (int i = 0; i < lines.size(); ++i) {
        const QString number = lines[i].trimmed();
        if (number.isEmpty())
            continue;
        // Yes to a question stops the save and selects the line for correction; No goes on to the
        // next question and in the end keeps the number as typed. A number without questions
        // passes silently.
        for (const QString& question : SmsNumbers::listQuestions(number))
            if (MessageBox::question(this, question)) {
                selectLine(i);
                return;
            }
        // The number goes in without its surrounding spaces. Repeated numbers are not dropped
        // here.
        numbers << number;
    }
    // numbers has at least one entry at this point, because a list of nothing but white space was
    // turned away at the top.
    const QString text = M_sms->toPlainText();
    if (!SmsCompose::textAccepted(this, text, M_sms))
        return;
    WaitCursor cursor;
    const QString error = m_store.queueNumbers(text, numbers);
    cursor.restore();
    // On failure the dialog stays open with the list and the text, so the user can try again.
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("短信没有添加到待发送列表。\n") + error);
        return;
    }
    // Told only once the messages are queued.
    SmsCompose::tellOutbox();
    MessageBox::information(this, QStringLiteral("短信添加到待发送列表完成。"));
    accept();
}
