/*
 * Checks the rules behind a dialog that edits how one reminder alerts the user. RemAdvShow turns a
 * reminder and the remembered defaults into control values, RemAdvEnabled works out which controls
 * are usable, and RemAdvOK turns the controls back into a reminder and new defaults. Controls,
 * reminders and defaults are plain values compared as a whole, so an unexpected change in a
 * neighbouring field fails a case too. The sound entries come from the language texts, so that
 * test has to activate a language first.
 */
#include "modules/calendar/core/rem_adv_rules.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace CalendarView;

namespace {

// The braces fill the reminder by member order, so a member added or moved in the struct must be
// followed here. Sound is 1 for the first sound, 0 for the second and 2 for a file. Message is 0
// for no window, 1 for a window without own text and 2 for one with it.
TRemAdvReminder remAdvTestReminder(int Sound, const char *File, int Message, const char *Text,
                                   const char *Email, const char *Run)
{
    return {Sound,
            QString::fromUtf8(File),
            Message,
            QString::fromUtf8(Text),
            QString::fromUtf8(Email),
            QString::fromUtf8(Run)};
}

TEST(RemAdvRulesTest, ControlsFromTheReminder)
{
    const TRemAdvDefaults defaults{rsFirstSound, QStringLiteral("/snd/last.wav"), QStringLiteral("me@x.org")};
    // With no remembered file or address, an empty reminder field has nothing to fall back on and
    // shows empty.
    const TRemAdvDefaults bare{rsFirstSound, QString(), QString()};
    struct Case
    {
        const char *Name;
        TRemAdvReminder Reminder;
        TRemAdvDefaults Defaults;
        TRemAdvControls Expected;
    };
    // The stored sound number is not the list position: 1 shows at index 0, 0 at index 1 and 2 at
    // index 2. Text is shown only for message kind 2, so "kept" under kind 1 comes out empty. An
    // empty address shows the remembered one but leaves the box unticked.
    const Case cases[] = {
        {"first sound offers the remembered file",
         remAdvTestReminder(1, "", 1, "", "", ""),
         defaults,
         {QStringLiteral("/snd/last.wav"), 0, true, QString(), false, QStringLiteral("me@x.org"), false,
          QString()}},
        {"second sound",
         remAdvTestReminder(0, "", 1, "kept", "", ""),
         bare,
         {QString(), 1, true, QString(), false, QString(), false, QString()}},
        {"own file",
         remAdvTestReminder(2, "/snd/bell.mp3", 2, "Call", "a@b.cd", "/bin/run"),
         defaults,
         {QStringLiteral("/snd/bell.mp3"), 2, true, QStringLiteral("Call"), true, QStringLiteral("a@b.cd"),
          true, QStringLiteral("/bin/run")}},
        {"file kind without a file takes the remembered one",
         remAdvTestReminder(2, "", 0, "", "", ""),
         defaults,
         {QStringLiteral("/snd/last.wav"), 2, false, QString(), false, QStringLiteral("me@x.org"), false,
          QString()}},
        {"file kind without any file selects the first sound",
         remAdvTestReminder(2, "", 0, "", "", ""),
         bare,
         {QString(), 0, false, QString(), false, QString(), false, QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemAdvShow(c.Reminder, c.Defaults), c.Expected) << c.Name;
}

TEST(RemAdvRulesTest, EnabledControlsAndOK)
{
    struct Case
    {
        const char *Name;
        bool Message, Email, Run, EmailValid;
        TRemAdvEnabled Expected;
    };
    // The last expected value is the OK button. It needs at least one ticked box, and a valid
    // address only if e-mail is ticked: "window only" passes with an invalid address, while the
    // last case fails although two other boxes are ticked.
    const Case cases[] = {
        {"nothing ticked", false, false, false, true, {false, false, false, false}},
        {"window only", true, false, false, false, {true, false, false, true}},
        {"program only", false, false, true, false, {false, false, true, true}},
        {"e-mail with an address", false, true, false, true, {false, true, false, true}},
        {"e-mail without a valid address", true, true, true, false, {true, true, true, false}},
    };
    for (const Case &c : cases) {
        TRemAdvControls controls;
        controls.MessageTicked = c.Message;
        controls.EmailTicked = c.Email;
        controls.RunTicked = c.Run;
        EXPECT_EQ(RemAdvEnabled(controls, c.EmailValid), c.Expected) << c.Name;
    }
}

TEST(RemAdvRulesTest, MailAccountQuestion)
{
    // The question comes up only for a ticked box with zero accounts. The tick then survives only
    // if the count is above zero afterwards.
    EXPECT_TRUE(RemAdvAsksForAccount(true, 0));
    EXPECT_FALSE(RemAdvAsksForAccount(true, 4));
    EXPECT_FALSE(RemAdvAsksForAccount(false, 0));
    EXPECT_FALSE(RemAdvEmailStaysTicked(false, 0));
    EXPECT_FALSE(RemAdvEmailStaysTicked(true, 0)) << "wizard left without an account";
    EXPECT_TRUE(RemAdvEmailStaysTicked(true, 3));
}

TEST(RemAdvRulesTest, SoundEntriesAndBrowsing)
{
    static QTemporaryDir dir;
    // A single & marks a shortcut key and is dropped from the entry, while the doubled && is kept
    // as it stands: "Be&ep && more" gives "Beep && more".
    activateCalendarTestLanguage(dir, "883=&Ring\n882=Be&ep && more\n");
    TRemAdvControls controls;
    EXPECT_EQ(RemAdvSoundEntries(controls),
              (QStringList{QStringLiteral("Ring"), QStringLiteral("Beep && more")}));
    EXPECT_EQ(RemAdvSoundBrowseName(controls), QStringLiteral("Ring"));

    // The list has room for one file entry. The second choice replaces the first, so there are
    // three entries and not four, and index 2 selects the file.
    RemAdvSoundChosen(controls, QStringLiteral("/snd/a.wav"));
    RemAdvSoundChosen(controls, QStringLiteral("/snd/b.wav"));
    EXPECT_EQ(
        RemAdvSoundEntries(controls),
        (QStringList{QStringLiteral("Ring"), QStringLiteral("Beep && more"), QStringLiteral("/snd/b.wav")}));
    EXPECT_EQ(controls.SoundIndex, 2);
    EXPECT_EQ(RemAdvSoundBrowseName(controls), QStringLiteral("/snd/b.wav"));

    RemAdvSoundChosen(controls, QString());
    EXPECT_EQ(controls.SoundFileEntry, QStringLiteral("/snd/b.wav")) << "a cancelled choice changes nothing";
}

TEST(RemAdvRulesTest, OKStoresTheReminderAndTheDefaults)
{
    const TRemAdvDefaults defaults{rsFirstSound, QStringLiteral("/snd/last.wav"), QStringLiteral("me@x.org")};
    // The same starting reminder serves each case, so differences between the results come from
    // the controls.
    const TRemAdvReminder before = remAdvTestReminder(1, "", 1, "", "", "");
    struct Case
    {
        const char *Name;
        TRemAdvControls Controls;
        TRemAdvReminder Reminder;
        TRemAdvDefaults Defaults;
    };
    // The sound kind is remembered each time, but an empty file entry keeps the old file and an
    // unticked e-mail box keeps the old address. The address is trimmed before it is stored in
    // both places. Own text makes message kind 2, no text makes 1, and an unticked box makes 0
    // while the typed text is still stored.
    const Case cases[] = {
        {"first sound keeps the shown file name",
         {QStringLiteral("/snd/last.wav"), 0, true, QString(), false, QStringLiteral("me@x.org"), false,
          QString()},
         remAdvTestReminder(1, "/snd/last.wav", 1, "", "", ""),
         defaults},
        {"file with own text, e-mail and program",
         {QStringLiteral("/snd/new.wav"), 2, true, QStringLiteral("Go"), true, QStringLiteral(" you@y.org "),
          true, QStringLiteral("/bin/x")},
         remAdvTestReminder(2, "/snd/new.wav", 2, "Go", "you@y.org", "/bin/x"),
         {rsSoundFile, QStringLiteral("/snd/new.wav"), QStringLiteral("you@y.org")}},
        {"cleared boxes store nothing but the text",
         {QString(), 1, false, QStringLiteral("typed"), false, QStringLiteral("you@y.org"), true,
          QStringLiteral("/bin/x")},
         remAdvTestReminder(0, "", 0, "typed", "", "/bin/x"),
         {rsSecondSound, QStringLiteral("/snd/last.wav"), QStringLiteral("me@x.org")}},
        {"file entry selected without a file is the first sound",
         {QString(), 2, true, QString(), false, QString(), false, QString()},
         remAdvTestReminder(1, "", 1, "", "", ""),
         {rsFirstSound, QStringLiteral("/snd/last.wav"), QStringLiteral("me@x.org")}},
    };
    for (const Case &c : cases) {
        const TRemAdvResult result = RemAdvOK(before, c.Controls, defaults);
        EXPECT_EQ(result.Reminder, c.Reminder) << c.Name;
        EXPECT_EQ(result.Defaults, c.Defaults) << c.Name;
    }

    TRemAdvControls longText;
    longText.MessageTicked = true;
    // The text has to be longer than the limit for the cut to show. If RemAdvMessageMaxLength
    // grows beyond 150, this string must grow with it.
    longText.MessageText = QString(150, QLatin1Char('x'));
    EXPECT_EQ(RemAdvOK(before, longText, defaults).Reminder.MessageText.size(), RemAdvMessageMaxLength);
}

// The address shown next time after e-mail was cleared is the remembered one.
TEST(RemAdvRulesTest, ClearedEmailShowsTheDefaultNextTime)
{
    const TRemAdvDefaults defaults{rsFirstSound, QString(), QStringLiteral("me@x.org")};
    // The reminder's own address wins over the remembered one and ticks the box.
    TRemAdvControls controls = RemAdvShow(remAdvTestReminder(1, "", 1, "", "old@x.org", ""), defaults);
    EXPECT_TRUE(controls.EmailTicked);
    controls.EmailTicked = false;
    const TRemAdvResult result =
        RemAdvOK(remAdvTestReminder(1, "", 1, "", "old@x.org", ""), controls, defaults);
    EXPECT_TRUE(result.Reminder.Email.isEmpty());
    // Feeding the result straight back in stands for opening the dialog again.
    const TRemAdvControls next = RemAdvShow(result.Reminder, result.Defaults);
    EXPECT_FALSE(next.EmailTicked);
    EXPECT_EQ(next.EmailText, QStringLiteral("me@x.org"));
}

} // namespace
