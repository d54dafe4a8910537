/*
 * Runs PasswordAllowsEveryModule through a table of situations, faking the main window by
 * replacing its service callbacks. Each row says whether a module is hidden, whether private items
 * are hidden and what the password check answers, then gives the expected result and number of
 * prompts. The flags and services are global, so they are saved before the loop and put back after
 * it.
 */
#include "ui/common/main_window_services.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <optional>

// A window over every module lists nothing hidden unless the password has just been given.
TEST(PasswordAllowsEveryModule, AsksOnlyWhenSomethingIsHidden)
{
    struct Case
    {
        const char *name;
        bool hiddenModule;
        bool privateHidden;
        std::optional<bool> password; // none: no main window to ask
        bool allowed;
        int asked;
    };
    const Case cases[] = {
        {"nothing hidden", false, false, false, true, 0},
        {"nothing hidden, no main window", false, false, std::nullopt, true, 0},
        {"a locked module, right password", true, false, true, true, 1},
        {"a locked module, refused", true, false, false, false, 1},
        {"private items hidden, right password", false, true, true, true, 1},
        {"private items hidden, refused", false, true, false, false, 1},
        {"a locked module, no main window", true, false, std::nullopt, false, 0},
    };
    const TModuleFlags savedPrivate = PrivateHiddenInModule;
    const TMainWindowServices saved = MainWindowServices();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateHiddenInModule = TModuleFlags();
        // One private flag in a single module is enough to make the password necessary.
        PrivateHiddenInModule[3] = c.privateHidden;
        int asked = 0;
        MainWindowServices().HasHiddenModule = [&c] { return c.hiddenModule; };
        // Emptied for each row, so a row without a password runs with no check to call: a hidden
        // module is then refused with no prompt counted.
        MainWindowServices().CheckPassword = nullptr;
        if (c.password)
            MainWindowServices().CheckPassword = [&c, &asked](bool toEdit) {
                EXPECT_FALSE(toEdit);
                ++asked;
                return *c.password;
            };
        // EXPECT rather than ASSERT, so a failing row does not skip the restoring lines below.
        EXPECT_EQ(PasswordAllowsEveryModule(), c.allowed);
        EXPECT_EQ(asked, c.asked);
    }
    PrivateHiddenInModule = savedPrivate;
    MainWindowServices() = saved;
}
