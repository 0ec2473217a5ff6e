/*
 * Shows the lines of one text file in a memo and writes them back once their length is checked.
 * setFileName loads the text and its encoding and comes before the show; showEvent then clears the
 * flags, typing sets m_changed, and BB_saveClick writes only when that flag is set. A successful
 * save sets m_saved, from which done derives the dialog's answer.
 */
#include "data/TFHowSendList.h"

#include "data/PickList.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFHowSendList::TFHowSendList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FHowSendList"));
    setWindowTitle(QStringLiteral("维护列表"));
    resize(340, 440);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    bb_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    bb_exit->setObjectName(QStringLiteral("bb_exit"));
    // Enter belongs to the memo: it starts a new entry, it does not press a button.
    BB_save->setAutoDefault(false);
    bb_exit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(bb_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFHowSendList::Memo1Change);
    connect(BB_save, &QPushButton::clicked, this, &TFHowSendList::BB_saveClick);
    connect(bb_exit, &QPushButton::clicked, this, &QDialog::close);
}

void TFHowSendList::setFileName(const QString& sFileName)
{
    m_fileName = sFileName;
    Memo1->setPlainText(PickList::readLines(sFileName, &m_encoding).join(QChar('\n')));
    m_changed = false;
}

void TFHowSendList::Memo1Change()
{
    // setPlainText raises textChanged too, so text loaded before the show does not count as an
    // edit.
    if (isVisible())
        m_changed = true;
}

void TFHowSendList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())   // coming back from minimised is no new show
        return;
    // A dialog shown a second time must not answer OK for a save made in the earlier show.
    m_changed = false;
    m_saved = false;
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

void TFHowSendList::BB_saveClick()
{
    if (!m_changed) {
        MessageBox::information(this, QStringLiteral("没有改动"));
        return;
    }
    const QString text = Memo1->toPlainText();
    // Splitting an empty string yields one empty entry, but an emptied memo has to give no lines
    // at all.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QChar('\n'));
    for (const QString& line : lines) {
        // One entry over the limit stops the save before anything is written; m_changed stays set.
        if (line.size() > PickList::maxEntryLength) {
            MessageBox::warning(this, line + QStringLiteral("超过了20个字符，请检查。"));
            return;
        }
    }
    if (!PickList::write(m_fileName, lines, m_encoding)) {
        MessageBox::error(this, QStringLiteral("无法保存数据。\n\r\n\r保存出错。"));
        return;
    }
    m_changed = false;
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
}

void TFHowSendList::done(int)
{
    // The code passed in is ignored: the close button arrives as a rejection, yet answers Accepted
    // after a save.
    QDialog::done(m_saved ? QDialog::Accepted : QDialog::Rejected);
}
