#pragma once

#include <QString>

class QWidget;

namespace qrvltest {

// Renders a widget (shown offscreen) to <build>/screenshots/<name>.png so that a person can look
// at every window the tests open. Returns the file path; fails the test when nothing was saved.
QString saveScreenshot(QWidget *widget, const QString &name);

}  // namespace qrvltest
