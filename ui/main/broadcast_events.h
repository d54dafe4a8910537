#pragma once

// Events the main window posts to every window when a program-wide choice changes.

#include "app/widgets/language_form.h"

#include <QEvent>

// The spelling dictionaries changed: posted to the owner of every rich-text editor and web view.
inline constexpr QEvent::Type WM_SPELLDICTCHANGED = static_cast<QEvent::Type>(QEvent::User + 204);
