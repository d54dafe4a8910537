// The chips of the address token field: how they are drawn, what the mouse does to the selection,
// what copying puts on the clipboard, and the commands of the two chip menus (editing an address,
// opening or adding its contact on a real database, deleting a tag everywhere, the sort option).

#include "modules/message/tags_frame.h"

#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "items/core/item_services.h"
#include "items/modules/contacts.h"
#include "modules/message/chip_edit.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/main_window_database.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/input_text_dialog.h"
#include "ui/common/main_window_services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using qrvltest::onNextModal;
using qrvltest::waitUntil;

namespace {

// Entries are counted from 0 in the tests below: ann is 0, bob 1, cy 2 and dee 3.
const QString ChipsAddresses =
    QStringLiteral("ann@example.com,bob@example.com,cy@example.com,dee@example.com");

// A window holding one field; tags mode as the rule editor hosts it (no item).
struct ChipsHost
{
    // EMail is not passed to the frame itself. It shows in the frame's surroundings: the name of
    // the parent widget and whether a suggestions callback is set, both in place before Init.
    // Known can add suggestions for an entry; left out, the list stays as it was, so the host
    // knows no address.
    explicit ChipsHost(bool EMail, const QString &Text,
                       std::function<void(const QString &, QStringList &)> Known = {})
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        QWidget *parent = window.get();
        if (!EMail) {
            parent = new QWidget(window.get());
            parent->setObjectName(QStringLiteral("RulesTagsPan"));
            parent->setLayout(new QVBoxLayout);
            layout->addWidget(parent);
        }
        frame = new TTagsFrame(parent);
        if (EMail)
            frame->SetOnGetStrings([Known](TTagsFrame *, const QString &Entry, QStringList &List) {
                if (Known)
                    Known(Entry, List);
            });
        // Attached before SetText on purpose of the counts: a test that expects changes to be 0
        // also shows that loading the text reports nothing.
        frame->OnChange = [this](TTagsFrame *) { ++changes; };
        parent->layout()->addWidget(frame);
        layout->addStretch(1);
        window->resize(520, 120);
        frame->Init(nullptr, false);
        frame->SetText(Text);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        frame->TagEd->setFocus();
        // Focus arrives through the event loop after the window is activated, so it has to be
        // waited for before keys are sent to the editor.
        waitUntil([this] { return frame->TagEd->hasFocus(); }, 5000);
    }
    TChipEdit *edit() const { return frame->TagEd; }
    QWidget *viewport() const { return frame->TagEd->viewport(); }
    // Turns the number of an address or tag into the editor's item index by counting chips and
    // passing over typed text. With [ann] "xy" [bob], chip(1) is 2. n advances just on chips,
    // because && skips n++ for other items. The result is -1 when there are too few chips.
    int chip(int Entry) const
    {
        for (int i = 0, n = 0; i < edit()->ItemCount(); ++i)
            if (edit()->IsChip(i) && n++ == Entry)
                return i;
        return -1;
    }
    // In viewport coordinates, ready for mouse events. The entry must exist, since chip() gives -1
    // otherwise.
    QPoint centre(int Entry) const { return edit()->ItemRect(chip(Entry)).center(); }
    QStringList chips() const
    {
        QStringList names;
        for (int i = 0; i < edit()->ItemCount(); ++i)
            if (edit()->IsChip(i))
                names << edit()->ItemText(i);
        return names;
    }
    // Press and release let the frame react to the right button, for example by selecting the
    // chip. The menu event follows separately because QTest's mouse calls do not create one.
    void rightClick(int Entry)
    {
        QTest::mousePress(viewport(), Qt::RightButton, {}, centre(Entry));
        QTest::mouseRelease(viewport(), Qt::RightButton, {}, centre(Entry));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(Entry),
                               viewport()->mapToGlobal(centre(Entry)));
        QApplication::sendEvent(viewport(), &menu);
    }
    QMenu *openMenu() const { return frame->EMailMode() ? frame->EMailsPM : frame->TagsPM; }
    // Triggering an action from code does not close the menu that shows it, so tests call this
    // after each trigger, before they open a menu again or let the host go.
    void closeMenu() const
    {
        openMenu()->hide();
        waitUntil([this] { return !openMenu()->isVisible(); }, 5000);
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window through its parent chain, so it is valid as long as the window lives.
    TTagsFrame *frame = nullptr;
    int changes = 0;
};

// Colour sampling of a chip painted into an image.
struct ChipPicture
{
    QImage image;
    QRect rect;
    // Four pixels in from the left at half height is clear of the border and of the rounded
    // corners.
    QColor fillAt() const { return image.pixelColor(rect.left() + 4, rect.center().y()); }
    // The top edge's middle; tags mode leaves one pixel above the chip.
    QColor borderAt(int Top) const { return image.pixelColor(rect.center().x(), Top); }
    // Pixels near the colour inside the chip.
    int count(const QColor &Color) const
    {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // The three channel differences are added up, so blended pixels at the edges of
                // letters count when they are close. Against pure red, (255, 20, 10) differs by 30
                // and counts, while (255, 25, 20) differs by 45 and does not.
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - Color.red()) + std::abs(c.green() - Color.green()) +
                        std::abs(c.blue() - Color.blue()) <
                    40)
                    ++n;
            }
        return n;
    }
};

// Calls the frame's painting code directly on an image of the chip's size. Hot is passed in, so no
// mouse has to move; whether the chip is selected still comes from the editor's state.
ChipPicture PaintChip(ChipsHost &Host, int Entry, bool Hot)
{
    ChipPicture picture;
    const int item = Host.chip(Entry);
    picture.rect = QRect(QPoint(0, 0), Host.edit()->ItemRect(item).size());
    picture.image = QImage(picture.rect.size(), QImage::Format_RGB32);
    // No chip is expected to use magenta, so a pixel that still has it was not painted at all.
    picture.image.fill(Qt::magenta);
    QPainter painter(&picture.image);
    Host.frame->ChipPaint(painter, item, picture.rect, Hot);
    return picture;
}

class ChipsLook : public ::testing::Test
{
protected:
    // The tag colour lookup, the theme and the look are global. Without this, a dark look or a
    // test's own colours would carry over into the tests that follow.
    void TearDown() override
    {
        TagColorHook = m_lookup;
        Settings::Options.Theme = 0;
        ApplyProgramLook(false);
    }

private:
    // Read while the fixture is constructed, before the test body can replace the hook, so it
    // holds the lookup to go back to.
    std::function<TColor(const QString &)> m_lookup = TagColorHook;
};

TEST_F(ChipsLook, EMailChipsInTheLightLook)
{
    ChipsHost host(true, QStringLiteral("ann@example.com,not an address,bob@example.com"));
    // Entry 2 stays selected for the whole loop, so the other cases also show that a selection
    // elsewhere leaves a chip's fill alone.
    host.edit()->SelectChip(host.chip(2));
    struct Case
    {
        const char *name;
        int entry;
        bool hot;
        QColor fill;
        bool red;
    };
    const Case cases[] = {
        {"plain", 0, false, QColor(0xEB, 0xEB, 0xEB), false},
        {"under the mouse", 0, true, QColor(0x36, 0x9C, 0xE2), false},
        {"inside the selection", 2, false, QColor(0x36, 0x9C, 0xE2), false},
        {"no address", 1, false, QColor(0xEB, 0xEB, 0xEB), true},
    };
    for (const Case &c : cases) {
        const ChipPicture picture = PaintChip(host, c.entry, c.hot);
        EXPECT_EQ(picture.fillAt(), c.fill) << c.name;
        // Compared as a yes or no, so the check works both ways: an invalid address must have more
        // than 10 red pixels and a valid one must not.
        EXPECT_EQ(picture.count(Qt::red) > 10, c.red) << c.name;
        // Corners are rounded: the window colour shows there, not the fill.
        EXPECT_NE(picture.image.pixelColor(0, 0), c.fill) << c.name;
        // The corner must have been painted with something; otherwise differing from the fill
        // would be true of untouched magenta as well.
        EXPECT_NE(picture.image.pixelColor(0, 0), QColor(Qt::magenta)) << c.name;
        EXPECT_EQ(picture.borderAt(0), QColor(0xE0, 0xE0, 0xE0)) << c.name;
    }
}

TEST_F(ChipsLook, EMailChipsInTheDarkLook)
{
    // The look is switched before the host is built, so the field is created under the dark
    // palette.
    Settings::Options.Theme = 1;
    ApplyProgramLook(true);
    ChipsHost host(true, QStringLiteral("ann@example.com,not an address"));
    const ChipPicture plain = PaintChip(host, 0, false);
    EXPECT_EQ(plain.fillAt(), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(plain.borderAt(0), QColor(0xC8, 0xC8, 0xC8));
    const ChipPicture invalid = PaintChip(host, 1, false);
    // The dark look marks an invalid address in a paler red. It differs from pure red by 142 + 142
    // = 284, far beyond the limit of 40 in count(), so the two counts cannot be confused.
    EXPECT_GT(invalid.count(QColor(0xFF, 0x8E, 0x8E)), 10);
    EXPECT_EQ(invalid.count(Qt::red), 0);
    const ChipPicture hot = PaintChip(host, 0, true);
    EXPECT_EQ(hot.fillAt(), QApplication::palette().color(QPalette::Highlight));
}

TEST_F(ChipsLook, TagChipsTakeTheTagColourWithReadableText)
{
    // Knows two tags and answers clNone for others, which stands for a tag without a colour and
    // leads to the button colours in the third case.
    TagColorHook = [](const QString &Tag) -> TColor {
        if (Tag == QLatin1String("navy"))
            return ColorFromRGB(0, 0, 0x80);
        if (Tag == QLatin1String("lemon"))
            return ColorFromRGB(0xFF, 0xF0, 0x60);
        return clNone;
    };
    ChipsHost host(false, QStringLiteral("navy,lemon,plain"));
    struct Case
    {
        const char *name;
        int entry;
        QColor fill;
        QColor text;
        QColor border; // the tag colour made lighter when it is dark, darker when it is light
    };
    const Case cases[] = {
        {"dark tag colour: white text", 0, QColor(0, 0, 0x80), Qt::white,
         ToQColor(AdjustColorLuminance(ColorFromRGB(0, 0, 0x80), 30))},
        {"light tag colour: black text", 1, QColor(0xFF, 0xF0, 0x60), Qt::black,
         ToQColor(AdjustColorLuminance(ColorFromRGB(0xFF, 0xF0, 0x60), -30))},
        {"no colour: button face", 2, QApplication::palette().color(QPalette::Button),
         QApplication::palette().color(QPalette::ButtonText), ToQColor(AdjustColorLuminance(clWhite, -30))},
    };
    for (const Case &c : cases) {
        const ChipPicture picture = PaintChip(host, c.entry, false);
        EXPECT_EQ(picture.fillAt(), c.fill) << c.name;
        EXPECT_GT(picture.count(c.text), 5) << c.name;
        EXPECT_EQ(picture.borderAt(1), c.border) << c.name;
        // If border and fill were equal, the border check above could pass on a chip drawn without
        // one.
        EXPECT_NE(c.border, c.fill) << c.name;
    }
    // Tags mode lights only the chip under the mouse, not a selected one.
    host.edit()->SelectChip(host.chip(0));
    EXPECT_EQ(PaintChip(host, 0, false).fillAt(), QColor(0, 0, 0x80));
    EXPECT_EQ(PaintChip(host, 0, true).fillAt(), QColor(0x36, 0x9C, 0xE2));
    // A hot tag chip drops the tag's own border shade as well as its fill, and takes the border
    // that email chips have in the light look.
    EXPECT_EQ(PaintChip(host, 0, true).borderAt(1), QColor(0xE0, 0xE0, 0xE0));
}

class ChipsMouse : public ::testing::Test
{
};

TEST_F(ChipsMouse, RightClickSelectsTheChipSoDeleteRemovesExactlyIt)
{
    ChipsHost host(true, ChipsAddresses);
    // Another chip is selected first. The right click has to move the selection to entry 2, or
    // Delete would remove ann instead of cy.
    host.edit()->SelectChip(host.chip(0));
    host.rightClick(2);
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    EXPECT_TRUE(host.frame->IsChipSelected(host.chip(2)));
    EXPECT_FALSE(host.frame->IsChipSelected(host.chip(0)));
    EXPECT_TRUE(host.frame->EMNameMI->isVisible());
    EXPECT_EQ(host.frame->EMNameMI->text(), QStringLiteral("cy@example.com"));
    EXPECT_TRUE(host.frame->EMEditMI->isVisible());
    // On a chip the menu is about that chip: pasting and the editor's own delete command are
    // hidden. No suggestions are given, so the address is unknown and the contact command has its
    // caption for adding.
    EXPECT_FALSE(host.frame->EMPasteMI->isVisible());
    EXPECT_FALSE(host.frame->EMDelete2MI->isVisible());
    EXPECT_EQ(host.frame->EMOpenOrAddMI->text(), LangText(6103));
    host.frame->EMDeleteMI->trigger();
    host.closeMenu();
    EXPECT_EQ(host.chips(), QStringList({"ann@example.com", "bob@example.com", "dee@example.com"}));
    EXPECT_EQ(host.frame->Text(), QStringLiteral("ann@example.com,bob@example.com,dee@example.com"));
    EXPECT_GE(host.changes, 1);
}

TEST_F(ChipsMouse, MenuOnTheEditorOffersTheEditorsCommands)
{
    // Every entry is offered back as its own suggestion, which makes each address a known one.
    ChipsHost host(true, ChipsAddresses, [](const QString &Entry, QStringList &List) { List << Entry; });
    // -1 asks for the menu of the editor instead of a chip's.
    host.frame->ContextMenu(-1, host.viewport()->mapToGlobal(QPoint(2, 2)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    EXPECT_FALSE(host.frame->EMNameMI->isVisible());
    EXPECT_FALSE(host.frame->EMEditMI->isVisible());
    EXPECT_FALSE(host.frame->EMDeleteMI->isVisible());
    EXPECT_FALSE(host.frame->EMOpenOrAddMI->isVisible());
    EXPECT_TRUE(host.frame->EMDelete2MI->isVisible());
    // Nothing is selected yet, so the commands that need a selection are shown greyed, while
    // Select All can be used.
    EXPECT_FALSE(host.frame->EMDelete2MI->isEnabled());
    EXPECT_FALSE(host.frame->EMCopyMI->isEnabled());
    EXPECT_TRUE(host.frame->EMSelectAllMI->isEnabled());
    host.frame->EMSelectAllMI->trigger();
    host.closeMenu();
    for (int entry = 0; entry < 4; ++entry)
        EXPECT_TRUE(host.frame->IsChipSelected(host.chip(entry)));

    // A known address (the host's suggestions list it) offers to open its contact.
    host.rightClick(1);
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    EXPECT_EQ(host.frame->EMOpenOrAddMI->text(), LangText(6140));
    qrvltest::saveScreenshot(host.frame->EMailsPM, QStringLiteral("tags_chips_email_menu"));
    host.closeMenu();
}

TEST_F(ChipsMouse, CutAndPasteThroughTheMenu)
{
    ChipsHost host(true, ChipsAddresses);
    host.rightClick(1);
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    EXPECT_TRUE(host.frame->EMCutMI->isEnabled());
    // The right click selected bob, so the cut takes that chip alone. The clipboard gets the bare
    // address with no comma after it.
    host.frame->EMCutMI->trigger();
    host.closeMenu();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bob@example.com"));
    EXPECT_EQ(host.chips(), QStringList({"ann@example.com", "cy@example.com", "dee@example.com"}));
    const int changes = host.changes;
    EXPECT_GE(changes, 1);

    // On the editor: paste and, after typing, undo are offered.
    host.edit()->SetCaret({host.edit()->ItemCount(), 0});
    // The caret was put past the last item, so the letters become new typed text behind the three
    // chips and give the menu something to undo.
    QTest::keyClicks(host.edit(), QStringLiteral("ev"));
    host.frame->ContextMenu(-1, host.viewport()->mapToGlobal(QPoint(2, 2)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    EXPECT_TRUE(host.frame->EMUndoMI->isVisible());
    EXPECT_FALSE(host.frame->EMRedoMI->isVisible());
    EXPECT_TRUE(host.frame->EMPasteMI->isVisible());
    EXPECT_TRUE(host.frame->EMPasteMI->isEnabled());
    // Undo takes back the typing and stops there: the count stays at 3, so the chip cut earlier
    // does not return.
    host.frame->EMUndoMI->trigger();
    host.closeMenu();
    EXPECT_EQ(host.chips().size(), 3);
    for (int i = 0; i < host.edit()->ItemCount(); ++i)
        EXPECT_FALSE(host.edit()->ItemText(i).contains(QStringLiteral("ev")));
}

TEST_F(ChipsMouse, ShiftClickExtendsTheSelection)
{
    struct Case
    {
        const char *name;
        // Offset 0 is before the chip and 1 after it, so {2, 0, 2, 1} is chip 2 selected forwards
        // and {2, 1, 2, 0} the same chip selected backwards.
        int anchorEntry, anchorOffset, caretEntry, caretOffset; // the selection before
        int clicked;
        int firstSelected, lastSelected;
    };
    // The selection grows towards the clicked chip at whichever end is nearer. In the first case
    // the caret stays after chip 2 and the anchor moves to chip 0; in the third the caret stays
    // before chip 1 and the anchor moves to chip 3. Moving the caret every time, as a plain text
    // field does, would reverse these two.
    const Case cases[] = {
        {"forwards, chip before the start", 2, 0, 2, 1, 0, 0, 2},
        {"forwards, chip after the end", 1, 0, 2, 1, 3, 1, 3},
        {"backwards, chip after the anchor", 2, 1, 1, 0, 3, 1, 3},
        {"backwards, chip before the caret", 2, 1, 2, 0, 0, 0, 2},
    };
    for (const Case &c : cases) {
        ChipsHost host(true, ChipsAddresses);
        host.edit()->SetSelection({host.chip(c.anchorEntry), c.anchorOffset},
                                  {host.chip(c.caretEntry), c.caretOffset});
        QTest::mouseClick(host.viewport(), Qt::LeftButton, Qt::ShiftModifier, host.centre(c.clicked));
        for (int entry = 0; entry < 4; ++entry)
            EXPECT_EQ(host.frame->IsChipSelected(host.chip(entry)),
                      entry >= c.firstSelected && entry <= c.lastSelected)
                << c.name << " entry " << entry;
        // The direction of the selection is kept.
        const bool forwards =
            c.anchorEntry < c.caretEntry || (c.anchorEntry == c.caretEntry && c.anchorOffset < c.caretOffset);
        // Comparing items is enough here, because each result spans three chips and so its two
        // ends lie in different items.
        EXPECT_EQ(host.edit()->Anchor().Item < host.edit()->Caret().Item, forwards) << c.name;
    }

    // A plain click on a chip inside the selection makes it the selection alone.
    ChipsHost host(true, ChipsAddresses);
    // Everything is selected first, so finding just entry 1 afterwards shows that the click shrank
    // the selection.
    host.edit()->SelectAll();
    QTest::mouseClick(host.viewport(), Qt::LeftButton, {}, host.centre(1));
    for (int entry = 0; entry < 4; ++entry)
        EXPECT_EQ(host.frame->IsChipSelected(host.chip(entry)), entry == 1);
}

TEST_F(ChipsMouse, DragStartsBeyondTheSquareRootOfTenPixels)
{
    struct Case
    {
        QPoint moved;
        bool drags;
    };
    // The squared distance has to exceed 10. The moves give 9, 10, 9, 13 and 16, so (3, 1) with
    // exactly 10 does not drag yet and (2, 3) does.
    const Case cases[] = {
        {{3, 0}, false}, {{3, 1}, false}, {{0, -3}, false}, {{2, 3}, true}, {{-4, 0}, true}};
    for (const Case &c : cases) {
        ChipsHost host(true, ChipsAddresses);
        const QPoint at = host.centre(1);
        QTest::mousePress(host.viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(host.frame->IsChipSelected(host.chip(1)));
        // Set by a zero timer, because a running drag blocks inside sendEvent with its own event
        // loop, and the timer fires in that loop. It looks for the QDrag object under the editor
        // and then sends Escape to end the drag.
        bool dragging = false;
        // A started drag runs until a key or the button ends it; note it and cancel it.
        QTimer::singleShot(0, host.edit(), [&] {
            dragging = host.edit()->findChild<QDrag *>() != nullptr;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(host.edit(), &escape);
        });
        const QPoint to = at + c.moved;
        // The move itself has no button, but the left one is listed as held; that is what makes it
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, to, host.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host.viewport(), &move);
        // Covers a drag whose object still exists once sendEvent has returned; either sign counts
        // as started.
        const bool started = host.edit()->findChild<QDrag *>() != nullptr;
        QTest::mouseRelease(host.viewport(), Qt::LeftButton, {}, to);
        // When no drag began, the timer has not run yet. This gives it its turn before the next
        // case starts.
        QTest::qWait(0);
        EXPECT_EQ(started || dragging, c.drags) << c.moved.x() << "," << c.moved.y();
    }
}

TEST_F(ChipsMouse, CopyJoinsWithCommaOrBlank)
{
    struct Case
    {
        bool email;
        QString text;
        QString copied;
    };
    const Case cases[] = {
        {true, ChipsAddresses, QStringLiteral("bob@example.com,cy@example.com")},
        {false, QStringLiteral("red,green,blue,grey"), QStringLiteral("green blue")},
    };
    for (const Case &c : cases) {
        ChipsHost host(c.email, c.text);
        // From before entry 1 to after entry 2, so both chips are wholly inside.
        host.edit()->SetSelection({host.chip(1), 0}, {host.chip(2), 1});
        // Emptied so that text left by an earlier case cannot pass for the copied text.
        QApplication::clipboard()->clear();
        QTest::keyClick(host.edit(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        EXPECT_EQ(host.chips().size(), 4) << "copy keeps the chips";
    }
}

TEST_F(ChipsMouse, DoubleClickEditsTheAddress)
{
    ChipsHost host(true, ChipsAddresses);
    QString caption, shown;
    // The handler must be waiting before the double click, because the dialog runs its own event
    // loop and the click does not return until the dialog is closed.
    onNextModal<TInputTextDialog>([&](TInputTextDialog *box) {
        caption = box->windowTitle();
        shown = box->TextEd->text();
        box->TextEd->setText(QStringLiteral("Bob Stone <bob.stone@example.com>"));
        box->OKBtn->click();
    });
    QTest::mouseDClick(host.viewport(), Qt::LeftButton, {}, host.centre(1));
    EXPECT_EQ(caption, LangText(33));
    EXPECT_EQ(shown, QStringLiteral("bob@example.com"));
    // The new text takes the place of bob at entry 1. A name with its address in angle brackets
    // stays one entry.
    EXPECT_EQ(
        host.frame->Text(),
        QStringLiteral("ann@example.com,Bob Stone <bob.stone@example.com>,cy@example.com,dee@example.com"));
    EXPECT_EQ(host.changes, 0) << "the menu commands do not report a change";

    // Cancel keeps the address.
    onNextModal<TInputTextDialog>([](TInputTextDialog *box) {
        box->TextEd->setText(QStringLiteral("x@example.com"));
        box->CancelBtn->click();
    });
    QTest::mouseDClick(host.viewport(), Qt::LeftButton, {}, host.centre(0));
    EXPECT_EQ(host.chips().front(), QStringLiteral("ann@example.com"));
}

class ChipsTagMenu : public ::testing::Test
{
protected:
    // The hooks and settings are global, and several hooks capture a test's local variables by
    // reference. Clearing them here keeps a later test from calling into variables that are gone.
    void TearDown() override
    {
        TagsFrameHooks() = {};
        ItemModelSettings().TagsSort = false;
        Settings::Tags.Sort = false;
        MainWindowServices().CurrentModuleWindow = nullptr;
    }
};

TEST_F(ChipsTagMenu, ItemsOfWindowsNotBuiltYetAreHidden)
{
    {
        ChipsHost host(false, QStringLiteral("red,blue"));
        // isVisibleTo asks about the button's own hidden state up to the window, whatever the
        // window's state on screen.
        EXPECT_FALSE(host.frame->SelectBtn->isVisibleTo(host.window.get()));
        host.rightClick(0);
        host.frame->ContextMenu(host.chip(0), host.viewport()->mapToGlobal(host.centre(0)));
        ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
        // With no hooks set there is nothing to open for adding a tag or editing its properties,
        // so both items are hidden. Deleting needs no hook and stays.
        EXPECT_FALSE(host.frame->TagAddMI->isVisible());
        EXPECT_FALSE(host.frame->TagPropMI->isVisible());
        EXPECT_TRUE(host.frame->TagDeleteMI->isVisible());
        EXPECT_TRUE(host.frame->TagNameMI->isVisible());
        EXPECT_EQ(host.frame->TagNameMI->text(), QStringLiteral("red"));
        host.closeMenu();
    }
    QString asked;
    // Serves two commands: an empty name asks for a new tag, a filled one for the properties of
    // that tag. The name is changed in place and true confirms it.
    TagsFrameHooks().EditTagProperties = [&](QWidget *, QString &Name) {
        asked = Name;
        Name = Name.isEmpty() ? QStringLiteral("green") : QStringLiteral("crimson");
        return true;
    };
    // It refuses every choice; it is here because its presence makes the select button appear. The
    // host below is built after the hooks are set.
    TagsFrameHooks().ChooseTags = [](QWidget *, QPoint, QString &) { return false; };
    ChipsHost host(false, QStringLiteral("red,blue"));
    EXPECT_TRUE(host.frame->SelectBtn->isVisibleTo(host.window.get()));
    host.frame->ContextMenu(host.chip(0), host.viewport()->mapToGlobal(host.centre(0)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
    EXPECT_TRUE(host.frame->TagAddMI->isVisible());
    EXPECT_TRUE(host.frame->TagPropMI->isEnabled());
    host.frame->TagPropMI->trigger();
    host.closeMenu();
    EXPECT_EQ(asked, QStringLiteral("red"));
    // The renamed tag keeps its position, while the one added further down goes to the end.
    EXPECT_EQ(host.chips(), QStringList({"crimson", "blue"}));
    host.frame->ContextMenu(-1, host.viewport()->mapToGlobal(QPoint(1, 1)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
    EXPECT_FALSE(host.frame->TagPropMI->isEnabled());
    EXPECT_FALSE(host.frame->TagNameMI->isVisible());
    // Asked from the editor's menu, the hook gets an empty name, so asked ends up empty and
    // "green" comes back as the new tag.
    host.frame->TagAddMI->trigger();
    host.closeMenu();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(host.chips(), QStringList({"crimson", "blue", "green"}));
    EXPECT_EQ(host.changes, 0);
}

TEST_F(ChipsTagMenu, ClickOnATagOpensTheTagExplorerAndRightClickSelectsNothing)
{
    QStringList opened;
    TagsFrameHooks().OpenTagExplorer = [&](const QString &Tags, const QString &Tag) {
        opened << Tags << Tag;
    };
    ChipsHost host(false, QStringLiteral("red,blue"));
    // A click from QTest brings no menu event, so this checks the right button alone: it neither
    // selects the tag nor opens the explorer.
    QTest::mouseClick(host.viewport(), Qt::RightButton, {}, host.centre(1));
    EXPECT_FALSE(host.frame->IsChipSelected(host.chip(1)));
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(host.viewport(), Qt::LeftButton, {}, host.centre(1));
    // The explorer receives the field's whole text first and then the clicked tag.
    EXPECT_EQ(opened, QStringList({host.frame->Text(), QStringLiteral("blue")}));
}

TEST_F(ChipsTagMenu, SelectButtonWritesThePickedTagsAndHideButtonHides)
{
    struct Case
    {
        bool ok;
        QString picked;
        QStringList chips;
        int changes;
    };
    // The host starts with red and blue. Confirming a different choice counts as one change,
    // confirming the same tags as none, and a cancelled choice leaves the chips alone.
    const Case cases[] = {
        {true, QStringLiteral("red,green"), {"red", "green"}, 1},
        {true, QStringLiteral("red,blue"), {"red", "blue"}, 0},
        {false, QStringLiteral("green"), {"red", "blue"}, 0},
    };
    for (const Case &c : cases) {
        QString given;
        QPoint at;
        TagsFrameHooks().ChooseTags = [&](QWidget *, QPoint ScreenPoint, QString &Text) {
            given = Text;
            at = ScreenPoint;
            // Text is overwritten even when the answer is false, so the third case shows that the
            // frame drops a cancelled result instead of relying on the hook to leave it.
            Text = c.picked;
            return c.ok;
        };
        ChipsHost host(false, QStringLiteral("red,blue"));
        QTest::mouseClick(host.frame->SelectBtn, Qt::LeftButton);
        EXPECT_EQ(given, QStringLiteral("red,blue"));
        // bottomRight() of a QRect is its last pixel inside, so the added (1, 1) puts the picker's
        // corner just outside the button.
        EXPECT_EQ(at, host.frame->SelectBtn->mapToGlobal(host.frame->SelectBtn->rect().bottomRight() +
                                                         QPoint(1, 1)));
        EXPECT_EQ(host.chips(), c.chips) << c.picked.toStdString();
        EXPECT_EQ(host.changes, c.changes) << c.picked.toStdString();
    }
    ChipsHost host(false, QStringLiteral("red"));
    QTest::mouseClick(host.frame->HideBtn, Qt::LeftButton);
    EXPECT_FALSE(host.frame->isVisible());
}

// Writes down the order in which the module window is told to save and to update.
class ChipsSyncForm : public TSyncForm
{
public:
    QStringList calls;
    void SaveData() override { calls << QStringLiteral("save"); }
    void UpdateData() override { calls << QStringLiteral("update"); }
};

TEST_F(ChipsTagMenu, SortOffKeepsTheOrderSortOnSortsAndReloadsTheModule)
{
    ChipsSyncForm module;
    MainWindowServices().CurrentModuleWindow = [&] { return static_cast<TSyncForm *>(&module); };
    // The option is held in two places, the item model's settings and the program's. The test
    // starts with both on and checks that each switch changes them together.
    ItemModelSettings().TagsSort = true;
    Settings::Tags.Sort = true;
    ChipsHost host(false, QStringLiteral("zeta,alpha,mid"));
    ASSERT_EQ(host.chips(), QStringList({"alpha", "mid", "zeta"}));
    host.frame->ContextMenu(-1, host.viewport()->mapToGlobal(QPoint(1, 1)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
    EXPECT_TRUE(host.frame->SortMI->isChecked());
    // Switching the option off leaves the present order as it is and does not touch the module.
    // The next SetText shows the effect by keeping zeta before alpha.
    host.frame->SortMI->trigger();
    host.closeMenu();
    EXPECT_FALSE(ItemModelSettings().TagsSort);
    EXPECT_FALSE(Settings::Tags.Sort);
    EXPECT_EQ(host.chips(), QStringList({"alpha", "mid", "zeta"}));
    EXPECT_TRUE(module.calls.isEmpty());

    host.frame->SetText(QStringLiteral("zeta,alpha"));
    ASSERT_EQ(host.chips(), QStringList({"zeta", "alpha"}));
    // Switching on sorts the chips already in the field, without a new SetText. The module is
    // saved before it is updated, so the reload comes after its data has been stored.
    host.frame->SortMIClick();
    EXPECT_TRUE(ItemModelSettings().TagsSort);
    EXPECT_TRUE(Settings::Tags.Sort);
    EXPECT_EQ(host.chips(), QStringList({"alpha", "zeta"}));
    EXPECT_EQ(module.calls, QStringList({"save", "update"}));
}

class ChipsDatabase : public MainWindowDatabaseTest
{
protected:
    // The contacts (not groups) of the database whose fields hold the text.
    int contactsWith(const QString &Text)
    {
        // A new list is loaded for each call, so the count reflects what is stored in the
        // database, not objects a test still holds. The text may match any part of the raw fields.
        TContactList list(fresh.get(), false, true, false);
        list.LoadAll();
        int n = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->FieldsRaw().contains(Text))
                ++n;
        return n;
    }
};

TEST_F(ChipsDatabase, OpenOrAddContactMakesAContactThatACancelledEditorRemoves)
{
    struct Case
    {
        bool editorOK;
        int kept;
    };
    for (const Case &c : {Case{false, 0}, Case{true, 1}}) {
        const QString address =
            c.editorOK ? QStringLiteral("kept@example.com") : QStringLiteral("gone@example.com");
        ChipsHost host(true, QStringLiteral("Ann Lee <%1>").arg(address));
        // Starts at -1, so a hook that is never called shows up as a failure and is not mistaken
        // for a count of 0.
        int whileOpen = -1;
        QString nameWhileOpen;
        // Runs at the moment the editor would be open. It reads the database through fresh lists
        // to see that the contact is already stored, with its name taken from the part before the
        // angle brackets. Its answer decides the contact's fate: false removes it again, true
        // keeps it.
        MainWindowServices().EditItemModal = [&](qint64 id, int, bool, const QString &) {
            whileOpen = contactsWith(address);
            TContactList list(fresh.get(), false, true, false);
            list.LoadAll();
            if (const int i = list.IndexOfItem(id); i >= 0)
                nameWhileOpen = list.Get(i)->Subject();
            return c.editorOK;
        };
        host.rightClick(0);
        ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
        host.frame->EMOpenOrAddMI->trigger();
        host.closeMenu();
        EXPECT_EQ(whileOpen, 1) << "the new contact is stored while its editor is open";
        EXPECT_EQ(nameWhileOpen, QStringLiteral("Ann Lee"));
        EXPECT_EQ(contactsWith(address), c.kept);
    }

    // An address a contact has opens that contact.
    qint64 opened = 0;
    MainWindowServices().EditItem = [&](qint64 id, int, bool, const QString &, TUndoStack *) { opened = id; };
    // A known address goes through EditItem, so a call to the modal editor would mean that a
    // second contact is being made.
    MainWindowServices().EditItemModal = [](qint64, int, bool, const QString &) -> bool {
        ADD_FAILURE() << "no new contact for a known address";
        return false;
    };
    // This host gives no suggestions, so the address has to be matched without them, to the
    // contact stored by the accepted case.
    ChipsHost host(true, QStringLiteral("kept@example.com"));
    host.frame->ContextMenu(host.chip(0), host.viewport()->mapToGlobal(host.centre(0)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->EMailsPM->isVisible(); }, 5000));
    host.frame->EMOpenOrAddMI->trigger();
    host.closeMenu();
    EXPECT_NE(opened, 0);
    EXPECT_EQ(contactsWith(QStringLiteral("kept@example.com")), 1);
}

TEST_F(ChipsDatabase, DeletingATagRemovesItFromEveryItem)
{
    {
        TContactList list(fresh.get(), false, false, false);
        // One contact with both tags, one without red and one with red alone, so that removal is
        // seen from a list, on an unaffected item and down to an empty field.
        for (const char *tags : {"red,blue", "blue", "red"}) {
            TContact *contact = list.AddNew();
            contact->SetFullName(QString::fromLatin1(tags));
            contact->SetTags(QString::fromLatin1(tags));
            contact->Store(false);
        }
    }
    struct Case
    {
        QMessageBox::StandardButton answer;
        QStringList chips;
        QStringList tags; // of the three contacts after
    };
    // No comes first because it leaves the database as it was; Yes then starts from the same three
    // contacts. After Yes the first loses red and keeps blue, the second is unchanged and the
    // third has no tags left.
    const Case cases[] = {
        {QMessageBox::No, {"red", "blue"}, {"red,blue", "blue", "red"}},
        {QMessageBox::Yes, {"blue"}, {"blue", "blue", ""}},
    };
    for (const Case &c : cases) {
        ChipsHost host(false, QStringLiteral("red,blue"));
        QString asked;
        // Set up before the command is triggered, since the question blocks until one of its
        // buttons is clicked.
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            box->button(c.answer)->click();
        });
        host.frame->ContextMenu(host.chip(0), host.viewport()->mapToGlobal(host.centre(0)));
        ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
        host.frame->TagDeleteMI->trigger();
        host.closeMenu();
        EXPECT_EQ(asked, LangText(1591));
        EXPECT_EQ(host.chips(), c.chips);
        EXPECT_EQ(host.changes, 0);
        TContactList list(fresh.get(), false, false, false);
        list.LoadAll();
        QStringList tags;
        // Blanks are removed before comparing, so the result does not depend on spacing between
        // the stored tags.
        for (int i = 0; i < list.Count(); ++i)
            tags << list.Get(i)->Tags().remove(u' ');
        EXPECT_EQ(tags, c.tags);
    }
}

TEST(ChipsScreenshot, ValidRedAndSelectedChipsLightAndDark)
{
    for (const bool dark : {false, true}) {
        Settings::Options.Theme = dark ? 1 : 0;
        ApplyProgramLook(dark);
        ChipsHost host(true, QStringLiteral("Ann Lee <ann@example.com>,not an address,bob@example.com,"
                                            "cy@example.com"));
        // Entries 2 and 3 are selected, which leaves one plain valid chip and one red chip to
        // compare with them in the same picture.
        host.edit()->SetSelection({host.chip(2), 0}, {host.chip(3), 1});
        EXPECT_FALSE(qrvltest::saveScreenshot(host.window.get(), dark ? QStringLiteral("tags_chips_dark")
                                                                      : QStringLiteral("tags_chips"))
                         .isEmpty());
    }
    // This test has no fixture to clean up after it, so it puts the light look back itself.
    Settings::Options.Theme = 0;
    ApplyProgramLook(false);
}

TEST_F(ChipsLook, TagChipsWithColoursAndTheirMenu)
{
    TagColorHook = [](const QString &Tag) -> TColor {
        if (Tag == QLatin1String("urgent"))
            return ColorFromRGB(0xC0, 0x20, 0x20);
        if (Tag == QLatin1String("holiday"))
            return ColorFromRGB(0xA0, 0xE0, 0xA0);
        return clNone;
    };
    // The last tag has blanks and an ampersand, a character that Qt can treat as a shortcut mark,
    // so the picture shows how the chip draws it. It also has no colour of its own, next to one
    // dark and one light tag.
    ChipsHost host(false, QStringLiteral("urgent,holiday,plain & simple"));
    EXPECT_FALSE(qrvltest::saveScreenshot(host.window.get(), QStringLiteral("tags_chips_tags")).isEmpty());
    host.frame->ContextMenu(host.chip(0), host.viewport()->mapToGlobal(host.centre(0)));
    ASSERT_TRUE(waitUntil([&] { return host.frame->TagsPM->isVisible(); }, 5000));
    EXPECT_FALSE(
        qrvltest::saveScreenshot(host.frame->TagsPM, QStringLiteral("tags_chips_tags_menu")).isEmpty());
    host.closeMenu();
}

} // namespace
