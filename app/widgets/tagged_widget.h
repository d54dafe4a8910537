#pragma once

// A control of a dialog made with its object name and, unless Text is 0, the language text it
// takes when the dialog is translated.

#include "app/widgets/language_form.h"

#include <QLatin1String>
#include <QWidget>

template <class Widget> Widget *MakeTaggedWidget(QWidget *Parent, const char *Name, int Text)
{
    auto *widget = new Widget(Parent);
    widget->setObjectName(QLatin1String(Name));
    if (Text)
        SetTag(widget, -Text);
    return widget;
}
