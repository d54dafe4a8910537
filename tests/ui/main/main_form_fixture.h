#pragma once

// A main window on a copy of a new database in a private folder, with the user's answers to its
// questions given in advance and the questions it asked kept.

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "tests/db/db_test_support.h"
#include "ui/main/main_form.h"
#include "platform/desktop/global_hotkeys.h"
#include "platform/desktop/session_end.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <memory>

// Global hot keys that the desktop accepts, except those listed as taken; kept for the test to see.
class TRecordingHotKeys : public TGlobalHotKeys
{
public:
    bool Register(int id, int shortCut) override
    {
        if (Taken.contains(shortCut))
            return false;
        Registered[id] = shortCut;
        return true;
    }
    void Unregister(int id) override { Registered.remove(id); }
    void press(int id) { emit activated(id); }

    QList<int> Taken;
    QMap<int, int> Registered;
};

class MainFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        dbtest::PrepareQuietOpen();
        ModuleEnabled.fill(true);
        PrivateHiddenInModule.fill(false);
        LockedModuleSet = 0;
        CurrentViewMode = -1;
        DatabaseFolder = dir.path() + QStringLiteral("/db/");
        // Logs of the run go to the test's folder, never to the working directory.
        LogsFolder = dir.path() + QStringLiteral("/logs/");
        Settings::Sync.FullLogs = false;
        file = dir.path() + QStringLiteral("/main.qrvl");
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), file));
        MainFormDialogs().MessageBox = [this](QWidget *, const QString &text, const QString &, unsigned) {
            asked << text;
            if (answers.empty())
                return int(IDCANCEL);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        MainFormDialogs().OpenDatabaseName = [this](QWidget *, const QString &) { return openName; };
        MainFormDialogs().SaveDatabaseName = [this](QWidget *, const QString &) { return saveName; };
        // The test's own keys and no session watch: tests never touch the desktop's.
        GlobalHotKeysFactory = [this] {
            auto keys = std::make_unique<TRecordingHotKeys>();
            hotKeys = keys.get();
            hotKeys->Taken = takenKeys;
            return keys;
        };
        SessionEndFactory = [](QObject *) { return std::unique_ptr<TSessionEnd>(); };
        form = std::make_unique<TMainForm>();
        form->resize(1000, 640);
    }
    void TearDown() override
    {
        form.reset();
        GlobalHotKeysFactory = nullptr;
        SessionEndFactory = nullptr;
        MainKeyHooks() = {};
        ItemEditorHooks() = {};
        MainEngineHooks() = {};
        DatabaseHooks = {};
        for (int mode = 0; mode < ModuleCount; ++mode)
            RegisterModuleForm(mode, nullptr);
    }

    // The navigation panel's visible button of a module, null when none shows.
    TNavButton *navigationButton(int Module)
    {
        for (TNavButton *button : form->NavigationPanel()->findChildren<TNavButton *>())
            if (button->kind() == TNavButton::Module && button->module() == Module && button->isVisible())
                return button;
        return nullptr;
    }

    QTemporaryDir dir;
    QString file;
    QStringList asked;
    std::deque<int> answers;
    QString openName, saveName;
    QList<int> takenKeys;
    TRecordingHotKeys *hotKeys = nullptr;
    std::unique_ptr<TMainForm> form;
};
