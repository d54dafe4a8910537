// The frame around the focused note on a real database: the tag strip by the note's access, tags
// and the tag picker; the path bar of a sub-sub-note with a new note's first line, its clicks and
// its scrolling; the history buttons over deleted notes; the search label, the item counts and the
// notes window's status panels through the main window's services; a screenshot.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tag_chips.h"
#include "db/db_connection.h"
#include "modules/notes/core/note_header_rules.h"
#include "modules/notes/notes_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Id of the text a new note gets as its title. A note stored under exactly this title shows the
// first line of its text in the path bar instead.
const int textDefaultTitle = 410;

// The settings sections and the NotesServices() hooks are shared by the whole process, so a test
// may change them freely only because TearDown puts them back. Tests set hooks and settings first
// and focus a note afterwards, since the header reads them while it builds itself for the focused
// note.
class NotesHeaderTest : public NotesFormTest
{
protected:
    // The sections are copied before they are overwritten, so a setting added here needs its
    // section among the saved ones too, or it leaks into later tests.
    void SetUp() override
    {
        NotesFormTest::SetUp();
        savedNotes = Settings::Notes;
        savedStatusbar = Settings::Statusbar;
        savedTags = Settings::Tags;
        Settings::Notes.Navigation = true;
        // In this mode the date panel shows the date of the last change and leaves out the
        // creation date.
        Settings::Notes.StatusMode = 0;
        Settings::Notes.FilterType = -1;
        // Unsorted, the tag buttons keep the order of the note's tag text, which the expected
        // button lists rely on.
        Settings::Tags.Sort = false;
        // All the status bar parts start switched on; a test that checks a hidden part clears its
        // flag itself.
        Settings::Statusbar = {true, true, true, true, true, true, true, true, true, true};
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        // An empty set of services leaves no hook behind, among them those whose lambdas refer to
        // local variables of the finished test body.
        NotesServices() = {};
        Settings::Notes = savedNotes;
        Settings::Statusbar = savedStatusbar;
        Settings::Tags = savedTags;
    }

    // Tags is one comma-separated string. The list lives only for this call, so callers get the id
    // and not the note.
    qint64 storeTaggedNote(qint32 Tree, const QString &Title, const QString &Tags, bool ReadOnly)
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(Tree);
        note->SetTags(Tags);
        note->SetStatusReadOnly(ReadOnly);
        note->Store(false);
        return note->idItem();
    }
    // The direct children of the tag strip, by object name, in strip order.
    QStringList stripButtons() const
    {
        // A cross sits inside its tag button, so a recursive search would list it as an entry of
        // its own. Here it shows up as the suffix "+x" of its tag instead.
        QList<QWidget *> children =
            form->TagsPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Children come in the order they were added to their parent, which need not be their
        // place on screen; the left edges give the visible order.
        std::sort(children.begin(), children.end(),
                  [](QWidget *a, QWidget *b) { return a->geometry().left() < b->geometry().left(); });
        QStringList names;
        for (QWidget *child : children) {
            QString name = child->objectName();
            // A tag button is written as name, colon, caption and an optional mark for its cross:
            // a writable note's tag "urgent" gives "TagBtn0:urgent+x". Other buttons, such as
            // AddTagBtn, are listed by their bare name.
            if (auto *tag = qobject_cast<TTagButton *>(child)) {
                name += u':' + tag->text();
                if (child->findChild<QToolButton *>())
                    name += QStringLiteral("+x");
            }
            names << name;
        }
        return names;
    }
    // Gives null for an index without a button, which pathCaptions() uses as its end mark. Tests
    // that use the result directly check the number of captions first or know that the button
    // exists.
    QToolButton *pathButton(int Index) const
    {
        return form->PathSB->findChild<QToolButton *>(QStringLiteral("PathBtn%1").arg(Index));
    }
    QStringList pathCaptions() const
    {
        QStringList captions;
        // Counts up from PathBtn0 and stops at the first missing number, so a gap in the numbering
        // would hide the captions behind it and show as a wrong size.
        for (int i = 0; QToolButton *button = pathButton(i); ++i)
            captions << button->text();
        return captions;
    }
    void showFocusedAgain()
    {
        const int before = shows;
        form->ShowFocusedNote(true);
        ASSERT_GT(shows, before);
    }

    EnglishTexts english;
    Settings::TNotesSection savedNotes;
    Settings::TStatusbarSection savedStatusbar;
    Settings::TTagsSection savedTags;
};

// Read-only notes show bare tags and no add button even with a picker set. Writable notes get a
// cross on each tag, and the add button only when a picker exists.
TEST_F(NotesHeaderTest, TheTagStripFollowsTheNotesAccessTagsAndThePicker)
{
    const qint32 home = makeNotebook("Home");
    struct Case
    {
        const char *Name;
        const char *Tags;
        bool ReadOnly;
        bool Picker;
        bool Sort;
        QStringList Buttons; // empty: no strip at all
    } cases[] = {
        {"read-only without tags", "", true, true, false, {}},
        {"read-only with tags", "work, home", true, true, false, {"TagBtn0:work", "TagBtn1:home"}},
        {"read-only sorted", "work, home", true, false, true, {"TagBtn0:home", "TagBtn1:work"}},
        {"writable without tags or picker", "", false, false, false, {}},
        {"writable without tags", "", false, true, false, {"AddTagBtn"}},
        {"writable with a tag", "urgent", false, true, false, {"TagBtn0:urgent+x", "AddTagBtn"}},
        {"writable without picker", "urgent", false, false, false, {"TagBtn0:urgent+x"}},
    };
    // Runs parallel to cases: ids[i] is the note stored for cases[i].
    std::vector<qint64> ids;
    for (const Case &c : cases)
        ids.push_back(
            storeTaggedNote(home, QString::fromLatin1(c.Name), QString::fromLatin1(c.Tags), c.ReadOnly));
    // An ASSERT inside a helper leaves only that helper; the wrapper makes the test itself stop
    // instead of going on with a window that is not ready.
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so a picker from the case before cannot bring the add button
        // back. Hook and sort setting must be in place before focusNote(), which builds the strip.
        NotesServices().ChooseItemTags = nullptr;
        if (c.Picker)
            NotesServices().ChooseItemTags = [](TNote &, const QPoint &) { return false; };
        Settings::Tags.Sort = c.Sort;
        ASSERT_NO_FATAL_FAILURE(focusNote(ids[i]));
        EXPECT_EQ(stripButtons(), c.Buttons);
        EXPECT_EQ(form->TagsPnl->isVisible(), !c.Buttons.isEmpty());
        if (!c.Buttons.isEmpty()) {
            // Cuts the caption and the mark off again to get the object name: "TagBtn0:urgent+x"
            // becomes "TagBtn0".
            QWidget *last = form->TagsPnl->findChild<QWidget *>(c.Buttons.last().section(u':', 0, 0));
            ASSERT_NE(last, nullptr);
            // A child's geometry is relative to its parent, so the button's right edge compares
            // directly with the strip's width.
            EXPECT_LE(last->geometry().right(), form->TagsPnl->width()) << "the strip holds its last button";
            EXPECT_GT(form->TagsPnl->x(), form->HeaderTEF->geometry().right()) << "at the header's right end";
        }
    }
}

// The hooks record their arguments, and their return value tells the window whether the note's
// tags changed. That value decides whether the tree is read again.
TEST_F(NotesHeaderTest, TagButtonsReachTheirCommands)
{
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeTaggedNote(home, "Tagged", "alpha, beta", false);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    QStringList clicked, removed;
    QString clickedWith;
    qint64 picked = 0, removedFrom = 0;
    bool tagsChanged = true;
    NotesServices().TagButtonClick = [&](const QString &NoteTags, const QString &Tag) {
        clickedWith = NoteTags;
        clicked << Tag;
    };
    NotesServices().RemoveTag = [&](TNote &Note, const QString &Tag) {
        removedFrom = Note.idItem();
        removed << Tag;
        return tagsChanged;
    };
    NotesServices().ChooseItemTags = [&](TNote &Note, const QPoint &) {
        picked = Note.idItem();
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(focusNote(note));

    auto *beta = form->TagsPnl->findChild<TTagButton *>(QStringLiteral("TagBtn1"));
    ASSERT_NE(beta, nullptr);
    // Clicks 4 pixels from the left edge rather than in the middle, which is where mouseClick()
    // aims by default, to hit the tag and not the cross inside it.
    QTest::mouseClick(beta, Qt::LeftButton, {}, QPoint(4, beta->height() / 2));
    EXPECT_EQ(clicked, QStringList{"beta"});
    EXPECT_EQ(clickedWith, QStringLiteral("alpha, beta")) << "the explorer gets the focused note's tags";
    // A cross that changed nothing leaves the tree alone; one that did reads the notes again.
    tagsChanged = false;
    auto *removeAlpha = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0"));
    ASSERT_NE(removeAlpha, nullptr);
    EXPECT_EQ(removeAlpha->toolTip(), LangText(3279));
    int before = rebuilds;
    QTest::mouseClick(removeAlpha, Qt::LeftButton);
    EXPECT_EQ(removed, QStringList{"alpha"});
    EXPECT_EQ(removedFrom, note);
    EXPECT_EQ(rebuilds, before) << "the rebuild runs at once when it runs";
    tagsChanged = true;
    // Looked up again, because a strip rebuilt since the first click would have deleted the old
    // button and left the pointer dangling.
    removeAlpha = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0"));
    ASSERT_NE(removeAlpha, nullptr);
    QTest::mouseClick(removeAlpha, Qt::LeftButton);
    // The hook only records and leaves the note's tags as they are, so the first cross still
    // belongs to "alpha" and the name arrives twice.
    EXPECT_EQ(removed, (QStringList{"alpha", "alpha"}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; })) << "a removed tag rebuilds the tree";
    // The one entry is the earlier click on "beta"; both clicks on the cross went to RemoveTag
    // alone.
    EXPECT_EQ(clicked.size(), 1) << "the cross is not a click on its tag";

    auto *add = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("AddTagBtn"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), LangText(13229));
    before = rebuilds;
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(picked, note);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; })) << "new tags rebuild the tree";

    // Without a command behind it the cross is shown disabled.
    NotesServices().RemoveTag = nullptr;
    // Changing a hook does not touch buttons that already exist, so the strip has to be built
    // again to pick up the missing command.
    form->BuildTagButtons();
    removeAlpha = form->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0"));
    ASSERT_NE(removeAlpha, nullptr);
    EXPECT_FALSE(removeAlpha->isEnabled());
}

// Twelve long tags ask for more width than the header can spare, so the strip has to narrow its
// buttons.
TEST_F(NotesHeaderTest, ManyTagsShrinkToLeaveTheTitleItsRoom)
{
    const qint32 home = makeNotebook("Home");
    QStringList tags;
    for (int i = 0; i < 12; ++i)
        tags << QStringLiteral("ARatherLongTagName%1").arg(i);
    const qint64 note = storeTaggedNote(home, "A title that wants its room", tags.join(u','), false);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    // The room the title needs: its width in the header's own font plus a margin of 20 pixels.
    const int titleNeed = QFontMetrics(form->HeaderTEF->font())
                              .horizontalAdvance(QStringLiteral("A title that wants its room")) +
                          20;
    // The strip may use what the title leaves over, but is granted at least 100 pixels, with 10
    // more as tolerance. With a header of 800 and a title need of 200 the limit is 610; with a
    // header of 250 it is 110, as the 50 left over fall below the minimum.
    EXPECT_LE(form->TagsPnl->width(), std::max(100, form->HeaderPan->contentsRect().width() - titleNeed) + 10)
        << "the strip gave up room for the title";
    // The room must come from narrower buttons, not from dropping tags.
    EXPECT_EQ(form->TagsPnl->findChildren<TTagButton *>().size(), 12) << "every tag keeps a button";
}

TEST_F(NotesHeaderTest, ThePathBarShowsTheAncestorsAndANewNotesFirstLine)
{
    const qint32 home = makeNotebook("Home");
    const qint64 root = storeNote(home, "Projects");
    const qint64 middle = storeNote(home, "Garden", root);
    // 40 characters long, so it exceeds the 30 a caption may have and must be shortened.
    const QString firstLine = QStringLiteral("Plant the tomatoes before the end of May");
    // The default title makes the path bar fall back to the text, and the second line shows that
    // the caption stops at the first line break.
    const qint64 fresh =
        storeNote(home, LangText(textDefaultTitle), middle, {firstLine + "\nand water them"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(fresh));

    const QStringList captions = pathCaptions();
    ASSERT_EQ(captions.size(), 3);
    EXPECT_EQ(captions.mid(0, 2), (QStringList{"Projects", "Garden"}));
    EXPECT_LE(captions[2].size(), 30);
    EXPECT_TRUE(captions[2].endsWith(QStringLiteral("...")));
    // Without its three dots the caption must be an unchanged beginning of the line. With a limit
    // of 30 that leaves at most 27 characters of the text.
    EXPECT_TRUE(firstLine.startsWith(captions[2].chopped(3))) << captions[2].toStdString();
    EXPECT_EQ(form->PathSB->findChildren<QToolButton *>(QRegularExpression("^PathSep")).size(), 2)
        << "an arrow between each two notes, none after the last";
    // Stops one short of the end, because each step compares a button with its right neighbour.
    for (int i = 0; i + 1 < captions.size(); ++i)
        EXPECT_LT(pathButton(i)->geometry().right(), pathButton(i + 1)->geometry().left());
    // Each button is as wide as the look needs for its caption: nothing of it is cut off.
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_GE(pathButton(i)->width(), pathButton(i)->sizeHint().width()) << captions[i].toStdString();

    // Typing a new first line renames the note's path button at once.
    form->RichEditFrame1->ActiveEditor()->setPlainText(QStringLiteral("Seeds\nmore"));
    // value(2) gives an empty string when the path is too short, so a missing button fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(pathCaptions().value(2), QStringLiteral("Seeds"));

    // A click on an ancestor's button focuses its row.
    const int before = shows;
    QTest::mouseClick(pathButton(0), Qt::LeftButton);
    // The counter must move first, since the old note may still be focused right after the click;
    // the second condition guards the dereference below.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shows > before && form->FocusedNote(); }));
    EXPECT_EQ(form->FocusedNote()->idItem(), root);
    // The root note has no ancestors, so the path shrinks to its own button.
    EXPECT_EQ(pathCaptions(), QStringList{"Projects"});

    // With the navigation bar off there are no path buttons.
    Settings::Notes.Navigation = false;
    form->UpdatePathBar();
    EXPECT_TRUE(pathCaptions().isEmpty());
}

// Scrolling moves PathSB, which holds the buttons, behind the fixed PathPnl. An x of 0 shows the
// start of the path, and a negative x means that its beginning is scrolled out on the left.
TEST_F(NotesHeaderTest, ALongPathScrollsByWholeButtons)
{
    const qint32 home = makeNotebook("Home");
    qint64 parent = 0;
    // Each note becomes the child of the one before, starting from 0 for no parent. After the
    // loop, parent is the deepest note, whose path has eight buttons.
    for (int i = 0; i < 8; ++i)
        parent = storeNote(home, QStringLiteral("A long path step number %1").arg(i), parent);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));
    ASSERT_EQ(pathCaptions().size(), 8);
    ASSERT_TRUE(form->PathLeftBtn->isVisible()) << "the path is wider than its panel";
    EXPECT_TRUE(form->PathRightBtn->isVisible());
    EXPECT_TRUE(form->PathLeftBtn->isEnabled());
    // Focusing a note scrolls the path to its end, so there is nothing left to scroll to on the
    // right.
    EXPECT_FALSE(form->PathRightBtn->isEnabled());
    // Button positions are relative to PathSB, so its offset is added before comparing with the
    // panel. A right edge at 1400 with PathSB at -1000 lies at 400 in the panel.
    const QRect last = pathButton(7)->geometry().translated(form->PathSB->pos());
    EXPECT_LE(last.right(), form->PathPnl->width()) << "the focused note is in sight";

    const int scrolled = form->PathSB->x();
    ASSERT_LT(scrolled, 0);
    QTest::mouseClick(form->PathLeftBtn, Qt::LeftButton);
    EXPECT_GT(form->PathSB->x(), scrolled);
    EXPECT_TRUE(form->PathRightBtn->isEnabled());
    // The limit of 20 clicks is ample for eight buttons and keeps a scroll button that stays
    // enabled from looping forever; the check after the loop then fails.
    for (int i = 0; i < 20 && form->PathLeftBtn->isEnabled(); ++i)
        QTest::mouseClick(form->PathLeftBtn, Qt::LeftButton);
    EXPECT_FALSE(form->PathLeftBtn->isEnabled());
    EXPECT_EQ(form->PathSB->x(), 0) << "the first note at the left edge";
    for (int i = 0; i < 20 && form->PathRightBtn->isEnabled(); ++i)
        QTest::mouseClick(form->PathRightBtn, Qt::LeftButton);
    EXPECT_FALSE(form->PathRightBtn->isEnabled());
    EXPECT_LE(pathButton(7)->geometry().translated(form->PathSB->pos()).right(), form->PathPnl->width());
}

// Focusing three notes in turn records the history a, b, c with the index at 2. The buttons move
// that index without adding entries.
TEST_F(NotesHeaderTest, HistoryButtonsStepAndSkipDeletedNotes)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "First");
    const qint64 b = storeNote(home, "Second");
    const qint64 c = storeNote(home, "Third");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    for (qint64 id : {a, b, c})
        ASSERT_NO_FATAL_FAILURE(focusNote(id));
    EXPECT_TRUE(form->NotesNavBackBtn->isEnabled());
    EXPECT_FALSE(form->NotesNavFwdBtn->isEnabled());
    // The tooltip names the note the step leads to, here the one before the current note.
    EXPECT_EQ(form->NotesNavBackBtn->toolTip(), LangText(485).replace("%s", "Second"));
    EXPECT_TRUE(form->NotesNavFwdBtn->toolTip().isEmpty());

    int before = shows;
    QTest::mouseClick(form->NotesNavBackBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shows > before && form->FocusedNote(); }));
    EXPECT_EQ(form->FocusedNote()->idItem(), b);
    // Index 1 is the second entry, so both directions are open and both tooltips are filled.
    EXPECT_EQ(form->NavIndex(), 1);
    EXPECT_EQ(form->NavHistory().size(), 3) << "stepping back records nothing";
    EXPECT_EQ(form->NotesNavFwdBtn->toolTip(), LangText(486).replace("%s", "Third"));
    EXPECT_EQ(form->NotesNavBackBtn->toolTip(), LangText(485).replace("%s", "First"));
    before = shows;
    QTest::mouseClick(form->NotesNavFwdBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shows > before && form->FocusedNote(); }));
    EXPECT_EQ(form->FocusedNote()->idItem(), c);

    // The history's menu: oldest first, the current entry checked; choosing one shows its note.
    QTest::mouseClick(form->NotesNavDropBtn, Qt::LeftButton);
    // The click has to return while the menu is open; a menu run in its own event loop would hold
    // the test before this line.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesNavPM->isVisible(); }));
    QStringList entries;
    QString checked;
    for (QAction *action : form->NotesNavPM->actions()) {
        entries << action->text();
        if (action->isChecked())
            checked = action->text();
    }
    EXPECT_EQ(entries, (QStringList{"First", "Second", "Third"}));
    EXPECT_EQ(checked, QStringLiteral("Third"));
    form->NotesNavPM->close();

    // Another user deletes the two earlier notes: nothing is left to go back to.
    auto other = CloneDBConnection(*db);
    ASSERT_TRUE(other);
    {
        TNoteList list(other.get(), false);
        list.Load(QString::number(a) + u',' + QString::number(b));
        ASSERT_EQ(list.Count(), 2);
        // Takes the first item each time, because a deleted note leaves the list and the others
        // move up.
        while (list.Count() > 0)
            list.DeleteItem(list.Items(0), false, false);
    }
    // The tree and the history buttons may catch up at different moments, so each gets its own
    // wait.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteNode(a) == nullptr && noteNode(b) == nullptr; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->NotesNavBackBtn->isEnabled(); }));
    EXPECT_TRUE(form->NotesNavBackBtn->toolTip().isEmpty());
    EXPECT_FALSE(form->NotesNavDropBtn->isEnabled());
    before = shows;
    // Called directly because a disabled button swallows mouse clicks; this checks that the
    // handler itself finds no target.
    form->NavBackBtnClick();
    // The index is still 2, so the entries of the deleted notes stay in the history and are merely
    // skipped.
    EXPECT_EQ(form->NavIndex(), 2) << "a disabled step goes nowhere";
    EXPECT_EQ(shows, before);
}

// The same status text is written repeatedly, so the checks look at the last entry recorded.
TEST_F(NotesHeaderTest, TheSearchLabelAndTheItemCounts)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "Apples");
    storeNote(home, "Apricots");
    const qint64 bananas = storeNote(home, "Bananas");
    QList<QPair<int, QString>> panelTexts;
    // Set before the window opens, so that the very first counts are recorded as well.
    NotesServices().SetStatusPanelText = [&](int Panel, const QString &Text) {
        panelTexts << qMakePair(Panel, Text);
    };
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(a));
    ASSERT_FALSE(panelTexts.isEmpty());
    // The item count goes to panel 1. With a single row selected, nothing is said about the
    // selection.
    EXPECT_EQ(panelTexts.last(), qMakePair(1, LangText(244).replace("%d", "3")));
    EXPECT_FALSE(form->FindLbl->isVisible());

    // Two rows selected add the selection's count.
    form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(noteNode(bananas)),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(panelTexts.last().second, LangText(244).replace("%d", "3") + QStringLiteral("      ") +
                                            LangText(1725) + QStringLiteral(": 2"));
    Settings::Statusbar.ItemsInViewShow = false;
    form->UpdateStatusCounts();
    // Without the item count, the six spaces that separate the two parts must go as well.
    EXPECT_EQ(panelTexts.last().second, LangText(1725) + QStringLiteral(": 2")) << "trimmed";
    Settings::Statusbar.ItemsInViewShow = true;

    struct Case
    {
        const char *Search;
        QString Label;
        bool Red;
    } cases[] = {
        {"Ap", LangText(8842).replace("%d", "2"), false},
        {"zebra", LangText(8841), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Search);
        form->FindCB->setText(QString::fromLatin1(c.Search));
        // Read after the search text is set and before the rebuild is asked for, so the wait
        // cannot be satisfied by a rebuild from an earlier case.
        const int before = rebuilds;
        form->RebuildNoteTree(false, QString());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
        EXPECT_TRUE(form->FindLbl->isVisible());
        EXPECT_EQ(form->FindLbl->text(), c.Label);
        const QColor label = form->FindLbl->palette().color(QPalette::WindowText);
        // Only the tint is checked for the label, as more red than green, while the box must have
        // one exact colour.
        EXPECT_EQ(label.red() > label.green(), c.Red);
        const QColor box = form->FindCB->palette().color(QPalette::Text);
        EXPECT_EQ(box == QColor(0xD0, 0, 0), c.Red) << "the box's text turns red when nothing is found";
    }
}

// What the hooks last received. The widths start at -1 because 0 is a real value, meaning a panel
// that takes no room. In Texts and Widths, index 0 is the word count and 1 the dates.
struct TStatusPanelsRecord
{
    int Adds = 0;
    int ZoomWidth = -1;
    QWidget *Zoom = nullptr;
    QString Texts[2];
    int Widths[2] = {-1, -1};
    int Removes = 0;
    QWidget *GivenBackTo = nullptr;
};

TEST_F(NotesHeaderTest, TheStatusPanelsShowWordsAndDatesUntilTheWindowHides)
{
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeNote(home, "Counted", 0, {"one two three"});
    TStatusPanelsRecord bar;
    // The zoom width arrives only through this hook, so a changed width later in the test means
    // that the window has called it again.
    NotesServices().AddNotesStatusPanels = [&](QWidget *Zoom, int Width) {
        ++bar.Adds;
        bar.Zoom = Zoom;
        bar.ZoomWidth = Width;
        return true;
    };
    NotesServices().SetNotesStatusPanel = [&](int Which, const QString &Text, int Width) {
        // Keeps Which inside the two-element arrays. In a lambda the ASSERT leaves only the
        // lambda, so the test goes on but is marked as failed.
        ASSERT_TRUE(Which == 0 || Which == 1);
        bar.Texts[Which] = Text;
        bar.Widths[Which] = Width;
    };
    NotesServices().RemoveNotesStatusPanels = [&](QWidget *, QWidget *Owner) {
        ++bar.Removes;
        bar.GivenBackTo = Owner;
    };
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    EXPECT_GT(bar.Adds, 0);
    EXPECT_EQ(bar.Zoom, form->RichEditFrame1->ScalePnl);
    EXPECT_EQ(bar.ZoomWidth, 203) << "slider and percent";
    EXPECT_EQ(bar.Texts[0], LangText(518).replace("%d", "3"));
    // The panel is as wide as its text in the application's font, plus 20 pixels.
    EXPECT_EQ(bar.Widths[0], QFontMetrics(QApplication::font()).horizontalAdvance(bar.Texts[0]) + 20);

    TNote *shown = form->FocusedNote();
    ASSERT_NE(shown, nullptr);
    // The expected dates come from the shown note itself, not from the clock, so the time the test
    // takes does not matter.
    const QString created = Notes::StatusDateTimeText(shown->Created());
    const QString changed = Notes::StatusDateTimeText(shown->LastChanged());
    struct Case
    {
        int Mode;
        QString Text;
    } cases[] = {
        {0, u' ' + LangText(186) + u' ' + changed},
        {1, u' ' + LangText(185) + u' ' + created},
        {2,
         u' ' + LangText(185) + u' ' + created + QStringLiteral("      ") + LangText(186) + u' ' + changed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        Settings::Notes.StatusMode = c.Mode;
        // The mode is read at each call, so no rebuild is needed between the cases. The arguments
        // are the words in the note and the words selected.
        form->ShowWordCounts(3, 0);
        EXPECT_EQ(bar.Texts[1], c.Text);
        EXPECT_EQ(bar.Widths[1], QFontMetrics(QApplication::font()).horizontalAdvance(c.Text) + 18);
    }

    form->ShowWordCounts(3, 2);
    // Text 519 holds two "%d", the selected words first. A plain replace() would fill both with 2,
    // so the first is replaced by position and the remaining one then takes the 3.
    EXPECT_EQ(bar.Texts[0], LangText(519).replace(LangText(519).indexOf("%d"), 2, "2").replace("%d", "3"));

    // Switched off, the panels stay but take no room.
    Settings::Statusbar.WordCountShow = false;
    Settings::Statusbar.CreModDateShow = false;
    Settings::Statusbar.ZoomSliderShow = false;
    form->UpdateStatusCounts();
    EXPECT_TRUE(bar.Texts[0].isEmpty());
    EXPECT_EQ(bar.Widths[0], 0);
    EXPECT_EQ(bar.Widths[1], 0);
    EXPECT_EQ(bar.ZoomWidth, 46) << "percent only";
    // isVisibleTo() asks whether the slider would show if its panel did, so the result does not
    // depend on whether the panel itself is on screen.
    EXPECT_FALSE(form->RichEditFrame1->ScaleTB->isVisibleTo(form->RichEditFrame1->ScalePnl));
    // Switching the parts off only empties the panels; they are taken out of the bar when the
    // window hides.
    EXPECT_EQ(bar.Removes, 0);

    form->hide();
    EXPECT_EQ(bar.Removes, 1);
    // The zoom panel belongs to the editor frame and was lent to the status bar, so the frame is
    // named as the owner to return it to.
    EXPECT_EQ(bar.GivenBackTo, form->RichEditFrame1);
    // Hidden, the window writes nothing into panels it no longer has.
    bar.Texts[0] = QStringLiteral("untouched");
    // Switched on again, so that the silence below can come only from the hidden window and not
    // from the setting.
    Settings::Statusbar.WordCountShow = true;
    form->ShowWordCounts(5, 0);
    EXPECT_EQ(bar.Texts[0], QStringLiteral("untouched"));
}

// The tab buttons and the page control must agree: a click changes the page, and exactly the
// button of that page is checked.
TEST_F(NotesHeaderTest, TabButtonsFollowThePages)
{
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeNote(home, "Pages", 0, {"text"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    EXPECT_EQ(form->AttachmTabBtn->text(), LangText(2300));
    EXPECT_EQ(form->ReferencesTabBtn->text(), LangText(243));
    EXPECT_TRUE(form->MainTabBtn->isChecked());
    EXPECT_FALSE(form->ReferencesTabBtn->isChecked());
    EXPECT_FALSE(form->AttachmTabBtn->isVisible()) << "no attachments";
    // The button is fitted to its caption in the panel's font, with 20 pixels to spare.
    EXPECT_EQ(form->ReferencesTabBtn->width(),
              QFontMetrics(form->TopPan->font()).horizontalAdvance(LangText(243)) + 20);
    QTest::mouseClick(form->ReferencesTabBtn, Qt::LeftButton);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->ReferencesTS);
    EXPECT_TRUE(form->ReferencesTabBtn->isChecked());
    EXPECT_FALSE(form->MainTabBtn->isChecked());
}

TEST_F(NotesHeaderTest, Screenshot)
{
    const qint32 home = makeNotebook("Home");
    const qint64 root = storeNote(home, "Household");
    const qint64 middle = storeNote(home, "Garden", root);
    // Kept for the whole test, unlike the list in storeTaggedNote(), because the note is still
    // used when it is focused below.
    TNoteList list(db.get(), false);
    TNote *note = list.AddNew();
    note->SetTitle("Spring planting");
    note->SetidTree(home);
    note->SetidParent(middle);
    note->SetTags("garden, spring, shopping");
    note->Store(false);
    for (const char *page : {"Seeds", "Tools", "Calendar"}) {
        TNoteTab *tab = note->Tabs().AddNew();
        tab->SetName(QString::fromLatin1(page));
        tab->SetText(QStringLiteral("Tomatoes, beans and peas.\nSow after the last frost."));
        tab->Store(false);
    }
    // One tag gets a colour and the others clNone, so the picture shows both looks side by side.
    TagColorHook = [](const QString &Tag) -> TColor {
        return Tag == QLatin1String("garden") ? 0x55C08A : clNone;
    };
    // The hook is global and TearDown does not reset it. The guard also runs when an ASSERT leaves
    // the test early, so the colour cannot reach other tests.
    auto restoreColours = qScopeGuard([] { TagColorHook = [](const QString &) { return clNone; }; });
    ASSERT_NO_FATAL_FAILURE(open(true));
    // Both commands exist just so that the strip shows its add button and enabled crosses; the
    // test clicks neither.
    NotesServices().ChooseItemTags = [](TNote &, const QPoint &) { return false; };
    NotesServices().RemoveTag = [](TNote &, const QString &) { return false; };
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note->idItem()));
    EXPECT_EQ(pathCaptions(), (QStringList{"Household", "Garden", "Spring planting"}));
    EXPECT_EQ(form->TagsPnl->findChildren<TTagButton *>().size(), 3);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_header"));
}

} // namespace
