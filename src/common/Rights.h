#pragma once
// The one place where a form asks for a right of the logged-in user. A right is withheld when its
// column (L1 to L22) is true for that user; every path that a right guards asks here, including
// the same action reached from another form.
#include <QString>
#include <QVector>

class QWidget;

struct RightInfo {
    int number;            // n of the column Ln
    const char* caption;   // in the user editor
    const char* group;
};

class Rights {
public:
    static bool withheld(const QString& right);
    // False, with a message, when the logged-in user lacks the right.
    static bool require(const QString& right, QWidget* parent);
    static QString refusedText(const QString& right);
    // The rights that the user editor shows, in the order of their groups.
    static const QVector<RightInfo>& editorRights();
    static QString caption(int number);
};
