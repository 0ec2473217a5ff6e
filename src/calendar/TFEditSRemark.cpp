#include "calendar/TFEditSRemark.h"

#include "calendar/OptionalDateEdit.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFEditSRemark::TFEditSRemark(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FEditSRemark"));
    setWindowTitle(QStringLiteral("备忘记事"));
    setAttribute(Qt::WA_DeleteOnClose);

    DBE_customName = new QLineEdit(this);
    DBE_customName->setObjectName(QStringLiteral("DBE_customName"));
    DBE_customName->setReadOnly(true);
    DBE_customName->setFocusPolicy(Qt::NoFocus);
    DBE_recTime = new OptionalDateEdit(this);
    DBE_recTime->setObjectName(QStringLiteral("DBE_recTime"));
    DBE_recTime->clear();
    DBE_subject = new QLineEdit(this);
    DBE_subject->setObjectName(QStringLiteral("DBE_subject"));
    DBE_subject->setMaxLength(255);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    DBE_nextContent = new QLineEdit(this);
    DBE_nextContent->setObjectName(QStringLiteral("DBE_nextContent"));
    DBE_nextContent->setMaxLength(255);
    btnBrowse = button(this, "btnBrowse", QStringLiteral("浏览..."));
    btnFile = button(this, "btnFile", QStringLiteral("文件"));

    BB_append = button(this, "BB_append", QStringLiteral("新增(&A)"));
    BB_save = button(this, "BB_save", QStringLiteral("保存(&S)"));
    BB_save->setDefault(true);
    BB_close = button(this, "BB_close", QStringLiteral("关闭(&X)"));

    auto* fields = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    fields->addWidget(label(QStringLiteral("客户姓名")), row, 0);
    fields->addWidget(DBE_customName, row++, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("日期")), row, 0);
    fields->addWidget(DBE_recTime, row++, 1);
    fields->addWidget(label(QStringLiteral("摘要")), row, 0);
    fields->addWidget(DBE_subject, row++, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("备注")), row, 0, Qt::AlignTop);
    fields->addWidget(DBMemo1, row++, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("文件")), row, 0);
    fields->addWidget(DBE_nextContent, row, 1);
    fields->addWidget(btnBrowse, row, 2);
    fields->addWidget(btnFile, row++, 3);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BB_append, BB_save, BB_close})
        buttons->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);
    resize(500, 380);

    connect(BB_append, &QPushButton::clicked, this, &TFEditSRemark::BB_appendClick);
    connect(BB_save, &QPushButton::clicked, this, &TFEditSRemark::BB_saveClick);
    connect(BB_close, &QPushButton::clicked, this, &TFEditSRemark::close);
    connect(btnBrowse, &QPushButton::clicked, this, &TFEditSRemark::btnBrowseClick);
    connect(btnFile, &QPushButton::clicked, this, &TFEditSRemark::btnFileClick);
    setEditable(false);
}

void TFEditSRemark::setCustomId(qint64 aCustomId) { m_customId = aCustomId; }

bool TFEditSRemark::EditState(qint64 aCHistoryID)
{
    QString error;
    const std::optional<HistoryNote> note = m_store.load(aCHistoryID, &error);
    if (!note) {
        MessageBox::error(this, QStringLiteral("无法打开备忘记事。\n\r\n\r") + error);
        return false;
    }
    m_note = *note;
    m_customId = m_note.customId;
    showNote();
    return true;
}

void TFEditSRemark::BB_appendClick()
{
    m_note = HistoryNote::fresh(m_customId, HistoryNote::remarkNo(), Clock::today());
    showNote();
    DBE_subject->setFocus();
}

void TFEditSRemark::showNote()
{
    m_open = true;
    QString error;
    DBE_customName->setText(m_store.customerName(m_note.customId, &error).value_or(QString()));
    DBE_recTime->setDateOrEmpty(m_note.recTime.date());
    DBE_subject->setText(m_note.recSubject);
    DBMemo1->setPlainText(m_note.recContent);
    DBE_nextContent->setText(m_note.nextContent);
    setEditable(true);
}

void TFEditSRemark::setEditable(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBE_recTime, DBE_subject, DBMemo1, DBE_nextContent, btnBrowse,
                                                      btnFile, BB_save})
        w->setEnabled(on);
}

void TFEditSRemark::BB_saveClick()
{
    if (!m_open)
        return;
    const QDate date = DBE_recTime->dateOrNull();
    // The memo's date keeps the time of day it had; a new one is a date alone.
    m_note.recTime = date.isValid() ? QDateTime(date, m_note.recTime.isValid() ? m_note.recTime.time() : QTime(0, 0))
                                    : QDateTime();
    m_note.recSubject = DBE_subject->text();
    m_note.recContent = DBMemo1->toPlainText();
    m_note.nextContent = DBE_nextContent->text();
    const QString error = m_store.saveRemark(m_note);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存备忘记事。\n\r\n\r保存出错。\n") + error);
        return;
    }
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
}

void TFEditSRemark::btnBrowseClick()
{
    const QString current = DBE_nextContent->text().trimmed();
    const QString path = FileDialog::openFile(this, QStringLiteral("请选择文件"),
                                              current.isEmpty() ? QString() : QFileInfo(current).path(),
                                              QStringLiteral("所有文件 (*)"));
    if (!path.isEmpty())
        DBE_nextContent->setText(path);
}

void TFEditSRemark::btnFileClick()
{
    const QString path = DBE_nextContent->text().trimmed();
    if (path.isEmpty())
        return;
    // The shell opens only a file that exists and is a regular file; anything else is told.
    QPointer<TFEditSRemark> self(this);
    Shell::openFile(path, [self](const QString& message) { MessageBox::error(self, message); }, this);
}

void TFEditSRemark::done(int)
{
    QDialog::done(m_saved ? QDialog::Accepted : QDialog::Rejected);
}
