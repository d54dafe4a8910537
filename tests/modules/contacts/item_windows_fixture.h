#pragma once

// The main window's part in the item editors' tests: its database and its list of open item
// windows (one per item), as the editors find, add and drop them.

#include "db/database.h"
#include "ui/common/main_window_services.h"

#include "tests/common/wait_until.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <iterator>

#include <gtest/gtest.h>

namespace cardtest {

class ItemWindows
{
public:
    void Install(TDB *DB)
    {
        TMainWindowServices &services = MainWindowServices();
        services.Database = [DB] { return DB; };
        services.AddItemWindow = [this](qint64 ID, QWidget *Form) { windows.insert(ID, Form); };
        services.DeleteItemWindow = [this](QWidget *Form) {
            for (auto it = windows.begin(); it != windows.end();)
                it = it.value() == Form ? windows.erase(it) : std::next(it);
        };
        services.FindItemWindow = [this](qint64 ID) -> QWidget * { return windows.value(ID); };
    }

    QHash<qint64, QWidget *> windows;
};

// The shown windows of an editor class.
template <class TEditor> QSet<QWidget *> ShownEditors()
{
    QSet<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TEditor *>(w) && w->isVisible())
            found.insert(w);
    return found;
}

// The editor window that opens after Before was taken, once Loaded says its item is there; made
// the active window. Null (and a failure) when none came.
template <class TEditor, class TLoaded>
TEditor *WaitForNewEditor(const QSet<QWidget *> &Before, TLoaded Loaded)
{
    TEditor *editor = nullptr;
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        for (QWidget *w : ShownEditors<TEditor>())
            if (!Before.contains(w))
                editor = static_cast<TEditor *>(w);
        return editor && Loaded(editor);
    })) << "the editor opens";
    if (editor) {
        QApplication::setActiveWindow(editor);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return editor->isActiveWindow(); }));
    }
    return editor;
}

// Waits until the window has gone (a closed editor frees itself).
template <class TEditor> bool EditorGone(QPointer<TEditor> &Editor)
{
    return qrvltest::waitUntil([&] { return Editor.isNull(); });
}

} // namespace cardtest
