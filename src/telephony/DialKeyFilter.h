#pragma once
// The keyboard filter of the dial windows' edits: an edit takes only the characters a device
// dials (or an area code is made of), Backspace and the clipboard keys; every other character
// typed is swallowed. Moving about (arrows, Home, Delete, Tab, Enter, Esc) stays as it is, and
// nothing comes in through an input method. Pasted text is not filtered; the dial command checks
// what it sends.
#include <QObject>
#include <QString>

class QLineEdit;

class DialKeyFilter : public QObject {
public:
    static QString areaCodeKeys() { return QStringLiteral("0123456789,"); }
    static QString dialKeys() { return QStringLiteral("0123456789,*#"); }

    // The filter lives as long as the edit.
    static void install(QLineEdit* edit, const QString& accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialKeyFilter(const QString& accepted, QObject* parent) : QObject(parent), m_accepted(accepted) {}
    QString m_accepted;
};
