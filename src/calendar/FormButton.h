#pragma once
// A push button of the calendar's forms, known by its object name. It never becomes the default
// by taking the focus: a form names its default (its save or search) itself.
#include <QPushButton>

inline QPushButton* formButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
