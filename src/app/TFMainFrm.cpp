#include "app/TFMainFrm.h"

#include "data/TDM_ADOConn.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TFMainFrm::TFMainFrm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMainFrm"));
    setWindowTitle(TDM_ADOConn::getSOFTNAME() + QStringLiteral(" V") + TDM_ADOConn::getVer());
    resize(1000, 680);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    L_title = new QLabel(central);
    L_title->setObjectName(QStringLiteral("L_title"));
    L_title->setAlignment(Qt::AlignCenter);
    QFont f = L_title->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    L_title->setFont(f);
    layout->addWidget(L_title);
    setCentralWidget(central);
    SB_user = new QLabel(this);
    SB_user->setObjectName(QStringLiteral("SB_user"));
    statusBar()->addWidget(SB_user);
    refreshTitle();
}

void TFMainFrm::refreshTitle()
{
    L_title->setText(DM_ADOConn ? DM_ADOConn->getTitleName() : QString());
    SB_user->setText(QStringLiteral("当前用户：") + (DM_ADOConn ? DM_ADOConn->GetLogUserName() : QString()));
}
