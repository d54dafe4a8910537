/*
 * Opens in-place cell editors over a small tree view, drives them with key presses and focus
 * changes, and checks what they hand back. EditList supplies the window, model and tree, and its
 * open() puts an editor on a cell. Reports supplies the callback that records the result, so a
 * test opens, types to whichever widget has the focus, ends the edit and then reads the record.
 * Separate tests check the plain helper functions for widths, rounding and completion steps, and
 * the date and time frame by itself. Because keys go to the application's focus widget, the window
 * has to be active before an edit starts.
 */
#include "ui/common/inplace_editors.h"

#include "app/core/language.h"
#include "app/widgets/image_list.h"
#include "app/widgets/tree_model.h"
#include "category_fixture.h"
#include "items/core/categories.h"
#include "tests/common/screenshot.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_logic.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// What an editor handed to its change callback.
struct Reports
{
    // Counted rather than flagged, so a test can tell a single report from a repeated one. While
    // it is 0, value stays an invalid QVariant and tree stays null.
    int count = 0;
    QVariant value;
    TListTreeView *tree = nullptr;

    // Makes the callback an editor takes. T may be a reference such as const QString &, but
    // fromValue stores its own copy, so the recorded value outlives the editor's text. The
    // callback writes through this, so a copied Reports would not see later reports.
    template <class T> TVTChangeEvent<T> event()
    {
        return [this](TListTreeView *t, T v) {
            ++count;
            value = QVariant::fromValue(v);
            tree = t;
        };
    }
};

// A window with a list of four item rows and an add-new row below them, and a second control
// to take the focus away.
class EditList
{
public:
    EditList()
    {
        // The row number is appended from 1, so model row 1 shows "Buy milk 2" in column 0 and
        // "25% 2" in column 2. texts has one entry per model column; raising the column count of
        // the model needs a longer array.
        model.setCellData([](const TTreeNode &node, int column, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            if (node.kind == rkNewEntry)
                return column == 0 ? QStringLiteral("(new entry)") : QString();
            static const char *const texts[] = {"Buy milk", "High", "25%", "14.12.2026"};
            return QStringLiteral("%1 %2").arg(QLatin1String(texts[column])).arg(node.row() + 1);
        });
        model.setHeaderTexts({QStringLiteral("Title"), QStringLiteral("Priority"), QStringLiteral("Done"),
                              QStringLiteral("Due")});
        // Item rows get indexes 0 to 3, which puts the add-new row at index 4. Tests name these
        // numbers directly.
        for (int i = 0; i < 4; ++i)
            model.addRow(model.root(), rkItem);
        model.addRow(model.root(), rkNewEntry);
        tree = new TListTreeView(&window);
        tree->setModel(&model);
        tree->setRootIsDecorated(false);
        // Fixed widths make editor bounds predictable; the bounds test counts on the 90 pixels of
        // column 2.
        tree->header()->resizeSection(0, 150);
        tree->header()->resizeSection(1, 110);
        tree->header()->resizeSection(2, 90);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(other);
        window.resize(520, 240);
        window.show();
        window.activateWindow();
        // Without an active window QApplication::focusWidget() does not report the tree or an
        // editor, and the key clicks would have no target.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        tree->setFocus();
        tree->setCurrentIndex(model.index(1, 0));
    }

    // Opens the editor on the cell; the tree owns it from then on.
    template <class E> E *open(E *editor, int row, int column)
    {
        // The hook is set for this one EditNode call. Left in place, it would hand the same
        // pointer to a later edit, when the tree may already have deleted that editor.
        tree->OnCreateEditor = [editor](const QModelIndex &, int) -> IVTEditLink * { return editor; };
        EXPECT_TRUE(tree->EditNode(model.index(row, column)));
        tree->OnCreateEditor = nullptr;
        return editor;
    }

    // Looked up again at each use because the focus moves from the tree into the editor and back.
    // Sending keys here also proves that the editor took the focus.
    QWidget *focused() const { return QApplication::focusWidget(); }

    // Parent and owner of tree and other, so neither is deleted by hand. Members are destroyed in
    // reverse order: the model goes first, then the window with its children.
    QWidget window;
    TTreeModel model{4};
    TListTreeView *tree;
    QLineEdit *other;
};

// Wraps an expected value in the same way Reports wraps a received one, so that the two can be
// compared as QVariants.
template <class T> QVariant value(T v)
{
    return QVariant::fromValue(v);
}

TEST(InPlaceLogic, CompletionEntries)
{
    struct Case
    {
        int completion;
        int index;
    };
    // A completion falls back to the step below it, so 24 gives entry 1 (0%) and 99 gives entry 4
    // (75%). Entry 0 is kept for -1, and 120 is held at the last entry.
    const Case shown[] = {{-1, 0}, {0, 1}, {24, 1}, {25, 2}, {30, 2}, {50, 3}, {99, 4}, {100, 5}, {120, 5}};
    for (const Case &c : shown)
        EXPECT_EQ(CompletionItemIndex(c.completion), c.index) << c.completion;
    // The way back is not an exact inverse: 30 maps to entry 2, and entry 2 maps to 25. An editor
    // therefore cannot write back the entry it shows unless the user chose it.
    const int values[] = {-1, 0, 25, 50, 75, 100};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CompletionOfItem(i), values[i]) << i;
    // The step texts have no entry for -1, so they run one behind the item indexes: text 1 is
    // "25%", while item 2 stands for 25.
    EXPECT_EQ(CompletionStepTexts().value(1), QStringLiteral("25%"));
}

TEST(InPlaceLogic, SentenceStartsWidthsAndRounding)
{
    // A full stop, exclamation mark or question mark starts a new sentence once a space follows
    // it. Blank text counts as a start too, while a comma with a space, or a full stop inside
    // "x.y", does not.
    const std::pair<const char *, bool> starts[] = {
        {"", true},      {"  ", true},     {"Done.", false},    {"Done. ", true}, {"Done!  ", true},
        {"Why? ", true}, {"word ", false}, {"e-mail, ", false}, {"x.y", false},
    };
    for (const auto &[text, start] : starts)
        EXPECT_EQ(IsSentenceStart(QString::fromLatin1(text)), start) << text;

    // The samples follow text width plus 10, with a flat 30 for texts narrower than 18. The result
    // thus steps down from 30 at 17 to 28 at 18.
    EXPECT_EQ(InPlaceEditWidth(0), 30);
    EXPECT_EQ(InPlaceEditWidth(17), 30);
    EXPECT_EQ(InPlaceEditWidth(18), 28);
    EXPECT_EQ(InPlaceEditWidth(100), 110);

    // Seconds are ignored, so 12:34:59 goes down to 12:30 while 12:35 goes up to 12:40. 23:58
    // would round up to midnight of the next day, so it stays at 23:50.
    const std::pair<QTime, QTime> rounded[] = {
        {QTime(12, 34, 59), QTime(12, 30)}, {QTime(12, 35), QTime(12, 40)}, {QTime(0, 0), QTime(0, 0)},
        {QTime(23, 54), QTime(23, 50)},     {QTime(23, 58), QTime(23, 50)},
    };
    for (const auto &[in, out] : rounded)
        EXPECT_EQ(RoundedToTenMinutes(in), out) << in.toString().toStdString();

    // The pair \r\n counts as one line break, otherwise an empty entry would appear between "a"
    // and "b".
    EXPECT_EQ(InPlaceItemLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
}

// Keys that end, cancel or change an edit, over every kind of editor.
TEST(InPlaceEditors, KeysEndOrCancelWithOneReport)
{
    const TDateTime due = qrvl::DateTimeFromParts(QDate(2026, 12, 14), QTime(9, 30));
    struct Case
    {
        const char *name;
        // A factory rather than a ready editor, because the tree takes ownership and each row
        // needs a new editor bound to its own Reports.
        std::function<TVTCustomEditor *(Reports &)> make;
        int column;
        std::function<void(EditList &, TVTCustomEditor *)> act;
        Qt::Key key;
        int reports;
        QVariant reported;
        // Expected FEditDoneWithEnterKey. It tells how the edit ended, not whether something was
        // reported: Enter on an untouched editor sets it with no report, and so does Delete on a
        // combo entry, with a report of -1.
        bool enterFlag;
    };
    // The expected "Buy milk now" holds because opening the editor leaves the cursor behind the
    // text with nothing selected that typing would replace.
    auto typeNow = [](EditList &l, TVTCustomEditor *) {
        QTest::keyClicks(l.focused(), QStringLiteral(" now"));
    };
    auto combo = [](TVTCustomEditor *e) { return static_cast<TVTComboEditorBase *>(e)->Combo(); };
    // Setting the index in code marks a choice but leaves the edit open, so the key of the row
    // still decides whether it is reported or dropped. The cast in combo is valid just for editors
    // derived from TVTComboEditorBase.
    auto pick = [combo](int index) {
        return [combo, index](EditList &, TVTCustomEditor *e) { combo(e)->setCurrentIndex(index); };
    };
    auto noAction = [](EditList &, TVTCustomEditor *) {};
    // With force set, Enter reports the text even when it was not changed. Empty text is the
    // exception and stays unreported, as the "empty text forced" row shows.
    auto text = [](const char *t, bool force) {
        return [t, force](Reports &r) -> TVTCustomEditor * {
            return new TVTTextEdit(QString::fromLatin1(t), r.event<const QString &>(), false, false, force);
        };
    };
    auto lines = [](Reports &r) -> TVTCustomEditor * {
        return new TVTComboBoxEdit(QStringLiteral("Red\nGreen\nBlue"), 0, r.event<int>());
    };
    auto priority = [](Reports &r) -> TVTCustomEditor * { return new TVTPriorityEdit(0, r.event<qint8>()); };
    auto completion = [](Reports &r) -> TVTCustomEditor * {
        return new TVTCompletionEdit(30, r.event<qint8>());
    };
    auto dateTime = [due](Reports &r) -> TVTCustomEditor * {
        return new TVTDateTimeEdit(due, r.event<TDateTime>(), true, true);
    };
    // Reported values are not list indexes for every editor: entry 1 of the priority list reports
    // 2, and entry 5 of the completion list reports 100, while the plain combo reports the index
    // itself. A priority of 9, which is out of range, is not overwritten by what the list shows as
    // long as it is left alone. Unticking the date reports 0.
    const Case cases[] = {
        {"typed text, Enter", text("Buy milk", false), 0, typeNow, Qt::Key_Return, 1,
         value(QStringLiteral("Buy milk now")), true},
        {"typed text, Escape", text("Buy milk", false), 0, typeNow, Qt::Key_Escape, 0, {}, false},
        {"untouched text, Enter", text("Buy milk", false), 0, noAction, Qt::Key_Return, 0, {}, true},
        {"untouched text forced", text("Buy milk", true), 0, noAction, Qt::Key_Return, 1,
         value(QStringLiteral("Buy milk")), true},
        {"empty text forced", text("", true), 0, noAction, Qt::Key_Return, 0, {}, true},
        {"entry picked, Enter", lines, 1, pick(2), Qt::Key_Return, 1, value(2), true},
        {"entry picked, Escape", lines, 1, pick(2), Qt::Key_Escape, 0, {}, false},
        {"entry cleared by Delete", lines, 1, noAction, Qt::Key_Delete, 1, value(-1), true},
        {"priority picked", priority, 1, pick(1), Qt::Key_Return, 1, value(qint8(2)), true},
        {"priority untouched", priority, 1, noAction, Qt::Key_Return, 0, {}, true},
        {"priority out of range untouched",
         [](Reports &r) -> TVTCustomEditor * { return new TVTPriorityEdit(9, r.event<qint8>()); },
         1,
         noAction,
         Qt::Key_Return,
         0,
         {},
         true},
        {"completion untouched", completion, 2, noAction, Qt::Key_Return, 0, {}, true},
        {"completion picked", completion, 2, pick(5), Qt::Key_Return, 1, value(qint8(100)), true},
        {"date unticked", dateTime, 3,
         [](EditList &l, TVTCustomEditor *) { QTest::keyClick(l.focused(), Qt::Key_Space); }, Qt::Key_Return,
         1, value(TDateTime(0)), true},
        {"date untouched, Escape", dateTime, 3, noAction, Qt::Key_Escape, 0, {}, false},
        {"date untouched, Enter", dateTime, 3, noAction, Qt::Key_Return, 0, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditList list;
        Reports reports;
        // A QPointer turns null when the object is deleted, which is how the end of the loop sees
        // that the tree let go of the editor.
        QPointer<TVTCustomEditor> editor = list.open(c.make(reports), 1, c.column);
        // These two are assertions because the following keys would otherwise go to some other
        // widget, and the checks after them would say nothing about the editor.
        ASSERT_TRUE(list.tree->IsEditing());
        ASSERT_TRUE(editor->OwnsWidget(list.focused()));
        c.act(list, editor);
        QTest::keyClick(list.focused(), c.key);
        EXPECT_FALSE(list.tree->IsEditing());
        EXPECT_EQ(reports.count, c.reports);
        EXPECT_EQ(reports.value, c.reported);
        if (c.reports)
            EXPECT_EQ(reports.tree, list.tree);
        EXPECT_EQ(list.tree->FEditDoneWithEnterKey, c.enterFlag);
        EXPECT_TRUE(list.tree->hasFocus());
        // The control is hidden as soon as the edit ends, although the editor object still exists
        // and can be called here.
        EXPECT_TRUE(editor->EditControl()->isHidden());
        // The link goes once the event that ended it is over; a second end reports nothing.
        editor->EndEdit();
        EXPECT_EQ(reports.count, c.reports);
        // Deletion happens while events are processed, so it has to be waited for; qWaitFor runs
        // the event loop until the pointer is null.
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }));
    }
}

TEST(InPlaceEditors, UpAndDownLeaveForTheTreeExceptInTheAddNewRow)
{
    struct Case
    {
        const char *name;
        int row;
        bool addNewRow;
        Qt::Key key;
        bool editing;
        int currentRow;
    };
    // Leaving row 2 commits the text and moves the tree to row 1 or 3 in the same key press. In
    // the add-new row Up keeps the edit open and the current row at 4.
    const Case cases[] = {
        {"Up in an item row", 2, false, Qt::Key_Up, false, 1},
        {"Down in an item row", 2, false, Qt::Key_Down, false, 3},
        {"Up in the add-new row", 4, true, Qt::Key_Up, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditList list;
        Reports reports;
        auto *editor = new TVTTextEdit(QStringLiteral("Call Ann"), reports.event<const QString &>());
        editor->FAddNewRow = c.addNewRow;
        list.open(editor, c.row, 0);
        // The extra character makes the text differ from the initial one. Untouched text would
        // report nothing, and a commit could not be told from a cancel.
        QTest::keyClicks(list.focused(), QStringLiteral("!"));
        QTest::keyClick(list.focused(), c.key);
        EXPECT_EQ(list.tree->IsEditing(), c.editing);
        EXPECT_EQ(list.tree->currentIndex().row(), c.currentRow);
        EXPECT_EQ(reports.count, c.editing ? 0 : 1);
        if (c.editing) {
            EXPECT_EQ(editor->Edit()->text(), QStringLiteral("Call Ann!"));
            EXPECT_TRUE(editor->Edit()->hasFocus());
        } else {
            EXPECT_EQ(reports.value, value(QStringLiteral("Call Ann!")));
            EXPECT_TRUE(list.tree->hasFocus());
        }
    }
}

TEST(InPlaceEditors, FocusTakenElsewhereEndsTheEdit)
{
    EditList list;
    Reports reports;
    list.open(new TVTTextEdit(QString(), reports.event<const QString &>()), 0, 0);
    QTest::keyClicks(list.focused(), QStringLiteral("Pay rent"));
    // Ends the edit as a commit, not a cancel. Unlike an end by key, it must not pull the focus
    // back to the tree, and the Enter flag stays false.
    list.other->setFocus();
    EXPECT_FALSE(list.tree->IsEditing());
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.value, value(QStringLiteral("Pay rent")));
    EXPECT_FALSE(list.tree->FEditDoneWithEnterKey);
    EXPECT_TRUE(list.other->hasFocus());
}

// Window shortcuts on the keys that end an edit do not take them from the editor.
TEST(InPlaceEditors, WindowShortcutsLeaveEnterAndEscapeToTheEditor)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        EditList list;
        int triggered = 0;
        auto *action = new QAction(&list.window);
        // Qt first offers a key to the focus widget as a ShortcutOverride event, and a widget that
        // accepts it gets the key press in place of the shortcut. The editor has to claim both
        // keys this way, or the action would fire and the edit would stay open.
        action->setShortcut(QKeySequence(key));
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        list.window.addAction(action);
        Reports reports;
        list.open(new TVTTextEdit(QStringLiteral("Plan"), reports.event<const QString &>()), 0, 0);
        QTest::keyClicks(list.focused(), QStringLiteral(" trip"));
        QTest::keyClick(list.focused(), key);
        EXPECT_EQ(triggered, 0);
        EXPECT_FALSE(list.tree->IsEditing());
        EXPECT_EQ(reports.count, key == Qt::Key_Return ? 1 : 0);
        // Outside an edit the shortcut works.
        QTest::keyClick(list.tree, key);
        EXPECT_EQ(triggered, 1);
    }
}

// Tab goes to the window when a next column exists, and stays put otherwise.
TEST(InPlaceEditors, TabGoesToTheWindowOnlyWithANextColumn)
{
    class TabCounter : public QObject
    {
    public:
        int tabs = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // A key press that the editor ignores travels up through its parents to the window,
            // where this filter counts it. Returning true stops it there, so the window does not
            // move the focus and the edit can be checked as still open afterwards.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab) {
                ++tabs;
                return true;
            }
            return false;
        }
    };
    for (bool tabToForm : {false, true}) {
        SCOPED_TRACE(tabToForm);
        EditList list;
        TabCounter counter;
        list.window.installEventFilter(&counter);
        Reports reports;
        auto *editor = new TVTComboBoxEdit(QStringLiteral("a\nb"), 1, reports.event<int>());
        editor->FTabToForm = tabToForm;
        list.open(editor, 0, 1);
        QTest::keyClick(list.focused(), Qt::Key_Tab);
        EXPECT_EQ(counter.tabs, tabToForm ? 1 : 0);
        EXPECT_TRUE(list.tree->IsEditing());
        EXPECT_TRUE(editor->Combo()->hasFocus());
    }
}

TEST(InPlaceEditors, CapitalizeAtSentenceStartsButNotRightAfterBackspace)
{
    struct Step
    {
        QString keys;
        // Key_unknown marks a step that types the text in keys; another value makes the step a
        // single press of that key.
        Qt::Key key = Qt::Key_unknown;
    };
    struct Case
    {
        const char *name;
        bool capitalize;
        std::vector<Step> steps;
        const char *text;
    };
    // In the last case "a" is typed as "A" and removed. The following "b" stands at a sentence
    // start but stays small, since it comes right after Backspace; "d" after the full stop is
    // capitalized again, giving "bc. D".
    const Case cases[] = {
        {"two sentences", true, {{QStringLiteral("call ann. then bob")}}, "Call ann. Then bob"},
        {"off", false, {{QStringLiteral("call ann. then")}}, "call ann. then"},
        {"after Backspace",
         true,
         {{QStringLiteral("a")}, {QString(), Qt::Key_Backspace}, {QStringLiteral("bc. d")}},
         "bc. D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditList list;
        Reports reports;
        auto *editor =
            list.open(new TVTTextEdit(QString(), reports.event<const QString &>(), c.capitalize), 0, 0);
        for (const Step &s : c.steps) {
            if (s.key != Qt::Key_unknown)
                QTest::keyClick(editor->Edit(), s.key);
            else
                QTest::keyClicks(editor->Edit(), s.keys);
        }
        EXPECT_EQ(editor->Edit()->text(), QString::fromLatin1(c.text));
    }
}

TEST(InPlaceEditors, BoundsFollowTheTextTheColumnOrTheFixedRectangle)
{
    EditList list;
    Reports reports;
    const QRect cell = list.tree->visualRect(list.model.index(1, 0));
    auto *text = list.open(new TVTTextEdit(QStringLiteral("Buy"), reports.event<const QString &>()), 1, 0);
    const QFontMetrics fm = list.tree->fontMetrics();
    // The editor starts one pixel above and to the left of the cell, and its width comes from the
    // text, not from the 150 pixels of the column.
    EXPECT_EQ(text->GetBounds().topLeft(), cell.topLeft() - QPoint(1, 1));
    EXPECT_EQ(text->GetBounds().width(), InPlaceEditWidth(fm.horizontalAdvance(QStringLiteral("Buy"))));
    QTest::keyClicks(text->Edit(), QStringLiteral(" bread and butter"));
    EXPECT_EQ(text->GetBounds().width(),
              InPlaceEditWidth(fm.horizontalAdvance(QStringLiteral("Buy bread and butter"))));
    list.tree->CancelEditNode();

    auto *lines = list.open(new TVTComboBoxEdit(QStringLiteral("a\nb"), 0, reports.event<int>()), 1, 2);
    // The start of column 2 does not depend on its own width, so this value still holds after the
    // column is made narrower below.
    const int left = list.tree->header()->sectionViewportPosition(2);
    EXPECT_EQ(lines->GetBounds().left(), left - 2);
    // QRect::right() is the last pixel inside, hence the -1: the editor ends flush with the
    // 90-pixel column.
    EXPECT_EQ(lines->GetBounds().right(), left + 90 - 1);
    list.tree->CancelEditNode();

    list.tree->header()->resizeSection(2, 20);
    lines = list.open(new TVTComboBoxEdit(QStringLiteral("a\nb"), 0, reports.event<int>()), 1, 2);
    // A column of 20 pixels is too narrow for the combo, which then reaches 48 pixels from the
    // column start and covers part of the next column.
    EXPECT_EQ(lines->GetBounds().right(), left + 48 - 1);
    list.tree->CancelEditNode();

    auto *fixed = new TVTPriorityEdit(0, reports.event<qint8>());
    // Set before the edit opens; from then on the given rectangle replaces the bounds of the cell.
    fixed->SetDisplayRect(QRect(10, 20, 120, 30));
    list.open(fixed, 1, 1);
    EXPECT_EQ(fixed->GetBounds(), QRect(10, 20, 120, 30));
    EXPECT_EQ(fixed->Combo()->ItemHeight, 24);
    list.tree->CancelEditNode();
    // The four edits were cancelled, so even the text typed into the first one is not reported.
    EXPECT_EQ(reports.count, 0);
}

// A completion of 30 shows "25%": leaving it reports nothing, choosing "25%" writes 25.
TEST(InPlaceEditors, CompletionBetweenStepsChangesOnlyWhenChosen)
{
    EditList list;
    Reports reports;
    auto *editor = list.open(new TVTCompletionEdit(30, reports.event<qint8>()), 1, 2);
    TVTComboBox *combo = editor->Combo();
    ASSERT_EQ(combo->count(), CompletionItemCount);
    EXPECT_EQ(combo->itemText(0), LangText(899));
    EXPECT_EQ(combo->currentText(), QStringLiteral("25%"));

    combo->showPopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->isListOpen(); }));
    EXPECT_GE(combo->view()->window()->width(), 49);
    // The open list keeps Up and Down to itself; Enter there chooses the entry it shows.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->isListOpen(); }));
    // Enter in the open list closes the list but not the edit; a second Enter, now sent to the
    // focused editor, ends it. 25 is reported although the shown text was "25%" throughout,
    // because choosing an entry counts as a change even when it is the one already shown.
    EXPECT_TRUE(list.tree->IsEditing());
    QTest::keyClick(list.focused(), Qt::Key_Return);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.value, value(qint8(25)));
}

TEST(InPlaceEditors, EntryChosenFromTheListEndsTheEditWithEndOnSelect)
{
    EditList list;
    Reports reports;
    auto *editor = list.open(
        new TVTComboBoxEdit(QStringLiteral("Red\nGreen\nBlue"), 0, reports.event<int>(), true, true), 1, 1);
    TVTComboBox *combo = editor->Combo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->isListOpen(); })); // opened as the edit began
    QAbstractItemView *view = combo->view();
    // This just moves the highlight in the list. Enter then chooses the entry, and with the two
    // flags passed above that also ends the edit, with no second Enter needed.
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.tree->IsEditing(); }));
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.value, value(1));
    EXPECT_TRUE(list.tree->FEditDoneWithEnterKey);
}

TEST(DateTimeFrame, ValueTickAndPickers)
{
    const TDateTime due = qrvl::DateTimeFromParts(QDate(2026, 12, 24), QTime(18, 45));
    struct Case
    {
        const char *name;
        TDateTime value;
        bool checkBox;
        bool time;
        bool ticked;
        QDate date;
        QTime shownTime;
        TDateTime result;
    };
    const QDate today = QDate::currentDate();
    // With no value and no check box there is no way to show "none", so the frame counts as ticked
    // and yields today at midnight. Hiding the time field does not drop the time: 18:45 is still
    // part of the result in the last case.
    const Case cases[] = {
        {"value with time", due, true, true, true, QDate(2026, 12, 24), QTime(18, 45), due},
        {"none, check box", 0, true, true, false, today, QTime(0, 0), 0},
        {"none, no check box", 0, false, false, true, today, QTime(0, 0), qrvl::DateTimeFromParts(today, {})},
        {"value, date only", due, false, false, true, QDate(2026, 12, 24), QTime(18, 45), due},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDateTimeFrame frame;
        // The parts are hidden before the value is set, because a value of 0 is shown differently
        // with and without the check box.
        frame.EnableCB->setHidden(!c.checkBox);
        frame.TimeDTP->setHidden(!c.time);
        // A width of 10 is too small on purpose: the checks below expect the frame to have widened
        // itself to the right edge of its last visible part.
        frame.resize(10, 24);
        frame.SetDateTime(c.value);
        EXPECT_EQ(frame.EnableCB->isChecked(), c.ticked);
        EXPECT_EQ(frame.DateDTP->isEnabled(), c.ticked);
        EXPECT_EQ(frame.TimeDTP->isEnabled(), c.ticked);
        EXPECT_EQ(frame.DateDTP->date(), c.date);
        EXPECT_EQ(frame.TimeDTP->time(), c.shownTime);
        EXPECT_EQ(frame.GetDateTime(), c.result);
        // Both pickers take the frame's height; the time field overlaps the date field by a pixel.
        EXPECT_EQ(frame.DateDTP->height(), 24);
        if (c.time) {
            EXPECT_EQ(frame.TimeDTP->x(), frame.DateDTP->geometry().right());
            EXPECT_EQ(frame.width(), frame.TimeDTP->geometry().right() + 1);
        } else {
            EXPECT_EQ(frame.width(), frame.DateDTP->geometry().right() + 1);
        }
        // A hidden check box leaves no gap, so the date field moves to the left edge.
        EXPECT_EQ(frame.DateDTP->x(), c.checkBox ? frame.EnableCB->width() : 0);
    }

    TDateTimeFrame rounding;
    rounding.FRoundNow = true;
    rounding.SetDateTime(0);
    // The time depends on the clock, so the checks use what holds for a rounded time: the minutes
    // divide by ten, and rounding again changes nothing, which also requires the seconds to be
    // zero.
    const QTime shown = rounding.TimeDTP->time();
    EXPECT_EQ(shown.minute() % 10, 0);
    EXPECT_EQ(shown, RoundedToTenMinutes(shown));
}

// Tab walks check box, date and time, skipping what cannot take the focus, and stops at the ends.
TEST(DateTimeFrame, TabMovesBetweenItsParts)
{
    QWidget window;
    auto *frame = new TDateTimeFrame(&window);
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(frame);
    // Gives Tab somewhere to go outside the frame; without it, staying on the time field would
    // prove little.
    layout->addWidget(after);
    frame->SetDateTime(qrvl::DateTimeFromParts(QDate(2026, 3, 1), QTime(8, 0)));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    frame->setFocus();
    EXPECT_TRUE(frame->EnableCB->hasFocus());
    struct Step
    {
        Qt::Key key;
        QWidget *focus;
    };
    // Each step starts from the focus the previous one left. The third Tab stays on the time field
    // and the last Backtab stays on the check box.
    const Step steps[] = {{Qt::Key_Tab, frame->DateDTP},      {Qt::Key_Tab, frame->TimeDTP},
                          {Qt::Key_Tab, frame->TimeDTP},      {Qt::Key_Backtab, frame->DateDTP},
                          {Qt::Key_Backtab, frame->EnableCB}, {Qt::Key_Backtab, frame->EnableCB}};
    for (const Step &s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_TRUE(s.focus->hasFocus()) << s.focus->objectName().toStdString();
    }
    qrvltest::saveScreenshot(&window, QStringLiteral("date_time_frame"));
    // Unticked, the pickers cannot take the focus.
    QTest::keyClick(frame->EnableCB, Qt::Key_Space);
    EXPECT_FALSE(frame->DateDTP->isEnabled());
    QTest::keyClick(frame->EnableCB, Qt::Key_Tab);
    EXPECT_TRUE(frame->EnableCB->hasFocus());
    // An unticked frame yields 0 even though a date had been set before.
    EXPECT_EQ(frame->GetDateTime(), 0);
}

// Gives the category tests a suite name of their own on top of the shared fixture, which provides
// the database in fresh and the category() helper.
class InPlaceCategoryEdit : public CategoryDatabaseTest
{
};

TEST_F(InPlaceCategoryEdit, ListsTheDatabaseCategoriesAndReportsTheChosenOne)
{
    const qint32 travel = category(QStringLiteral("Travel"), 0x0000FF);
    const qint32 sport = category(QStringLiteral("Sport"), 0x00C000);
    // A second list loaded from the same database serves as the expectation for the entry count
    // and the names. It is loaded after both categories were added, or it would lack them.
    TCategoryList stored(fresh.get());
    stored.Load();
    struct Case
    {
        const char *name;
        qint32 given;
        QString pick; // empty: leave as shown
        int reports;
        qint32 reportedId; // -1: a null category
        QString reportedName;
    };
    // Picking "none" when there was no category is no change and reports nothing. An id with no
    // stored category is shown as "none", but leaving it alone does not report a null category.
    const Case cases[] = {
        {"untouched", travel, QString(), 0, 0, QString()},
        {"another", travel, QStringLiteral("Sport"), 1, sport, QStringLiteral("Sport")},
        {"none chosen", travel, LangTextPart(875, 0), 1, -1, QString()},
        {"none to none", 0, LangTextPart(875, 0), 0, 0, QString()},
        {"none to one", 0, QStringLiteral("Travel"), 1, travel, QStringLiteral("Travel")},
        {"deleted category untouched", 77777, QString(), 0, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditList list;
        int reports = 0;
        qint32 reportedId = 0;
        QString reportedName;
        auto *editor = list.open(new TVTCategoryEdit(fresh.get(), c.given,
                                                     [&](TListTreeView *, TCategory *cat) {
                                                         ++reports;
                                                         // Id and name are taken inside the callback, so the
                                                         // checks do not rely on the category pointer after
                                                         // the edit. A null pointer means "none" and is
                                                         // recorded as -1.
                                                         reportedId = cat ? cat->idCategory() : -1;
                                                         reportedName = cat ? cat->Name() : QString();
                                                     }),
                                 1, 1);
        TVTComboBox *combo = editor->Combo();
        // One entry more than the stored categories, since entry 0 is the "none" text.
        ASSERT_EQ(combo->count(), stored.Count() + 1);
        EXPECT_EQ(combo->itemText(0), LangTextPart(875, 0));
        const TCategory *given = stored.FindCategory(c.given);
        EXPECT_EQ(combo->currentText(), given ? given->Name() : LangTextPart(875, 0));
        if (!c.pick.isEmpty())
            combo->setCurrentIndex(combo->findText(c.pick));
        QTest::keyClick(list.focused(), Qt::Key_Return);
        EXPECT_EQ(reports, c.reports);
        if (c.reports) {
            EXPECT_EQ(reportedId, c.reportedId);
            EXPECT_EQ(reportedName, c.reportedName);
        }
    }
}

// A small priority image list: a coloured square per image index.
TImageList *priorityImages()
{
    // Built on the first call, when the application object exists, and then shared by later calls.
    // qApp owns it, so callers must not delete it.
    static TImageList *images = [] {
        auto *list = new TImageList(12, 12, qApp);
        for (int i = 0; i < 14; ++i) {
            QImage image(12, 12, QImage::Format_ARGB32);
            // The hue runs from 0 to 13 * 25 = 325 and so stays below the limit of 359 that
            // fromHsv accepts.
            image.fill(QColor::fromHsv(i * 25, 200, 230));
            list->Add(image);
        }
        return list;
    }();
    return images;
}

TEST_F(InPlaceCategoryEdit, ScreenshotsOfEveryEditorInAList)
{
    category(QStringLiteral("Travel"), 0x0000FF);
    // A global hook, so it has to be cleared at the end of the test or it would still supply these
    // images to tests that run later in the process.
    PriorityImagesHook = [] { return priorityImages(); };
    Reports reports;
    const TDateTime due = qrvl::DateTimeFromParts(QDate(2026, 12, 14), QTime(9, 30));
    struct Shot
    {
        const char *name;
        std::function<TVTCustomEditor *()> make;
        int column;
    };
    const Shot shots[] = {
        {"inplace_text",
         [&] { return new TVTTextEdit(QStringLiteral("Buy milk"), reports.event<const QString &>()); }, 0},
        {"inplace_combo",
         [&] { return new TVTComboBoxEdit(QStringLiteral("Red\nGreen\nBlue"), 1, reports.event<int>()); }, 1},
        {"inplace_priority", [&] { return new TVTPriorityEdit(2, reports.event<qint8>()); }, 1},
        {"inplace_completion", [&] { return new TVTCompletionEdit(30, reports.event<qint8>()); }, 2},
        {"inplace_category",
         [&] { return new TVTCategoryEdit(fresh.get(), 0, reports.event<TCategory *>()); }, 1},
        {"inplace_date_time",
         [&] { return new TVTDateTimeEdit(due, reports.event<TDateTime>(), true, true); }, 3},
    };
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.name);
        EditList list;
        // Narrow columns: the open lists keep their own minimum widths.
        list.tree->header()->resizeSection(1, 60);
        list.tree->header()->resizeSection(2, 40);
        TVTCustomEditor *editor = list.open(s.make(), 1, s.column);
        EXPECT_TRUE(list.tree->viewport()->isAncestorOf(editor->EditControl()));
        EXPECT_TRUE(editor->EditControl()->isVisible());
        qrvltest::saveScreenshot(&list.window, QString::fromLatin1(s.name));
        // The text and date editors give null here and skip the list part. An open list is a
        // window of its own and does not appear in the screenshot above, so it gets a second one.
        if (auto *combo = qobject_cast<TVTComboBox *>(editor->EditControl())) {
            combo->showPopup();
            EXPECT_TRUE(QTest::qWaitFor([&] { return combo->isListOpen(); }));
            EXPECT_GE(combo->view()->window()->width(), combo->MinListWidth);
            qrvltest::saveScreenshot(combo->view()->window(),
                                     QString::fromLatin1(s.name) + QStringLiteral("_list"));
            combo->hidePopup();
        }
        list.tree->CancelEditNode();
    }
    // One Reports serves the whole loop: opening editors and lists, then cancelling, must not
    // report a change.
    EXPECT_EQ(reports.count, 0);
    PriorityImagesHook = nullptr;
}

} // namespace
