// The address token field driven as a user drives it: typing, separators, pasting, dropping,
// the caret leaving typed text, leaving the field, deleting chips, its height, suggestions from
// the contacts of a real database, and screenshots in both modes and looks.

#include "modules/message/tags_frame.h"

#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"
#include "app/widgets/window_look.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"
#include "modules/message/chip_edit.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"
#include "ui/common/pop_list_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using qrvltest::waitUntil;

namespace {

// A window with the field on top and a line edit below it to move the focus to.
struct TagsFieldHost
{
    // Builds, shows and focuses the whole window, so a test can type right after construction.
    // EMail picks the mode by hosting: an e-mail field sits directly in the window and gets a
    // suggestion callback, a tags field sits in a pan of its own and gets none. The callbacks
    // capture this, so a host has to stay where it was built and must not be moved.
    explicit TagsFieldHost(bool EMail, int Width = 360, QStringList Book = {})
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("TagsFieldHost"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(6, 6, 6, 6);
        // Tags mode as the rule editor hosts it: an item-less field that can be edited.
        QWidget *parent = window.get();
        if (!EMail) {
            // The stored-item test below puts a frame straight into a window without a callback,
            // and there the same Init(nullptr, false) leaves it hidden and read-only. The
            // tags-mode tests therefore depend on this pan in between.
            parent = new QWidget(window.get());
            parent->setObjectName(QStringLiteral("RulesTagsPan"));
            auto *panLayout = new QVBoxLayout(parent);
            panLayout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(parent);
        }
        frame = new TTagsFrame(parent);
        if (EMail)
            frame->SetOnGetStrings([this, Book](TTagsFrame *, const QString &Text, QStringList &List) {
                ++suggestionCalls;
                for (const QString &entry : Book)
                    if (!Text.isEmpty() && entry.startsWith(Text, Qt::CaseInsensitive))
                        List.append(entry);
            });
        // Tests compare this counter only with greater-than, so one user action may report more
        // than one change.
        frame->OnChange = [this](TTagsFrame *) { ++changes; };
        parent->layout()->addWidget(frame);
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        layout->addStretch(1);
        window->setFixedWidth(Width);
        window->resize(Width, 160);
        // Init runs after both callbacks are set and before the window is shown.
        frame->Init(nullptr, false);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        frame->TagEd->setFocus();
        // A timeout is not a failure here; leave() asks for the focus again where a test depends
        // on losing it.
        waitUntil([this] { return frame->TagEd->hasFocus(); }, 5000);
    }

    TChipEdit *edit() const { return frame->TagEd; }
    // Texts of the finished chips in field order, read from the edit itself. Comparing them with
    // frame->Entries() checks that the edit and the frame agree.
    QStringList chips() const
    {
        QStringList names;
        for (int i = 0; i < edit()->ItemCount(); ++i)
            if (edit()->IsChip(i))
                names.append(edit()->ItemText(i));
        return names;
    }
    // Texts of the items that are not chips yet. The result is an empty list, not a list with an
    // empty string, when nothing typed is left.
    QStringList typed() const
    {
        QStringList texts;
        for (int i = 0; i < edit()->ItemCount(); ++i)
            if (!edit()->IsChip(i))
                texts.append(edit()->ItemText(i));
        return texts;
    }
    // Sends one key press and release per character, so a separator in the middle of Text takes
    // effect before the characters after it arrive.
    void type(const QString &Text) { QTest::keyClicks(edit(), Text); }
    void key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(edit(), Key, Modifiers);
    }
    // Goes through the real clipboard and Ctrl+V, so it overwrites whatever the clipboard held.
    void paste(const QString &Text)
    {
        QApplication::clipboard()->setText(Text);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    void caretToEnd() { key(Qt::Key_End, Qt::ControlModifier); }
    // Leaving needs the focus first: a loaded machine may not have handed it over yet.
    void leave()
    {
        if (!edit()->hasFocus()) {
            window->activateWindow();
            QApplication::setActiveWindow(window.get());
            edit()->setFocus();
            EXPECT_TRUE(waitUntil([this] { return edit()->hasFocus(); }, 5000));
        }
        // Without focus in the field there would be no focus-out event to react to, hence the
        // check above. Waiting until the other control has the focus makes sure that event was
        // handled before the caller looks at the result.
        other->setFocus();
        EXPECT_TRUE(waitUntil([this] { return other->hasFocus(); }, 5000));
    }
    // Dropped text as another field's drag delivers it.
    void drop(const QString &Text)
    {
        QMimeData data;
        data.setText(Text);
        // Near the bottom right corner of the viewport, so the text lands behind a single short
        // chip rather than in front of it.
        const QPoint at = edit()->viewport()->rect().bottomRight() - QPoint(4, 4);
        // A drop is preceded by a drag enter, as in a real drag. sendEvent() returns only after
        // the event is handled, so the mime data can live on the stack.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit()->viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(edit()->viewport(), &dropped);
    }

    std::unique_ptr<QWidget> window;
    TTagsFrame *frame = nullptr;
    QLineEdit *other = nullptr;
    int changes = 0;
    int suggestionCalls = 0;
};

struct TagsSeparatorCase
{
    // Becomes the last part of the test's name, so it has to be unique within its suite and made
    // of letters, digits and underscores only.
    const char *Name;
    QString Typed;
    QStringList Chips;
    // Text expected to remain typed, with its trailing blank where there is one.
    QStringList Left;
};

class TagsFieldSeparators : public ::testing::TestWithParam<TagsSeparatorCase>
{
};

TEST_P(TagsFieldSeparators, TypedTextBecomesChipsOnlyAfterAnAddress)
{
    const TagsSeparatorCase &c = GetParam();
    TagsFieldHost host(true);
    host.type(c.Typed);
    EXPECT_EQ(host.chips(), c.Chips);
    // Chips and entries are the same here even for a quoted name, because typing removes the
    // quotes and the comma inside them.
    EXPECT_EQ(host.frame->Entries(), c.Chips);
    EXPECT_EQ(host.typed(), c.Left);
}

// In the quoted case the comma between the quotes does not end the entry; only the one after the
// bracket does. In the duplicate case the first spelling stays, and the second address is used up
// rather than left as typed text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagsFieldSeparators,
    ::testing::Values(
        TagsSeparatorCase{"Comma", QStringLiteral("ann@x.org,"), {QStringLiteral("ann@x.org")}, {}},
        TagsSeparatorCase{"Blank", QStringLiteral("ann@x.org "), {QStringLiteral("ann@x.org")}, {}},
        TagsSeparatorCase{"Semicolon", QStringLiteral("ann@x.org;"), {QStringLiteral("ann@x.org")}, {}},
        TagsSeparatorCase{
            "FirstNameAndBlankStaysTyped", QStringLiteral("John "), {}, {QStringLiteral("John ")}},
        TagsSeparatorCase{"TwoAddressesThenAName",
                          QStringLiteral("ann@x.org, bob@y.org;Carl "),
                          {QStringLiteral("ann@x.org"), QStringLiteral("bob@y.org")},
                          {QStringLiteral("Carl ")}},
        TagsSeparatorCase{"QuotedNameLosesQuotesAndComma",
                          QStringLiteral("\"Doe, John\" <john@x.org>,"),
                          {QStringLiteral("Doe John <john@x.org>")},
                          {}},
        TagsSeparatorCase{"DuplicateIgnoringCaseIsSkipped",
                          QStringLiteral("ann@x.org,ANN@x.org,"),
                          {QStringLiteral("ann@x.org")},
                          {}}),
    [](const ::testing::TestParamInfo<TagsSeparatorCase> &info) { return std::string(info.param.Name); });

TEST(TagsField, TwoPastedAddressesBecomeTwoChips)
{
    TagsFieldHost host(true);
    // Pasting several addresses makes chips at once, without a separator after the last. The line
    // break at the end must leave no typed remainder.
    host.paste(QStringLiteral("ann@x.org, bob@y.org\r\n"));
    EXPECT_EQ(host.chips(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("bob@y.org")}));
    EXPECT_TRUE(host.typed().isEmpty());
    EXPECT_EQ(host.frame->Text(), QStringLiteral("ann@x.org,bob@y.org"));
}

TEST(TagsField, PasteFromQuoteToBracketIsOneEntry)
{
    TagsFieldHost host(true);
    // Starts with a quote and ends with a bracket, which is enough for the paste to be kept whole,
    // although there are two addresses with a comma between them. The quotes stay as well, unlike
    // with typing.
    const QString whole = QStringLiteral("\"Lee, Ann\" <ann@x.org>, \"Roe\" <roe@y.org>");
    host.paste(whole);
    EXPECT_EQ(host.frame->Entries(), QStringList{whole});
}

// One pasted address waits for what the user does next.
struct TagsPasteEndCase
{
    const char *Name;
    // Receives the live host after the paste, so a case can be any user action that ends the
    // entry.
    std::function<void(TagsFieldHost &)> Finish;
};

class TagsFieldPastedAddress : public ::testing::TestWithParam<TagsPasteEndCase>
{
};

TEST_P(TagsFieldPastedAddress, StaysTypedUntilSeparatorEnterOrExit)
{
    TagsFieldHost host(true);
    host.paste(QStringLiteral("ann@x.org"));
    // Checked before Finish runs: a single pasted address must not turn into a chip by itself, or
    // the three cases would prove nothing.
    EXPECT_TRUE(host.chips().isEmpty());
    EXPECT_EQ(host.typed(), QStringList{QStringLiteral("ann@x.org")});
    GetParam().Finish(host);
    EXPECT_EQ(host.frame->Entries(), QStringList{QStringLiteral("ann@x.org")});
    EXPECT_TRUE(host.typed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagsFieldPastedAddress,
    ::testing::Values(TagsPasteEndCase{"Comma", [](TagsFieldHost &h) { h.type(QStringLiteral(",")); }},
                      TagsPasteEndCase{"Enter", [](TagsFieldHost &h) { h.key(Qt::Key_Return); }},
                      TagsPasteEndCase{"Exit", [](TagsFieldHost &h) { h.leave(); }}),
    [](const ::testing::TestParamInfo<TagsPasteEndCase> &info) { return std::string(info.param.Name); });

TEST(TagsField, DroppedChipTextsSplitPerAddress)
{
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("zed@z.org"));
    host.drop(QStringLiteral("ann@x.org,\"Doe, John\" <j@x.org>,bob@y.org,"));
    EXPECT_EQ(host.frame->Entries(),
              (QStringList{QStringLiteral("zed@z.org"), QStringLiteral("ann@x.org"),
                           QStringLiteral("\"Doe, John\" <j@x.org>"), QStringLiteral("bob@y.org")}));
    EXPECT_TRUE(host.typed().isEmpty());
    EXPECT_GT(host.changes, 0);
}

TEST(TagsField, DroppedFilesAreNotInserted)
{
    TagsFieldHost host(true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt"))});
    const QPoint at(10, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.edit()->viewport(), &enter);
    // The drag is accepted although the drop then inserts nothing, so acceptance alone says
    // nothing about the outcome.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.edit()->viewport(), &dropped);
    // An empty field has no items at all, not one empty text item.
    EXPECT_EQ(host.edit()->ItemCount(), 0);
}

TEST(TagsField, TypingBetweenChipsMovesToTheEnd)
{
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("ann@x.org,bob@y.org"));
    // A caret position is an item index and an offset in that item. A chip is one step wide, so
    // {0, 1} is right behind the first chip, between the two.
    host.edit()->SetCaret({0, 1});
    host.type(QStringLiteral("ca"));
    ASSERT_EQ(host.edit()->ItemCount(), 3);
    EXPECT_EQ(host.chips(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("bob@y.org")}));
    EXPECT_EQ(host.edit()->ItemText(2), QStringLiteral("ca"));
    EXPECT_EQ(host.edit()->Caret(), (TChipPos{2, 2}));
    host.type(QStringLiteral("rl@z.org,"));
    EXPECT_EQ(host.frame->Entries().last(), QStringLiteral("carl@z.org"));
}

// Leaving the field discards typed text that is no address, while stepping out of it with the
// arrow keys turns the same text into a chip, which then survives leaving.
TEST(TagsField, LeavingDropsTypedNonAddressButArrowsMakeItAChip)
{
    {
        TagsFieldHost host(true);
        host.frame->SetText(QStringLiteral("ann@x.org"));
        host.caretToEnd();
        host.type(QStringLiteral("nobody"));
        // Loading and typing may have counted changes already, so only what leaving adds is
        // tested.
        const int before = host.changes;
        host.leave();
        EXPECT_EQ(host.frame->Entries(), QStringList{QStringLiteral("ann@x.org")});
        EXPECT_EQ(host.edit()->ItemCount(), 1);
        EXPECT_GT(host.changes, before);
    }
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("ann@x.org"));
    host.caretToEnd();
    host.type(QStringLiteral("nobody"));
    // "nobody" has six letters, so six steps bring the caret from offset 6 to offset 0, still in
    // the typed item. The seventh leaves it and makes the chip.
    for (int i = 0; i < 6; ++i)
        host.key(Qt::Key_Left);
    EXPECT_EQ(host.typed(), QStringList{QStringLiteral("nobody")}) << "still inside the typed text";
    host.key(Qt::Key_Left);
    EXPECT_EQ(host.chips(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("nobody")}));
    EXPECT_TRUE(host.typed().isEmpty());
    EXPECT_FALSE(LooksLikeEmailWithName(host.edit()->ItemText(1))) << "a chip drawn in red";
    // Only typed text is dropped on leaving; a chip that is no address stays and is part of
    // Text().
    host.leave();
    EXPECT_EQ(host.frame->Text(), QStringLiteral("ann@x.org,nobody"));
}

// Chips selected in the field stay selected while the user is in another window, so the field is
// as it was on coming back; leaving for another control of the window drops the selection.
TEST(TagsField, AnotherWindowKeepsTheChipSelectionAnotherControlDropsIt)
{
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("ann@x.org,bob@y.org"));
    host.edit()->SelectChip(1);
    ASSERT_TRUE(host.frame->IsChipSelected(1));

    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::setActiveWindow(&elsewhere);
    // Both conditions are needed: the selection may be judged only after the field has lost the
    // focus and the other window is the active one.
    ASSERT_TRUE(waitUntil(
        [&] { return !host.edit()->hasFocus() && QApplication::activeWindow() == &elsewhere; }, 5000));
    EXPECT_TRUE(host.frame->IsChipSelected(1));
    EXPECT_FALSE(host.frame->IsChipSelected(0));

    // The focus is in the other window now, so leave() first brings it back to the field and then
    // moves it to the line edit. That second step is the one that clears the selection; the chips
    // themselves stay.
    host.leave();
    EXPECT_FALSE(host.edit()->HasSelection());
    EXPECT_EQ(host.frame->Entries(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("bob@y.org")}));
}

struct TagsHeightCase
{
    const char *Name;
    int Entries;
    int Lines; // of the panel: 1 or 2
    bool ScrollBar;
};

class TagsFieldHeight : public ::testing::TestWithParam<TagsHeightCase>
{
};

TEST_P(TagsFieldHeight, OneOrTwoLinesThenAScrollBar)
{
    const TagsHeightCase &c = GetParam();
    // The narrow width matters: two addresses of 19 characters must not fit on one line, or the
    // TwoLines case would get a panel of one line.
    TagsFieldHost host(true, 300);
    QStringList entries;
    for (int i = 0; i < c.Entries; ++i)
        entries.append(QStringLiteral("person%1@example.org").arg(i));
    host.frame->SetText(entries.join(u','));
    const int lh = host.frame->LineHeight();
    // With a line height of 18, for example, the panel is 26 high for one line and 48 for two. It
    // stays at two lines however many entries follow.
    const int panel = c.Lines == 1 ? lh + 8 : lh * 2 + 12;
    // The height is polled because the layout may settle only after SetText() returns.
    ASSERT_TRUE(waitUntil([&] { return host.frame->TagsFPan->height() == panel; }, 5000))
        << host.frame->TagsFPan->height() << " for " << panel;
    EXPECT_EQ(host.frame->height(), panel);
    EXPECT_EQ(host.edit()->ScrollBarShown(), c.ScrollBar);
    // LineCount() counts all lines, also those scrolled out of view, so a bar is expected exactly
    // from the third line on.
    EXPECT_EQ(host.edit()->LineCount() > 2, c.ScrollBar);
    if (c.ScrollBar) {
        host.caretToEnd();
        EXPECT_GT(host.edit()->verticalScrollBar()->value(), 0) << "the caret's line scrolled into view";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TagsFieldHeight,
                         ::testing::Values(TagsHeightCase{"OneChip", 1, 1, false},
                                           TagsHeightCase{"TwoLines", 2, 2, false},
                                           TagsHeightCase{"ManyLines", 12, 2, true}),
                         [](const ::testing::TestParamInfo<TagsHeightCase> &info) {
                             return std::string(info.param.Name);
                         });

struct TagsRemoveCase
{
    const char *Name;
    // Has to remove the second of the three chips, by whatever means, and nothing else.
    std::function<void(TagsFieldHost &)> Remove;
};

class TagsFieldRemoval : public ::testing::TestWithParam<TagsRemoveCase>
{
};

TEST_P(TagsFieldRemoval, RemovesTheMiddleChipAndReportsIt)
{
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("ann@x.org,bob@y.org,cy@z.org"));
    // Forgets changes reported while the chips were loaded, so the last check sees only the
    // removal.
    host.changes = 0;
    GetParam().Remove(host);
    EXPECT_EQ(host.frame->Entries(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("cy@z.org")}));
    EXPECT_EQ(host.chips(), host.frame->Entries());
    EXPECT_GT(host.changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagsFieldRemoval,
                         ::testing::Values(TagsRemoveCase{"Backspace",
                                                          [](TagsFieldHost &h) {
                                                              // Right edge of the second chip, so Backspace takes
                                                              // the chip as a whole.
                                                              h.edit()->SetCaret({1, 1});
                                                              h.key(Qt::Key_Backspace);
                                                          }},
                                           TagsRemoveCase{"Delete",
                                                          [](TagsFieldHost &h) {
                                                              // Left edge of the same chip; Delete removes what is
                                                              // behind the caret.
                                                              h.edit()->SetCaret({1, 0});
                                                              h.key(Qt::Key_Delete);
                                                          }},
                                           TagsRemoveCase{"Cut",
                                                          [](TagsFieldHost &h) {
                                                              h.edit()->SelectChip(1);
                                                              h.key(Qt::Key_X, Qt::ControlModifier);
                                                          }}),
                         [](const ::testing::TestParamInfo<TagsRemoveCase> &info) {
                             return std::string(info.param.Name);
                         });

// Backspace is an undo step of its own, while the four letters typed in a row form a single one.
// The states are "John", "Joh", then back to "John", then empty, and redo brings all four letters
// back at once.
TEST(TagsField, UndoBringsBackTypedText)
{
    TagsFieldHost host(true);
    host.type(QStringLiteral("John"));
    host.key(Qt::Key_Backspace);
    EXPECT_EQ(host.typed(), QStringList{QStringLiteral("Joh")});
    host.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(host.typed(), QStringList{QStringLiteral("John")});
    host.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(host.typed().isEmpty());
    host.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(host.typed(), QStringList{QStringLiteral("John")});
}

TEST(TagsField, TagsModeCutsAtBlanksAndReadsCommaText)
{
    TagsFieldHost host(false);
    // Tags need not look like addresses, so any word ends at a blank. Enter does the same for
    // "far" below.
    host.type(QStringLiteral("work home "));
    EXPECT_EQ(host.frame->Entries(), (QStringList{QStringLiteral("work"), QStringLiteral("home")}));
    host.type(QStringLiteral("far"));
    host.key(Qt::Key_Return);
    EXPECT_EQ(host.frame->Text(), QStringLiteral("work,home,far"));
    // Quotes protect nothing in tags mode: the text is cut at both commas, the blank after the
    // first is dropped, and the quote characters stay in the tags.
    host.frame->SetText(QStringLiteral("a, \"b,c\""));
    EXPECT_EQ(host.frame->Entries(),
              (QStringList{QStringLiteral("a"), QStringLiteral("\"b"), QStringLiteral("c\"")}));
}

TEST(TagsField, TagSortOptionSortsEMailFieldsToo)
{
    // A global option, so it is set before the field exists. The guard is declared before the host
    // and therefore runs after the host is gone, also when an assertion ends the test early.
    ItemModelSettings().TagsSort = true;
    const auto restore = qScopeGuard([] { ItemModelSettings().TagsSort = false; });
    TagsFieldHost host(true);
    host.frame->SetText(QStringLiteral("cy@z.org,Ann@x.org,bob@y.org"));
    const QStringList sorted{QStringLiteral("Ann@x.org"), QStringLiteral("bob@y.org"),
                             QStringLiteral("cy@z.org")};
    EXPECT_EQ(host.chips(), sorted);
    EXPECT_EQ(host.frame->Text(), sorted.join(u','));
    host.caretToEnd();
    host.type(QStringLiteral("al@w.org,"));
    // Typed at the end but sorted to the front. This also shows that sorting ignores case, since
    // by character code "Ann" would come before "al".
    EXPECT_EQ(host.chips().first(), QStringLiteral("al@w.org"));
}

TEST(TagsField, TagsModeSuggestsKnownTagsNotYetChosen)
{
    // The known tags are global, so the guard keeps a copy by value and puts it back for later
    // tests.
    const QStringList known = TagTables().KnownTags;
    const auto restore = qScopeGuard([known] { TagTables().KnownTags = known; });
    TagTables().KnownTags = {QStringLiteral("waiting"), QStringLiteral("work"), QStringLiteral("world cup"),
                             QStringLiteral("home")};
    TagsFieldHost host(false);
    host.frame->SetText(QStringLiteral("work"));
    host.caretToEnd();
    host.type(QStringLiteral("w"));
    TPopListForm *list = host.frame->PopList();
    ASSERT_TRUE(waitUntil([&] { return list->State().Shown(); }, 5000));
    QStringList shown;
    for (const auto &entry : list->State().Items())
        shown.append(entry.Text);
    // "work" starts with "w" too but is a chip already, so it is left out.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("waiting"), QStringLiteral("world cup")}));
    // "wo" rules out "waiting", which leaves "world cup". Enter then takes that suggestion instead
    // of making a chip of the two typed letters.
    host.type(QStringLiteral("o"));
    ASSERT_EQ(list->State().Items().size(), 1);
    // A tag with a blank comes from the list, not from typing.
    host.key(Qt::Key_Return);
    EXPECT_EQ(host.frame->Entries(), (QStringList{QStringLiteral("work"), QStringLiteral("world cup")}));
    EXPECT_TRUE(host.typed().isEmpty());
    EXPECT_FALSE(list->State().Shown());
}

TEST(TagsField, ScreenReaderReadsTheFieldsText)
{
    TagsFieldHost host(true);
    host.edit()->setAccessibleName(QStringLiteral("To"));
    host.frame->SetText(QStringLiteral("ann@x.org,bob@y.org"));
    // Qt keeps ownership of the interface, so it must not be deleted here.
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(host.edit());
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->text(QAccessible::Name), QStringLiteral("To"));
    // The value and the text interface both give the comma-separated text that frame->Text()
    // returns.
    EXPECT_EQ(acc->text(QAccessible::Value), QStringLiteral("ann@x.org,bob@y.org"));
    ASSERT_NE(acc->textInterface(), nullptr);
    EXPECT_EQ(acc->textInterface()->text(0, acc->textInterface()->characterCount()),
              QStringLiteral("ann@x.org,bob@y.org"));
}

// Suggestions from the contacts stored in a real database.
class TagsFieldDatabase : public FreshDatabaseTest
{
protected:
    QStringList addressBook()
    {
        TContactList list(fresh.get(), false, false, false);
        list.LoadAccount(1);
        QStringList book;
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Get(i)->FirstEMail().isEmpty())
                book.append(list.Get(i)->Subject() + QStringLiteral(" <") + list.Get(i)->FirstEMail() + u'>');
        return book;
    }
    void addContact(const QString &First, const QString &Last, const QString &EMail)
    {
        TContactList list(fresh.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, First);
        contact->SetFieldByID(ContactField::LastName, Last);
        contact->SetFieldByID(ContactField::EMail, EMail);
        // addressBook() loads through a list of its own, so a contact has to be stored before it
        // can turn up there.
        list.Store(false);
    }
};

TEST_F(TagsFieldDatabase, TypesThreeTakesASuggestionDeletesOneAndReadsText)
{
    addContact(QStringLiteral("Zoe"), QStringLiteral("Roe"), QStringLiteral("zoe@example.org"));
    addContact(QStringLiteral("Yann"), QStringLiteral("Ode"), QStringLiteral("yann@example.org"));
    // The book is read once, as the host is built, so the contacts have to be added before this
    // line.
    TagsFieldHost host(true, 420, addressBook());
    // Mixes all three separators. The blanks within the last entry do not end it, because the text
    // up to there is no address yet; the blank after the bracket does.
    host.type(QStringLiteral("ann@x.org, bob@y.org;\"Lee, Cy\" <cy@z.org> "));
    EXPECT_EQ(host.frame->Entries(), (QStringList{QStringLiteral("ann@x.org"), QStringLiteral("bob@y.org"),
                                                  QStringLiteral("Lee Cy <cy@z.org>")}));
    host.type(QStringLiteral("zo"));
    TPopListForm *list = host.frame->PopList();
    ASSERT_TRUE(waitUntil([&] { return list->State().Shown(); }, 5000));
    ASSERT_EQ(list->State().Items().size(), 1);
    EXPECT_EQ(list->State().Items().at(0).Text, QStringLiteral("Zoe Roe <zoe@example.org>"));
    host.key(Qt::Key_Return);
    EXPECT_FALSE(list->State().Shown());
    EXPECT_EQ(host.frame->Entries().size(), 4);
    EXPECT_TRUE(host.typed().isEmpty());
    // Found by its text, so the steps below do not depend on the order of the chips.
    const int bob = host.chips().indexOf(QStringLiteral("bob@y.org"));
    ASSERT_GE(bob, 0);
    host.edit()->SetCaret({bob, 1});
    host.key(Qt::Key_Backspace);
    host.leave();
    EXPECT_EQ(host.frame->Text(), QStringLiteral("ann@x.org,Lee Cy <cy@z.org>,Zoe Roe <zoe@example.org>"));
}

TEST_F(TagsFieldDatabase, TagsOfAStoredItemAreWrittenWhenTheFieldIsLeft)
{
    qint64 id = 0;
    {
        TContactList list(fresh.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Zoe"));
        contact->SetTags(QStringLiteral("work"));
        list.Store(false);
        id = contact->idItem();
    }
    // Declared before the window, so it is destroyed after it: the frame is given an item of this
    // list and must not outlive it.
    TContactList list(fresh.get(), false, false, false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TTagsFrame(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(frame);
    layout->addWidget(other);
    window.resize(360, 120);
    frame->Init(nullptr, false);
    window.show();
    EXPECT_FALSE(frame->isVisible()) << "a tags field without an item stays hidden";
    EXPECT_TRUE(frame->ReadOnly());
    // A second Init() on the same frame, now with an item, shows the field and makes it editable.
    // The window is already visible, which isVisible() needs to return true.
    frame->Init(list.Get(0), true);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->ReadOnly());
    EXPECT_EQ(frame->Text(), QStringLiteral("work"));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    frame->TagEd->setFocus();
    ASSERT_TRUE(waitUntil([&] { return frame->TagEd->hasFocus(); }, 5000));
    // Puts the caret behind the "work" chip, so the new tag is typed after it.
    QTest::keyClick(frame->TagEd, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(frame->TagEd, QStringLiteral("family"));
    // "family" has no separator behind it, so leaving the field has to complete it as a tag. In an
    // e-mail field a word that is no address would be dropped at this point.
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }, 5000));
    EXPECT_EQ(frame->Text(), QStringLiteral("work,family"));
    qrvltest::saveScreenshot(&window, QStringLiteral("tags_field_item"));

    // A new list reads the item from the database, so the check covers what was written and not
    // just the item held in memory.
    TContactList again(fresh.get(), false, false, false);
    again.Load(QString::number(id));
    ASSERT_EQ(again.Count(), 1);
    QStringList stored;
    SplitCommaList(stored, again.Get(0)->Tags());
    EXPECT_EQ(stored, (QStringList{QStringLiteral("work"), QStringLiteral("family")}));
}

TEST(TagsFieldLook, ScreenshotsOfBothModesLightAndDark)
{
    const QStringList book{QStringLiteral("Zoe Roe <zoe@example.org>"),
                           QStringLiteral("Zack Ode <zack@example.org>")};
    for (const bool dark : {false, true}) {
        // The option and the look are both set before a field is built, so each host is created in
        // the look it is pictured in.
        Settings::Options.Theme = dark ? 1 : 0;
        ApplyProgramLook(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QString();
        {
            TagsFieldHost host(true, 420, book);
            // Has a quoted name, plain addresses and an entry that is no address, so the picture
            // covers the different kinds of chip.
            host.frame->SetText(QStringLiteral("\"Lee, Ann\" <ann@x.org>,bob@y.org,nobody,cy@z.org"));
            host.caretToEnd();
            // "z" is the start of both book entries, so the list opens with two suggestions. It is
            // saved as a picture of its own below.
            host.type(QStringLiteral("z"));
            ASSERT_TRUE(waitUntil([&] { return host.frame->PopList()->State().Shown(); }, 5000));
            qrvltest::saveScreenshot(host.window.get(), QStringLiteral("tags_field_email") + suffix);
            qrvltest::saveScreenshot(host.frame->PopList(),
                                     QStringLiteral("tags_field_email_suggestions") + suffix);
        }
        {
            TagsFieldHost host(false, 360);
            host.frame->SetText(QStringLiteral("work,family,far away"));
            qrvltest::saveScreenshot(host.window.get(), QStringLiteral("tags_field_tags") + suffix);
        }
    }
    // Theme and look belong to the whole program, so the light look is set again for tests that
    // run later.
    Settings::Options.Theme = 0;
    ApplyProgramLook(false);
}

} // namespace
