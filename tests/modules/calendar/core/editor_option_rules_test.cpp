/*
 * Checks the decisions behind the event editor's controls: caption accelerators, read-only
 * locking, the meeting link field, privacy entries, the delete button's caption and scope, and the
 * choice of a calendar in a combo with headings. The functions under test take plain values and
 * return plain results, so each test feeds a table of inputs through one call and compares the
 * fields. Cases whose inputs say little by themselves carry a name for the failure message.
 */
#include "modules/calendar/core/editor_option_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TEST(EditorOptionRulesTest, AcceleratorOfACaption)
{
    const struct
    {
        const char *Caption;
        // The result is upper case even for a small letter in the caption, and the first marker
        // wins: "a&b&c" gives B, not C. A marker with nothing after it, as in "Ends&", gives no
        // accelerator.
        char16_t Char; // 0: none
    } cases[] = {{"&Normal", u'N'}, {"&location", u'L'}, {"Com&pletion", u'P'}, {"None", 0}, {"Ends&", 0},
                 {"", 0},           {"a&b&c", u'B'}};
    for (const auto &c : cases) {
        const QChar got = AcceleratorChar(QString::fromLatin1(c.Caption));
        if (c.Char == 0)
            EXPECT_TRUE(got.isNull()) << c.Caption;
        else
            EXPECT_EQ(got, QChar(c.Char)) << c.Caption;
    }
}

TEST(EditorOptionRulesTest, ReadOnlyLocksByModeAndRights)
{
    const struct
    {
        const char *Name;
        // Filled by position with five bools, so reordering the members of TEditorLockInput would
        // compile and silently change what the cases mean.
        TEditorLockInput In;
        // A ticked box locks the event for a single user, yet the same tick on one's own event in
        // multi-user mode leaves it editable. A new event has nothing to delete, and a trashed one
        // stays editable and deletable but loses its reminders.
        bool ReadOnly, DeleteEnabled, BoxEnabled, Reminders;
    } cases[] = {
        {"single user, box off", {true, false, false, false, false}, false, true, true, true},
        {"single user, box ticked", {true, false, true, false, false}, true, false, true, false},
        {"multi-user, own event ticked", {true, false, true, true, false}, false, true, true, true},
        {"multi-user, no write access", {true, true, false, true, false}, true, false, false, false},
        {"stored version from the history", {true, true, false, false, false}, true, false, false, false},
        {"new event", {false, false, false, false, false}, false, false, true, true},
        {"trashed event", {true, false, false, false, true}, false, true, true, false},
    };
    for (const auto &c : cases) {
        const TEditorLock lock = EditorLockOf(c.In);
        EXPECT_EQ(lock.ReadOnly, c.ReadOnly) << c.Name;
        EXPECT_EQ(lock.DeleteEnabled, c.DeleteEnabled) << c.Name;
        EXPECT_EQ(lock.ReadOnlyBoxEnabled, c.BoxEnabled) << c.Name;
        EXPECT_EQ(lock.RemindersEnabled, c.Reminders) << c.Name;
        // Compared with the Reminders column on purpose of the rule: participants and reminders
        // are enabled together in all these cases.
        EXPECT_EQ(lock.ParticipantsEnabled, c.Reminders) << c.Name;
    }
}

TEST(EditorOptionRulesTest, MeetingFieldAsLoaded)
{
    const struct
    {
        const char *Value;
        bool Ticked;
        // 0 means that there is no message to show because the value itself is a link. The match
        // on "error" is exact, so "Error" is taken as a link and ticks the box.
        int Text;
    } cases[] = {{"", false, MeetingNoLinkText},
                 {"error", false, MeetingFailedText},
                 {"https://meet.example.com/abc-defg-hij", true, 0},
                 {"Error", true, 0}};
    for (const auto &c : cases) {
        const TMeetingField field = MeetingFieldOf(QString::fromUtf8(c.Value));
        EXPECT_EQ(field.Ticked, c.Ticked) << c.Value;
        EXPECT_EQ(field.Text, c.Text) << c.Value;
    }
}

TEST(EditorOptionRulesTest, OnlyWebAddressesAreOpened)
{
    // The scheme is matched without regard to case and must be exactly http or https, followed by
    // a host. Blanks around the address are tolerated, but one inside it makes the text no link,
    // and so does a http address that merely occurs later in the text.
    const struct
    {
        const char *Text;
        bool Opens;
    } cases[] = {{"https://meet.example.com/abc-defg-hij", true},
                 {"http://meet.example.com/x", true},
                 {"HTTPS://Meet.Example.com/x", true},
                 {"  https://meet.example.com/x  ", true},
                 {"No online meeting link yet", false},
                 {"httpfoo", false},
                 {"http-ish text", false},
                 {"https://", false},
                 {"http:/relative", false},
                 {"https://meet.example.com/a b", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)//http://x", false},
                 {"httpx://meet.example.com", false},
                 {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(MeetingLinkOpens(QString::fromUtf8(c.Text)), c.Opens) << c.Text;
}

TEST(EditorOptionRulesTest, PrivacyEntries)
{
    const struct
    {
        int Index;
        bool SetsAccess;
        int Status;
    } cases[] = {{0, false, 0}, {1, false, 1}, {2, true, 0}, {3, true, 0}, {-1, false, 0}};
    for (const auto &c : cases) {
        const TPrivacyChange change = PrivacyChangeOf(c.Index);
        EXPECT_EQ(change.SetsAccess, c.SetsAccess) << c.Index;
        // Status has no expected value for the entries that set access, so the 0 in the rows for 2
        // and 3 is only a filler. Index -1, with nothing chosen, must give status 0 and leave
        // access alone.
        if (!c.SetsAccess) {
            EXPECT_EQ(change.Status, c.Status) << c.Index;
        }
    }
}

TEST(EditorOptionRulesTest, DeleteCaption)
{
    // The order of precedence shows in the mixed rows: Deleted beats everything, an event that is
    // not loaded gets the plain delete text whatever its other flags, and Cancelled beats
    // Invitees.
    const struct
    {
        bool Deleted, Loaded, Cancelled, Invitees;
        int Text;
    } cases[] = {{false, false, false, false, EditorDeleteText},
                 {false, true, false, false, EditorDeleteText},
                 {false, true, true, true, EditorRemoveCancelledText},
                 {false, true, false, true, EditorCancelMeetingText},
                 {false, false, true, true, EditorDeleteText},
                 {true, true, true, true, EditorRestoreText},
                 {true, true, false, false, EditorRestoreText}};
    for (const auto &c : cases)
        EXPECT_EQ(EditorDeleteCaption(c.Deleted, c.Loaded, c.Cancelled, c.Invitees), c.Text)
            << c.Deleted << c.Loaded << c.Cancelled << c.Invitees;
}

TEST(EditorOptionRulesTest, DeleteScope)
{
    // EditSeries matters only together with Repeating: value 1 gives the whole series when it is
    // set and the single occurrence when it is not, while 2 stays alone even with it set. Shift
    // turns off ToTrash, except on a restore.
    const struct
    {
        const char *Name;
        bool Deleted, Shift, EditSeries;
        int Repeating;
        bool Restore, ToTrash, WholeSeries, OccurrenceOnly;
    } cases[] = {
        {"single to the trash", false, false, true, 0, false, true, false, false},
        {"single for good", false, true, true, 0, false, false, false, false},
        {"series from an unchanged occurrence", false, false, true, 1, false, true, true, false},
        {"moved occurrence alone", false, false, true, 2, false, true, false, false},
        {"one occurrence", false, false, false, 1, false, true, false, true},
        {"restore ignores Shift", true, true, true, 0, true, true, false, false},
    };
    for (const auto &c : cases) {
        const TEditorDelete d = EditorDeleteOf(c.Deleted, c.Shift, c.EditSeries, c.Repeating);
        EXPECT_EQ(d.Restore, c.Restore) << c.Name;
        EXPECT_EQ(d.ToTrash, c.ToTrash) << c.Name;
        EXPECT_EQ(d.WholeSeries, c.WholeSeries) << c.Name;
        EXPECT_EQ(d.OccurrenceOnly, c.OccurrenceOnly) << c.Name;
    }
}

TEST(EditorOptionRulesTest, HeadingsAreNotChosen)
{
    // Heading, two calendars, heading, one calendar.
    const std::vector<bool> combo{false, true, true, false, true};
    // In combo, true marks a calendar and false a heading. A heading moves on to the next calendar
    // below it, so 0 gives 1 and 3 gives 4. Index 5 is one past the end and, like -1, gives -1.
    const struct
    {
        int Index;
        int Entry;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, -1}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CalendarChoiceEntry(combo, c.Index), c.Entry) << c.Index;
    EXPECT_EQ(CalendarChoiceEntry({true, false}, 1), 0) << "a heading at the end falls back";
    // With headings alone there is no entry to fall back to in either direction.
    EXPECT_EQ(CalendarChoiceEntry({false, false}, 0), -1);
}

} // namespace
