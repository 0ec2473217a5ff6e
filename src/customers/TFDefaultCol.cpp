/*
 * Lets the user choose two sort columns with a direction each and keeps them in an ini file beside
 * the program. The opener first hands over the column titles with setTitles() and then calls
 * DOGetIni(), which can only select a title that is already in the boxes. Saving turns each title
 * into a field name through the owning query window, writes both sections, and has the data module
 * take up the new order before the dialog is accepted.
 */
#include "customers/TFDefaultCol.h"

#include "customers/TFSearchPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSort1 = QStringLiteral("SORT1");
const QString kSort2 = QStringLiteral("SORT2");
const QString kTitle = QStringLiteral("FIELDHZ");
const QString kField = QStringLiteral("FIELDNAME");
const QString kType = QStringLiteral("SORTTYPE");
} // namespace

TFDefaultCol::TFDefaultCol(TFSearchPerson* owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("FDefaultCol"));
    setWindowTitle(QStringLiteral("设置默认排序列"));

    // Builds one group: a box of titles and an up/down pair, with up preset. The widgets come back
    // through reference parameters, so one lambda can fill the members of both groups.
    auto column = [this](const char* combo, const char* up, const char* down, QComboBox*& box, QRadioButton*& rbUp,
                         QRadioButton*& rbDown, const QString& caption) {
        auto* group = new QGroupBox(caption, this);
        box = new QComboBox(group);
        box->setObjectName(QLatin1String(combo));
        box->setEditable(false);
        box->setMinimumWidth(180);
        rbUp = new QRadioButton(QStringLiteral("升序"), group);
        rbUp->setObjectName(QLatin1String(up));
        rbUp->setChecked(true);
        rbDown = new QRadioButton(QStringLiteral("降序"), group);
        rbDown->setObjectName(QLatin1String(down));
        auto* buttons = new QButtonGroup(group);
        buttons->addButton(rbUp);
        buttons->addButton(rbDown);
        auto* l = new QHBoxLayout(group);
        l->addWidget(box, 1);
        l->addWidget(rbUp);
        l->addWidget(rbDown);
        return group;
    };
    QGroupBox* first = column("CB_Sort1", "RBSORT1_up", "RBSORT1_down", CB_Sort1, RBSORT1_up, RBSORT1_down,
                              QStringLiteral("第一排序列"));
    QGroupBox* second = column("CB_Sort2", "RBSORT2_up", "RBSORT2_down", CB_Sort2, RBSORT2_up, RBSORT2_down,
                               QStringLiteral("第二排序列"));

    auto* warning = new QLabel(QStringLiteral("重要提示：设置默认排序列在数据量较大的情况下会导致速度慢，慎用。"), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    warning->setPalette(red);
    auto* noteBox = new QGroupBox(QStringLiteral("说明"), this);
    auto* note = new QLabel(QStringLiteral("1、默认排序列用于客户资料查询窗口中客户列表的排序。\n"
                                           "2、可以组合两个排序列，例如先按省份排序，再按城市排序。\n"
                                           "3、点击列表的列标题可以按该列排序，不受默认排序列的影响。"),
                            noteBox);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    (new QVBoxLayout(noteBox))->addWidget(note);

    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_save->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    BB_exit->setAutoDefault(false);
    connect(BB_save, &QPushButton::clicked, this, &TFDefaultCol::BB_saveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(warning);
    layout->addWidget(noteBox);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
}

QString TFDefaultCol::filePath() const
{
    // Without a data module the bare file name remains, a path relative to the working directory.
    return (DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString()) + fileName();
}

void TFDefaultCol::setTitles(const QStringList& titles)
{
    // The "none" entry is put first, at index 0, ahead of the titles in the order given.
    const QStringList items = QStringList{noneText()} + titles;
    CB_Sort1->clear();
    CB_Sort1->addItems(items);
    CB_Sort2->clear();
    CB_Sort2->addItems(items);
}

void TFDefaultCol::DOGetIni()
{
    const IniFile ini(filePath());
    auto select = [&ini](const QString& section, QComboBox* box, QRadioButton* up, QRadioButton* down) {
        // findText gives -1 for a title that is missing or no longer listed, and
        // setCurrentIndex(-1) then leaves the box without a selection.
        box->setCurrentIndex(box->findText(ini.readString(section, kTitle), Qt::MatchExactly));
        // Only 1 means down; a missing entry reads as 0 and selects up.
        if (ini.readInteger(section, kType, 0) == 1)
            down->setChecked(true);
        else
            up->setChecked(true);
    };
    select(kSort1, CB_Sort1, RBSORT1_up, RBSORT1_down);
    select(kSort2, CB_Sort2, RBSORT2_up, RBSORT2_down);
}

void TFDefaultCol::BB_saveClick()
{
    const QString first = CB_Sort1->currentText();
    const QString second = CB_Sort2->currentText();
    // Equal titles are refused unless they are both "none" or both empty, so the two boxes may
    // each name no column.
    if (!first.isEmpty() && first == second && first != noneText()) {
        MessageBox::show(this, QStringLiteral("两个默认排序列不能相同！"), QStringLiteral("提示"), QMessageBox::NoIcon);
        return;
    }
    IniFile ini(filePath());
    auto write = [this, &ini](const QString& section, const QString& title, bool down) {
        // A box without a choice stores its title as it stands and an empty field name, so the
        // owner is asked only about real column titles.
        const bool none = title.isEmpty() || title == noneText();
        const QString field = none ? QString() : m_owner->getColNamebyCap(title);
        return ini.writeString(section, kTitle, title) && ini.writeString(section, kField, field)
               && ini.writeInteger(section, kType, down ? 1 : 0);
    };
    // The tests stop at the first failed write: if SORT1 fails, SORT2 is not tried, and the dialog
    // stays open with the choices still in it.
    if (!write(kSort1, first, RBSORT1_down->isChecked()) || !write(kSort2, second, RBSORT2_down->isChecked())) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + ini.fileName());
        return;
    }
    // This follows both writes, so the data module is called when the file already holds the new
    // choice.
    if (DM_ADOConn)
        DM_ADOConn->setMyCustomsort();
    accept();
}
