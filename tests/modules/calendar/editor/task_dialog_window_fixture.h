#pragma once

// The editor window's own tests: the fixture's database and registry, editors opened through the
// entry functions, and a tear-down that survives editors deleting their pop-ups (top-level
// widgets of their own) while the list of windows is walked.

#include "tests/modules/calendar/editor/task_dialog_fixture.h"
#include "tests/ui/common/modal_helper.h"

// The tag editors hold their pop-up list by a guarded pointer, which needs the whole type.
#include "ui/common/pop_list_form.h"

#include <QMessageBox>
#include <QPointer>

namespace editortest {

class TaskDialogWindowTest : public TaskDialogTest
{
protected:
    // Waits until the window is gone (it frees itself after closing).
    static bool gone(const QPointer<TTaskDialog> &Dialog)
    {
        return qrvltest::waitUntil([&] { return Dialog.isNull(); }, 5000);
    }

    // The stored value of one column of an event.
    QString storedText(const QString &Column, qint64 id)
    {
        return db->ReadFieldAsUTF8String(
            QStringLiteral("select %1 from TaskEditView where idTask=:P0").arg(Column), id);
    }
};

} // namespace editortest
