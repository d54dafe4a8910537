/*
 * These tests cover the helpers shared by the program's windows: modal dialogs and message boxes,
 * fitting to the desktop, enabling, image lists, icons, tool bars, shortcuts and the dark look.
 * Modal calls block in an event loop of their own, so each such test queues its checks and the
 * closing click first and then makes the call. Several helpers work on program-wide state, such as
 * the list of modal owners, the shortcuts and the colours, so the tests also look at or restore
 * what is left behind. Pictures are plain colours, which lets a single pixel tell which image was
 * used.
 */
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/image_list.h"
#include "app/widgets/window_look.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Runs f on the next pass of the event loop, once a modal window is up.
void whenModal(std::function<void()> f)
{
    // The inner timer starts only when the outer one fires, which puts f one pass later. Call this
    // before the blocking call, whose own event loop runs both timers.
    QTimer::singleShot(0, qApp, [f] { QTimer::singleShot(0, qApp, f); });
}

// The format has an alpha channel, so a transparent colour gives a truly transparent picture.
QImage solid(int w, int h, QColor c)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(c);
    return i;
}

} // namespace

TEST(BaseForms, ParentModalDialogBlocksOnlyItsOwnerChain)
{
    QMainWindow main;
    main.setWindowTitle("main");
    main.show();
    TAppWindowForm editor;
    editor.resize(300, 200);
    editor.Show();
    TAppWindowForm other;
    other.Show();

    TParentModalForm dialog(&editor);
    dialog.resize(200, 80);
    // Shows that the queued checks ran at all; expectations inside a callback that never fires
    // would pass unnoticed.
    bool checked = false;
    whenModal([&] {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ModalOwnerHandles.size(), 1);
        EXPECT_EQ(ModalOwnerHandles.value(0), &editor);
        // Qt blocks input to the owner's window only.
        EXPECT_TRUE(QApplication::activeModalWidget() == &dialog);
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_TRUE(other.isEnabled());
        EXPECT_TRUE(main.isEnabled());
        checked = true;
        // Ends the dialog's event loop; without it ShowParentModal would not return.
        dialog.accept();
    });
    EXPECT_EQ(dialog.ShowParentModal(), QDialog::Accepted);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ModalOwnerHandles.isEmpty());

    TParentModalForm orphan;
    whenModal([&] {
        // With no owner window to block, the dialog blocks the whole application instead.
        EXPECT_EQ(orphan.windowModality(), Qt::ApplicationModal);
        orphan.reject();
    });
    EXPECT_EQ(orphan.ShowParentModal(true), QDialog::Rejected);
}

TEST(BaseForms, CustomBarFollowsTheNamedPanel)
{
    struct Module : TSyncForm
    {
        int refreshed = 0;
        void UpdateCustomizedPnl() override { ++refreshed; }
    } module;
    EXPECT_FALSE(module.CustomBarVisible());
    module.setCustomBarVisible(true); // no panel: refresh only
    EXPECT_EQ(module.refreshed, 1);
    EXPECT_FALSE(module.CustomBarVisible());
    auto *bar = new QWidget(&module);
    // The bar is found by this object name among the module's children, so renaming it would cut
    // the link.
    bar->setObjectName("CustomizedPnl");
    module.setCustomBarVisible(false);
    EXPECT_FALSE(module.CustomBarVisible());
    module.setCustomBarVisible(true);
    EXPECT_TRUE(module.CustomBarVisible());
    // Each of the three calls refreshed once, the one made before the panel existed included.
    EXPECT_EQ(module.refreshed, 3);
    EXPECT_EQ(module.GetSelection(true), "");
}

TEST(WindowLook, FitRectToDesktop)
{
    const QRect desk(0, 0, 1920, 1080);
    struct Case
    {
        // Worked by numbers: in the third row the centre is 1700 + 400 = 2100, beyond 1920, so the
        // left edge becomes 1920 - 800 = 1120. In the fourth the bottom would be 1300, so the top
        // becomes 1080 - 20 - 600 = 460. In the fifth the top moves from -30 to 0 and the height
        // shrinks by the same 30 to 270.
        QRect in, out;
    } cases[] = {
        {QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {QRect(-50, 10, 3000, 500), QRect(-50, 10, 1920, 500)},   // cut to the desktop's width
        {QRect(1700, 100, 800, 600), QRect(1120, 100, 800, 600)}, // centre beyond the right edge
        {QRect(100, 700, 400, 600), QRect(100, 460, 400, 600)},   // 20 pixels above the bottom
        {QRect(100, -30, 400, 300), QRect(100, 0, 400, 270)},     // top edge moved, bottom kept
        {QRect(-900, 100, 800, 300), QRect(0, 100, -100, 300)},   // wholly left: only the left edge moves
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitRectToDesktop(c.in, desk), c.out) << c.in.x() << "," << c.in.y();
}

TEST(WindowLook, SetControlsEnabledHonoursDepth)
{
    QWidget root;
    auto *child = new QWidget(&root);
    auto *grandChild = new QPushButton(child);
    // Depth 1 reaches the root and its direct children, and stops before the grandchild.
    SetControlsEnabled(&root, false, 1);
    EXPECT_FALSE(root.isEnabled());
    EXPECT_FALSE(child->testAttribute(Qt::WA_ForceDisabled) == false);
    // isEnabled() would be false here anyway, because a disabled parent disables its children; the
    // attribute tells whether the widget itself was switched off.
    EXPECT_FALSE(grandChild->testAttribute(Qt::WA_ForceDisabled));
    SetControlsEnabled(&root, true, 0);
    EXPECT_TRUE(root.isEnabled());
    EXPECT_FALSE(child->isEnabled()); // depth 0 left the child as it was
}

TEST(ImageLists, ScalingPicksVariantsAndSkipsFixedLists)
{
    QObject form;
    auto *plain = new TImageList(16, 16, &form);
    plain->setObjectName("ToolbarIL");
    plain->Add(solid(16, 16, Qt::red));
    auto *withVariant = new TImageList(16, 16, &form);
    withVariant->setObjectName("MenuIL");
    withVariant->Add(solid(16, 16, Qt::red));
    auto *variant150 = new TImageList(24, 24, &form);
    // The number in the name is the scale in percent: 150 belongs to 144 DPI, as 144 / 96 = 1.5.
    variant150->setObjectName("MenuIL150");
    variant150->Add(solid(24, 24, Qt::blue));
    auto *fixed = new TImageList(16, 16, &form);
    // A list with 100 in its name but no counterpart for other scales keeps its size, as the check
    // at 144 DPI shows.
    fixed->setObjectName("Flags100IL");
    fixed->Add(solid(16, 16, Qt::red));
    auto *large = new TImageList(32, 32, &form);
    large->setObjectName("BigIL");
    large->Tag = 1; // drawn at 200 %
    large->Add(solid(32, 32, Qt::red));

    ScaleImageListsToDPI(&form, 96);
    EXPECT_EQ(plain->Width(), 16);
    EXPECT_EQ(large->Width(), 16); // 96 / 192
    ScaleImageListsToDPI(&form, 144);
    // No variant exists for this list, so its own picture is stretched: 16 * 144 / 96 = 24.
    EXPECT_EQ(plain->Width(), 24);
    EXPECT_EQ(withVariant->Width(), 24);
    // The size alone would not tell a stretched picture from the variant's; blue instead of red
    // does.
    EXPECT_EQ(withVariant->Image(0).pixelColor(5, 5), QColor(Qt::blue)); // the variant's images
    EXPECT_EQ(fixed->Width(), 16);
    EXPECT_EQ(variant150->Width(), 24); // variants themselves are never scaled
}

TEST(ImageLists, DarkSwapTwiceRestores)
{
    QObject form;
    auto *base = new TImageList(16, 16, &form);
    base->setObjectName("ButtonsIL");
    base->Add(solid(16, 16, Qt::black));
    auto *dark = new TImageList(16, 16, &form);
    // The dark list is paired with its base by the prefix "Dark" on the object name.
    dark->setObjectName("DarkButtonsIL");
    dark->Add(solid(16, 16, Qt::white));
    SwapInDarkImageLists(&form);
    EXPECT_EQ(base->Image(0).pixelColor(0, 0), QColor(Qt::white));
    // The lists trade their pictures rather than copy them, so the second call brings both back.
    // Switching the look must therefore call this once per change.
    SwapInDarkImageLists(&form);
    EXPECT_EQ(base->Image(0).pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(dark->Image(0).pixelColor(0, 0), QColor(Qt::white));
}

TEST(ControlRoutines, DuplicatePicturesAreReused)
{
    TImageList list(16, 16);
    QImage a = solid(16, 16, Qt::red);
    QImage b = a;
    for (int x = 0; x < 16; ++x)
        b.setPixelColor(x, 15, Qt::green); // differs only in its lowest row
    EXPECT_EQ(AddPictureToImageList(list, a, true), 0);
    EXPECT_EQ(AddPictureToImageList(list, b, true), 1);
    // A picture already in the list gives -2 and not the index of the twin, so callers cannot use
    // the result as an index unchecked.
    EXPECT_EQ(AddPictureToImageList(list, a, true), -2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(AddPictureToImageList(list, solid(8, 8, Qt::red), true), -2); // stretched up, same
    // Without the search for duplicates the new index comes back; the 4 by 4 picture still ends up
    // at the list's width of 16.
    EXPECT_EQ(AddPictureToImageList(list, solid(4, 4, Qt::yellow), false, false), 2);
    EXPECT_EQ(list.Image(2).width(), 16);
}

TEST(ControlRoutines, AdaptiveIconTurnsWhiteOnCloseDarkBackground)
{
    TImageList list(8, 8);
    list.Add(solid(8, 8, QColor(20, 20, 30))); // dark icon
    list.Add(solid(8, 8, QColor(0, 0, 0, 0))); // no opaque pixel: mean 0
    // With no opaque pixel there is nothing to average, and the result has to be 0.
    EXPECT_EQ(ImageAverageColorDistance(list, 1, 0x000000), 0);
    struct Case
    {
        QColor background;
        int index;
        // Forces the white silhouette whatever the background, as the last row shows on white.
        bool force;
        bool white;
    } cases[] = {
        {QColor(30, 30, 30), 0, false, true},
        {QColor(255, 255, 255), 0, false, false},
        {QColor(30, 30, 30), 1, false, false}, // transparent stays transparent even as silhouette
        {QColor(255, 255, 255), 0, true, true},
    };
    for (const Case &c : cases) {
        QImage canvas(12, 12, QImage::Format_ARGB32);
        canvas.fill(c.background);
        QPainter p(&canvas);
        DrawImageAdaptive(p, list, c.index, 0, 0, c.force);
        // The painter has to let go of the canvas before its pixels are read.
        p.end();
        const QColor drawn = canvas.pixelColor(3, 3);
        // The transparent icon must leave the background untouched, so it is compared with that
        // and not with white.
        if (c.index == 1)
            EXPECT_EQ(drawn, c.background);
        else
            EXPECT_EQ(drawn == QColor(Qt::white), c.white) << c.background.name().toStdString();
    }
    // Light pixels fade out of a silhouette; pure white disappears.
    const QImage s = WhiteSilhouette(solid(2, 2, QColor(255, 255, 255)));
    EXPECT_EQ(qAlpha(s.pixel(0, 0)), 0);
    const QImage g = WhiteSilhouette(solid(2, 2, QColor(224, 224, 224)));
    // Worked out: 255 * 32 = 8160, and 8160 / 64 gives 127 in whole numbers, about half opaque.
    // For 255 the same sum would give 3, so the 0 expected above for pure white is a case of its
    // own.
    EXPECT_EQ(qAlpha(g.pixel(0, 0)), 255 * (256 - 224) / 64);
}

TEST(ControlRoutines, MessageBoxResultsAndOwnerList)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    struct Case
    {
        unsigned flags;
        QMessageBox::StandardButton press;
        int expected;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
        {MB_RETRYCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL},
    };
    for (const Case &c : cases) {
        bool listed = false;
        whenModal([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Read while the box is open, since the owner is taken off the list again before the
            // call returns.
            listed = ModalOwnerHandles.contains(&owner);
            if (c.flags == (MB_YESNO | MB_ICONQUESTION))
                qrvltest::saveScreenshot(box, "message_box_yes_no");
            // The click is what lets the blocking call return; its button decides the result code.
            box->button(c.press)->click();
        });
        EXPECT_EQ(ShowWindowMessageBox(&owner, "Delete the selected items?", "Quorvantelix Mail", c.flags),
                  c.expected);
        EXPECT_TRUE(listed);
        EXPECT_TRUE(ModalOwnerHandles.isEmpty());
    }
}

TEST(ControlRoutines, MoveToolbarItemsKeepsOrderAndControls)
{
    QToolBar source, target;
    QAction *existing = target.addAction("Existing");
    QAction *a = source.addAction("A");
    auto *combo = new QComboBox;
    QAction *comboAction = source.addWidget(combo);
    QAction *b = source.addAction("B");
    MoveToolbarItems(&target, &source);
    EXPECT_TRUE(source.actions().isEmpty());
    // Moved items go behind those already there and keep their order among themselves.
    EXPECT_EQ(target.actions(), (QList<QAction *>{existing, a, comboAction, b}));
    // The combo box must be the same object as before, so pointers to it held elsewhere stay good.
    EXPECT_EQ(target.widgetForAction(comboAction), combo);
}

TEST(ControlRoutines, ShortcutsObeyTheSwitch)
{
    Settings::ShortCuts.Enabled = false;
    // 'N' is 0x4E, so the value passed is 0x1404E and 0x404E is stored.
    StoreShortcut(4711, 0x14000 | 0x4000 | 'N');  // only the low 16 bits are kept
    // With true the lookup obeys the switch and gives 0 while shortcuts are off; with false it
    // returns the stored value regardless.
    EXPECT_EQ(LookupShortcut(4711, true), 0);
    EXPECT_EQ(LookupShortcut(4711, false), 0x4000 | 'N');
    Settings::ShortCuts.Enabled = true;
    EXPECT_EQ(LookupShortcut(4711, true), 0x4000 | 'N');
    EXPECT_EQ(LookupShortcut(4712, true), 0);
    // Storing 0 removes the shortcut as far as a lookup can tell: the answer is the same as for
    // the unknown 4712.
    StoreShortcut(4711, 0);
    EXPECT_EQ(LookupShortcut(4711, true), 0);
    // The list is shared by the whole program, so the test takes its entry out again.
    ShortCutList.remove(4711);
}

TEST(WindowLook, DarkLookMakesTheWindowColourDark)
{
    ApplyProgramLook(true);
    EXPECT_LT(ColorLuma(clWindow), 0.5f);
    EXPECT_GT(ColorLuma(clWindowText), 0.5f);
    QWidget w;
    w.resize(120, 40);
    qrvltest::saveScreenshot(&w, "dark_look");
    // Puts the light look back for the tests that follow, and shows that the colours change in
    // both directions.
    ApplyProgramLook(false);
    EXPECT_GT(ColorLuma(clWindow), 0.5f);
}
