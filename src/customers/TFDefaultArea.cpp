/*
 * Shows a modal form of six address texts, fills it from the default-area file and writes it back
 * on request. The constructor reads the file once; if the text is not well-formed it keeps the
 * parser's message, and open() then drops the dialog before showing it. Typing sets m_changed,
 * without which a save request is turned away, and a successful write sets m_saved, from which
 * done() derives the result whichever way the window closes.
 */
#include "customers/TFDefaultArea.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFDefaultArea::TFDefaultArea(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDefaultArea"));
    setWindowTitle(QStringLiteral("默认地区设置"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* form = new QFormLayout;
    auto edit = [&](QLineEdit*& e, const char* name, const QString& label, int maxLength) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setMinimumWidth(260);
        e->installEventFilter(this);
        // textEdited fires for the user's typing but not for setText, so filling the edits below
        // does not count as a change.
        connect(e, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        form->addRow(label, e);
    };
    edit(edtCity, "edtCity", QStringLiteral("城市："), 40);
    edit(edtProvince, "edtProvince", QStringLiteral("省份："), 40);
    edit(edtTelCode, "edtTelCode", QStringLiteral("区号："), 40);
    edit(edtPostCode, "edtPostCode", QStringLiteral("邮编："), 40);
    edit(edtAddress, "edtAddress", QStringLiteral("地址："), 100);
    edit(edtTown, "edtTown", QStringLiteral("县区："), 100);

    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    // Enter moves on to the next edit; it presses no button.
    BB_save->setAutoDefault(false);
    BB_close->setAutoDefault(false);
    connect(BB_save, &QPushButton::clicked, this, &TFDefaultArea::BB_saveClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_close);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);

    DefaultArea area;
    // Only the NotWellFormed result counts as a load error; after any other result the edits show
    // whatever area holds by then.
    QString error;
    if (DefaultAreaFile::read(filePath(), area, &error) == DefaultAreaFile::ReadResult::NotWellFormed)
        m_loadError = error;
    edtCity->setText(area.city);
    edtProvince->setText(area.province);
    edtTelCode->setText(area.telCode);
    edtPostCode->setText(area.postCode);
    edtAddress->setText(area.address);
    edtTown->setText(area.town);
    m_changed = false;
}

int TFDefaultArea::open(QWidget* parent)
{
    QPointer<TFDefaultArea> dialog = new TFDefaultArea(parent);
    if (!dialog->loaded()) {
        // The text is built before the delete because the parser's message lives in the dialog.
        const QString error = DefaultAreaFile::fileName() + QStringLiteral(" 不是有效的 XML 文件：\r\n") + dialog->loadError();
        delete dialog;
        MessageBox::error(parent, error);
        return QDialog::Rejected;
    }
    // exec() itself deletes the dialog when it returns, because WA_DeleteOnClose is set.
    return dialog->exec();
}

QString TFDefaultArea::filePath() const { return DM_ADOConn->getApplicationPath() + DefaultAreaFile::fileName(); }

void TFDefaultArea::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; edits made before it must stay marked as changes.
    if (!event->spontaneous())
        m_changed = false;
}

bool TFDefaultArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true swallows the key, so neither the edit nor the dialog acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFDefaultArea::BB_saveClick()
{
    if (!m_changed) {
        MessageBox::information(this, QStringLiteral("您没有改动。"));
        return;
    }
    DefaultArea area;
    area.city = edtCity->text().trimmed();
    area.province = edtProvince->text().trimmed();
    area.telCode = edtTelCode->text().trimmed();
    area.postCode = edtPostCode->text().trimmed();
    area.address = edtAddress->text().trimmed();
    area.town = edtTown->text().trimmed();
    QString error;
    if (!DefaultAreaFile::write(filePath(), area, &error)) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + error);
        return;
    }
    // Both flags are set before close(), since done() reads m_saved while the window closes.
    m_changed = false;
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成。"));
    close();
}

// close() arrives here through reject(), so the passed code says nothing about a save and m_saved
// decides instead.
void TFDefaultArea::done(int) { QDialog::done(m_saved ? Accepted : Rejected); }
