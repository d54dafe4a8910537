/*
 * Checks the functions that fill combo boxes and menus with calendars, lists, mail folders,
 * modules, colours and reminders, plus the formats of date pickers. Most tests fill a box from
 * fixed data and compare it, flattened to one string by entries(), with the expected text, so
 * order, data and current entry are checked together. Containers come from a fake in-memory source
 * that also counts how often a new one had to be made. Tests that change the default locale or the
 * display formats put them back, since both are global.
 */
#include "app/widgets/select_combos.h"

#include "app/utils/date_texts.h"
#include "tests/common/screenshot.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QMenu>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Stands in for the stored accounts and containers. The fields of a container are id, name,
// colour, read-only flag, kind and account id, as the expected strings below bear out.
class FakeContainers : public TContainerSource
{
public:
    std::vector<TAccountInfo> accounts() override { return accountList; }
    std::vector<TContainerInfo> containers() override { return list; }
    TContainerInfo addNewStored() override
    {
        // The id depends on how many containers exist before the new one is added: 90 for an empty
        // source, 91 when one is there already. The tests rely on these numbers.
        TContainerInfo c{90 + int(list.size()), "Calendar", clNone, false, ctTasks, 1};
        list.push_back(c);
        ++created;
        return c;
    }
    std::vector<TAccountInfo> accountList{{1, "Local"}, {2, "Server"}};
    std::vector<TContainerInfo> list;
    int created = 0;
};

// Entries as "text=data", "*" marking the current one.
QString entries(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) {
        const QVariant data = combo.itemData(i);
        out << combo.itemText(i) + (data.isValid() ? "=" + data.toString() : "") +
                   (i == combo.currentIndex() ? "*" : "");
    }
    return out.join(u'|');
}

// One entry for each rule: writable and read-only plain calendars, plus two other kinds. Holidays
// is not read-only and still never shows up below, so the kind alone keeps it out.
const std::vector<TContainerInfo> Calendars = {
    {5, "Home", 0x00C000, false, ctTasks, 1},     {6, "Birthdays", clNone, true, ctBirthdays, 1},
    {7, "Team", 0x0000FF, true, ctTasks, 2},      {8, "Holidays", clNone, false, ctSubscription, 2},
    {9, "Projects", 0x800000, false, ctTasks, 2},
};

// Menus and boxes show language texts.
class SelectCombos : public ::testing::Test
{
protected:
    void SetUp() override { qrvltest::useEnglishTexts(); }
};

} // namespace

TEST_F(SelectCombos, CalendarsUnderTheirAccountsWithFallback)
{
    struct Case
    {
        qint64 selected;
        bool includeReadOnly;
        QString expected;
    } cases[] = {
        {9, false, "Local|Home=5|Server|Projects=9*"},
        {0, false, "Local|Home=5*|Server|Projects=9"},       // fallback: the first calendar
        {0, true, "Local|Home=5*|Server|Team=7|Projects=9"}, // read-only plain calendars too
        {7, false, "Local|Home=5|Server|Team=7*|Projects=9"},
        {6, true, "Local|Home=5|Birthdays=6*|Server|Team=7|Projects=9"}, // other kinds only when selected
    };
    for (const Case &c : cases) {
        FakeContainers source;
        source.list = Calendars;
        QComboBox combo;
        FillCalendarsCombo(source, &combo, c.selected, c.includeReadOnly);
        EXPECT_EQ(entries(combo), c.expected) << c.selected;
        EXPECT_EQ(source.created, 0);
    }
    FakeContainers empty;
    QComboBox combo;
    FillCalendarsCombo(empty, &combo, 0, false);
    EXPECT_EQ(empty.created, 1);
    EXPECT_EQ(entries(combo), "Local|Calendar=90*");
    // A to-do list does not count as a calendar, so one is created here too. The box still held
    // the entry with id 90 from the fill before, and its absence from the result shows that
    // filling starts afresh.
    FakeContainers onlyToDos;
    onlyToDos.list = {{3, "To-dos", clNone, false, ctToDos, 1}};
    FillCalendarsCombo(onlyToDos, &combo, 0, false);
    EXPECT_EQ(onlyToDos.created, 1);
    EXPECT_EQ(entries(combo), "Local|Calendar=91*");
}

TEST_F(SelectCombos, ToDoListsAndNoteTrees)
{
    FakeContainers lists;
    lists.list = {{21, "Errands", 0x00FFFF, false, ctTasks, 1}, {22, "Shared", clNone, true, ctTasks, 2}};
    QComboBox combo;
    // The read-only list is left out, and its account heading goes with it: an account with
    // nothing to list gets no heading. It returns when the list is selected or read-only ones are
    // asked for.
    FillToDoListsCombo(lists, &combo, 0, false);
    EXPECT_EQ(entries(combo), "Local|Errands=21*");
    FillToDoListsCombo(lists, &combo, 22, false);
    EXPECT_EQ(entries(combo), "Local|Errands=21|Server|Shared=22*");
    FillToDoListsCombo(lists, &combo, 0, true);
    EXPECT_EQ(entries(combo), "Local|Errands=21*|Server|Shared=22");
    FillNoteTreesCombo(lists, &combo, 0);
    EXPECT_EQ(entries(combo), "Local|Errands=21*");
    FakeContainers none;
    FillNoteTreesCombo(none, &combo, 0);
    EXPECT_EQ(none.created, 1);
}

TEST_F(SelectCombos, MailAccountsFoldersAndIdentities)
{
    QComboBox accounts;
    const std::vector<TAccountInfo> list = {{1, "Global folders"}, {3, "Work"}, {4, "Home"}};
    FillAccountsCombo(&accounts, list, 0, 0);
    EXPECT_EQ(accounts.count(), 0); // no default account: nothing to choose from
    // 99 is no known account, so the default, 4, becomes current. Account 1 with the global
    // folders is never offered.
    FillAccountsCombo(&accounts, list, 99, 4);
    EXPECT_EQ(entries(accounts), "Work=3|Home=4*");
    accounts.clear();
    FillAccountsCombo(&accounts, list, 3, 4);
    EXPECT_EQ(entries(accounts), "Work=3*|Home=4");

    std::vector<TMailAccountFolders> folders(3);
    folders[0] = {1, "Global folders", true, {{100, "Inbox", 0, 0, false}}};
    folders[1] = {3,
                  "Work",
                  false,
                  {{301, "Inbox", 0, 0, false},
                   {302, "Clients", 1, 0, false},
                   {303, "Local only", 0, -1, false},
                   {304, "[Gmail]", 0, 0, true}}};
    folders[2] = {4, "Home", false, {{401, "Inbox", 0, 0, false}}};
    QComboBox box;
    box.addItem("(none)");
    FillMailFoldersCombo(&box, folders, 302);
    // Entries are indented by three spaces per level, starting at one level under the account
    // name: depth 0 gives three spaces, depth 1 gives six. The "(none)" added beforehand survives,
    // so this fill appends.
    EXPECT_EQ(entries(box), "(none)|Work|   Inbox=301|      Clients=302*|Home|   Inbox=401");

    QComboBox ids;
    FillIdentitiesCombo(&ids, {" Ann <ann@example.org>", "Ann Work <ann@work.example>"});
    // The leading space is trimmed. These entries have no data, so the text itself is what a
    // caller can read back.
    EXPECT_EQ(entries(ids), "Ann <ann@example.org>*|Ann Work <ann@work.example>");
}

TEST_F(SelectCombos, ModulesComboAndMenu)
{
    TModuleSwitches enabled{};
    enabled.fill(true);
    // The switches are indexed by module number, the same number the entries carry as data.
    // Switching one off leaves a gap, so position and number differ from there on: Contacts is at
    // position 3 with number 4.
    enabled[3] = false; // notes switched off
    QComboBox combo;
    FillModulesCombo(&combo, enabled);
    EXPECT_EQ(entries(combo), "All modules*|Calendar=1|To-dos=2|Contacts=4|Mail=5|Passwords=6");
    combo.setCurrentIndex(3);
    // Refilling keeps the user's choice, Contacts, instead of going back to the first entry.
    FillModulesCombo(&combo, enabled);
    EXPECT_EQ(combo.currentData().toInt(), 4);
    QMenu menu;
    int clicked = -1;
    BuildModulesMenu(
        &menu, [&](QAction *a) { clicked = int(MenuItemTag(a)); }, enabled);
    ASSERT_EQ(menu.actions().size(), 6);
    EXPECT_EQ(menu.actions().at(0)->text(), "All modules");
    // The callback reads the module number from the action's tag, and the tag is 4 although the
    // action sits at position 3.
    menu.actions().at(3)->trigger();
    EXPECT_EQ(clicked, 4);
}

TEST_F(SelectCombos, ColourComboKeepsACustomColour)
{
    QComboBox combo;
    FillColorCombo(&combo, {0x0000FF, 0x00FF00}, 0x00FF00, false);
    // The last, empty part is an entry without text or colour, the place for a custom colour. A
    // wanted colour missing from the table is stored in it, as 0x123456 (1193046) is next.
    EXPECT_EQ(entries(combo), "=255|=65280*|");
    FillColorCombo(&combo, {0x0000FF, 0x00FF00}, 0x123456, false);
    EXPECT_EQ(entries(combo), "=255|=65280|=1193046*");
    // With true the former entries stay and the new table goes behind them, followed by its own
    // blank entry; with false the list is built anew.
    FillColorCombo(&combo, {0xFF0000}, 0xFF0000, true);
    EXPECT_EQ(entries(combo), "=255|=65280|=1193046|=16711680*|");
}

TEST_F(SelectCombos, ReminderChoices)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    DisplayFormats = TDisplayFormats();
    DisplayFormats.ShortDateFormat = "dd/MM/yyyy";
    DisplayFormats.ShortTimeFormat = "HH:mm";
    DisplayFormats.TimeFormat = "HH:mm";
    const TDateTime day = qrvl::EncodeDate(2024, 5, 6);
    QComboBox combo;
    // The arguments are the reminder time, the lead time as a fraction of a day (15 / 1440.0 is 15
    // minutes) and whether the item lasts all day. Entry data is in seconds.
    FillReminderOffsets(&combo, 0, 0, false);
    EXPECT_EQ(combo.count(), 26);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(7), "1 hour");
    // 20160 minutes are 14 days, the longest lead time in the table; the entry after it is
    // "More...".
    EXPECT_EQ(combo.itemData(24).toLongLong(), 20160 * 60);
    EXPECT_EQ(combo.itemText(25), "More...");

    // Seconds 30: a lead time, found in the list.
    FillReminderOffsets(&combo, day + qrvl::EncodeTime(9, 15, 30), 15 / 1440.0, false);
    EXPECT_EQ(combo.currentText(), "15 minutes");
    EXPECT_EQ(combo.count(), 26);
    // Seconds 31: a date and time of its own.
    FillReminderOffsets(&combo, day + qrvl::EncodeTime(9, 15, 31), 15 / 1440.0, false);
    EXPECT_EQ(combo.currentText(), "06/05/2024 09:15");
    // The reminder's own time becomes an extra entry at 25, which pushes "More..." to 26. Code
    // looking for "More..." must therefore go by the last entry and not by a fixed index.
    EXPECT_EQ(combo.currentIndex(), 25);
    EXPECT_EQ(combo.itemText(26), "More...");
    // A lead time not in the table.
    FillReminderOffsets(&combo, day + qrvl::EncodeTime(9, 0), 90 / 1440.0, false);
    EXPECT_EQ(combo.currentText(), "1 hour 30 minutes");
    EXPECT_EQ(combo.currentData().toLongLong(), 5400);
    EXPECT_EQ(combo.itemText(combo.count() - 1), "More...");
    // All-day items.
    FillReminderOffsets(&combo, day, 840 / 1440.0, true);
    EXPECT_EQ(combo.count(), 9);
    EXPECT_EQ(combo.currentText(), "one day before at 10:00");
    EXPECT_EQ(combo.currentData().toLongLong(), 840 * 60);
    QLocale::setDefault(QLocale::c());
    DisplayFormats = TDisplayFormats();
}

TEST_F(SelectCombos, DatePickersTakeTheProgramFormats)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DisplayFormats = TDisplayFormats();
    DisplayFormats.ShortDateFormat = "dd.MM.yyyy";
    DisplayFormats.TimeFormat = "h:mm tt";
    QWidget form;
    // The pickers must be children of the form, since the function is handed nothing but the form
    // and has to find them there.
    auto *date = new QDateEdit(&form);
    auto *time = new QTimeEdit(&form);
    DisplayFormats.UseSystem = false;
    ApplyDatePickerFormats(&form);
    EXPECT_EQ(date->displayFormat(), "dd.MM.yyyy");
    // The program writes the day-half marker as "tt", while Qt expects "AP", so the format is
    // translated on the way.
    EXPECT_EQ(time->displayFormat(), "h:mm AP");
    DisplayFormats.UseSystem = true;
    ApplyDatePickerFormats(&form);
    // With the system formats on, the locale's short date replaces the program's own, even on a
    // picker that was already set.
    EXPECT_EQ(date->displayFormat(), "M/d/yy");
    QLocale::setDefault(QLocale::c());
    DisplayFormats = TDisplayFormats();
}

TEST_F(SelectCombos, ColouredCalendarEntriesOnScreen)
{
    FakeContainers source;
    source.list = Calendars;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox;
    combo->setItemDelegate(new TColoredEntryDelegate(combo, false, false));
    layout->addWidget(combo);
    FillCalendarsCombo(source, combo, 9, true);
    window.resize(260, 40);
    window.show();
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // The viewport is grabbed because visualRect answers in viewport coordinates. The popup has to
    // be open first so that its rows are laid out.
    const QImage image = combo->view()->viewport()->grab().toImage();
    // Row 4 is Projects: the list reads Local, Home, Server, Team, Projects, headings included.
    // The point near the right edge is meant to hit the row's background and not its text.
    const QRect projects = combo->view()->visualRect(combo->model()->index(4, 0));
    EXPECT_EQ(image.pixelColor(projects.right() - 5, projects.center().y()), ToQColor(0x800000));
    qrvltest::saveScreenshot(popup, "combo_calendars");
    combo->hidePopup();
}
