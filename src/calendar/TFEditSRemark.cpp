/*
 * Edits one dated memo and the path of its file. showNote loads m_note into the controls, collect
 * copies them back, and saveNote hands m_note to the store, so collect has to run first. The file
 * is kept as a path in nextContent; its content is neither read nor copied here. Browsing and
 * opening both work on the text in the path edit, so they also act on a path that has not been
 * saved yet.
 */
#include "calendar/TFEditSRemark.h"

#include "calendar/FormButton.h"
#include "calendar/OptionalDateEdit.h"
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

TFEditSRemark::TFEditSRemark(QWidget* parent)
    : HistoryNoteDialog(HistoryNote::remarkNo(), QStringLiteral("备忘记事"), parent)
{
    setObjectName(QStringLiteral("FEditSRemark"));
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
    btnBrowse = formButton(this, "btnBrowse", QStringLiteral("浏览..."));
    btnFile = formButton(this, "btnFile", QStringLiteral("文件"));

    auto* fields = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    fields->addWidget(label(QStringLiteral("客户姓名")), row, 0);
    // Spans three columns so that the edit reaches as far as the two file buttons in the last row.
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

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttonRow());
    resize(500, 380);

    connect(btnBrowse, &QPushButton::clicked, this, &TFEditSRemark::btnBrowseClick);
    connect(btnFile, &QPushButton::clicked, this, &TFEditSRemark::btnFileClick);
    // The inputs start disabled and stay so until setEditable(true) is called.
    setEditable(false);
}

void TFEditSRemark::showNote()
{
    // A memo without a time yields an invalid date, which shows as an empty edit.
    DBE_recTime->setDateOrEmpty(m_note.recTime.date());
    DBE_subject->setText(m_note.recSubject);
    DBMemo1->setPlainText(m_note.recContent);
    DBE_nextContent->setText(m_note.nextContent);
    DBE_subject->setFocus();
}

void TFEditSRemark::setEditable(bool on)
{
    // The customer's name and the button row are left out, so this call does not change their
    // state.
    for (QWidget* w : std::initializer_list<QWidget*>{DBE_recTime, DBE_subject, DBMemo1, DBE_nextContent, btnBrowse,
                                                      btnFile})
        w->setEnabled(on);
}

// The memo's date keeps the time of day it had; a new one is a date alone.
void TFEditSRemark::collect()
{
    const QDate date = DBE_recTime->dateOrNull();
    // Reads the old time before overwriting it: a memo of 3 May 14:20 moved to 6 May becomes 6 May
    // 14:20, and one without a time gets 00:00. An empty edit stores an invalid time.
    m_note.recTime = date.isValid() ? QDateTime(date, m_note.recTime.isValid() ? m_note.recTime.time() : QTime(0, 0))
                                    : QDateTime();
    m_note.recSubject = DBE_subject->text();
    m_note.recContent = DBMemo1->toPlainText();
    m_note.nextContent = DBE_nextContent->text();
}

// Makes no checks of its own: a memo without a date or a summary goes to the store as it is, and
// the store's answer is returned unchanged.
std::optional<QString> TFEditSRemark::saveNote() { return m_store.saveRemark(m_note); }

void TFEditSRemark::btnBrowseClick()
{
    // The file dialog starts in the folder of the present path, so "D:/docs/a.pdf" opens
    // "D:/docs"; an empty edit gives no starting folder.
    const QString current = DBE_nextContent->text().trimmed();
    const QString path = FileDialog::openFile(this, QStringLiteral("请选择文件"),
                                              current.isEmpty() ? QString() : QFileInfo(current).path(),
                                              QStringLiteral("所有文件 (*)"));
    // An empty result means nothing was picked, and the path already entered stays.
    if (!path.isEmpty())
        DBE_nextContent->setText(path);
}

void TFEditSRemark::btnFileClick()
{
    // Takes the path from the edit and not from m_note, so a file just chosen can be tried before
    // the memo is saved.
    const QString path = DBE_nextContent->text().trimmed();
    if (path.isEmpty())
        return;
    // The shell opens only a file that exists and is a regular file; anything else is told.
    QPointer<TFEditSRemark> self(this);
    // The error may be reported after this form is gone. The guarded pointer is null by then, and
    // the message is shown without a parent instead of on a deleted one.
    Shell::openFile(path, [self](const QString& message) { MessageBox::error(self, message); }, this);
}
