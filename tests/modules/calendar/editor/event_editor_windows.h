#pragma once

// The event editors a test has open, and closing them all without a question. An editor takes its
// own pop-ups (top-level widgets of their own) with it, so the editors are held by guarded pointers
// before any goes.

#include "modules/calendar/editor/task_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>

namespace editortest {

// The visible editors, in the order of the application's top-level windows.
inline QList<TTaskDialog *> OpenEventEditors()
{
    QList<TTaskDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TTaskDialog *>(w); dialog && dialog->isVisible())
            found << dialog;
    return found;
}

inline void FreeEventEditors()
{
    QList<QPointer<TTaskDialog>> dialogs;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TTaskDialog *>(w))
            dialogs << dialog;
    for (const QPointer<TTaskDialog> &dialog : dialogs)
        if (dialog) {
            dialog->SetModalResult(TTaskDialog::mrOK);
            delete dialog.data();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace editortest
