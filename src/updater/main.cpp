// patchwell: the updater of mocheldesk.
#include "data/TDM_ADOConn.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslations::installChinese();
    QWidget window;
    window.setObjectName(QStringLiteral("FUpdate"));
    window.setWindowTitle(TDM_ADOConn::getSOFTNAME() + QStringLiteral(" 在线升级"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("在线升级"), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.resize(480, 320);
    window.show();
    return app.exec();
}
