/*
 * Builds a fixed sheet of product and contact details and makes two of its labels behave like
 * links. The constructor lays everything out from static functions of MakerInfo and TDM_ADOConn,
 * then installs the dialog as event filter on the homepage and mail labels. From then on
 * eventFilter colours them under the mouse and opens the browser or the mail program on a left
 * click.
 */
#include "app/TFabout.h"

#include "app/MakerInfo.h"
#include "app/myImage1.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFabout::TFabout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fabout"));
    setWindowTitle(QStringLiteral("关于"));
    // The box frees itself on closing, so it must be created with new and its pointer dropped
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setPixmap(myImage1::LoadPngResource(QStringLiteral("APPICON")));
    head->addWidget(logo);
    // The about box names the product in full; the caption's shorter form is getSOFTNAME.
    auto* product = new QLabel(QStringLiteral("墨橙客户管理软件电销版"), this);
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont f = product->font();
    f.setPointSize(16);
    f.setBold(true);
    product->setFont(f);
    head->addWidget(product, 1);
    outer->addLayout(head);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    int row = 0;
    // Adds one caption and value pair and moves on to the next row. It captures row by reference,
    // so the order of the calls is the order on screen.
    auto line = [&](const QString& caption, QLabel* value) {
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        grid->addWidget(value, row, 1);
        ++row;
    };
    lbVer = new QLabel(TDM_ADOConn::getVer(), this);
    lbVer->setObjectName(QStringLiteral("lbVer"));
    line(QStringLiteral("版本号"), lbVer);
    line(QStringLiteral("版权所有"), new QLabel(MakerInfo::company(), this));
    line(QStringLiteral("公司名称："), new QLabel(MakerInfo::company(), this));
    LBHomepage = new QLabel(MakerInfo::homepage(), this);
    LBHomepage->setObjectName(QStringLiteral("LBHomepage"));
    line(QStringLiteral("公司主页："), LBHomepage);
    line(QStringLiteral("支持电话："), new QLabel(MakerInfo::supportPhone(), this));
    line(QStringLiteral("支持微信："), new QLabel(MakerInfo::wechat(), this));
    LBAuthor = new QLabel(MakerInfo::email(), this);
    LBAuthor->setObjectName(QStringLiteral("LBAuthor"));
    line(QStringLiteral("公司邮箱："), LBAuthor);
    outer->addLayout(grid);

    auto* pictures = new QHBoxLayout;
    // The resource names are plain ASCII and go through QLatin1String; the captions are Chinese
    // and need fromUtf8.
    for (const auto& [name, caption] : {std::pair{"TRAY", "技术支持微信"}, std::pair{"APPICON", "企业服务号"}}) {
        auto* box = new QVBoxLayout;
        auto* picture = new QLabel(this);
        // The picture is fitted into 64 by 64 pixels without distortion: one of 128 by 64 becomes
        // 64 by 32.
        picture->setPixmap(myImage1::LoadPngResource(QLatin1String(name)).scaled(64, 64, Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation));
        picture->setAlignment(Qt::AlignCenter);
        box->addWidget(picture);
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setAlignment(Qt::AlignCenter);
        box->addWidget(label);
        pictures->addLayout(box);
    }
    outer->addLayout(pictures);

    Bok = new QPushButton(QStringLiteral("确定"), this);
    Bok->setObjectName(QStringLiteral("Bok"));
    Bok->setDefault(true);
    connect(Bok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bok);
    outer->addLayout(buttons);

    // Done last because both labels must exist. A further link needs an entry here and its own
    // branch in eventFilter, which treats any label other than LBHomepage as the mail link.
    for (QLabel* link : {LBHomepage, LBAuthor}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setAttribute(Qt::WA_Hover);
        link->installEventFilter(this);
    }
}

void TFabout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The version text comes from a static function, so the box can also open while there is no
    // data module; only this call needs one.
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}

bool TFabout::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    if (!link)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        QPalette p = link->palette();
        // Both colours come from the dialog's own palette, not the label's, so leaving the label
        // restores the normal text colour however often it was entered.
        p.setColor(QPalette::WindowText, event->type() == QEvent::Enter ? palette().color(QPalette::Link)
                                                                         : palette().color(QPalette::WindowText));
        link->setPalette(p);
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Gives Shell a way to show a text to the user in a warning over this box.
        const auto tell = [this](const QString& text) { MessageBox::warning(this, text); };
        if (link == LBHomepage)
            Shell::openUrl(MakerInfo::homepage(), tell, this);
        else
            Shell::openMail(MakerInfo::email(), tell, this);
        // The click ends here; the colour changes above still pass on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
