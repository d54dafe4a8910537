#pragma once

// A child widget of the table dialogs with its object name and, when given, the text number its
// caption is translated from.

#include "app/widgets/language_form.h"

#include <QLatin1String>

template <class T>
T *named(QWidget *parent, const char *name, int textNo = 0)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    if (textNo)
        SetTag(w, -textNo);
    return w;
}
