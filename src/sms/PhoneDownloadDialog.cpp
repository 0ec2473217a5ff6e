/*
 * Builds the window from the texts and object names a derived class hands in, and runs that
 * class's download when the start button is clicked. The click handler checks the phone type
 * first, then calls download() and closes the window. Since download() returns nothing, the window
 * closes as accepted however the transfer went.
 */
#include "sms/PhoneDownloadDialog.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PhoneDownloadDialog::PhoneDownloadDialog(const Names& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(names.form));
    setWindowTitle(names.title);
    m_types = new QGroupBox(QStringLiteral("手机类型："), this);
    m_types->setObjectName(QLatin1String(names.types));
    m_android = new QRadioButton(names.typeText, m_types);
    // The index is appended to the group's name, so a group called X has the button X0.
    m_android->setObjectName(QLatin1String(names.types) + QLatin1Char('0'));
    auto* group = new QVBoxLayout(m_types);
    group->addWidget(m_android);
    auto* note = new QLabel(names.note, this);
    note->setWordWrap(true);
    m_start = new QPushButton(QStringLiteral("开始下载"), this);
    m_start->setObjectName(QLatin1String(names.start));
    // Return starts the download; the close button gives up its auto-default below so that it does
    // not take over that key when focused.
    m_start->setDefault(true);
    m_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setAutoDefault(false);
    connect(m_start, &QPushButton::clicked, this, &PhoneDownloadDialog::startClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_types);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
}

QString PhoneDownloadDialog::programFile(const QString& name) const
{
    return QDir(DM_ADOConn->getApplicationPath()).filePath(name);
}

void PhoneDownloadDialog::startClicked()
{
    // The single type is not preselected, so the user has to choose it once before anything runs.
    if (!m_android->isChecked()) {
        MessageBox::warning(this, QStringLiteral("请选择手机类型。"));
        return;
    }
    download();
    hide();
    // Set before accept(), so that code running on the accepted signal already reads 0.
    m_selected = 0;
    accept();
}
