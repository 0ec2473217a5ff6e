/*
 * Edits a text file of names, one to a line, in a plain memo. The constructor loads the lines and
 * notes their encoding, and saving checks the lines and writes them back in that encoding. Two
 * flags steer it: m_changed says whether there is something to save, and m_saved decides the
 * dialog's result.
 */
#include "customers/TFSaleList.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}
} // namespace

TFSaleList::TFSaleList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSaleList"));
    setWindowTitle(QStringLiteral("业务员姓名列表"));
    // The dialog deletes itself when closed, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 400);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    // Enter belongs to the memo: it starts the next name.
    BB_save->setAutoDefault(false);
    BB_exit->setAutoDefault(false);
    connect(BB_save, &QPushButton::clicked, this, &TFSaleList::BB_saveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Memo1);
    outer->addLayout(buttons);

    // Loaded before textChanged is connected, so filling the memo does not count as a change.
    Memo1->setPlainText(SaleNameFile::readLines(filePath(), &m_encoding).join(QChar('\n')));
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (isVisible())
            m_changed = true;
    });
}

QString TFSaleList::filePath() const { return DM_ADOConn->getApplicationPath() + SaleNameFile::fileName(); }

void TFSaleList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and must not discard the mark of edits already made.
    if (!event->spontaneous())
        m_changed = false;
}

void TFSaleList::BB_saveClick()
{
    if (!m_changed) {
        plain(this, QStringLiteral("没有改动"));
        return;
    }
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so an empty memo is turned into an empty
    // list. "A\nB" gives two lines.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QChar('\n'));
    const int tooLong = SaleNameFile::firstTooLong(lines);
    // A negative index means no line is too long. Otherwise the first such name is shown and
    // nothing is written.
    if (tooLong >= 0) {
        plain(this, lines[tooLong] + QStringLiteral("超过了10个字符，请检查。"));
        return;
    }
    // On failure m_changed stays set, so the save can be tried again without another edit.
    if (!SaleNameFile::write(filePath(), lines, m_encoding)) {
        MessageBox::error(this, QStringLiteral("无法保存员姓名。\n\r\n\r保存出错。"));
        return;
    }
    m_changed = false;
    // Stays true for the rest of the dialog's life, even if later edits are not saved.
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
}

// The code passed in is ignored. Closing the window arrives here as a rejection, yet still answers
// Accepted after a successful save.
void TFSaleList::done(int) { QDialog::done(m_saved ? Accepted : Rejected); }
