// The to-do editor's decisions as tables: position codes, the completion box, accelerators, the
// window's Tab steps, the visibility entries and what storing them does, the parent caption.

#include "modules/todos/core/todo_editor_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace ToDoEditor;

// Table for NewPositionOf: one integer carries an optional index and an optional completion, and
// either part can be absent.
TEST(ToDoEditorRules, PositionCodes)
{
    // Codes of zero and up are the index itself, and -1 sets nothing. From -2 down, three codes
    // belong to each index from 1 on: the first sets the index alone, the second adds completion
    // 0, the third adds completion 100. So -4 - 3 * 9 = -31 skips nine groups of three and is the
    // third code of index 10, giving 100 percent.
    const struct
    {
        int Code;
        bool SetsIndex;
        int Index;
        bool SetsCompletion;
        int Completion;
    } cases[] = {
        {-1, false, 0, false, -1},
        {0, true, 0, false, -1},
        {7, true, 7, false, -1},
        {-2, true, 1, false, -1},
        {-3, true, 1, true, 0},
        {-4, true, 1, true, 100},
        {-5, true, 2, false, -1},
        {-6, true, 2, true, 0},
        {-7, true, 2, true, 100},
        {-2 - 3 * 9, true, 10, false, -1},
        {-4 - 3 * 9, true, 10, true, 100},
    };
    for (const auto &c : cases) {
        const TNewPosition p = NewPositionOf(c.Code);
        // The flags are compared in every row, the values only where their flag is set. The 0 and
        // -1 in the other rows are fillers, so what those fields hold when unset is not fixed
        // here.
        EXPECT_EQ(p.SetsIndex, c.SetsIndex) << c.Code;
        if (c.SetsIndex)
            EXPECT_EQ(p.Index, c.Index) << c.Code;
        EXPECT_EQ(p.SetsCompletion, c.SetsCompletion) << c.Code;
        if (c.SetsCompletion)
            EXPECT_EQ(p.Completion, c.Completion) << c.Code;
    }
}

// Ties the two functions together: what BoardPositionCode packs, NewPositionOf must unpack, so the
// encoding can only change in both at once.
TEST(ToDoEditorRules, BoardButtonsLandAfterTheLastCardOfTheirColumn)
{
    for (int column = 0; column < 3; ++column)
        for (int cards = 0; cards < 5; ++cards) {
            // Column 0 gives an index but no completion, column 1 gives 0 and column 2 gives 100.
            // With 4 cards in column 2 the code has to decode to index 5 and completion 100.
            const int code = BoardPositionCode(column, cards);
            const TNewPosition p = NewPositionOf(code);
            EXPECT_EQ(p.Index, cards + 1) << column << " " << cards;
            EXPECT_EQ(p.SetsCompletion, column != 0) << column << " " << cards;
            if (column != 0)
                EXPECT_EQ(p.Completion, column == 1 ? 0 : 100) << column << " " << cards;
        }
}

TEST(ToDoEditorRules, CompletionText)
{
    // A value is read from digits with at most one percent sign at the end; otherwise it is -1. On
    // exit a readable text gets its percent sign exactly once, so "50" and "50%" both become
    // "50%", while an unreadable one such as "50%%" or "%75" stays as typed.
    const struct
    {
        const char *Text;
        int Value;
        const char *OnExit;
    } cases[] = {
        {"abc", -1, "abc"},   {"50", 50, "50%"}, {"50%", 50, "50%"},    {"50%%", -1, "50%%"}, {"", -1, ""},
        {"None", -1, "None"}, {"0", 0, "0%"},    {"100%", 100, "100%"}, {"%75", 75, "%75"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompletionValueOf(QString::fromLatin1(c.Text)), c.Value) << c.Text;
        EXPECT_EQ(CompletionTextOnExit(QString::fromLatin1(c.Text)), QString::fromLatin1(c.OnExit)) << c.Text;
    }
    // Only a full completion toggles back, to a bare "0". A partial one such as "50%" goes up to
    // "100%" first instead of being cleared.
    EXPECT_EQ(CompletionToggled(QStringLiteral("100%")), QStringLiteral("0"));
    EXPECT_EQ(CompletionToggled(QStringLiteral("50%")), QStringLiteral("100%"));
    EXPECT_EQ(CompletionToggled(QStringLiteral("0")), QStringLiteral("100%"));
    // -1 means no completion and yields the text the caller passes in. A real value comes back
    // without a percent sign; in the table above it is the exit step that adds one.
    EXPECT_EQ(CompletionTextOf(-1, QStringLiteral("None")), QStringLiteral("None"));
    EXPECT_EQ(CompletionTextOf(25, QStringLiteral("None")), QStringLiteral("25"));
}

TEST(ToDoEditorRules, TabSteps)
{
    using P = TTabPlace;
    // Going forward the steps lead from the options button or read-only box to the title, then to
    // the notes; going back they are retraced. Places that cannot take the focus are skipped: back
    // from the title the step is ReadOnlyCB, but with neither template nor read-only box focusable
    // it is MoreOptBtn. Where the notes cannot take it, going back from OKBtn yields Other.
    const struct
    {
        P Focus;
        bool Back, Template, ReadOnly, Notes;
        P Target;
    } cases[] = {
        {P::MoreOptBtn, false, false, false, true, P::TitleEd},
        {P::MoreOptBtn, false, true, true, true, P::Other},
        {P::ReadOnlyCB, false, true, true, true, P::TitleEd},
        {P::TitleEd, false, true, true, true, P::TextMem},
        {P::TextMem, false, true, true, true, P::Other},
        {P::OKBtn, false, true, true, true, P::Other},
        {P::OKBtn, true, true, true, true, P::TextMem},
        {P::OKBtn, true, true, true, false, P::Other},
        {P::DateDTP, true, true, true, true, P::RelatedBtn},
        {P::DateDTP, false, true, true, true, P::Other},
        {P::TextMem, true, true, true, true, P::TitleEd},
        {P::TitleEd, true, true, true, true, P::ReadOnlyCB},
        {P::TitleEd, true, false, false, true, P::MoreOptBtn},
        {P::Other, true, true, true, true, P::Other},
        {P::ReadOnlyCB, true, true, true, true, P::Other},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        TTabState state;
        state.Focus = c.Focus;
        state.Back = c.Back;
        state.TemplateCanFocus = c.Template;
        state.ReadOnlyCanFocus = c.ReadOnly;
        state.NotesCanFocus = c.Notes;
        // The casts make a failure print both places as plain numbers; the row index then
        // identifies the case, since several rows share the same Focus.
        EXPECT_EQ(int(TabTarget(state)), int(c.Target)) << "case " << i;
    }
}

TEST(ToDoEditorRules, VisibilityEntries)
{
    // A mask with all bits set counts like an empty one: neither singles anybody out, so neither
    // offers the custom entry.
    const quint64 all = ~quint64(0);
    // The custom entry needs a partial mask and more than one user: 0x6 with 2 users shows it,
    // with 1 user it does not. A to-do that is already custom keeps the entry whatever the mask
    // and user count. The change entry appears only in the server row, and a read-only network
    // removes it again while leaving Custom in place.
    const struct
    {
        quint64 Mask;
        int Users;
        bool IsCustom, Server, NetReadOnly;
        bool Custom, Change;
    } cases[] = {
        {0x6, 2, false, false, false, true, false}, {0x6, 1, false, false, false, false, false},
        {0, 3, false, false, false, false, false},  {all, 3, false, false, false, false, false},
        {0, 1, true, false, false, true, false},    {0x6, 3, false, true, false, true, true},
        {0x6, 3, false, true, true, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const TStatusEntries e = StatusEntriesOf(c.Mask, c.Users, c.IsCustom, c.Server, c.NetReadOnly);
        EXPECT_EQ(e.Custom, c.Custom) << "case " << i;
        EXPECT_EQ(e.ChangeAccess, c.Change) << "case " << i;
    }
}

TEST(ToDoEditorRules, StoringPublicOrPrivateNeverGivesTheRememberedMask)
{
    // Choosing an entry and storing it are separate steps. The remembered mask is given only when
    // Custom is chosen, never on storing, and storing Custom sets no status at all. Entry 3 lies
    // beyond the three known entries and has to do nothing in either step.
    const struct
    {
        int Entry;
        bool SetsStatus;
        int Status;
        bool StoreGivesMask, ChoiceGivesMask;
    } cases[] = {{StatusPublic, true, 0, false, false},
                 {StatusPrivate, true, 1, false, false},
                 {StatusCustom, false, 0, false, true},
                 {3, false, 0, false, false}};
    for (const auto &c : cases) {
        const TStatusStore store = StatusStoreOf(c.Entry);
        EXPECT_EQ(store.SetsStatus, c.SetsStatus) << c.Entry;
        if (c.SetsStatus)
            EXPECT_EQ(store.Status, c.Status) << c.Entry;
        EXPECT_EQ(store.GivesRememberedMask, c.StoreGivesMask) << c.Entry;
        EXPECT_EQ(StatusChoiceOf(c.Entry).GivesRememberedMask, c.ChoiceGivesMask) << c.Entry;
    }
}

TEST(ToDoEditorRules, ParentCaption)
{
    // The title is shown only if the parent was found and sits in the selected list. Moving from
    // list 4 to list 5 therefore drops the parent, as does a parent that cannot be found. Without
    // any parent there is nothing to drop, and Stored alone picks the text: none for a stored
    // to-do, the invitation to choose for a new one.
    const struct
    {
        bool Has, Found;
        qint64 ParentList, Selected;
        bool Stored;
        bool Title;
        int Text;
        bool Drops;
    } cases[] = {
        {true, true, 4, 4, true, true, 0, false},
        {true, true, 4, 5, true, false, ParentNoneText, true},
        {true, false, 0, 5, false, false, ParentNoneText, true},
        {false, false, 0, 5, true, false, ParentNoneText, false},
        {false, false, 0, 5, false, false, ParentChooseText, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        TParentInput in;
        in.HasParent = c.Has;
        in.ParentFound = c.Found;
        in.ParentList = c.ParentList;
        in.SelectedList = c.Selected;
        in.Stored = c.Stored;
        const TParentCaption caption = ParentCaptionOf(in);
        EXPECT_EQ(caption.ShowsTitle, c.Title) << "case " << i;
        // The text id matters only when no title is shown; the 0 in the first row is a filler.
        if (!c.Title)
            EXPECT_EQ(caption.Text, c.Text) << "case " << i;
        EXPECT_EQ(caption.DropsParent, c.Drops) << "case " << i;
    }
}

TEST(ToDoEditorRules, TemplateLines)
{
    // Dates are day numbers with the time as the fraction of a day, so a whole number is midnight.
    const double today = 46000;
    TTemplateValues timed;
    timed.TitleHTML = QStringLiteral("Weekly\nreport");
    timed.TextHTML = QStringLiteral("First line\r\nsecond line\nthird");
    timed.Priority = -2;
    timed.Status = StatusPrivate;
    timed.StatusReadOnly = true;
    timed.Completion = 25;
    timed.Category = 7;
    timed.Location = QStringLiteral("Room 4");
    timed.Tags = QStringLiteral("work, weekly");
    timed.idList = 12;
    timed.idParent = 34;
    timed.Today = today;
    // 9.5 / 24 is 09:30, written as 9.5 * 60 = 570 minutes after midnight. The end at 11:00 is 90
    // minutes later and is written as that duration.
    timed.Start = today + 9.5 / 24;
    timed.End = today + 11.0 / 24;
    timed.ShowInSchedule = true;
    const QStringList lines = TemplateLinesOf(timed);
    // Whole lines are compared, in any order, and further lines are allowed. A break in the title
    // turns into a space, one in the text into a br tag, with CR LF counting as a single break.
    for (const char *expected :
         {"Title=Weekly report", "Text=First line<br>second line<br>third", "Priority=-2", "Status=1",
          "StatusReadOnly=1", "Location=Room 4", "Category=7", "Completion=25", "StartTime=570",
          "Duration=90", "ShowInCalendar=1", "Floating=0", "idList=12", "idParent=34", "Tags=work, weekly"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << lines.join(u'|').toStdString();
    // With a start the end is carried by Duration alone, so the two can never disagree.
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("EndTime=")));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();

    TTemplateValues dueOnly;
    dueOnly.Today = today;
    // Tomorrow at 08:00. EndTime counts minutes from the midnight of Today and may pass 1440: 24 *
    // 60 + 8 * 60 = 1920.
    dueOnly.End = today + 1 + 8.0 / 24;
    dueOnly.Status = StatusCustom;
    const QStringList due = TemplateLinesOf(dueOnly);
    EXPECT_TRUE(due.contains(QStringLiteral("EndTime=1920")));
    // Searching the joined text finds a key in any line. The equals sign belongs to the search, so
    // "Status=" does not match a StatusReadOnly line.
    EXPECT_FALSE(due.join(u'|').contains(QStringLiteral("StartTime=")));
    EXPECT_FALSE(due.join(u'|').contains(QStringLiteral("Status="))) << "a custom access is not kept";
    EXPECT_FALSE(due.join(u'|').contains(QStringLiteral("idList="))) << "no list: none named";

    // With neither start nor end set, no time key may be written, not even one with a zero value.
    TTemplateValues none;
    none.Today = today;
    const QString plain = TemplateLinesOf(none).join(u'|');
    EXPECT_FALSE(plain.contains(QStringLiteral("StartTime=")) || plain.contains(QStringLiteral("EndTime=")) ||
                 plain.contains(QStringLiteral("Duration=")));
}

} // namespace
