// What each custom-field type shows in the grid, what it stores back and how a text editor's keys
// move between rows.

#include "modules/todos/core/custom_field_rules.h"

#include "tests/modules/todos/core/todo_rules_test_language.h"

#include "items/core/item_types.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// The order matters: the first entry is the text for yes, the second the one shown for an unset or
// unknown value.
const QStringList yesNo{QStringLiteral("Paid"), QStringLiteral("Open")};
const QStringList choices{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};

// The row is worked out from the type, the type's list of values and the stored text alone. Yes/no
// fields and check boxes are the ones that toggle; dates, phones, internet and postal addresses
// are edited in the cell. A check box turns its stored word into the tick and leaves the text
// empty, while a list keeps showing a stored value that it no longer offers.
TEST(CustomFieldRules, RowOfEachType)
{
    const struct
    {
        TFieldType Type;
        QStringList Values;
        QString Stored;
        TFieldEditorKind Editor;
        QString Text;
        // Position of the stored text in the list, so "green" gives 1. It is -1 when nothing
        // matches and for the types without a combo box.
        int ComboIndex;
        bool Checked, EditInCell, Toggles;
    } cases[] = {
        {ftText,
         {},
         QStringLiteral("<b>due</b> soon"),
         TFieldEditorKind::Text,
         QStringLiteral("<b>due</b> soon"),
         -1,
         false,
         false,
         false},
        {ftDate,
         {},
         QStringLiteral("3/4/2026"),
         TFieldEditorKind::Date,
         QStringLiteral("3/4/2026"),
         -1,
         false,
         true,
         false},
        {ftComboBox, choices, QStringLiteral("green"), TFieldEditorKind::Combo, QStringLiteral("green"), 1,
         false, false, false},
        // A value the list no longer holds selects nothing.
        {ftComboBox, choices, QStringLiteral("violet"), TFieldEditorKind::Combo, QStringLiteral("violet"), -1,
         false, false, false},
        {ftComboBox, choices, QString(), TFieldEditorKind::Combo, QString(), -1, false, false, false},
        {ftYesNo, yesNo, QString(), TFieldEditorKind::None, QStringLiteral("Open"), -1, false, false, true},
        {ftYesNo, yesNo, QStringLiteral("Paid"), TFieldEditorKind::None, QStringLiteral("Paid"), -1, false,
         false, true},
        {ftYesNo, yesNo, QStringLiteral("Open"), TFieldEditorKind::None, QStringLiteral("Open"), -1, false,
         false, true},
        {ftYesNo, yesNo, QStringLiteral("maybe"), TFieldEditorKind::None, QStringLiteral("Open"), -1, false,
         false, true},
        {ftCheckBox, {}, QStringLiteral("Ja"), TFieldEditorKind::CheckBox, QString(), -1, true, false, true},
        {ftCheckBox, {}, QString(), TFieldEditorKind::CheckBox, QString(), -1, false, false, true},
        {ftCheckList, choices, QStringLiteral("red,blue"), TFieldEditorKind::CheckList,
         QStringLiteral("red,blue"), -1, false, false, false},
        {ftPhone,
         {},
         QStringLiteral("+49 30 1234"),
         TFieldEditorKind::None,
         QStringLiteral("+49 30 1234"),
         -1,
         false,
         true,
         false},
        {ftInternet,
         {},
         QStringLiteral("www.example.org"),
         TFieldEditorKind::None,
         QStringLiteral("www.example.org"),
         -1,
         false,
         true,
         false},
        {ftAddress,
         {},
         QStringLiteral("Main St 1"),
         TFieldEditorKind::None,
         QStringLiteral("Main St 1"),
         -1,
         false,
         true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Type));
        // Several cases share a type, so the stored text is traced as well to tell them apart in a
        // failure.
        SCOPED_TRACE(c.Stored.toStdString());
        const TFieldRow row = FieldRowOf(c.Type, c.Values, c.Stored);
        EXPECT_EQ(row.Editor, c.Editor);
        EXPECT_EQ(row.Text, c.Text);
        EXPECT_EQ(row.ComboIndex, c.ComboIndex);
        EXPECT_EQ(row.Checked, c.Checked);
        EXPECT_EQ(row.EditInCell, c.EditInCell);
        EXPECT_EQ(row.Toggles, c.Toggles);
    }
}

TEST(CustomFieldRules, StoredValueOfEachType)
{
    // Declared in the test body so that the directory outlives each check below; QTemporaryDir
    // removes it when it goes out of scope.
    QTemporaryDir dir;
    // The ticked box case expects "Ja", the first word of this pair, so the language has to be
    // active before FieldStoreOf runs. A fatal failure in the helper ends the test here instead of
    // letting the cases fail for the wrong reason.
    ASSERT_NO_FATAL_FAILURE(activateToDoRulesLanguage(dir, "27=Ja|Nein\n"));
    const struct
    {
        TFieldType Type;
        QString Text;
        bool Checked;
        QString ComboText;
        // True for check boxes and lists, whose value is plain text; false where the cell's tag
        // text is stored, so "<b>x</b>" keeps its markup.
        bool Plain;
        QString Value;
    } cases[] = {
        // A ticked box stores the first word of the yes/no text, an empty one nothing.
        {ftCheckBox, QString(), true, QString(), true, QStringLiteral("Ja")},
        {ftCheckBox, QStringLiteral("stale"), false, QString(), true, QString()},
        // A list stores its chosen entry; none (after Delete) stores the empty value.
        {ftComboBox, QStringLiteral("red"), false, QStringLiteral("blue"), true, QStringLiteral("blue")},
        {ftComboBox, QStringLiteral("red"), false, QString(), true, QString()},
        // Everything else goes in as the cell's tag text.
        {ftText, QStringLiteral("<b>x</b>"), true, QStringLiteral("y"), false, QStringLiteral("<b>x</b>")},
        {ftYesNo, QStringLiteral("Paid"), false, QString(), false, QStringLiteral("Paid")},
        {ftDate, QStringLiteral("3/4/2026"), false, QString(), false, QStringLiteral("3/4/2026")},
        {ftCheckList, QStringLiteral("red,blue"), false, QString(), false, QStringLiteral("red,blue")},
        {ftPhone, QStringLiteral("123"), false, QString(), false, QStringLiteral("123")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Type));
        // Each type reads just one of the three inputs. The cases fill the others with misleading
        // values, such as the "stale" text of an unticked box or the tick and combo text passed
        // along with a text field, to show that these don't leak into the result.
        const TFieldStore store = FieldStoreOf(c.Type, c.Text, c.Checked, c.ComboText);
        EXPECT_EQ(store.Plain, c.Plain);
        EXPECT_EQ(store.Value, c.Value);
    }
}

TEST(CustomFieldRules, YesNoToggles)
{
    EXPECT_EQ(ToggledYesNo(yesNo, QStringLiteral("Open")), QStringLiteral("Paid"));
    EXPECT_EQ(ToggledYesNo(yesNo, QStringLiteral("Paid")), QStringLiteral("Open"));
    // Anything but the first text goes to the first: an unset field shows the second, so Space
    // stores the first.
    EXPECT_EQ(ToggledYesNo(yesNo, QString()), QStringLiteral("Paid"));
    EXPECT_EQ(ToggledYesNo(yesNo, QStringLiteral("maybe")), QStringLiteral("Paid"));
    // Toggling from the text on display has to agree with toggling the empty stored value: the
    // unset row shows "Open", and both ways lead to "Paid".
    const TFieldRow unset = FieldRowOf(ftYesNo, yesNo, QString());
    EXPECT_EQ(ToggledYesNo(yesNo, unset.Text), QStringLiteral("Paid"));
}

TEST(CustomFieldRules, TypedDatesKeepTheProgramsForm)
{
    const TDateTime day = 46100; // a day in 2026
    // The expected text comes from the program's own formatter rather than a literal, so the test
    // doesn't depend on one particular date format.
    const QString shown = ContactDateToText(day);
    // Blank input normalizes to blank, so with an empty text here the next check would pass
    // without testing any date.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(NormalizedDateText(shown), shown);
    EXPECT_EQ(NormalizedDateText(QStringLiteral("  ") + shown + QStringLiteral(" ")), shown);
    // The round trip has to return the same day. value_or keeps a refused date from being read out
    // of an empty optional.
    EXPECT_EQ(TextToContactDate(NormalizedDateText(shown).value_or(QString())), day);
    // Blank text clears the date; text that is no date is refused, not taken for a cleared one.
    EXPECT_EQ(NormalizedDateText(QString()), QString());
    EXPECT_EQ(NormalizedDateText(QStringLiteral("   ")), QString());
    // The optional separates two outcomes: one holding an empty string means the date was cleared,
    // nullopt means the input was refused. A caller that treats them alike would wipe a date
    // because of a typing error.
    EXPECT_EQ(NormalizedDateText(QStringLiteral("next tuesday-ish")), std::nullopt);
    // Shaped like a date, but February has no day 31, so it is refused rather than moved into
    // March.
    EXPECT_EQ(NormalizedDateText(QStringLiteral("31.02.")), std::nullopt);
}

// Enter, Down and Tab go one row forward; Up and Tab with Shift go one back. Page Up and Page Down
// jump to the first and last row. The result is held within 0 and Count - 1, so with three rows
// Down in row 2 stays at 2 and Up in row 0 stays at 0.
TEST(CustomFieldRules, TextEditorKeysMoveRowByRow)
{
    const struct
    {
        int Row, Count, Key;
        bool Shift;
        // Staying in the same row and -1 are different answers: -1 marks a key that doesn't move
        // between rows, such as a letter or Left, which the text editor needs for itself.
        int Next;
    } cases[] = {
        {0, 3, Qt::Key_Return, false, 1}, {1, 3, Qt::Key_Enter, false, 2},
        {2, 3, Qt::Key_Return, false, 2}, // Enter in the last row stays there
        {0, 3, Qt::Key_Down, false, 1},   {2, 3, Qt::Key_Down, false, 2},
        {0, 3, Qt::Key_Tab, false, 1},    {1, 3, Qt::Key_Tab, true, 0},
        {0, 3, Qt::Key_Tab, true, 0},     {2, 3, Qt::Key_Backtab, true, 1},
        {2, 3, Qt::Key_Up, false, 1},     {0, 3, Qt::Key_Up, false, 0},
        {2, 3, Qt::Key_PageUp, false, 0}, {0, 3, Qt::Key_PageDown, false, 2},
        {0, 1, Qt::Key_Return, false, 0}, {1, 3, Qt::Key_A, false, -1},
        {1, 3, Qt::Key_Left, false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        SCOPED_TRACE(c.Row);
        EXPECT_EQ(FieldRowAfterKey(c.Row, c.Count, c.Key, c.Shift), c.Next);
    }
}

TEST(CustomFieldRules, ValuesThatAreLinks)
{
    EXPECT_EQ(FieldValueLink(QStringLiteral("anna@example.org")), QStringLiteral("mailto:anna@example.org"));
    // The blanks around the value have to go before the scheme is added, or they would end up
    // inside the link.
    EXPECT_EQ(FieldValueLink(QStringLiteral(" www.example.org ")), QStringLiteral("https://www.example.org"));
    EXPECT_EQ(FieldValueLink(QStringLiteral("https://example.org/a")),
              QStringLiteral("https://example.org/a"));
    // An empty result means that the value is no link; ordinary words and an empty field both give
    // it.
    EXPECT_EQ(FieldValueLink(QStringLiteral("call Anna")), QString());
    EXPECT_EQ(FieldValueLink(QString()), QString());
}

} // namespace
