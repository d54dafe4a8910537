// The location field: one place request per pause in typing, late answers dropped, the history
// entries beginning with the typed text listed before the suggestions, a chosen suggestion written
// back selected, the history list with its edit entry and the history editor, the history growing
// by a stored location once, and the map button. The places service is a fake that records the
// requests and answers when the test says so.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/location_test_support.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/web_download.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/window_look.h"
#include "items/core/database_params.h"
#include "modules/calendar/core/location_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "ui/common/category_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

#include <vector>

namespace {

using editortest::TaskDialogWindowTest;
using qrvltest::onNextModal;
using qrvltest::waitUntil;

using TLocationTestPlaces = locationtest::TPlacesRecorder;

// Shared setup for the location tests. openWithHistory() saves a history, opens one new editor
// over it and returns the editor; the static helpers then read or drive that editor's combo box.
// The fake service is opt-in: a test that wants suggestions calls installPlaces() before it opens
// the editor, and a test that leaves it out sees the field working on the history alone.
class TaskDialogLocation : public TaskDialogWindowTest
{
protected:
    void TearDown() override
    {
        // The service hook and the link handler outlive a single test, while the recorder is a
        // member of this fixture and the handler captures a list local to its test. Both are
        // dropped here so that nothing run later calls into destroyed objects.
        CalendarServices().PlacesAutocomplete = nullptr;
        SetOpenLinkTargetHandler(nullptr);
        TaskDialogWindowTest::TearDown();
    }

    // Kept out of SetUp because several tests need the field without a service, where typing must
    // not open a list.
    void installPlaces() { places.install(); }

    // A new event's editor over the given location history.
    TTaskDialog *openWithHistory(const QStringList &History)
    {
        // The history helpers take a TDB, so the fixture's database is cast without a check; db
        // has to hold a TDB.
        TDB &database = *static_cast<TDB *>(db.get());
        // The history is saved before the editor opens because the box is expected to hold it
        // right after opening.
        SaveLocationList(database, History);
        ShowNewTaskEditor(at(2026, 5, 4, 9), at(2026, 5, 4, 10), false, 0, nullptr);
        const QList<TTaskDialog *> editors = openEditors();
        // Anything but exactly one open editor gives null, so an editor left over from an earlier
        // round stops the caller at its ASSERT_NE instead of being driven by mistake. Tests that
        // open editors in a loop have to close each one first.
        if (editors.size() != 1)
            return nullptr;
        TTaskDialog *dialog = editors.first();
        dialog->activateWindow();
        dialog->LocationCB->lineEdit()->setFocus();
        return dialog;
    }

    // Gives whatever the box holds at that moment: the plain history while the list is closed, the
    // history with the edit entry while it is dropped down, or the typed text with its matches
    // while suggesting.
    static QStringList entries(const TTaskDialog *Dialog)
    {
        return locationtest::BoxEntries(Dialog->LocationCB);
    }
    static bool listOpen(const TTaskDialog *Dialog) { return locationtest::BoxListOpen(Dialog->LocationCB); }
    static QLineEdit *edit(const TTaskDialog *Dialog) { return Dialog->LocationCB->lineEdit(); }

    QStringList storedHistory() { return locationtest::StoredHistory(*static_cast<TDB *>(db.get())); }

    // Types into the field and waits for the one request the pause brings.
    void typeAndWaitForRequest(TTaskDialog *Dialog, const QString &Text, size_t Requests)
    {
        // The keys go in at the caret, so a second call extends the text: "ber" followed by "l"
        // asks for "berl". Requests is the total recorded since the test began, not the number
        // this call adds.
        QTest::keyClicks(edit(Dialog), Text);
        // Equality also catches one request too many, since an overshot count never matches and
        // the wait runs out. The ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return places.Requests.size() == Requests; }, 5000))
            << "requests: " << places.Requests.size();
    }

    // Row counts in the list as it is shown now, so the same number can mean a suggestion in one
    // test and the edit entry in another.
    static void clickEntry(TTaskDialog *Dialog, int Row)
    {
        locationtest::ClickBoxEntry(Dialog->LocationCB, Row);
    }

    // Opens the history list by its key, as a user would.
    static void openHistoryList(TTaskDialog *Dialog) { QTest::keyClick(edit(Dialog), Qt::Key_F4); }

    // For the typed text "ber" the first two entries match at their start and the third does not,
    // so one short text tells matching from non-matching entries.
    const QStringList history{QStringLiteral("Berlin office"), QStringLiteral("Bern"),
                              QStringLiteral("Liebermann")};
    // Requests are kept in the order sent, and answer() takes the index of the request it replies
    // to, with the suggestions separated by newlines. Each test gets a new fixture and so starts
    // at index 0.
    TLocationTestPlaces places;
};

TEST_F(TaskDialogLocation, OneRequestPerPauseInTyping)
{
    installPlaces();
    TTaskDialog *dialog = openWithHistory({});
    ASSERT_NE(dialog, nullptr);

    QTest::keyClicks(edit(dialog), QStringLiteral("ber"));
    // The checks from here to the first wait look at the state while the pause is still running.
    // They have to stay ahead of that wait, which lets the timer fire.
    EXPECT_TRUE(places.Requests.empty()) << "no request while the user types";
    EXPECT_TRUE(dialog->LocationTimer->isActive());
    EXPECT_TRUE(dialog->LocationSuggesting());
    EXPECT_TRUE(listOpen(dialog)) << "the list opens with the first letter";
    // The expected entries come from the same rule the program uses, so this shows that the editor
    // applies the rule, not that the rule is right.
    EXPECT_EQ(entries(dialog), CalendarView::LocationTypingEntries(QStringLiteral("ber")));
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("ber"));
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return !places.Requests.empty(); }, 5000));
    // With the timer stopped no further request is due, so the count below is final. Waiting for
    // the first request alone would miss a second one still on its way.
    ASSERT_TRUE(waitUntil([&] { return !dialog->LocationTimer->isActive(); }, 5000));
    ASSERT_EQ(places.Requests.size(), 1u) << "three letters, one request";
    EXPECT_EQ(places.Requests[0].Query, QStringLiteral("ber"));
    EXPECT_EQ(places.Requests[0].Offset, 3) << "the caret position";
    EXPECT_FALSE(places.Requests[0].Session.isEmpty());

    // Keys reaching the open list go on into the field.
    QTest::keyClick(dialog->LocationCB->view(), Qt::Key_L);
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("berl"));
    ASSERT_TRUE(waitUntil([&] { return places.Requests.size() == 2; }, 5000));
    EXPECT_EQ(places.Requests[1].Query, QStringLiteral("berl"));
    // The identifier has to stay the same from one request to the next, although the text and the
    // caret have changed.
    EXPECT_EQ(places.Requests[1].Session, places.Requests[0].Session) << "one identifier per editor";
}

// Two requests are left open and then answered in the order they were sent, so the first answer
// arrives when the field already holds a longer text.
TEST_F(TaskDialogLocation, LateResultIsDropped)
{
    installPlaces();
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForRequest(dialog, QStringLiteral("ber"), 1));
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForRequest(dialog, QStringLiteral("l"), 2));

    places.answer(0, QStringLiteral("Berliner Dom\nBern Bundeshaus"));
    // Berliner Dom begins with "berl" as well, so comparing the suggestion with the text would let
    // it in. The answer has to be refused because it belongs to an older request.
    EXPECT_EQ(entries(dialog), CalendarView::LocationTypingEntries(QStringLiteral("berl")))
        << "the answer for ber came after berl was typed";
    places.answer(1, QStringLiteral("Berlin Hbf"));
    // Bern was listed for "ber" but does not begin with "berl", so the typed text, one history
    // entry and one suggestion remain.
    EXPECT_EQ(entries(dialog), QStringList({QStringLiteral("berl"), QStringLiteral("Berlin office"),
                                            QStringLiteral("Berlin Hbf")}));
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("berl"));
}

// Follows one suggestion all the way: typing swaps the history for the typing list, the answer
// adds to it, the click picks a row, and closing the list puts the history back.
TEST_F(TaskDialogLocation, HistoryFirstThenSuggestionsAndAChoiceIsWrittenBackSelected)
{
    installPlaces();
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(entries(dialog), history);
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForRequest(dialog, QStringLiteral("ber"), 1));
    // The answer ends in a newline, which must not turn into an empty last entry.
    places.answer(0, QStringLiteral("Berliner Dom\nBerlin Hbf\n"));

    // Row 0 is the typed text, rows 1 and 2 are the matching history entries in their stored
    // order, and rows 3 and 4 are the suggestions in the order of the answer. The row numbers used
    // below rest on this.
    const QStringList expected{QStringLiteral("ber"), QStringLiteral("Berlin office"), QStringLiteral("Bern"),
                               QStringLiteral("Berliner Dom"), QStringLiteral("Berlin Hbf")};
    ASSERT_EQ(entries(dialog), expected) << "Liebermann holds ber only inside";
    EXPECT_EQ(dialog->LocationCB->itemData(4, Qt::UserRole).toInt(), 1) << "the credit goes under the last";
    EXPECT_FALSE(dialog->LocationCB->itemData(3, Qt::UserRole).isValid());
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("ber"));
    EXPECT_EQ(edit(dialog)->cursorPosition(), 3) << "typing goes on where it was";
    ASSERT_TRUE(listOpen(dialog));
    QAbstractItemView *view = dialog->LocationCB->view();
    // The view sits inside the popup's frame, so the width of the list window is read from the
    // view's parent.
    EXPECT_GE(view->parentWidget()->width(), 2 * dialog->LocationCB->width())
        << "suggestions get twice the width";
    // The first row serves as the measure of a plain row: row 4, which carries the credit mark,
    // has to be taller, and row 3 has to be equal.
    const int line = view->visualRect(view->model()->index(0, 0)).height();
    EXPECT_GT(view->visualRect(view->model()->index(4, 0)).height(), line) << "room for the credit band";
    EXPECT_EQ(view->visualRect(view->model()->index(3, 0)).height(), line);

    clickEntry(dialog, 3);
    // The click is not finished when it returns: the list closes, LocBugTimer runs out and the
    // text is selected in later turns of the event loop. All three are awaited together so that
    // the checks below see the settled field.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !listOpen(dialog) && !dialog->LocBugTimer->isActive() &&
                   edit(dialog)->selectedText() == QStringLiteral("Berliner Dom");
        },
        5000))
        << dialog->LocationCB->currentText().toStdString();
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Berliner Dom")) << "the whole text selected";
    EXPECT_FALSE(dialog->LocationSuggesting());
    // Choosing does not add Berliner Dom to the history; the history grows when the event is
    // stored.
    EXPECT_EQ(entries(dialog), history) << "the history is back as it was";
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
    EXPECT_TRUE(dialog->Modified());
}

// Here the text is still "ber" when the answer arrives, so the answer fits the text. Only the
// closed list tells the editor that nobody is waiting for it any more.
TEST_F(TaskDialogLocation, AnswerAfterTheListClosedKeepsTheHistory)
{
    installPlaces();
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForRequest(dialog, QStringLiteral("ber"), 1));
    QTest::keyClick(dialog->LocationCB->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !listOpen(dialog) && !dialog->LocationSuggesting(); }, 5000));
    // The answer is held back until the closing has fully settled; otherwise it could meet the
    // field halfway through restoring the history.
    ASSERT_TRUE(waitUntil([&] { return !dialog->LocBugTimer->isActive(); }, 5000));
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("ber"));

    places.answer(0, QStringLiteral("Berliner Dom"));
    EXPECT_EQ(entries(dialog), history) << "the late suggestions must not become the history";
    dialog->OKBtn->click();
    // Storing is the real proof: had the suggestion slipped into the box, it could have been saved
    // as history. Expected are "ber" and the three old entries, four in all.
    EXPECT_EQ(storedHistory(), QStringList({QStringLiteral("ber")}) + history);
}

TEST_F(TaskDialogLocation, EmptyingTheTextWhileSuggestingBringsTheHistoryBack)
{
    installPlaces();
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(edit(dialog), QStringLiteral("b"));
    ASSERT_TRUE(listOpen(dialog));
    // The open list has the keyboard, so the key goes to its view and has to be passed on to the
    // field, where it removes the only letter.
    QTest::keyClick(dialog->LocationCB->view(), Qt::Key_Backspace);
    // The list closes at once, but the history may return a moment later, hence the direct check
    // here and the wait after it.
    EXPECT_FALSE(listOpen(dialog));
    ASSERT_TRUE(waitUntil([&] { return !dialog->LocationSuggesting() && entries(dialog) == history; }, 5000))
        << entries(dialog).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialog->LocationCB->currentText().isEmpty());
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    EXPECT_FALSE(dialog->LocationTimer->isActive()) << "nothing is asked for an empty text";
}

// Runs without the places service, so the list holds the stored entries and nothing from outside.
TEST_F(TaskDialogLocation, HistoryEntryIsPickedFromTheList)
{
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    // Opened without the field's keys or arrow, as an assistive tool would: the list is still
    // prepared.
    dialog->LocationCB->showPopup();
    ASSERT_TRUE(
        waitUntil([&] { return listOpen(dialog) && entries(dialog).size() == history.size() + 1; }, 5000));
    EXPECT_EQ(entries(dialog).last(), LangText(2012));
    clickEntry(dialog, 1);
    // Closing has to take the edit entry out again; the box is back to three entries while the
    // chosen text stays in the field.
    ASSERT_TRUE(waitUntil([&] { return !listOpen(dialog) && entries(dialog) == history; }, 5000))
        << entries(dialog).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Bern"));
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
    EXPECT_TRUE(dialog->Modified());
}

// Cancelling and accepting start from the same state, with Bern in the field, and are compared by
// what is left in the box, in the database and in the text.
TEST_F(TaskDialogLocation, EditEntryOpensTheHistoryEditor)
{
    // The edited list drops two entries, keeps Bern and adds a new one, so merging it with the old
    // history instead of replacing that would show.
    const QStringList edited{QStringLiteral("Dock 9"), QStringLiteral("Bern")};
    // Entries is the box after closing, Stored the saved history and Text the field. The cancelled
    // case expects an empty field although Bern was set before, and the accepted case expects the
    // ticked entry in its place.
    const struct
    {
        const char *Name;
        bool Accept;
        QStringList Entries;
        QStringList Stored;
        QString Text;
    } cases[] = {
        {"cancelled", false, history, history, QString()},
        {"accepted with a ticked entry", true, edited, edited, QStringLiteral("Dock 9")},
    };
    for (const auto &c : cases) {
        TTaskDialog *dialog = openWithHistory(history);
        ASSERT_NE(dialog, nullptr) << c.Name;
        dialog->LocationCB->setEditText(QStringLiteral("Bern"));
        openHistoryList(dialog);
        ASSERT_TRUE(listOpen(dialog)) << c.Name;
        ASSERT_EQ(entries(dialog), history + QStringList{LangText(2012)}) << c.Name;

        int shown = 0;
        QStringList offered;
        // Registered before the click, because the history editor is modal and the test gets no
        // turn of its own while it is open. The handler writes to locals of this round, and the
        // wait below keeps them alive until it has run.
        onNextModal<TCategoryDialog>(
            [&](TCategoryDialog *editor) {
                // Read before anything is changed, so offered holds what the location field handed
                // over.
                for (const TListEditorRow &row : editor->Rows())
                    offered << row.Text;
                if (!c.Accept) {
                    editor->CancelBtn->click();
                    return;
                }
                // The list is replaced first and ticked afterwards: the tick belongs to an item of
                // the new list, whose first row is Dock 9.
                editor->SetList(edited);
                editor->CategoriesVT->topLevelItem(0)->setCheckState(0, Qt::Checked);
                editor->OKBtn->click();
            },
            &shown);
        // Row 3 follows the three history entries and is therefore the edit entry.
        clickEntry(dialog, 3);
        ASSERT_TRUE(
            waitUntil([&] { return shown == 1 && !listOpen(dialog) && entries(dialog) == c.Entries; }, 5000))
            << c.Name << ": " << entries(dialog).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(offered, history) << c.Name << ": the edit entry is not offered";
        EXPECT_EQ(dialog->LocationCB->currentText(), c.Text) << c.Name;
        EXPECT_EQ(dialog->LocationBtn->isEnabled(), !c.Text.isEmpty()) << c.Name;
        EXPECT_EQ(storedHistory(), c.Stored) << c.Name;
        // The next round needs this editor gone, as openWithHistory() accepts only one open
        // editor. It also saves the history anew, which undoes the accepted edit.
        freeEditors();
    }
}

// QComboBox opens no popup for a box without items, so the edit entry has to be added before the
// list can drop down at all.
TEST_F(TaskDialogLocation, EmptyHistoryListsOnlyTheEditEntry)
{
    TTaskDialog *dialog = openWithHistory({});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LocationCB->count(), 0);
    // The arrow opens it as the key does.
    QStyleOptionComboBox option;
    // The position of the arrow depends on the style and on the box being editable, so the style
    // is asked for it with an option filled in by hand. The rectangle is in the box's own
    // coordinates, as mouseClick expects.
    option.initFrom(dialog->LocationCB);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = dialog->LocationCB->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, dialog->LocationCB);
    ASSERT_TRUE(arrow.isValid());
    QTest::mouseClick(dialog->LocationCB, Qt::LeftButton, {}, arrow.center());
    ASSERT_TRUE(waitUntil([&] { return listOpen(dialog); }, 5000));
    EXPECT_EQ(entries(dialog), QStringList{LangText(2012)});
    EXPECT_EQ(dialog->LocationCB->view()->parentWidget()->width(), dialog->LocationCB->width())
        << "the history list is as wide as the field";

    QTest::keyClick(dialog->LocationCB->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !listOpen(dialog) && dialog->LocationCB->count() == 0; }, 5000))
        << "closing takes the edit entry away";
}

TEST_F(TaskDialogLocation, StoredLocationGoesToTheTopOfTheHistoryOnce)
{
    // Typed without the places service, and once after the history list showed it first.
    for (const bool viaList : {false, true}) {
        // Each round saves the three entries again, so the second one does not start from the
        // history the first one stored.
        TTaskDialog *dialog = openWithHistory(history);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(edit(dialog), QStringLiteral("Harbour hall"));
        EXPECT_FALSE(listOpen(dialog)) << "no suggestions without the service";
        if (viaList) {
            openHistoryList(dialog);
            ASSERT_TRUE(listOpen(dialog));
            // The typed text is only a guest in the open list. If it stayed after closing, storing
            // would find it in the box already and the history could end up different from the
            // round without the list.
            EXPECT_EQ(entries(dialog).first(), QStringLiteral("Harbour hall"))
                << "the typed text shows first";
            QTest::keyClick(dialog->LocationCB->view(), Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !listOpen(dialog) && entries(dialog) == history; }, 5000))
                << entries(dialog).join(QLatin1Char('|')).toStdString();
        }
        // The editor deletes itself after OK, so from here on it is watched through a guarded
        // pointer and the raw one is not used again.
        QPointer<TTaskDialog> guard(dialog);
        dialog->OKBtn->click();
        ASSERT_TRUE(gone(guard));
        EXPECT_EQ(storedHistory(), QStringList{QStringLiteral("Harbour hall")} + history) << viaList;
    }

    // The same location again: already in the history, it is not added twice.
    TTaskDialog *again = openWithHistory(QStringList{QStringLiteral("Harbour hall")} + history);
    ASSERT_NE(again, nullptr);
    QTest::keyClicks(edit(again), QStringLiteral("Harbour hall"));
    QPointer<TTaskDialog> guard(again);
    again->OKBtn->click();
    ASSERT_TRUE(gone(guard));
    // Four entries went in and the same four come out: the typed text equals the first of them.
    EXPECT_EQ(storedHistory(), QStringList{QStringLiteral("Harbour hall")} + history);
}

TEST_F(TaskDialogLocation, MapButtonFollowsTheTextAndOpensTheMapSearch)
{
    QStringList opened;
    // Stands in for the browser and collects the addresses.
    SetOpenLinkTargetHandler([&](const QString &Url) { opened << Url; });
    TTaskDialog *dialog = openWithHistory({});
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->LocationBtn->isEnabled()) << "a new event has no location";
    // Blanks alone do not count as a place, but blanks around a text do no harm. The order
    // matters: from the second case on the button has to change state every time, and the last
    // text is the one the click below sends to the map.
    const struct
    {
        const char *Text;
        bool Enabled;
    } cases[] = {{"   ", false}, {"Main street 4", true}, {"", false}, {" Dock 9 ", true}};
    for (const auto &c : cases) {
        edit(dialog)->selectAll();
        QTest::keyClick(edit(dialog), Qt::Key_Delete);
        QTest::keyClicks(edit(dialog), QString::fromUtf8(c.Text));
        EXPECT_EQ(dialog->LocationBtn->isEnabled(), c.Enabled) << '"' << c.Text << '"';
    }
    dialog->LocationBtn->click();
    // The search address is built from the text with its blanks, not from a trimmed copy.
    EXPECT_EQ(opened, QStringList{MapSearchURL(QStringLiteral(" Dock 9 "))});
    // A text set without typing, as a screen reader's tools set it, counts too.
    edit(dialog)->setText(QString());
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    edit(dialog)->setText(QStringLiteral("Harbour office"));
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());

    // A stored event's location enables it on opening.
    freeEditors();
    qint64 id = 0;
    {
        // Only the id leaves this block, so the editor below has to load the location from the
        // database.
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Visit"));
        event->SetidCalendar(calendar);
        event->SetStartTime(at(2026, 5, 5, 9));
        event->SetEndTime(at(2026, 5, 5, 10));
        event->SetLocation(QStringLiteral("Main street 4"));
        event->Store(false);
        id = event->idItem();
    }
    TTaskDialog *stored = openEditor(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->LocationCB->currentText(), QStringLiteral("Main street 4"));
    EXPECT_TRUE(stored->LocationBtn->isEnabled());
}

// The parameter chooses the look, true for dark. The database, the fake service and the helpers
// come from the location fixture.
class TaskDialogLocationScreenshot : public TaskDialogLocation, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        TaskDialogLocation::TearDown();
        // Done last, after the inherited teardown, so that a dark run does not colour the tests
        // that follow.
        ApplyProgramLook(false);
    }
};

TEST_P(TaskDialogLocationScreenshot, OpenSuggestionList)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    // A fixed window size keeps the light and the dark picture comparable. It has to be set before
    // the editor opens.
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 640);
    installPlaces();
    TTaskDialog *dialog = openWithHistory(history);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeAndWaitForRequest(dialog, QStringLiteral("ber"), 1));
    places.answer(0, QStringLiteral("Berliner Dom, Am Lustgarten, Berlin\nBerlin Hauptbahnhof, Europaplatz\n"
                                    "Bernau bei Berlin\nBerchtesgaden, Bavaria"));
    ASSERT_TRUE(listOpen(dialog));
    // The typed text, two matching history entries and four suggestions make seven.
    ASSERT_EQ(dialog->LocationCB->count(), 7);
    QApplication::processEvents();

    // The list is a window of its own: it is drawn over the editor where it stands.
    QWidget *popup = dialog->LocationCB->view()->parentWidget();
    // The difference between the two global origins is the list's place in the editor's
    // coordinates, which is where it is painted on the canvas.
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - dialog->mapToGlobal(QPoint(0, 0));
    const QPixmap window = dialog->grab();
    const QPixmap list = popup->grab();
    // The list may reach past the editor. With an editor 920 wide and a list 600 wide standing at
    // 400, the canvas becomes 1000 wide.
    QPixmap canvas(qMax(window.width(), at.x() + list.width()),
                   qMax(window.height(), at.y() + list.height()));
    canvas.fill(Qt::gray);
    {
        // The block ends the painter before the canvas is handed on, as a pixmap should not be
        // copied while it is painted on.
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, window);
        painter.drawPixmap(at, list);
    }
    // saveScreenshot() is given a widget, so the finished picture is put into a label of the same
    // size.
    QLabel picture;
    picture.setPixmap(canvas);
    picture.resize(canvas.size());
    picture.show();
    qrvltest::saveScreenshot(&picture, QStringLiteral("event_editor_location_suggestions%1")
                                           .arg(dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, TaskDialogLocationScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Gives the two runs readable names in place of the default index.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
