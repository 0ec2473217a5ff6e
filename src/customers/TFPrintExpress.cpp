/*
 * Fills an express waybill template with the sender's and recipient's values and has the desktop
 * open the result. The line edits, kept in m_edits in the order of WaybillTemplates::fields(), are
 * the shared state: the constructor creates them and loads the sender's part, setSjr writes the
 * recipient's part, and bookmarkValues reads them all back for the document. The template combo
 * box decides which file is printed, edited or deleted, and its text is saved when the drop-down
 * closes. Printing checks the input, saves an edited sender block, and only then writes and opens
 * the waybill.
 */
#include "customers/TFPrintExpress.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/WaybillDocument.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
// The drop-down list of templates says when it closes, chosen or not.
class BillList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> closedUp;
    void showPopup() override
    {
        // Set before the base call, so that a popup closing while it is still being shown already
        // counts as open.
        m_open = true;
        QComboBox::showPopup();
    }
    // Only a drop-down that was shown closes up: a combo box being destroyed hides its popup too.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // The exchange clears the flag before the callback runs, so one opening reports one
        // closing, even if hidePopup is called again meanwhile.
        if (std::exchange(m_open, false) && closedUp)
            closedUp();
    }

private:
    bool m_open = false;
};

// Empty when there is no data module, so the form can be built without one. Callers append file
// names directly, so the path has to end in a separator.
QString programFolder() { return DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString(); }

// Two value pairs to a line, the address and the company alone on theirs.
void layOut(QGridLayout* grid, const QVector<QLineEdit*>& edits, int first)
{
    // Lays out eight consecutive edits, starting at index first, in five grid rows. The numbers in
    // rows are offsets from first, and -1 means the row has no second pair. With first = 8, row 2
    // takes edit 12, the recipient's address, and stretches it over columns 1 to 3; row 4 takes
    // edits 14 and 15 side by side.
    const auto& fields = WaybillTemplates::fields();
    auto label = [&](int f) { return new QLabel(QString::fromUtf8(fields[f].label) + QStringLiteral("："), edits[f]->parentWidget()); };
    const int rows[][2] = {{0, 1}, {2, 3}, {4, -1}, {5, -1}, {6, 7}};
    for (int r = 0; r < 5; ++r) {
        const int a = first + rows[r][0];
        grid->addWidget(label(a), r, 0);
        if (rows[r][1] < 0) {
            grid->addWidget(edits[a], r, 1, 1, 3);
            continue;
        }
        const int b = first + rows[r][1];
        grid->addWidget(edits[a], r, 1);
        grid->addWidget(label(b), r, 2);
        grid->addWidget(edits[b], r, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}
} // namespace

TFPrintExpress::TFPrintExpress(QWidget* parent) : QDialog(parent), m_templates(programFolder())
{
    setObjectName(QStringLiteral("FPrintExpress"));
    setWindowTitle(QStringLiteral("打印快递单"));

    auto* sender = new QGroupBox(QStringLiteral("发件人信息"), this);
    sender->setObjectName(QStringLiteral("gbSender"));
    auto* recipient = new QGroupBox(QStringLiteral("收件人信息"), this);
    recipient->setObjectName(QStringLiteral("gbRecipient"));
    // The order here must match WaybillTemplates::fields(): the loop below uses one index for the
    // field description, the member pointer and m_edits. A swapped entry would leave a member
    // pointing at the edit of another field.
    QLineEdit** members[] = {&cxTE_fjrxm, &cxTE_sfd,  &cxTE_fjsf, &cxTE_fjcs,   &cxTE_fjrdz, &cxTE_fjrdwmc,
                             &cxTE_fjrdh, &cxTE_fjrsj, &cxTE_sjr,  &cxTE_mdd,    &cxTE_sjsf,  &cxTE_sjcs,
                             &cxTE_sjdz,  &cxTE_sjdwmc, &cxTE_sjrdh, &cxTE_sjrsj};
    const auto& fields = WaybillTemplates::fields();
    for (int f = 0; f < fields.size(); ++f) {
        auto* e = new QLineEdit(f < WaybillTemplates::senderFields ? sender : recipient);
        e->setObjectName(QString::fromLatin1(fields[f].edit));
        e->setMinimumWidth(160);
        *members[f] = e;
        m_edits << e;
        // Only sender edits report changes, because the recipient is not stored in the shipper
        // file.
        if (f < WaybillTemplates::senderFields)
            connect(e, &QLineEdit::textChanged, this, &TFPrintExpress::senderEdited);
    }
    auto* senderGrid = new QGridLayout(sender);
    layOut(senderGrid, m_edits, 0);
    auto* recipientGrid = new QGridLayout(recipient);
    layOut(recipientGrid, m_edits, WaybillTemplates::senderFields);
    btnSelectCustomer = new QPushButton(QStringLiteral("重新选择客户"), recipient);
    btnSelectCustomer->setObjectName(QStringLiteral("btnSelectCustomer"));
    btnSelectCustomer->setAutoDefault(false);
    connect(btnSelectCustomer, &QPushButton::clicked, this, &TFPrintExpress::btnSelectCustomerClick);
    auto* choose = new QHBoxLayout;
    choose->addStretch();
    choose->addWidget(btnSelectCustomer);
    // layOut fills grid rows 0 to 4, so the button takes row 5, across all four columns.
    recipientGrid->addLayout(choose, 5, 0, 1, 4);

    auto* list = new BillList(this);
    list->closedUp = [this] { CB_BillListCloseUp(); };
    CB_BillList = list;
    CB_BillList->setObjectName(QStringLiteral("CB_BillList"));
    CB_BillList->setEditable(false);
    CB_BillList->setMinimumContentsLength(24);
    CB_BillList->setContextMenuPolicy(Qt::CustomContextMenu);
    pmBillList = new QMenu(this);
    pmBillList->setObjectName(QStringLiteral("pmBillList"));
    QAction* remove = pmBillList->addAction(QStringLiteral("删除(&D)"), this, &TFPrintExpress::N_deleteClick);
    remove->setObjectName(QStringLiteral("N_delete"));
    QAction* refresh = pmBillList->addAction(QStringLiteral("刷新(&R)"), this, &TFPrintExpress::N_refreshClick);
    refresh->setObjectName(QStringLiteral("N_refresh"));
    connect(CB_BillList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmBillList->exec(CB_BillList->mapToGlobal(at)); });
    auto* templates = new QHBoxLayout;
    templates->addWidget(new QLabel(QStringLiteral("快递单模板："), this));
    templates->addWidget(CB_BillList, 1);

    bb_beginprepare = new QPushButton(QStringLiteral("准备打印"), this);
    bb_beginprepare->setObjectName(QStringLiteral("bb_beginprepare"));
    // Enter starts the printing; the other buttons give up autoDefault so that focus on one of
    // them does not take Enter over.
    bb_beginprepare->setDefault(true);
    btnEdit = new QPushButton(QStringLiteral("修改模板"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setAutoDefault(false);
    bb_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    bb_exit->setObjectName(QStringLiteral("bb_exit"));
    bb_exit->setAutoDefault(false);
    connect(bb_beginprepare, &QPushButton::clicked, this, &TFPrintExpress::bb_beginprepareClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFPrintExpress::btnEditClick);
    connect(bb_exit, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bb_beginprepare);
    buttons->addWidget(btnEdit);
    buttons->addWidget(bb_exit);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(sender);
    outer->addWidget(recipient);
    outer->addLayout(templates);
    outer->addLayout(buttons);

    setHideNumbers(Rights::withheld(QStringLiteral("L14")));
    listTemplates();
    // A read problem is only kept here and told in showEvent, when there is a visible form to own
    // the message. Without a shipper the sender edits stay empty.
    if (const auto shipper = m_templates.loadShipper(&m_shipperProblem)) {
        for (int f = 0; f < WaybillTemplates::senderFields; ++f)
            m_edits[f]->setText(shipper->value(f));
    }
    m_senderChanged = false;
}

// The list outlives this part of the form while the dialog is destroyed: it must not call back.
TFPrintExpress::~TFPrintExpress() { static_cast<BillList*>(CB_BillList)->closedUp = nullptr; }

void TFPrintExpress::setSjr(const QString& aSjrxm, const QString& aMdd, const QString& aSjsf, const QString& aSjcs,
                            const QString& aSjdz, const QString& aSjdwmc, const QString& aSjrdh, const QString& aSjrsj)
{
    // Same order as the recipient fields, so values[k] belongs to edit senderFields + k. All eight
    // are overwritten, and an empty argument clears what an earlier customer left there.
    const QString values[] = {aSjrxm, aMdd, aSjsf, aSjcs, aSjdz, aSjdwmc, aSjrdh, aSjrsj};
    for (int k = 0; k < WaybillTemplates::recipientFields; ++k)
        m_edits[WaybillTemplates::senderFields + k]->setText(values[k]);
}

void TFPrintExpress::setHideNumbers(bool hide)
{
    // Masked, as the customer editor masks them; they still print.
    for (QLineEdit* e : {cxTE_sjrdh, cxTE_sjrsj})
        e->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
}

// Pairs each bookmark name with its edit by index. text() returns the real content even from a
// masked edit, which is why hidden numbers still reach the waybill.
QList<QPair<QString, QString>> TFPrintExpress::bookmarkValues() const
{
    QList<QPair<QString, QString>> values;
    const auto& fields = WaybillTemplates::fields();
    for (int f = 0; f < fields.size(); ++f)
        values.push_back({QString::fromLatin1(fields[f].bookmark), m_edits[f]->text()});
    return values;
}

void TFPrintExpress::senderEdited()
{
    // Text set before the form is on screen, such as the shipper loaded by the constructor, does
    // not count as an edit.
    if (isVisible())
        m_senderChanged = true;
}

void TFPrintExpress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_senderChanged = false;
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
    if (!m_shipperProblem.isEmpty()) {
        // Emptied before the box opens, so the problem is told once and another show event cannot
        // repeat it.
        const QString problem = std::exchange(m_shipperProblem, QString());
        MessageBox::warning(this, QStringLiteral("发件人信息文件") + WaybillTemplates::shipperName()
                                      + QStringLiteral("无法读取，发件人信息需要重新填写。\n\n") + problem);
    }
}

void TFPrintExpress::listTemplates()
{
    CB_BillList->clear();
    CB_BillList->addItems(m_templates.list());
    const QString last = m_templates.lastChosen();
    // addItems on an empty combo box selects the first entry, so the index is always set
    // afterwards. With no remembered name, or one no longer in the list, it becomes -1 and the
    // current text is empty, which the print, edit and delete handlers treat as nothing chosen.
    // MatchFixedString ignores case.
    CB_BillList->setCurrentIndex(last.isEmpty() ? -1 : CB_BillList->findText(last, Qt::MatchFixedString));
}

void TFPrintExpress::N_refreshClick() { listTemplates(); }

void TFPrintExpress::CB_BillListCloseUp()
{
    // Runs at every closing of the drop-down, even when the choice stayed the same, so the
    // remembered name follows what the combo box shows.
    if (!m_templates.setLastChosen(CB_BillList->currentText()))
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + QDir::toNativeSeparators(programFolder() + WaybillTemplates::iniName()));
}

void TFPrintExpress::N_deleteClick()
{
    const QString name = CB_BillList->currentText();
    if (name.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择要删除的快递单模板！"));
        CB_BillList->setFocus();
        return;
    }
    const QString path = QDir::toNativeSeparators(m_templates.path(name));
    // No is the default button, so a hasty Enter does not delete the file.
    if (MessageBox::show(this, QStringLiteral("确定要删除快递单模板：") + path + QStringLiteral("？"), QStringLiteral("提示"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Tested apart from the removal so that a file already gone gets its own message instead of a
    // general failure.
    if (!QFileInfo(path).isFile()) {
        MessageBox::warning(this, QStringLiteral("文件不存在！"));
        return;
    }
    if (!QFile::remove(path)) {
        MessageBox::warning(this, QStringLiteral("删除失败！"));
        return;
    }
    // Rebuilds the list; if the deleted template was the remembered one, nothing is selected
    // afterwards and the user has to choose again.
    listTemplates();
    MessageBox::information(this, QStringLiteral("删除完成。"));
}

void TFPrintExpress::openFailed(const QString& path)
{
    MessageBox::warning(this, QStringLiteral("无法打开快递单：") + QDir::toNativeSeparators(path)
                                  + QStringLiteral("。请安装可以打开.docx文件的办公软件。"));
}

void TFPrintExpress::bb_beginprepareClick()
{
    const QString name = CB_BillList->currentText();
    if (name.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择快递单模板！"));
        CB_BillList->setFocus();
        return;
    }
    // The limit itself is still allowed; only a longer number is refused. The check comes before
    // anything is saved or written.
    if (cxTE_sjrdh->text().size() > WaybillTemplates::maxRecipientTelephone) {
        MessageBox::warning(this, QStringLiteral("收件人电话太长了，可能超出了打印长度，请检查。"));
        cxTE_sjrdh->setFocus();
        return;
    }
    QString error;
    // The shipper file is written only after an edit of the sender block. A failed save ends the
    // printing and leaves the flag set, so the next click tries again.
    if (m_senderChanged) {
        QStringList sender;
        for (int f = 0; f < WaybillTemplates::senderFields; ++f)
            sender << m_edits[f]->text();
        if (!m_templates.saveShipper(sender, &error)) {
            MessageBox::error(this, QStringLiteral("无法保存发件人信息：") + WaybillTemplates::shipperName() + QStringLiteral("\n\n")
                                        + error);
            return;
        }
        m_senderChanged = false;
    }
    QString out;
    {
        // The hourglass lasts for this block only and is gone before any message below appears.
        const WaitCursor wait;
        WaybillDocument document;
        // The steps stop at the first failure: fill needs a document that was read, and error
        // keeps the reason of the step that failed.
        const bool made = document.read(m_templates.path(name), &error) && document.fill(bookmarkValues(), &error);
        if (made) {
            // The name comes from the template and the current time. An empty one means the folder
            // could not be made.
            out = m_templates.outputPath(name, Clock::now());
            if (out.isEmpty())
                error = QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(programFolder() + QStringLiteral("TEMP"));
            else if (!document.write(out, &error))
                out.clear();
        }
    }
    // An empty out stands for every failure above, whether in reading, filling, making the folder
    // or writing, and error then holds the text to show.
    if (out.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    // Set before opening, so the path is known even if no program can open the document.
    m_lastWaybill = out;
    // The path is captured by value because the failure may be reported after this method has
    // returned.
    Shell::openFile(out, [this, out](const QString&) { openFailed(out); }, this);
}

void TFPrintExpress::btnEditClick()
{
    const QString name = CB_BillList->currentText();
    if (name.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择快递单模板！"));
        CB_BillList->setFocus();
        return;
    }
    MessageBox::information(this, QStringLiteral("如果您打印的快递单各项内容的位置没有对齐，可以使用该功能。\n\n"
                                                 "在打开的该快递单模板中，移动需要调整的文本框的位置至满意为\n"
                                                 "止，保存退出后即可生效。"));
    // The template itself is opened, not a copy, so what the user saves there applies to later
    // waybills.
    const QString path = m_templates.path(name);
    // A failure told at once comes without the hourglass; a later one finds it gone already.
    const auto wait = std::make_shared<WaitCursor>();
    Shell::openFile(
        path,
        [this, path, hourglass = std::weak_ptr<WaitCursor>(wait)](const QString&) {
            // The callback holds only a weak reference. lock() therefore succeeds just while
            // btnEditClick is still running, and the cursor is put back before the message box;
            // after the return the hourglass is already destroyed and there is nothing to restore.
            if (const auto w = hourglass.lock())
                w->restore();
            openFailed(path);
        },
        this);
}

void TFPrintExpress::btnSelectCustomerClick()
{
    // The query window, owned by this form, hands the customer chosen in it back through setSjr.
    CommandRegistry::run(QStringLiteral("TFSearchPerson"), this, {{QStringLiteral("caption"), QStringLiteral("客户资料查询")}});
}
