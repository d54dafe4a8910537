#pragma once

// The to-do editor on a database of its own (a copy of the schema's new file opened as a TDatabase,
// so the editor's own connection is a clone of it; the settings reset), with the main window's
// item-window registry kept in a map so the entry functions find open editors. Editors free
// themselves on close; the fixture frees what is left at the end, without a question.

#include "modules/calendar/editor/calendar_services.h"
#include "tests/modules/calendar/calendar_database.h"
#include "tests/modules/calendar/editor/editor_test_windows.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "ui/common/main_window_services.h"
// The tag editors hold their pop-up list by a guarded pointer, which needs the whole type.
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QTest>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace todoeditortest {

// The visible to-do editors, in the order of the application's top-level windows.
inline QList<TToDoDialog *> OpenToDoEditors()
{
    QList<TToDoDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TToDoDialog *>(w); dialog && dialog->isVisible())
            found << dialog;
    return found;
}

// Frees every to-do editor without a question. An editor takes its own pop-ups with it, so the
// editors are held by guarded pointers before any goes.
inline void FreeToDoEditors()
{
    QList<QPointer<TToDoDialog>> dialogs;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TToDoDialog *>(w))
            dialogs << dialog;
    for (const QPointer<TToDoDialog> &dialog : dialogs)
        if (dialog) {
            dialog->SetModalResult(TToDoDialog::mrOK);
            delete dialog.data();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ToDoDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(calendartest::OpenDatabaseCopy(dir, QStringLiteral("todos.qrvl"), db));
        defaultList = EnsureDefaultToDoList(db.get(), 0, false);
        ASSERT_GT(defaultList, 0);
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        editortest::InstallItemWindowRegistry(windows);
    }
    void TearDown() override
    {
        FreeToDoEditors();
        QApplication::processEvents();
        MainWindowServices() = {};
        // The fakes a test put in for other windows must not reach the next test.
        CalendarServices() = {};
        ToDoEditorServices() = {};
        ResetSettings();
        db.reset();
    }

    // Stores a to-do of the default list (Parent: its parent, 0 none) straight through the model.
    qint64 storeToDo(const QString &Title, TDateTime Start = 0, TDateTime End = 0, qint64 Parent = 0)
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(defaultList);
        todo->SetidParent(Parent);
        todo->SetStartTime(Start);
        todo->SetEndTime(End);
        list.Store(false);
        return todo->idItem();
    }

    // The to-do as stored now, read on a list of its own; null when it is not there.
    std::unique_ptr<TToDoList> reload(qint64 id, bool Trashed = false)
    {
        auto list = std::make_unique<TToDoList>(db.get(), Trashed);
        list->Load(QString::number(id));
        return list;
    }

    // The non-modal editor of a stored to-do (0: a new one in the default list), filled.
    TToDoDialog *openEditor(qint64 id)
    {
        if (id == 0)
            ShowNewToDoEditor(0, 0, nullptr, -1);
        else
            ShowToDoEditor(id, nullptr, false);
        const QList<TToDoDialog *> editors = OpenToDoEditors();
        return editors.isEmpty() ? nullptr : editors.last();
    }

    // Waits until the window is gone (it frees itself after closing).
    static bool gone(const QPointer<TToDoDialog> &Dialog)
    {
        return qrvltest::waitUntil([&] { return Dialog.isNull(); }, 5000);
    }

    // The single to-do as stored now; fails the test when it is not there.
    TToDo *stored(std::unique_ptr<TToDoList> &Holder, qint64 id, bool Trashed = false)
    {
        Holder = reload(id, Trashed);
        return Holder->Count() > 0 ? Holder->Get(0) : nullptr;
    }

    // The ids of the live (or trashed) to-dos, newest last.
    QList<qint64> toDoIDs(bool Trashed = false)
    {
        QList<qint64> ids;
        TToDoList list(db.get(), Trashed);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            ids << list.Get(i)->idItem();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A key pressed on a control of an active editor, as a person would.
    static void press(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        editortest::PressKeyAt(Target, Key, Mods);
    }

    // Types a plain title into the editor's title field, as a change the window sees.
    static void typeTitle(TToDoDialog *Dialog, const QString &Title)
    {
        Dialog->TitleEd->LoadTagText(Title.toHtmlEscaped());
        Dialog->ToDoChange();
    }

    // A date-time from its parts, in the program's day numbers.
    static TDateTime at(int Y, int M, int D, int h = 0, int m = 0)
    {
        return qrvl::QDateTimeToDateTime(QDateTime(QDate(Y, M, D), QTime(h, m)));
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    qint32 defaultList = 0;
    QMap<qint64, QPointer<QWidget>> windows;
};

} // namespace todoeditortest
