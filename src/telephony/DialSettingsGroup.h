#pragma once
// The settings group "设置" that each dial window carries: the local area code, the four dial
// prefixes, the hidden default Wi-Fi phone and the two fixed-wireless boxes, plus the window's
// own two flags (record and play automatically). It reads DialSetup.xml when the window is made,
// filters what is typed, keeps each pair of boxes exclusive, notes every change made while the
// window is visible, and writes the file when the window closes with a change.
#include "telephony/DialSettings.h"

#include <QGroupBox>
#include <QPointer>

class QCheckBox;
class QGridLayout;
class QLineEdit;

class DialSettingsGroup : public QGroupBox {
    Q_OBJECT
public:
    DialSettingsGroup(DialWindow window, QWidget* form);

    // The window's own flags, wherever the window shows them: checking one clears the other.
    void setFlagBoxes(QCheckBox* autoRec, QCheckBox* autoPlay);
    // A control of the window shown at the foot of the group.
    void addRow(QWidget* widget);

    static QString path();   // DialSetup.xml of the program folder
    // The file into the controls; changes made by reading do not count.
    void load();
    // The controls as the window's settings.
    DialSettings settings() const;

    // A Wi-Fi dial through another phone than the default makes it the default: a change.
    void setDefaultMobile(const QString& phone);

    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }
    // Writes the file when a setting changed while the window was visible, and clears the flag.
    // False with error when the file could not be written (the flag then stays).
    bool saveIfChanged(QString* error);

    QLineEdit* edtTelCode;
    QLineEdit* edtDefaultMobile;
    QLineEdit* edtPreDial;
    QLineEdit* edtPreLong;
    QLineEdit* edtMobileLong;
    QLineEdit* edtMobileLocal;
    QCheckBox* chkIsFwt;
    QCheckBox* chkIsFwtGSM;

private:
    void noteChange();
    static void exclusive(QCheckBox* a, QCheckBox* b);

    DialWindow m_window;
    QGridLayout* m_grid;
    QPointer<QCheckBox> m_autoRec;
    QPointer<QCheckBox> m_autoPlay;
    bool m_changed = false;
};
