#pragma once
// The pop-up beside the month calendar that spells out the day under the mouse. Lines of the
// form "name= value" show the name in red with a colon and the values aligned after the widest
// name. Mouse hits fall through to what lies beneath.
#include <QStringList>
#include <QWidget>

class TCalendarHint : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarHint(QWidget* owner);

    // A text without lines hides the window; otherwise it is sized to the text and shown.
    void setHintText(const QString& text);
    QString hintText() const { return m_text; }
    // Beside the mouse (16 pixels right and down), kept on the screen.
    void moveNear(const QPoint& globalPos);

    const QStringList& FStrings() const { return m_strings; }
    const QStringList& FNames() const { return m_names; }
    int FMaxNameLen() const { return m_maxNameLen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QStringList m_strings;
    QStringList m_names;
    int m_maxNameLen = 0;
};
