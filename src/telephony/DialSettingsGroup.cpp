/*
 * Builds the settings controls shared by the dial windows and moves their values between
 * DialSetup.xml and the screen. The window first hands over its own two boxes with setFlagBoxes,
 * then calls load to fill the controls; settings reads them back, and saveIfChanged writes the
 * file only when m_changed is set. Text edits in a visible window and a new default phone raise
 * that flag, load leaves it as it was, and a successful write lowers it.
 */
#include "telephony/DialSettingsGroup.h"

#include "data/TDM_ADOConn.h"
#include "telephony/DialKeyFilter.h"
#include "telephony/DialSetupFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

DialSettingsGroup::DialSettingsGroup(DialWindow window, QWidget* form)
    : QGroupBox(QStringLiteral("设置"), form), m_window(window), m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("gbSetup"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        connect(e, &QLineEdit::textChanged, this, &DialSettingsGroup::noteChange);
        return e;
    };
    edtTelCode = edit("edtTelCode");
    edtDefaultMobile = edit("edtDefaultMobile");
    edtDefaultMobile->hide();
    edtPreDial = edit("edtPreDial");
    edtPreLong = edit("edtPreLong");
    edtMobileLong = edit("edtMobileLong");
    edtMobileLocal = edit("edtMobileLocal");
    chkIsFwt = new QCheckBox(QStringLiteral("CDMA无线固话"), this);
    chkIsFwt->setObjectName(QStringLiteral("chkIsFwt"));
    chkIsFwtGSM = new QCheckBox(QStringLiteral("GSM无线固话"), this);
    chkIsFwtGSM->setObjectName(QStringLiteral("chkIsFwtGSM"));
    exclusive(chkIsFwt, chkIsFwtGSM);

    // The batch window dials mobiles alone, whose prefixes are digits and pauses.
    DialKeyFilter::install(edtTelCode, DialKeyFilter::areaCodeKeys());
    const QString prefixKeys = window == DialWindow::Batch ? DialKeyFilter::areaCodeKeys() : DialKeyFilter::dialKeys();
    for (QLineEdit* e : {edtPreDial, edtPreLong, edtMobileLong, edtMobileLocal})
        DialKeyFilter::install(e, prefixKeys);

    int row = 0;
    auto add = [&](const QString& caption, QLineEdit* e) {
        m_grid->addWidget(new QLabel(caption, this), row, 0);
        m_grid->addWidget(e, row++, 1);
    };
    add(QStringLiteral("本地电话区号"), edtTelCode);
    add(QStringLiteral("座机拨打外线先拨"), edtPreDial);
    add(QStringLiteral("座机拨打长途电话先拨"), edtPreLong);
    add(QStringLiteral("手机拨打长途电话先拨"), edtMobileLong);
    add(QStringLiteral("手机拨打本地电话先拨"), edtMobileLocal);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(chkIsFwt);
    boxes->addWidget(chkIsFwtGSM);
    boxes->addStretch();
    m_grid->addLayout(boxes, row++, 0, 1, 2);
    m_grid->addWidget(edtDefaultMobile, row++, 0, 1, 2);
    m_grid->setColumnStretch(1, 1);
}

// rowCount is one past the last row of the grid, so each call adds below the rows already there,
// across both columns.
void DialSettingsGroup::addRow(QWidget* widget) { m_grid->addWidget(widget, m_grid->rowCount(), 0, 1, 2); }

// Clearing the other box emits toggled(false), which its own handler ignores, so the pair settles
// without looping. Both boxes may be off at once. The box to be cleared is the context object, so
// the connection ends when it is destroyed.
void DialSettingsGroup::exclusive(QCheckBox* a, QCheckBox* b)
{
    connect(a, &QCheckBox::toggled, b, [b](bool on) {
        if (on)
            b->setChecked(false);
    });
    connect(b, &QCheckBox::toggled, a, [a](bool on) {
        if (on)
            a->setChecked(false);
    });
}

// Must come before load, which skips boxes it has not been given.
void DialSettingsGroup::setFlagBoxes(QCheckBox* autoRec, QCheckBox* autoPlay)
{
    m_autoRec = autoRec;
    m_autoPlay = autoPlay;
    exclusive(autoRec, autoPlay);
    for (QCheckBox* box : {autoRec, autoPlay})
        connect(box, &QCheckBox::toggled, this, &DialSettingsGroup::noteChange);
}

void DialSettingsGroup::noteChange()
{
    // What the window puts into its controls before it shows is no change of the user's.
    if (window()->isVisible())
        m_changed = true;
}

QString DialSettingsGroup::path()
{
    const QString folder = DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
    return DialSetupFile::pathIn(folder);
}

void DialSettingsGroup::load()
{
    const DialSettings s = DialSetupFile::read(path());
    // The setters below fire noteChange, which would count as a user's edit if the window is
    // already visible, so the flag is put back at the end.
    const bool wasChanged = m_changed;
    edtTelCode->setText(s.localAreaCode);
    edtDefaultMobile->setText(s.defaultMobile);
    edtPreDial->setText(s.preDial);
    edtPreLong->setText(s.preLong);
    edtMobileLong->setText(s.mobileLong);
    edtMobileLocal->setText(s.mobileLocal);
    // If the file has both flags of a pair set, the later setChecked wins: with isFwt and isFwtGSM
    // both true, the second call clears chkIsFwt and only chkIsFwtGSM stays on.
    chkIsFwt->setChecked(s.isFwt);
    chkIsFwtGSM->setChecked(s.isFwtGSM);
    const bool batch = m_window == DialWindow::Batch;
    if (m_autoRec)
        m_autoRec->setChecked(batch ? s.autoDialAutoRec : s.autoRec);
    if (m_autoPlay)
        m_autoPlay->setChecked(batch ? s.autoDialAutoPlay : s.autoPlay);
    m_changed = wasChanged;
}

DialSettings DialSettingsGroup::settings() const
{
    DialSettings s;
    s.localAreaCode = edtTelCode->text();
    s.defaultMobile = edtDefaultMobile->text();
    s.preDial = edtPreDial->text();
    s.preLong = edtPreLong->text();
    s.mobileLong = edtMobileLong->text();
    s.mobileLocal = edtMobileLocal->text();
    s.isFwt = chkIsFwt->isChecked();
    s.isFwtGSM = chkIsFwtGSM->isChecked();
    // A box never handed over, or already destroyed, leaves its QPointer null and counts as off.
    const bool rec = m_autoRec && m_autoRec->isChecked();
    const bool play = m_autoPlay && m_autoPlay->isChecked();
    // The pair not filled here stays false and does not reach the file, because
    // DialSetupFile::write skips flags that m_window does not own. A SingleNumber window takes the
    // else branch, but write stores neither pair for it.
    if (m_window == DialWindow::Batch) {
        s.autoDialAutoRec = rec;
        s.autoDialAutoPlay = play;
    } else {
        s.autoRec = rec;
        s.autoPlay = play;
    }
    return s;
}

void DialSettingsGroup::setDefaultMobile(const QString& phone)
{
    if (edtDefaultMobile->text() == phone)
        return;
    edtDefaultMobile->setText(phone);
    // Set directly, because noteChange ignores the new text while the window is hidden.
    m_changed = true;
}

bool DialSettingsGroup::saveIfChanged(QString* error)
{
    if (!m_changed)
        return true;
    // On failure m_changed stays set, so a later call tries again.
    if (!DialSetupFile::write(path(), settings(), m_window, error))
        return false;
    m_changed = false;
    return true;
}
