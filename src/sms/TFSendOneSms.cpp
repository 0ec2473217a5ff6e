/*
 * Composes one text for one or more semicolon-separated numbers and puts it in the outbox, at once
 * or for later. Numbers arrive by typing, from setNumbers or from the address book. lookUpAll
 * splits them, finds the owner of each and fills the name, directory and type boxes; it runs when
 * the user leaves the number box and again in queue. It alone fills m_numbers and m_owners, two
 * lists matched by index, which queue hands to the store. m_dealing keeps message boxes shown
 * during a lookup from starting another one.
 */
#include "sms/TFSendOneSms.h"

#include "common/CommandRegistry.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/SmsSendRules.h"
#include "phonelink/TFSmsState.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "sms/SmsCompose.h"
#include "sms/SmsNumbers.h"
#include "sms/SmsTextRules.h"
#include "sms/TFManSmsLib.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Nobody sets the main window's sender title in this edition: every queued message goes out
// under the default label.
const QString kWhoSend = QStringLiteral("默认");

// Takes the window's background colour so the box reads as output rather than input. ClickFocus
// keeps it out of the Tab order while the text can still be selected and copied with the mouse.
QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    e->setPalette(p);
    return e;
}

// Joins one field of all owners, chosen by a member pointer. An empty field keeps its place: names
// Li, empty and Wang give "Li;;Wang", so positions still match the numbers.
QString joined(const QList<NumberOwner>& owners, QString NumberOwner::*field)
{
    QStringList parts;
    for (const NumberOwner& o : owners)
        parts << o.*field;
    return parts.join(QLatin1Char(';'));
}
} // namespace

// Takes its connection from DM_ADOConn, which must therefore exist before this dialog is created.
TFSendOneSms::TFSendOneSms(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFSendOneSms"));
    setWindowTitle(QStringLiteral("单条短信发送"));
    buildForm();
}

void TFSendOneSms::buildForm()
{
    SB_Book = new QToolButton(this);
    SB_Book->setObjectName(QStringLiteral("SB_Book"));
    SB_Book->setText(QStringLiteral("手机号码"));
    SB_Book->setToolTip(QStringLiteral("点击可从电话薄选择号码"));
    SB_Book->setAutoRaise(true);
    SB_Book->setStyleSheet(QStringLiteral("QToolButton { color: #0000c0; text-decoration: underline; }"));
    SB_Book->setCursor(Qt::PointingHandCursor);
    connect(SB_Book, &QToolButton::clicked, this, &TFSendOneSms::SB_BookClick);
    E_num = new QLineEdit(this);
    E_num->setObjectName(QStringLiteral("E_num"));
    // The key filter sees every character typed; an input method would bypass it.
    E_num->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Routes the box's key presses and focus changes through eventFilter, which refuses characters
    // and starts the owner lookup.
    E_num->installEventFilter(this);
    E_name = readOnlyBox(this, "E_name");
    E_cat = readOnlyBox(this, "E_cat");
    E_numType = readOnlyBox(this, "E_numType");

    auto* numberHint = new QHBoxLayout;
    numberHint->setSpacing(0);
    numberHint->addWidget(new QLabel(QStringLiteral("（以分号"), this));
    auto* semicolon = new QLabel(QStringLiteral(" ; "), this);
    semicolon->setStyleSheet(QStringLiteral("font-weight: bold; color: #c00000;"));
    numberHint->addWidget(semicolon);
    numberHint->addWidget(new QLabel(QStringLiteral("分割可发送多人）"), this));
    numberHint->addStretch();

    auto* who = new QGridLayout;
    who->addWidget(SB_Book, 0, 0, Qt::AlignRight);
    who->addWidget(E_num, 0, 1);
    who->addLayout(numberHint, 1, 1);
    who->addWidget(new QLabel(QStringLiteral("人员姓名"), this), 2, 0, Qt::AlignRight);
    who->addWidget(E_name, 2, 1);
    who->addWidget(new QLabel(QStringLiteral("所属目录"), this), 3, 0, Qt::AlignRight);
    who->addWidget(E_cat, 3, 1);
    who->addWidget(new QLabel(QStringLiteral("号码类别"), this), 4, 0, Qt::AlignRight);
    who->addWidget(E_numType, 4, 1);
    who->setColumnStretch(1, 1);

    M_sms = new QPlainTextEdit(this);
    M_sms->setObjectName(QStringLiteral("M_sms"));
    M_sms->setMinimumHeight(120);
    connect(M_sms, &QPlainTextEdit::textChanged, this, &TFSendOneSms::M_smsChange);
    // Starts from the counter for an empty text, since textChanged does not fire until the text
    // first changes.
    ST_showNum = new QLabel(SmsSendRules::lengthCounter(QString()), this);
    ST_showNum->setObjectName(QStringLiteral("ST_showNum"));
    btnSmsLib = new QPushButton(QStringLiteral("短信库..."), this);
    btnSmsLib->setObjectName(QStringLiteral("btnSmsLib"));
    // Without this, a button in a QDialog becomes the default while it has focus; switching it off
    // here and on btnNow leaves that role to BB_Save.
    btnSmsLib->setAutoDefault(false);
    connect(btnSmsLib, &QPushButton::clicked, this, &TFSendOneSms::btnSmsLibClick);
    auto* textHead = new QHBoxLayout;
    textHead->addWidget(new QLabel(QStringLiteral("短信内容："), this));
    textHead->addWidget(ST_showNum);
    textHead->addStretch();
    textHead->addWidget(btnSmsLib);

    auto* hint = new QLabel(QStringLiteral("小提示：发送短信时请先将手机屏幕按亮避免休眠。"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setStyleSheet(QStringLiteral("color: #0000c0;"));
    BB_Save = new QPushButton(QStringLiteral("稍后发送(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    BB_Save->setDefault(true);
    // Both buttons share queue(); its argument alone tells sending now from sending later.
    connect(BB_Save, &QPushButton::clicked, this, [this] { queue(false); });
    btnNow = new QPushButton(QStringLiteral("立即发送"), this);
    btnNow->setObjectName(QStringLiteral("btnNow"));
    btnNow->setAutoDefault(false);
    connect(btnNow, &QPushButton::clicked, this, [this] { queue(true); });
    auto* foot = new QHBoxLayout;
    foot->addWidget(hint, 1);
    foot->addWidget(BB_Save);
    foot->addWidget(btnNow);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(who);
    outer->addLayout(textHead);
    outer->addWidget(M_sms, 1);
    outer->addLayout(foot);
    resize(560, 400);
}

// Setting the text from code passes neither the key filter nor a focus change, so the owner boxes
// stay as they are until the next lookup.
void TFSendOneSms::setNumbers(const QString& numbers) { E_num->setText(numbers); }

// Replaces the whole text; the length counter follows through textChanged.
void TFSendOneSms::setText(const QString& text) { M_sms->setPlainText(text); }

// Disabling the buttons is enough to block sending, because queue() also checks the enabled state
// of the button it stands for.
void TFSendOneSms::setViewOnly()
{
    BB_Save->setEnabled(false);
    btnNow->setEnabled(false);
}

// Only the display is masked: text() still returns the real numbers, so lookup and queueing work
// the same either way.
void TFSendOneSms::setHideNumbers(bool hide) { E_num->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal); }

void TFSendOneSms::focusNumbers()
{
    if (isVisible())
        E_num->setFocus();
}

// Returns true only if every token was non-empty and looked up without error. For tokens A, empty,
// B: with onEachToken the user is warned once, both owners are shown and the result is false;
// without it the work stops at the gap, with only A's owner shown. A failed dealNum stops it in
// both modes. Callers rule out a blank box beforehand.
bool TFSendOneSms::lookUpAll(const QString& emptyTokenText, bool onEachToken)
{
    E_name->clear();
    E_cat->clear();
    E_numType->clear();
    // Emptied before the work starts, so a lookup that fails or stops early cannot leave the
    // previous recipients to be queued.
    m_numbers.clear();
    m_owners.clear();
    const QStringList tokens = SmsNumbers::tokens(E_num->text());
    QStringList numbers;
    QList<NumberOwner> owners;
    bool complete = true;
    for (const QString& token : tokens) {
        if (token.isEmpty()) {
            MessageBox::warning(this, emptyTokenText + token);
            focusNumbers();
            complete = false;
            if (!onEachToken)
                return false;
            continue;
        }
        NumberOwner owner;
        QString error;
        if (!m_store.dealNum(token, &owner, &error)) {
            MessageBox::error(this, error);
            return false;
        }
        numbers << token;
        owners << owner;
        // Refreshed after each token, so owners found before an early return remain visible.
        E_name->setText(joined(owners, &NumberOwner::customName));
        E_cat->setText(joined(owners, &NumberOwner::nodeName));
        E_numType->setText(joined(owners, &NumberOwner::mobileType));
    }
    // The members receive the lists only when no token was missing; a partial result is shown in
    // the boxes but never kept for sending.
    if (complete) {
        m_numbers = numbers;
        m_owners = owners;
    }
    return complete;
}

void TFSendOneSms::dealInput()
{
    // Its own message box takes the focus from the number box, which would run it again.
    if (m_dealing)
        return;
    // Must be reset on every way out. An early return added between here and the end would make
    // all later calls return at the test above.
    m_dealing = true;
    if (E_num->text().trimmed().isEmpty()) {
        E_name->clear();
        E_cat->clear();
        E_numType->clear();
        MessageBox::warning(this, QStringLiteral("请填写手机号码。"));
        focusNumbers();
    } else {
        lookUpAll(QStringLiteral("手机号码有错误:"), true);
    }
    m_dealing = false;
}

// Only stores the number, and a second call replaces the first. SB_BookClick reads it as soon as
// its command returns, so it has to be called while that command is running.
void TFSendOneSms::dealBook(const QString& sMobileNo) { m_bookNumber = sMobileNo; }

void TFSendOneSms::SB_BookClick()
{
    // Cleared first, so that closing the book without a choice does not add the number of an
    // earlier visit again.
    m_bookNumber.clear();
    CommandRegistry::run(QStringLiteral("TFSearchPerson"), this, {{QStringLiteral("role"), QStringLiteral("book")}});
    if (m_bookNumber.isEmpty())
        return;
    const QString box = E_num->text();
    // Appends rather than replaces: with A in the box and B picked, the box becomes "A;B".
    E_num->setText(box.isEmpty() ? m_bookNumber : box + QLatin1Char(';') + m_bookNumber);
    // Called directly because setText causes no focus change to trigger the lookup.
    dealInput();
}

void TFSendOneSms::btnSmsLibClick()
{
    // The picker is a child of this dialog and would be destroyed with it during exec(). The
    // QPointer then turns null, so neither the text is read nor the object deleted twice. Its text
    // has to be read before the delete below.
    QPointer<TFManSmsLib> library = new TFManSmsLib(TFManSmsLib::Role::Picker, this);
    if (library->exec() == QDialog::Accepted && library)
        M_sms->setPlainText(SmsTextRules::withTemplate(M_sms->toPlainText(), library->GetSmsContent()));
    delete library.data();
}

void TFSendOneSms::M_smsChange() { ST_showNum->setText(SmsSendRules::lengthCounter(M_sms->toPlainText())); }

// Runs the checks that can stop the sending first (numbers, text, owners, the question about
// waiting messages) and writes to the store only after all have passed. Each early return leaves
// the dialog open with its contents.
void TFSendOneSms::queue(bool now)
{
    if (!(now ? btnNow : BB_Save)->isEnabled())
        return;
    if (E_num->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请填写手机号码。"));
        focusNumbers();
        return;
    }
    const QString text = M_sms->toPlainText();
    if (!SmsCompose::textAccepted(this, text, M_sms))
        return;
    // Set by hand because lookUpAll is called here without dealInput, and its message boxes could
    // otherwise start a second lookup.
    m_dealing = true;
    const bool looked = lookUpAll(QStringLiteral("手机号码必须为11位数字:"), false);
    m_dealing = false;
    if (!looked)
        return;
    // The question is asked only for immediate sending and only when the state window exists;
    // declining it queues nothing.
    if (now && FSmsState) {
        const int waiting = FSmsState->waitCount();
        if (waiting > 0
            && !MessageBox::question(this, QStringLiteral("已存在%1条待发短信，现在要立即发送吗？").arg(waiting)))
            return;
    }
    WaitCursor cursor;
    const QString error = m_store.queueForOwners(text, m_numbers, m_owners, kWhoSend);
    if (!error.isEmpty()) {
        // The normal cursor comes back before a message box opens, here and on the success path.
        cursor.restore();
        MessageBox::error(this, QStringLiteral("短信没有添加到待发送列表。\n") + error);
        return;
    }
    // The messages are already stored at this point. If immediate sending was asked for and the
    // result is false, nothing more is started from here and the dialog simply closes.
    const bool idle = SmsCompose::tellOutbox();
    cursor.restore();
    if (!now) {
        MessageBox::information(this, QStringLiteral("短信添加到待发送列表完成。"));
    } else if (idle) {
        FSmsState->BB_DealSmsClick();
        MessageBox::information(this, QStringLiteral("操作完成，请到待发短信列表或者已发短信窗口中查看发送情况。"));
    }
    accept();
}

void TFSendOneSms::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; skipping them ties the notice check to shows made by the program.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

// Returning true swallows the event before the box sees it; false lets it through.
bool TFSendOneSms::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == E_num) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shortcuts have to pass before the character test, since Ctrl+C, for instance,
            // carries a control character as its text.
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
                return false;
            // Moving on, closing and deleting work as in any box; Enter types nothing here.
            const int k = key->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape || k == Qt::Key_Delete)
                return false;
            const QString typed = key->text();
            // Keys that type nothing (arrows, Home, End) move as usual.
            if (!typed.isEmpty() && !SmsNumbers::keyAllowed(typed.at(0)))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The lookup runs while the focus is leaving, so clicking a send button performs it
            // first and queue() then repeats it for its own lists.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Leaving the box for another control of the form; not a switch to another window.
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason)
                dealInput();
        }
    }
    return QDialog::eventFilter(watched, event);
}
