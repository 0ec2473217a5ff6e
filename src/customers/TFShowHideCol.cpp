/*
 * Lists column titles with check boxes and writes the ticked ones to a text file when the user
 * confirms. The opener calls addTitle for its columns before showing the dialog and can read the
 * file with readTitles after an accepted result. m_filling keeps ticks set by code apart from the
 * user's, and m_changed decides whether OK writes at all.
 */
#include "customers/TFShowHideCol.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFShowHideCol::TFShowHideCol(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FShowHideCol"));
    setWindowTitle(QStringLiteral("显示/隐藏列"));
    resize(300, 460);

    auto* label = new QLabel(QStringLiteral("请选择要隐藏的列："), this);
    CLB_Title = new QListWidget(this);
    CLB_Title->setObjectName(QStringLiteral("CLB_Title"));
    // itemChanged also fires for changes made by code, hence the test of m_filling.
    connect(CLB_Title, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            m_changed = true;
    });
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Without this, Enter on a focused 全选 or 全不选 would press that button instead of 确定.
        b->setAutoDefault(false);
        return b;
    };
    SB_All = button("SB_All", QStringLiteral("全选"));
    SB_None = button("SB_None", QStringLiteral("全不选"));
    BB_ok = button("BB_ok", QStringLiteral("确定(&O)"));
    BB_ok->setDefault(true);
    BB_cancel = button("BB_cancel", QStringLiteral("取消(&C)"));
    connect(SB_All, &QPushButton::clicked, this, &TFShowHideCol::SB_AllClick);
    connect(SB_None, &QPushButton::clicked, this, &TFShowHideCol::SB_NoneClick);
    connect(BB_ok, &QPushButton::clicked, this, &TFShowHideCol::BB_okClick);
    connect(BB_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* picks = new QHBoxLayout;
    picks->addWidget(SB_All);
    picks->addWidget(SB_None);
    picks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_ok);
    buttons->addWidget(BB_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(CLB_Title, 1);
    layout->addLayout(picks);
    layout->addLayout(buttons);
}

void TFShowHideCol::addTitle(const QString& title, bool hidden)
{
    // The item joins the list on construction, so setFlags and setCheckState already raise
    // itemChanged and must run under the flag.
    m_filling = true;
    auto* item = new QListWidgetItem(title, CLB_Title);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(hidden ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

QStringList TFShowHideCol::tickedTitles() const
{
    QStringList out;
    for (int i = 0; i < CLB_Title->count(); ++i)
        if (CLB_Title->item(i)->checkState() == Qt::Checked)
            out << CLB_Title->item(i)->text();
    return out;
}

QString TFShowHideCol::filePath() const
{
    // No separator is put in between, so the folder path has to end with one.
    return (DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString()) + fileName();
}

std::optional<QStringList> TFShowHideCol::readTitles(const QString& path)
{
    QString text;
    // nullopt means unreadable; a readable file without titles gives an empty list, so nothing is
    // hidden.
    if (!TextFile::read(path, &text))
        return std::nullopt;
    QStringList titles;
    for (const QString& line : TextFile::splitLines(text))
        if (!line.isEmpty())
            titles << line;
    return titles;
}

void TFShowHideCol::setAll(bool ticked)
{
    m_filling = true;
    for (int i = 0; i < CLB_Title->count(); ++i)
        CLB_Title->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    // The handler was muted during the loop, so the change is recorded here.
    m_changed = true;
}

void TFShowHideCol::SB_AllClick() { setAll(true); }
void TFShowHideCol::SB_NoneClick() { setAll(false); }

void TFShowHideCol::BB_okClick()
{
    const QStringList ticked = tickedTitles();
    // With 5 columns, 5 ticks are refused and 4 pass; the dialog stays open for another choice.
    if (CLB_Title->count() > 0 && ticked.size() == CLB_Title->count()) {
        MessageBox::warning(this, QStringLiteral("您选择了全部隐藏列，无法保存。"));
        return;
    }
    if (!m_changed) {
        reject();
        return;
    }
    QString error;
    if (!TextFile::writeLines(filePath(), ticked, TextFile::Encoding::Local, &error)) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    accept();
}
