// The trash window on a real database, its today fixed on a Thursday: the sections of each sort,
// their remembered collapse, the kind and Modified filters, the search (also typed while a filling
// runs), and removing a whole section for good.

#include "tests/common/modal_drive.h"
#include "tests/modules/crossviews/trash_form_fixture.h"

#include "modules/crossviews/trash_pickers.h"

#include "app/core/language.h"
#include "items/modules/item_texts.h"
#include "items/views/trash_views.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

using qrvl::DateToDateTime;

// Puts rows with known times, paths and kinds into the trash of a real database, works the window
// through its own methods or through sent clicks and keys, and reads the result back from the tree
// model. Fillings run in queued steps, so a step that starts one is followed by waitShown, or by
// open or refill, which wait themselves. A filling rebuilds the list, so sections and entries are
// looked up again afterwards by caption or ID. Calls that open a modal box go through driveModal,
// which answers the box while the call is still blocked in it.
class TrashFormSectionsTest : public TrashFormTest
{
protected:
    // One contact per section of the Thursday case, newest first.
    void fillThursdayCase()
    {
        // Counted from Thursday 15 October 2026 at noon, t - 1 is the 14th, t - 3 is Monday the
        // 12th and t - 16 is 29 September. The last row has a fixed date in April, far from every
        // named section.
        const TDateTime t = thursday();
        const struct
        {
            const char *Subject;
            TDateTime Deleted;
        } rows[] = {
            {"Today's", t},
            {"Wednesday's", t - 1},
            {"Monday's", t - 3},
            {"Sixteen days", t - 16},
            {"Half a year", DateToDateTime(QDate(2026, 4, 15)) + 0.5},
        };
        for (const auto &r : rows)
            trashAt(bookkeeping::contact(*db, QLatin1String(r.Subject)), r.Deleted);
    }
};

// One expected list serves both week starts because the dates were picked for it: 29 September
// lies in the week of 28 September counted from Monday and in that of 27 September counted from
// Sunday, each two weeks before the current one.
TEST_F(TrashFormSectionsTest, GroupedByDeletedFromAThursdayForEitherWeekStart)
{
    fillThursdayCase();
    const QStringList expected{"TODAY",  "  Today's",    "YESTERDAY",     "  Wednesday's",
                               "MONDAY", "  Monday's",   "TWO WEEKS AGO", "  Sixteen days",
                               "OLDER",  "  Half a year"};
    // 0 Monday, 6 Sunday.
    for (int firstDay : {0, 6}) {
        // The week start has to be in place before open, which builds a new window and fills it.
        // The second round replaces the window of the first.
        DisplayFormats.FirstDay = firstDay;
        open();
        EXPECT_EQ(rows(), expected) << "week from " << firstDay;
        EXPECT_EQ(form->SectionCount(), 5);
        EXPECT_EQ(form->ShownCount(), 5);
    }
    // Ctrl+A in the list selects every entry, never a section.
    Settings::Statusbar.ItemsInViewShow = true;
    Settings::Statusbar.SelectedInViewShow = true;
    form->ItemsVT->setFocus();
    QTest::keyClick(form->ItemsVT, Qt::Key_A, Qt::ControlModifier);
    // The selection comes back as IDs joined by commas. Sections are rows of the tree too, so ten
    // rows are on show, and five parts mean that no section added one.
    EXPECT_EQ(form->GetSelection(true).split(u',').size(), 5);
    EXPECT_TRUE(form->StatusText().endsWith(QStringLiteral(": 5"))) << form->StatusText().toStdString();
    EXPECT_TRUE(form->Delete->isEnabled());
}

// The default order is by Deleted with the newest first, and it is stored as an empty list of sort
// fields. The first click therefore stores 404 for the ascending order, and the second one empties
// the list again instead of storing a descending sort.
TEST_F(TrashFormSectionsTest, HeaderClicksOnDeletedTurnTheOrderAndBackToTheDefault)
{
    fillThursdayCase();
    DisplayFormats.FirstDay = 0;
    open();
    // HeaderClick takes a column position, so the position of field 404, the deletion time, is
    // looked up and not assumed.
    const auto column = std::find(form->ColumnFields().begin(), form->ColumnFields().end(), 404);
    ASSERT_NE(column, form->ColumnFields().end());
    const int deleted = int(column - form->ColumnFields().begin());
    EXPECT_TRUE(form->View().SortFields().isEmpty()) << "a new database stores no sort field";

    form->HeaderClick(deleted, Qt::NoModifier);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(form->View().SortFields(), QStringList{"404"});
    EXPECT_EQ(rows().first(), QStringLiteral("OLDER")) << "oldest first";
    // The arrow in the header is checked apart from the rows, since it could point the wrong way
    // over a correctly sorted list.
    EXPECT_EQ(form->ItemsVT->header()->sortIndicatorOrder(), Qt::AscendingOrder);

    form->HeaderClick(deleted, Qt::NoModifier);
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(form->View().SortFields().isEmpty()) << "back to the default order";
    EXPECT_EQ(rows().first(), QStringLiteral("TODAY"));
    EXPECT_EQ(form->ItemsVT->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The three rows stand in a different order under each sort: Plan, Aunt, Loose by deletion time,
// Aunt, Loose, Plan by subject and Loose, Aunt, Plan by path. A sort that did not take effect
// cannot pass for another.
TEST_F(TrashFormSectionsTest, SortingBySubjectTurnsSectionsOffAndPathGroupsByValue)
{
    const qint64 plan = bookkeeping::contact(*db, QStringLiteral("Plan"));
    const qint64 aunt = bookkeeping::contact(*db, QStringLiteral("Aunt"));
    const qint64 loose = bookkeeping::contact(*db, QStringLiteral("Loose"));
    trashAt(plan, thursday(), QStringLiteral("work"));
    trashAt(aunt, thursday() - 1, QStringLiteral("Family"));
    trashAt(loose, thursday() - 2, QString());
    open();

    // SetSortField changes the view's setting, and the refill after it brings the list in line.
    // 405 is the subject and 406 the path.
    form->View().SetSortField(405);
    refill();
    EXPECT_EQ(rows(), (QStringList{"Aunt", "Loose", "Plan"})) << "no sections while sorted by subject";
    EXPECT_EQ(form->SectionCount(), 0);

    form->View().SetSortField(406);
    refill();
    // The empty path gets a section of its own, NONE, which comes first. Captions are in capitals,
    // so the path "work" is found as WORK.
    EXPECT_EQ(rows(), (QStringList{"NONE", "  Loose", "FAMILY", "  Aunt", "WORK", "  Plan"}));

    // The user clicks the work section's arrow; a refill keeps it collapsed under its remembered key.
    TTreeNode *work = section(QStringLiteral("WORK"));
    ASSERT_NE(work, nullptr);
    // visualRect is in viewport coordinates, the ones mouseClick expects. Eight pixels in from the
    // row's left edge lies on the arrow.
    const QRect row = form->ItemsVT->visualRect(form->ItemsModel->indexOf(work));
    QTest::mouseClick(form->ItemsVT->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 8, row.center().y()));
    EXPECT_FALSE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(work)));
    // Value sections are remembered by a text key, here the number 6 for the path field and the
    // caption, unlike the date sections, which use bits of CollapsedSections.
    EXPECT_TRUE(Settings::TrashCollapsedFieldSections.contains(QStringLiteral("6=WORK")));
    refill();
    // The refill has replaced the nodes, so the pointer from before it must not be used again.
    work = section(QStringLiteral("WORK"));
    ASSERT_NE(work, nullptr);
    EXPECT_FALSE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(work)));
    // With false the caption carries the number of entries while the section is collapsed; with
    // true, as the fixture's section() asks, it is the bare caption and can be compared in either
    // state.
    EXPECT_EQ(form->SectionCaption(work, false), QStringLiteral("WORK (1)"));
    EXPECT_TRUE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(section(QStringLiteral("FAMILY")))));

    // A click on the caption beside the arrow leaves it; unfolding it again forgets the key.
    const QRect folded = form->ItemsVT->visualRect(form->ItemsModel->indexOf(work));
    QTest::mouseClick(form->ItemsVT->viewport(), Qt::LeftButton, {},
                      QPoint(folded.left() + 120, folded.center().y()));
    EXPECT_FALSE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(work)));
    // The rectangle taken before the click on the caption still fits, because that click folded
    // and unfolded nothing.
    QTest::mouseClick(form->ItemsVT->viewport(), Qt::LeftButton, {},
                      QPoint(folded.left() + 8, folded.center().y()));
    EXPECT_TRUE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(work)));
    EXPECT_FALSE(Settings::TrashCollapsedFieldSections.contains(QStringLiteral("6=WORK")));
}

// Collapsing has to reach the settings at once, as the next filling takes the state of its new
// nodes from there.
TEST_F(TrashFormSectionsTest, ACollapsedDateSectionStaysCollapsedAndCountsItsEntries)
{
    fillThursdayCase();
    // 0.1 day before Thursday noon is 09:36 on the same day, so TODAY holds two entries and its
    // caption must end in (2).
    trashAt(bookkeeping::contact(*db, QStringLiteral("Also today")), thursday() - 0.1);
    open();
    TTreeNode *today = section(QStringLiteral("TODAY"));
    ASSERT_NE(today, nullptr);
    form->ItemsVT->collapse(form->ItemsModel->indexOf(today));
    // The fixture starts with 0, so exactly 1 means that bit 0, the one for TODAY, was set and no
    // other.
    EXPECT_EQ(Settings::Trash.CollapsedSections, 1);
    refill();
    today = section(QStringLiteral("TODAY"));
    EXPECT_FALSE(form->ItemsVT->isExpanded(form->ItemsModel->indexOf(today)));
    EXPECT_EQ(form->SectionCaption(today, false), QStringLiteral("TODAY (2)"));
}

// Takes the filter from one kind to two by method call, adds a third through the menu and clears
// it at last. An empty filter lets all kinds pass, which is why the last ticked kind cannot be
// taken away: the list would jump from one kind to everything.
TEST_F(TrashFormTest, KindFilterPassesPagesWithNotesAndKeepsTheLastKind)
{
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Recipes"));
    const qint64 page = bookkeeping::notePage(*db, note, QStringLiteral("Soup"));
    const qint64 contact = bookkeeping::contact(*db, QStringLiteral("Clara"));
    const qint64 entry = bookkeeping::passEntry(*db, QStringLiteral("Bank"));
    // The page goes to the trash and its note does not, so the entry shown under the notes kind
    // can only be the page.
    for (qint64 id : {page, contact, entry})
        trashAt(id, thursday());
    open();
    ASSERT_EQ(form->ShownCount(), 3);

    form->SetTypeFilter({itNote});
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(rows(), (QStringList{"TODAY", "  Soup"})) << "a page passes the notes kind";

    // Unticking the only kind left is ignored.
    form->ShowTypeMIClick(itNote, false);
    // The wait is harmless if the ignored click started no filling: waitShown returns at once when
    // nothing is loading.
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(form->TypeFilter(), QList<int>{itNote});
    EXPECT_EQ(form->ShownCount(), 1);

    form->ShowTypeMIClick(itPassEntry, true);
    ASSERT_TRUE(waitShown());
    // Soup and Bank; Clara's kind is still filtered out.
    EXPECT_EQ(form->ShownCount(), 2);
    EXPECT_FALSE(entryNode(contact));

    // The Type menu lists the kinds in the module order, ticked as the filter says; a click there
    // unticks a kind.
    emit form->TypeFilterPM->aboutToShow();
    // Emitting aboutToShow by hand brings the ticks up to date without opening the menu, which
    // would need a user to close it.
    QStringList kinds, ticked;
    QAction *contacts = nullptr;
    for (QAction *item : form->TypeFilterPM->actions()) {
        kinds << item->text();
        if (item->isChecked())
            ticked << item->text();
        // The action is found by the kind kept in its data, so the lookup does not hang on the
        // caption's language.
        if (item->data().toInt() == itContact)
            contacts = item;
    }
    // Calendar and To-dos are listed although the trash holds neither: the menu does not depend on
    // what was loaded.
    EXPECT_EQ(kinds, (QStringList{"Calendar", "To-dos", "Notes", "Contacts", "Passwords"}));
    EXPECT_EQ(ticked, (QStringList{"Notes", "Passwords"}));
    ASSERT_NE(contacts, nullptr);
    // Contacts is unticked here, so triggering its action ticks it and adds the kind to the two
    // already set.
    contacts->trigger();
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(entryNode(contact)) << "ticking contacts shows them";

    form->ClearFilterClick();
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(form->ShownCount(), 3);
    EXPECT_TRUE(form->TypeFilter().isEmpty());
}

// The range runs from its start, included, to midnight at the beginning of the end day, not
// included. With 8 to 10 October, a change on the 8th at 00:00 passes and so does one late on the
// 9th, while one on the morning of the 10th does not.
TEST_F(TrashFormTest, TheModifiedFilterEndIsExclusive)
{
    // Midnight on 10 October. The four changes then fall on the 6th at 12:00, the 8th at 00:00
    // exactly, the 9th at about 23:45 and the 10th at 07:12.
    const TDateTime day = DateToDateTime(QDate(2026, 10, 10));
    const struct
    {
        const char *Subject;
        TDateTime Changed;
    } rows[] = {{"Before", day - 3.5},
                {"First day", day - 2},
                {"Last evening", day - 0.01},
                {"On the end day", day + 0.3}};
    QMap<QString, qint64> ids;
    for (const auto &r : rows) {
        ids[QLatin1String(r.Subject)] = bookkeeping::contact(*db, QLatin1String(r.Subject));
        // All four share one deletion time and path, so only LastChanged can decide which of them
        // the filter keeps.
        trashAt(ids[QLatin1String(r.Subject)], thursday(), QStringLiteral("Folder"), r.Changed);
    }
    open();
    ASSERT_EQ(form->ShownCount(), 4);
    form->SetModifiedFilter(day - 2, day);
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(entryNode(ids["First day"]));
    EXPECT_TRUE(entryNode(ids["Last evening"]));
    EXPECT_FALSE(entryNode(ids["On the end day"])) << "the end day itself is outside";
    EXPECT_FALSE(entryNode(ids["Before"]));
    // The filter hides entries; the loaded list still holds them all, so Empty stays on.
    EXPECT_EQ(form->GetDisplayed().split(u',').size(), 4);
    EXPECT_TRUE(form->Empty->isEnabled());
}

// The column is a number: 0 searches all columns, -4 the subject and -5 the path. One row has the
// word in its subject and the other in its path, so each column gives a different answer, and the
// lower case text shows that case does not matter.
TEST_F(TrashFormTest, SearchLooksInTheChosenColumnOrInAll)
{
    const qint64 garden = bookkeeping::contact(*db, QStringLiteral("Garden plan"));
    const qint64 other = bookkeeping::contact(*db, QStringLiteral("Other"));
    trashAt(garden, thursday(), QStringLiteral("Home"));
    trashAt(other, thursday(), QStringLiteral("Garden shed"));
    open();

    const struct
    {
        int FindField;
        const char *Text;
        QList<qint64> Shown;
    } cases[] = {
        {0, "garden", {garden, other}}, {-4, "garden", {garden}},   {-5, "garden", {other}},
        {-5, "home", {garden}},         {0, "nothing like it", {}},
    };
    for (const auto &c : cases) {
        // The first three cases keep the text "garden", so from one to the next the change of
        // column alone must bring about the new result.
        form->FindPopupClick(c.FindField);
        form->FindCB->setText(QLatin1String(c.Text));
        ASSERT_TRUE(waitShown());
        // The number shown is checked along with the IDs, as the loop below would not notice an
        // entry too many.
        EXPECT_EQ(form->ShownCount(), c.Shown.size()) << c.Text << " in " << c.FindField;
        for (qint64 id : c.Shown)
            EXPECT_TRUE(entryNode(id)) << c.Text << " in " << c.FindField;
    }
    // Nothing found: the box's prompt over the list and the red label; Empty is off although the
    // trash holds entries.
    EXPECT_TRUE(form->EmptyLbl->isVisibleTo(form.get()));
    EXPECT_TRUE(form->EmptyLbl->text().contains(QStringLiteral("nothing like it")));
    EXPECT_TRUE(form->FindLbl->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Empty->isEnabled());
}

// A filling hands control back to the event loop between its steps, so input can arrive in the
// middle of one. A second request must not start a filling inside the first; it marks the running
// one, which then ends once, with the new text applied.
TEST_F(TrashFormTest, TextTypedDuringAFillingIsHonouredWithoutNesting)
{
    const qint64 garden = bookkeeping::contact(*db, QStringLiteral("Garden plan"));
    trashAt(garden, thursday());
    trashAt(bookkeeping::contact(*db, QStringLiteral("Other")), thursday());
    open();
    ASSERT_EQ(form->ShownCount(), 2);

    // The spy is made after open, so the first filling's signal is not counted.
    QSignalSpy shown(form.get(), &TTrashForm::itemsShown);
    form->ShowItems(false, false);
    // The rest of the test makes sense only while the filling is unfinished; had ShowItems filled
    // the list before returning, the text would simply start a second one.
    ASSERT_TRUE(form->Loading()) << "the filling runs on in queued steps";
    // The user types while it runs: the refill this asks for only marks the running one.
    form->FindCB->setText(QStringLiteral("garden"));
    EXPECT_TRUE(form->Loading());
    EXPECT_EQ(shown.size(), 0);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(shown.size(), 1) << "one filling ended, none ran inside it";
    EXPECT_EQ(form->ShownCount(), 1);
    EXPECT_TRUE(entryNode(garden));
    // Nothing else is queued behind it.
    QApplication::processEvents();
    // A refill that was wrongly queued as well would have run in processEvents and raised the
    // count to 2.
    EXPECT_EQ(shown.size(), 1);
}

// The window's list can be older than the database. Purging therefore has to go by each row's
// state at that moment and not by the nodes under the section, or an item that is back in use
// would be lost.
TEST_F(TrashFormTest, PurgingASectionAsksAndSparesARowRestoredMeanwhile)
{
    const qint64 a = bookkeeping::contact(*db, QStringLiteral("A"));
    const qint64 b = bookkeeping::contact(*db, QStringLiteral("B"));
    const qint64 restored = bookkeeping::contact(*db, QStringLiteral("C"));
    const qint64 older = bookkeeping::contact(*db, QStringLiteral("Older"));
    for (qint64 id : {a, b, restored})
        trashAt(id, thursday());
    trashAt(older, thursday() - 30);
    open();
    TTreeNode *today = section(QStringLiteral("TODAY"));
    ASSERT_NE(today, nullptr);
    ASSERT_EQ(today->childCount(), 3);
    // Another window brings C back after the list was read.
    bookkeeping::exec(*db, QStringLiteral("update ContactEditView set Status=0 where idContact=:P0"),
                      {restored});

    // Each box is answered once, by whichever of the drive's watchers sees it first.
    const auto answer = [this](QMessageBox::StandardButton Button, TTreeNode *Section) {
        // The list is local to one call and returned, so comparing it with a single text also
        // proves that the question came just once.
        QStringList asked;
        qrvltest::driveModal<QMessageBox>(
            [&](QMessageBox &Box) {
                asked << Box.text();
                Box.button(Button)->click();
            },
            [&] { form->DeleteSBClick(Section); }, Button, &asked);
        return asked;
    };
    // No keeps everything.
    EXPECT_EQ(answer(QMessageBox::No, today), QStringList{LangText(358)});
    EXPECT_TRUE(inTrash(a));
    // Still four, C included: the window has not read the database since C was brought back, which
    // is the state the next purge has to cope with.
    EXPECT_EQ(form->ShownCount(), 4);
    // The node from before is used again, which holds only because answering No leaves the list as
    // it was.
    const QStringList asked = answer(QMessageBox::Yes, today);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(asked, QStringList{LangText(358)});
    EXPECT_FALSE(bookkeeping::exists(*db, a));
    EXPECT_FALSE(bookkeeping::exists(*db, b));
    EXPECT_TRUE(bookkeeping::exists(*db, restored)) << "restored meanwhile: it survives";
    EXPECT_TRUE(inTrash(older)) << "another section stays";
    // C is missing here although it still exists, since the refill no longer finds it in the
    // trash. Thirty days before 15 October is 15 September, hence LAST MONTH.
    EXPECT_EQ(rows(), (QStringList{"LAST MONTH", "  Older"}));
}

} // namespace

namespace {

// Empty works on the whole trash and not on the entries in view. Clara is hidden by the filter and
// must go, while Live was never trashed and shows that the deletion stops at the trash.
TEST_F(TrashFormTest, EmptyAsksAndRemovesAlsoTheRowsTheFiltersHide)
{
    const qint64 clara = bookkeeping::contact(*db, QStringLiteral("Clara"));
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Recipes"));
    const qint64 live = bookkeeping::contact(*db, QStringLiteral("Live"));
    trashAt(clara, thursday());
    trashAt(note, thursday());
    open();
    form->SetTypeFilter({itNote});
    ASSERT_TRUE(waitShown());
    ASSERT_EQ(form->ShownCount(), 1);

    QStringList asked;
    qrvltest::driveModal<QMessageBox>(
        [&](QMessageBox &Box) {
            asked << Box.text();
            Box.button(QMessageBox::No)->click();
        },
        [&] { form->EmptySBClick(); }, QMessageBox::No, &asked);
    EXPECT_EQ(asked, QStringList{LangText(2808)});
    // Clara is the row to check after No, as the filter hides her and the list itself would not
    // show her loss.
    EXPECT_TRUE(inTrash(clara));

    // Cleared so that the second comparison counts the boxes of the second run alone.
    asked.clear();
    qrvltest::driveModal<QMessageBox>(
        [&](QMessageBox &Box) {
            asked << Box.text();
            Box.button(QMessageBox::Yes)->click();
        },
        [&] { form->EmptySBClick(); }, QMessageBox::Yes, &asked);
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(asked, QStringList{LangText(2808)});
    EXPECT_FALSE(bookkeeping::exists(*db, clara)) << "hidden by the kind filter, yet emptied";
    EXPECT_FALSE(bookkeeping::exists(*db, note));
    EXPECT_TRUE(bookkeeping::exists(*db, live));
    EXPECT_EQ(form->ShownCount(), 0);
    EXPECT_FALSE(form->Empty->isEnabled());
}

// The first argument of ShowItems decides whether selected entries stay listed even when the
// search does not match them. This keeps an entry from vanishing under the user after an edit; the
// next filling without it applies the search strictly.
TEST_F(TrashFormTest, AKeptSelectionStaysListedAgainstTheSearch)
{
    const qint64 garden = bookkeeping::contact(*db, QStringLiteral("Garden plan"));
    const qint64 other = bookkeeping::contact(*db, QStringLiteral("Other"));
    trashAt(garden, thursday());
    trashAt(other, thursday());
    open();
    select({other});
    // The text arrives without its own refill, as after an entry was opened and saved.
    form->FindCB->blockSignals(true);
    form->FindCB->setText(QStringLiteral("garden"));
    form->FindCB->blockSignals(false);
    form->ShowItems(true, false);
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(entryNode(other)) << "kept: it was selected";
    EXPECT_TRUE(entryNode(garden));
    // Garden plan matches the search and is listed, but is not selected: keeping a selection adds
    // nothing to it.
    EXPECT_EQ(form->GetSelection(false), QString::number(other));

    form->ShowItems(false, false);
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(entryNode(other));
    EXPECT_TRUE(entryNode(garden));
}

// The entry is remembered in the settings, not in the window, so SaveData has to run before the
// window is destroyed and a new one can then pick it up.
TEST_F(TrashFormTest, TheRememberedEntryIsSelectedAgainOnActivation)
{
    const qint64 first = bookkeeping::contact(*db, QStringLiteral("First"));
    const qint64 second = bookkeeping::contact(*db, QStringLiteral("Second"));
    trashAt(first, thursday());
    // Two days older, so it stands below First in a later section. Finding it current cannot be
    // mistaken for a window that just starts on its first entry.
    trashAt(second, thursday() - 2);
    open();
    select({second});
    form->SaveData();
    form.reset();
    open();
    TTreeNode *current = form->ItemsModel->nodeOf(form->ItemsVT->currentIndex());
    // A section node has no entry, so this also rules out that the current row is a section.
    ASSERT_NE(form->EntryOfNode(current), nullptr);
    EXPECT_EQ(form->EntryOfNode(current)->idItem(), second);
    EXPECT_EQ(form->GetSelection(true), QString::number(second));
}

// Both subjects contain "bank", so the text alone would find both. What sets them apart is the
// module of the password entry, and it counts only once a search is under way.
TEST_F(TrashFormTest, EntriesOfADisabledModuleVanishWhileSearching)
{
    const qint64 bank = bookkeeping::passEntry(*db, QStringLiteral("Bank"));
    const qint64 banker = bookkeeping::contact(*db, QStringLiteral("Banker"));
    trashAt(bank, thursday());
    trashAt(banker, thursday());
    const TModuleFlags enabled = ModuleEnabled;
    // Set before open, so the window is built and filled with the module already off.
    ModuleEnabled[6] = false;
    open();
    EXPECT_TRUE(entryNode(bank)) << "listed while the box is empty";
    form->FindCB->setText(QStringLiteral("bank"));
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(entryNode(bank));
    EXPECT_TRUE(entryNode(banker));
    ModuleEnabled = enabled;
}

} // namespace

namespace {

// A contact and a note whose tree is gone: Restore brings the contact back and asks for a tree;
// Esc leaves the note in the trash; a typed tree name makes the tree and the note goes there.
TEST_F(TrashFormTest, RestoreAsksForAGoneTreeAndCancelKeepsTheNote)
{
    const qint64 clara = bookkeeping::contact(*db, QStringLiteral("Clara"));
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Recipes"));
    // Read first, because the tree's row is about to be deleted and its ID is needed for that.
    const qint64 tree = db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", note);
    trashAt(clara, thursday());
    trashAt(note, thursday());
    bookkeeping::exec(*db, QStringLiteral("delete from NoteTrees where idNoteTree=:P0"), {tree});
    open();
    ASSERT_EQ(form->ShownCount(), 2);

    // The note is selected before the contact, yet the contact is restored first: the order comes
    // from the kinds and not from the selection. Leaving the dialog ends the restoring at the note
    // and does not take back what was done before.
    select({note, clara});
    ASSERT_TRUE(qrvltest::driveModal<TSelTreeDialog>(
        [](TSelTreeDialog &D) { QTest::keyClick(&D, Qt::Key_Escape); }, [&] { form->RestoreSBClick(); }));
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(inTrash(clara)) << "the contact came back before the note's kind";
    EXPECT_TRUE(inTrash(note));
    EXPECT_EQ(form->ShownCount(), 1);

    // Selected anew, as the filling after the first attempt rebuilt the list.
    select({note});
    ASSERT_TRUE(qrvltest::driveModal<TSelTreeDialog>(
        [](TSelTreeDialog &D) {
            D.NameEd->setFocus();
            QTest::keyClicks(D.NameEd, QStringLiteral("Rescued"));
            QTest::mouseClick(D.OKBtn, Qt::LeftButton);
        },
        [&] { form->RestoreSBClick(); }));
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(inTrash(note));
    // The ID is read from the note again, and the name looked up through it, to show that the note
    // was moved to the new tree and not just that a tree of that name exists.
    const qint64 newTree = db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", note);
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from NoteTrees where idNoteTree=:P0", newTree),
              "Rescued");
    EXPECT_EQ(form->ShownCount(), 0);
}

} // namespace

namespace {

// The Modified menu: Today keeps what changed on the Thursday; the custom item's box sets a range
// on OK and leaves the filter on Cancel; the menu ticks the item whose range is set.
TEST_F(TrashFormTest, ModifiedMenuItemsAndTheCustomRange)
{
    const qint64 fresh = bookkeeping::contact(*db, QStringLiteral("Fresh"));
    const qint64 week = bookkeeping::contact(*db, QStringLiteral("Last week"));
    // LastChanged is 07:12 on the Thursday for Fresh and noon on 9 October for the other. Both
    // were deleted at the same time, so a filter that looked at Deleted would treat them alike.
    trashAt(fresh, thursday(), QStringLiteral("Folder"), thursday() - 0.2);
    trashAt(week, thursday(), QStringLiteral("Folder"), thursday() - 6);
    open();
    // Refreshes the menu as opening it would and returns the text of the first ticked item, or an
    // empty string if none is ticked.
    const auto ticked = [this] {
        emit form->ModiFilterPM->aboutToShow();
        for (QAction *action : form->ModiFilterPM->actions())
            if (action->isChecked())
                return action->text();
        return QString();
    };
    EXPECT_EQ(ticked(), QString()) << "no filter, nothing ticked";

    form->ModiFilterClick(1);
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(entryNode(fresh));
    EXPECT_FALSE(entryNode(week));
    EXPECT_EQ(ticked(), LangText(803));
    // The toolbar has to follow the filter as well: clearing becomes possible and the filter
    // button changes its text. Both are checked again in their first state at the end.
    EXPECT_TRUE(form->ClearFilterTBMI->isEnabled());
    EXPECT_EQ(form->FilterTBSMI->text(), LangText(1925));

    form->ModiFilterClick(2);
    ASSERT_TRUE(waitShown());
    // The second item's range reaches back at least the six days to 9 October, so both entries
    // pass.
    EXPECT_EQ(form->ShownCount(), 2);

    ASSERT_TRUE(qrvltest::driveModal<TDateRangeDialog>(
        [](TDateRangeDialog &D) {
            // The 9th lies between the two dates and the Thursday, the 15th, after them, so the
            // result is the reverse of the one for Today.
            D.AfterDTP->setDate(QDate(2026, 10, 8));
            D.BeforeDTP->setDate(QDate(2026, 10, 10));
            QTest::mouseClick(D.OKBtn, Qt::LeftButton);
        },
        [&] { form->ModiFilterClick(0); }));
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(entryNode(fresh));
    EXPECT_TRUE(entryNode(week)) << "changed on the 9th";
    EXPECT_EQ(ticked(), LangText(754));

    ASSERT_TRUE(qrvltest::driveModal<TDateRangeDialog>(
        [](TDateRangeDialog &D) {
            D.AfterDTP->setDate(QDate(2026, 1, 1));
            QTest::mouseClick(D.CancelBtn, Qt::LeftButton);
        },
        [&] { form->ModiFilterClick(0); }));
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(entryNode(fresh)) << "Cancel leaves the filter";
    EXPECT_TRUE(entryNode(week));

    form->ClearFilterClick();
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(form->ShownCount(), 2);
    EXPECT_FALSE(form->ClearFilterTBMI->isEnabled());
    EXPECT_EQ(form->FilterTBSMI->text(), LangText(1924));
}

// The hint over a row reads the trashed item's full text; a section, empty space and switched-off
// hints show nothing.
TEST_F(TrashFormTest, TheRowHintShowsTheTrashedItemsFullText)
{
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Recipes"));
    // The note around this page stays out of the trash, so the hint has to be read for the page
    // itself.
    const qint64 page =
        bookkeeping::notePage(*db, bookkeeping::note(*db, QStringLiteral("Diary")), QStringLiteral("Monday"));
    trashAt(note, thursday());
    trashAt(page, thursday() - 1);
    ASSERT_NO_FATAL_FAILURE(open());
    QList<std::pair<QPoint, QString>> hints;
    // The hook receives the position and text of a hint, so the test can read both without a real
    // tooltip on the screen.
    form->PopupHintHook = [&](QPoint At, const QString &Text) { hints.append({At, Text}); };
    const auto hover = [&](const TTreeNode *Node) {
        // Without a node the pointer goes to the bottom right corner of the viewport. The list has
        // just two sections with one entry each, so no row reaches down there.
        QPoint at(form->ItemsVT->viewport()->width() - 5, 2);
        if (Node)
            at = form->ItemsVT->visualRect(form->ItemsModel->indexOf(const_cast<TTreeNode *>(Node))).center();
        else
            at.setY(form->ItemsVT->viewport()->height() - 3);
        QMouseEvent move(QEvent::MouseMove, at, form->ItemsVT->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // The event is sent straight to the viewport, so the result does not depend on where the
        // real mouse pointer is.
        QApplication::sendEvent(form->ItemsVT->viewport(), &move);
        return form->ItemsVT->viewport()->mapToGlobal(at);
    };
    const QString noteText = ItemFullTextByID(*db, note, -1, 0, true);
    const QString pageText = ItemFullTextByID(*db, page, -1, 0, true);
    // These checks guard the table below: were the two texts empty or equal, a missing hint or the
    // hint of the wrong row would pass.
    ASSERT_TRUE(noteText.contains(QStringLiteral("Recipes"))) << noteText.toStdString();
    ASSERT_FALSE(pageText.isEmpty());
    ASSERT_NE(pageText, noteText);
    ASSERT_EQ(ItemFullTextByID(*db, note, -1, 0, false), QString()) << "only the trash-wide read finds it";

    const struct
    {
        const char *Name;
        const TTreeNode *Node;
        bool Disabled;
        QString Text;
    } cases[] = {
        {"note", entryNode(note), false, noteText},
        {"note page", entryNode(page), false, pageText},
        {"section", section(QStringLiteral("TODAY")), false, QString()},
        {"empty space", nullptr, false, QString()},
        {"hints off", entryNode(note), true, QString()},
    };
    for (const auto &c : cases) {
        // A null node is right for the empty space alone. Elsewhere it means that the lookup
        // failed, and hover would then quietly test the corner instead of the row.
        ASSERT_TRUE(c.Node || QLatin1String(c.Name) == QLatin1String("empty space")) << c.Name;
        Settings::Options.DisableTooltips = c.Disabled;
        hints.clear();
        const QPoint global = hover(c.Node);
        // The hook is called once in the cases without a hint too; there an empty text stands for
        // showing nothing.
        ASSERT_EQ(hints.size(), 1) << c.Name;
        EXPECT_EQ(hints[0].second, c.Text) << c.Name;
        // The hint opens 8 pixels right of and 16 below the pointer, in screen coordinates, which
        // is why hover returns the global position.
        if (!c.Text.isEmpty())
            EXPECT_EQ(hints[0].first, global + QPoint(8, 16)) << c.Name;
    }
    Settings::Options.DisableTooltips = false;
}

} // namespace
