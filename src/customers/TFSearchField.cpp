/*
 * Collects nine field texts, two age bounds and an end date into a CustomFieldFilters and joins
 * its condition to one supplied beforehand. The opener constructs the dialog, calls setGWhereOld
 * and then exec. BB_queryClick checks the ages before it hands anything over, so a rejected input
 * or a plain close leaves the owner's condition as it was. Age typing is restricted by
 * eventFilter, but BB_queryClick still validates, because pasted text passes the filter.
 */
#include "customers/TFSearchField.h"

#include "calendar/OptionalDateEdit.h"
#include "customers/MyFieldStore.h"
#include "customers/TFSearchPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The owner must not be null: it is the dialog's parent and BB_queryClick calls it to deliver the
// result.
TFSearchField::TFSearchField(TFSearchPerson* owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("FSearchField"));
    setWindowTitle(QStringLiteral("自定义字段查询"));

    auto* fields = new QGroupBox(QStringLiteral("自定义字段"), this);
    auto* grid = new QGridLayout(fields);
    for (int i = 0; i < 9; ++i) {
        lblMyField[i] = new QLabel(QStringLiteral("自定义字段%1").arg(i + 1), fields);
        lblMyField[i]->setObjectName(QStringLiteral("lblMyField%1").arg(i + 1));
        DB_MyField[i] = new QLineEdit(fields);
        DB_MyField[i]->setObjectName(QStringLiteral("DB_MyField%1").arg(i + 1));
        DB_MyField[i]->setMinimumWidth(150);
        // Two fields share a row, each taking a label and an edit column. For i = 3 that is row 1,
        // columns 2 and 3; the ninth field (i = 8) stands alone in row 4.
        grid->addWidget(lblMyField[i], i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(DB_MyField[i], i / 2, (i % 2) * 2 + 1);
    }
    // Without a connection the numbered default captions stay.
    if (DM_ADOConn) {
        for (const MyFieldRecord& r : MyFieldStore(DM_ADOConn->ADOConn()).load()) {
            const int n = MyFieldStore::controlNumber(r.fieldName);
            // Control numbers start at 1 and the array at 0. A number outside 1 to 9 has no label
            // here and is skipped, which also keeps the index inside the array.
            if (n >= 1 && n <= 9)
                lblMyField[n - 1]->setText(r.caption);
        }
    }

    auto* other = new QGroupBox(QStringLiteral("其它条件"), this);
    edtBegin = new QLineEdit(other);
    edtBegin->setObjectName(QStringLiteral("edtBegin"));
    edtEnd = new QLineEdit(other);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    for (QLineEdit* e : {edtBegin, edtEnd}) {
        e->setMaximumWidth(60);
        e->setMaxLength(3);
        e->installEventFilter(this);
    }
    DE_End = new OptionalDateEdit(other);
    DE_End->setObjectName(QStringLiteral("DE_End"));
    // An empty date means no condition on the end of service.
    DE_End->clear();
    auto* ages = new QHBoxLayout;
    ages->addWidget(new QLabel(QStringLiteral("年龄大于"), other));
    ages->addWidget(edtBegin);
    ages->addWidget(new QLabel(QStringLiteral("小于"), other));
    ages->addWidget(edtEnd);
    ages->addSpacing(24);
    ages->addWidget(new QLabel(QStringLiteral("服务结束日期大于等于"), other));
    ages->addWidget(DE_End);
    ages->addStretch();
    auto* note = new QLabel(QStringLiteral("注：年龄查询以生日为准。"), other);
    note->setObjectName(QStringLiteral("lblNote"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addLayout(ages);
    otherLayout->addWidget(note);

    BB_query = new QPushButton(QStringLiteral("查询"), this);
    BB_query->setObjectName(QStringLiteral("BB_query"));
    BB_query->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    // Keeps Enter with BB_query even when this button has the focus.
    BB_exit->setAutoDefault(false);
    connect(BB_query, &QPushButton::clicked, this, &TFSearchField::BB_queryClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_query);
    buttons->addWidget(BB_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addWidget(other);
    layout->addLayout(buttons);
}

bool TFSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // The age boxes take digits, Backspace and the copy, cut and paste keys; other characters
    // typed are dropped.
    if ((watched == edtBegin || watched == edtEnd) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste))
            return false;
        const QString text = key->text();
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace) {
            // isDigit also accepts digits of other scripts, so the limit of 127 narrows it to 0 to
            // 9. Returning true drops the key before the edit sees it.
            for (QChar c : text)
                if (!c.isDigit() || c.unicode() > 127)
                    return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSearchField::BB_queryClick()
{
    CustomFieldFilters filters;
    for (int i = 0; i < 9; ++i)
        filters.myFields[i] = DB_MyField[i]->text();
    // Each box is paired with the bound it fills; a blank box leaves its bound unset.
    for (auto [edit, bound] : {std::pair{edtBegin, &filters.olderThan}, std::pair{edtEnd, &filters.youngerThan}}) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const int years = t.toInt(&ok);
        // toInt returns 0 for text such as "3a", so only ok tells it from a real 0. The dialog
        // stays open with the focus in the wrong box.
        if (!ok || years < 0) {
            MessageBox::show(this, QStringLiteral("年龄不是数字，请检查！"), QStringLiteral("提示"), QMessageBox::NoIcon);
            edit->setFocus();
            return;
        }
        *bound = years;
    }
    if (!DE_End->isEmpty())
        filters.endFrom = DE_End->dateOrNull();
    // Applied to conditions, && joins them into one. The owner must have the result before accept,
    // since it opens the list as soon as exec returns.
    m_owner->setWhereField(m_whereOld && filters.condition(Clock::today()));
    accept();
}
