#pragma once

// The message source window is modal: a test reads and closes it from the event loop it runs.

#include "modules/message/message_form.h"
#include "tests/common/wait_until.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace messagewindowtest {

// The open source window, if any.
inline QDialog *openSourceWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(top);
            dialog && dialog->isVisible() && dialog->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
            return dialog;
    return nullptr;
}

// Runs Open, which shows the source window, and Body on that window from the event loop it runs;
// Body closes it, else it is closed after Body. False when the window never showed.
inline bool withSourceWindow(const std::function<void()> &Open, const std::function<void(QDialog &)> &Body)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (!qrvltest::waitUntil([] { return openSourceWindow() != nullptr; }, 10000))
            return;
        QDialog *window = openSourceWindow();
        seen = true;
        Body(*window);
        if (openSourceWindow() == window)
            window->close();
    });
    Open();
    return seen;
}

// The text the source window shows.
inline QString sourceWindowText(QDialog &Window)
{
    return Window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
}

} // namespace messagewindowtest
