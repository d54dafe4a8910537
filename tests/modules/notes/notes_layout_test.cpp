// The notes window's arrangement on a real database: the two pane arrangements and their stored
// splitter places, a page tab dropped on the editor once it shows another note, the tool bar's
// stored layout, the bar switches, and screenshots of both arrangements and the customized-view
// bar in the light and the dark look.

#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/window_look.h"
#include "modules/notes/core/notes_layout_rules.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/picture_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/toolbar_layout.h"
#include "ui/tabs/tab_control.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

class NotesLayoutTest : public NotesFormTest
{
protected:
    void TearDown() override
    {
        NotesFormTest::TearDown();
        ResetSettings();
        // The defaults log every statement to a file; the tests that follow need no such files.
        Settings::Sync.FullLogs = false;
        ApplyProgramLook(false);
        PrivateHiddenInModule[notesModule] = false;
    }

    QSplitter *pagesSplitter() const { return static_cast<QSplitter *>(form->PreviewPnl->parentWidget()); }
    // Lets the layouts settle after a change of sizes.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QStringList pageTexts(qint64 Note)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        if (list.Count() == 0)
            return {};
        list.Items(0)->LoadTabs(false);
        QStringList texts;
        for (int i = 0; i < list.Items(0)->Tabs().Count(); ++i)
            texts << list.Items(0)->Tabs().Items(i)->Text();
        return texts;
    }
    static std::unique_ptr<QMimeData> pageTabData(int Tab)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(TabDragMimeType), QByteArray::number(Tab));
        return data;
    }
    QPoint rowPoint(qint64 ID)
    {
        TTreeNode *node = noteNode(ID);
        EXPECT_NE(node, nullptr) << ID;
        return node ? form->NotesVT->visualRect(form->NotesModel->indexOf(node)).center() : QPoint();
    }
    // Hovers the page tab over the note's row until the editor shows that note.
    void hoverUntilShown(const QMimeData *Tab, qint64 Note)
    {
        using Source = TNotesForm::TNoteDragSource;
        const int before = shows;
        form->NotesVTDragOver(Source::PageTab, Tab, rowPoint(Note), false);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return shows > before && form->RichEditFrame1->Note() &&
                   form->RichEditFrame1->Note()->idItem() == Note;
        }));
    }
    // A drop on the editor's tab strip as the window system delivers it; true when it was taken.
    bool dropOnStrip(const QMimeData *Data, bool Ctrl)
    {
        const Qt::KeyboardModifiers keys = Ctrl ? Qt::ControlModifier : Qt::NoModifier;
        QDragEnterEvent enter(QPoint(10, 5), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, keys);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(form->RichEditFrame1->TabsTC, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 5), Qt::CopyAction | Qt::MoveAction, Data, Qt::LeftButton, keys);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(form->RichEditFrame1->TabsTC, &drop);
        return drop.isAccepted();
    }

    static constexpr int notesModule = 3;
};

// The arrangement follows the two actions; each arrangement keeps its own splitter place, stored
// as soon as the splitter moves and given back by the next window.
TEST_F(NotesLayoutTest, ArrangementAndSplitterPlacesAreStoredAndRestored)
{
    Settings::Notes.BelowLists = false;
    ASSERT_NO_FATAL_FAILURE(open(false));
    settle();
    EXPECT_EQ(form->Notes2Pan->parentWidget(), pagesSplitter());
    EXPECT_TRUE(form->NotesBesideLists->isChecked());
    EXPECT_FALSE(form->NotesBelowLists->isChecked());

    // Beside: the note tree's width.
    const int total = pagesSplitter()->sizes().value(0) + pagesSplitter()->sizes().value(1);
    pagesSplitter()->setSizes({333, total - 333});
    emit pagesSplitter()->splitterMoved(333, 1);
    EXPECT_EQ(Settings::MainForm.NotesWidth, 333);

    form->NotesBelowLists->trigger();
    settle();
    EXPECT_TRUE(Settings::Notes.BelowLists);
    EXPECT_EQ(form->Notes2Pan->parentWidget(), form->Splitter1);
    EXPECT_TRUE(form->NotesBelowLists->isChecked());
    EXPECT_FALSE(form->NotesBesideLists->isChecked());
    EXPECT_EQ(Settings::MainForm.NotesWidth, 333) << "the other arrangement's place stays";

    // Below: the notebooks pane's height.
    const int height = form->Splitter1->sizes().value(0) + form->Splitter1->sizes().value(1);
    ASSERT_GT(height, 300);
    form->Splitter1->setSizes({190, height - 190});
    settle();
    emit form->Splitter1->splitterMoved(190, 1);
    EXPECT_EQ(Settings::MainForm.NotesTreesHeight, form->TreesVT->height());
    EXPECT_EQ(Settings::MainForm.NotesTreesHeight, 190);

    // The next window comes up below, at the stored height, and goes beside at the stored width.
    form.reset();
    ASSERT_NO_FATAL_FAILURE(open(false));
    settle();
    EXPECT_EQ(form->Notes2Pan->parentWidget(), form->Splitter1);
    EXPECT_EQ(form->TreesVT->height(), 190);
    form->NotesBesideLists->trigger();
    settle();
    EXPECT_FALSE(Settings::Notes.BelowLists);
    EXPECT_EQ(form->Notes2Pan->parentWidget(), pagesSplitter());
    EXPECT_EQ(form->Notes2Pan->width(), 333);
    EXPECT_EQ(Settings::MainForm.NotesTreesHeight, 190);
}

// A page tab hovered over another note's row switches the editor to that note; dropped on the
// editor's tab strip then, the page moves there last, or with Ctrl a copy goes there. A tab of
// the note the editor shows is left to the strip's own reordering.
TEST_F(NotesLayoutTest, APageTabDroppedOnTheSwitchedEditorMovesOrCopiesThePage)
{
    const qint32 home = makeNotebook("Home");
    const qint64 first = storeNote(home, "First", 0, {"one", "two"});
    const qint64 second = storeNote(home, "Second", 0, {"three"});
    const qint64 empty = storeNote(home, "Empty");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(first));

    std::unique_ptr<QMimeData> tab = pageTabData(0);
    form->NotesVTDragOver(TNotesForm::TNoteDragSource::PageTab, tab.get(), rowPoint(first), false);
    EXPECT_FALSE(form->RichEditFrame1TabsTCDragOver(tab.get())) << "its own note only reorders";
    EXPECT_FALSE(form->RichEditFrame1TabsTCDragDrop(tab.get(), false));
    EXPECT_EQ(pageTexts(first), QStringList({"one", "two"}));

    ASSERT_NO_FATAL_FAILURE(hoverUntilShown(tab.get(), second));
    EXPECT_TRUE(form->RichEditFrame1TabsTCDragOver(tab.get()));
    ASSERT_TRUE(dropOnStrip(tab.get(), false));
    EXPECT_EQ(pageTexts(first), QStringList{"two"});
    EXPECT_EQ(pageTexts(second), QStringList({"three", "one"}));
    ASSERT_NE(form->RichEditFrame1->Note(), nullptr);
    EXPECT_EQ(form->RichEditFrame1->Note()->idItem(), second);
    EXPECT_EQ(form->RichEditFrame1->TabsTC->Tabs().Count(), 2);
    EXPECT_EQ(form->RichEditFrame1->TabsTC->TabIndex(), 1) << "the arrived page is shown";
    EXPECT_FALSE(form->RichEditFrame1TabsTCDragOver(tab.get())) << "the drag is over";

    // Ctrl onto a note without pages: the copy is its only page, the page stays.
    tab = pageTabData(0);
    form->NotesVTDragOver(TNotesForm::TNoteDragSource::PageTab, tab.get(), rowPoint(second), false);
    ASSERT_NO_FATAL_FAILURE(hoverUntilShown(tab.get(), empty));
    ASSERT_TRUE(dropOnStrip(tab.get(), true));
    EXPECT_EQ(pageTexts(empty), QStringList{"three"});
    EXPECT_EQ(pageTexts(second), QStringList({"three", "one"}));
}

// The customizing dialog's layout is stored as it is, and as empty when it is the default; the
// remove entry shows only over a removable item and hides that item in the stored layout.
TEST_F(NotesLayoutTest, ToolbarLayoutIsStoredAndTheDefaultAsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    QToolBar *bar = form->TopTB;
    // The default layout's commands, after a fixed add button and its separator when the bar has
    // none yet.
    if (bar->actions().isEmpty()) {
        SetMenuItemTag(bar->addAction(QStringLiteral("Add")), -412);
        bar->addSeparator();
    }
    for (const QString &number : Notes::notesDefaultToolbarLayout.split(u',')) {
        const int tag = number.toInt();
        if (tag == 2)
            continue;
        bool present = false;
        for (QAction *a : bar->actions())
            present = present || MenuItemTag(a) == tag;
        if (!present)
            SetMenuItemTag(bar->addAction(number), tag);
    }

    QString applied;
    form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText) {
        EXPECT_EQ(DefaultLayout, Notes::notesDefaultToolbarLayout);
        ApplyToolbarLayout(Toolbar, applied, false);
        HideText = true;
        return true;
    };
    Settings::Notes.MainToolbarOrder = QStringLiteral("-413");
    applied = Notes::notesDefaultToolbarLayout;
    form->CustToolbarMI->trigger();
    EXPECT_EQ(ToolbarLayoutText(bar), Notes::notesDefaultToolbarLayout);
    EXPECT_TRUE(Settings::Notes.MainToolbarOrder.isEmpty());
    EXPECT_TRUE(Settings::Notes.MainToolbarHideText);

    applied = QStringLiteral("-415,-413,-1922");
    form->CustToolbarMI->trigger();
    EXPECT_EQ(Settings::Notes.MainToolbarOrder, applied);

    // A cancelled dialog keeps what is stored.
    form->CustomizeToolbarHook = [](QToolBar *, const QString &, bool &) { return false; };
    form->CustToolbarMI->trigger();
    EXPECT_EQ(Settings::Notes.MainToolbarOrder, applied);

    // Back to the default, then one command removed through the tool bar's menu.
    form->CustomizeToolbarHook = [&](QToolBar *Toolbar, const QString &, bool &) {
        ApplyToolbarLayout(Toolbar, Notes::notesDefaultToolbarLayout, false);
        return true;
    };
    form->CustToolbarMI->trigger();
    ASSERT_TRUE(Settings::Notes.MainToolbarOrder.isEmpty());
    settle();
    QAction *first = bar->actions().value(0);
    ASSERT_NE(first, nullptr);
    form->CustToolbarPMPopup(bar->actionGeometry(first).center());
    EXPECT_FALSE(form->RemoveTBItemMI->isVisible()) << "the add button stays";
    QAction *find = nullptr;
    for (QAction *a : bar->actions())
        if (MenuItemTag(a) == -527)
            find = a;
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isVisible());
    form->CustToolbarPMPopup(bar->actionGeometry(find).center());
    ASSERT_TRUE(form->RemoveTBItemMI->isVisible());
    form->RemoveTBItemMI->trigger();
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(Settings::Notes.MainToolbarOrder,
              QStringLiteral("-413,-415,-1922,-1923,-1936,-1937,2,-4000,-469,-6042"));
}

// The bar switches flip their setting and the window shows or hides the bar at once.
TEST_F(NotesLayoutTest, BarSwitchesFlipTheirSettingAndTheBar)
{
    Settings::Notes.Navigation = true;
    Settings::Notes.ShowPDF = true;
    ASSERT_NO_FATAL_FAILURE(open(false));
    EXPECT_TRUE(form->Navigation->isChecked());
    EXPECT_TRUE(form->NotesNavPnl->isVisible());
    form->Navigation->trigger();
    EXPECT_FALSE(Settings::Notes.Navigation);
    EXPECT_FALSE(form->Navigation->isChecked());
    EXPECT_FALSE(form->NotesNavPnl->isVisible());
    form->Navigation->trigger();
    EXPECT_TRUE(Settings::Notes.Navigation);
    EXPECT_TRUE(form->NotesNavPnl->isVisible());

    form->ViewShowPDF->trigger();
    EXPECT_FALSE(Settings::Notes.ShowPDF);
    EXPECT_FALSE(form->ViewShowPDF->isChecked());

    // The arrangement and PDF entries belong to the notes module only.
    MainWindowServices().CurrentModuleWindow = []() -> TSyncForm * { return nullptr; };
    auto unwire = qScopeGuard([] { MainWindowServices().CurrentModuleWindow = nullptr; });
    form->SplitModeUpdate();
    EXPECT_FALSE(form->NotesBelowLists->isVisible());
    EXPECT_FALSE(form->ViewShowPDF->isVisible());
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
    form->SplitModeUpdate();
    EXPECT_TRUE(form->NotesBelowLists->isVisible());
    EXPECT_TRUE(form->NotesBesideLists->isVisible());
    EXPECT_TRUE(form->ViewShowPDF->isVisible());

    // The view menu's filter switch shows every kind again when all four were hidden.
    Settings::Notes.Filter = false;
    Settings::Notes.FiltersHidden = 15;
    form->ViewNotesFilterExecute();
    EXPECT_TRUE(Settings::Notes.Filter);
    EXPECT_EQ(Settings::Notes.FiltersHidden, 0);
    EXPECT_TRUE(form->ShowFilter->isChecked());
}

// The customized-view bar shows while private notes are hidden; its close button keeps it away.
// With the notebooks and the notes beside it the editor is narrow: the toolbar's buttons that do not
// fit stand behind its "››" button, whose menu runs them; a picture inserted from there is stored
// with the page.
TEST_F(NotesLayoutTest, ANarrowEditorOffersTheButtonsThatDoNotFitBehindItsMoreButton)
{
    Settings::Notes.ToolbarMultiLine = false;
    const qint32 home = makeNotebook("Home");
    const qint64 note = storeNote(home, "Pictures", 0, {"a page"});
    const qint64 other = storeNote(home, "Other", 0, {"else"});
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->resize(1000, 600);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    settle();
    TRVEditor *editor = focusEditor();
    ASSERT_NE(editor, nullptr);

    TToolbarLayouter *layouter = ToolbarLayouter(*form->RichEditFrame1);
    ASSERT_NE(layouter, nullptr);
    QToolButton *more = layouter->MoreButton();
    QToolBar *bar = form->RichEditFrame1->TBXToolbar1;
    ASSERT_TRUE(more->isVisible());
    EXPECT_LE(more->geometry().right(), bar->contentsRect().right()) << "the button is on screen";
    EXPECT_TRUE(layouter->OverflowItems().contains(QStringLiteral("LastMoreSMI")));
    EXPECT_EQ(more->accessibleName(), LangText(19775));

    QMenu *menu = more->menu();
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QAction *picture = form->RichEditFrame1->Action(QStringLiteral("InsImage"));
    ASSERT_TRUE(menu->actions().contains(picture));
    EXPECT_TRUE(picture->isEnabled());
    bool table = false;
    for (QAction *entry : menu->actions())
        table = table || (entry->menu() && entry->menu()->objectName() == QLatin1String("TableSM"));
    EXPECT_TRUE(table) << "the table's menu is one step away";
    qrvltest::saveScreenshotWithPopup(form.get(), menu, QStringLiteral("notes_editor_more_menu"));

    QTemporaryDir pictures;
    const QString file = pictures.filePath(QStringLiteral("blue.png"));
    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file, "PNG"));
    PictureFileChoosers().OpenPictures = [file] { return QStringList{file}; };
    const auto restore = qScopeGuard([] { PictureFileChoosers().OpenPictures = nullptr; });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picture).center());
    EXPECT_FALSE(menu->isVisible());
    ASSERT_NO_FATAL_FAILURE(focusNote(other));
    TNoteList stored(db.get(), false);
    stored.Load(QString::number(note));
    ASSERT_EQ(stored.Count(), 1);
    stored.Items(0)->LoadTabs(true);
    ASSERT_EQ(stored.Items(0)->Tabs().Count(), 1);
    EXPECT_TRUE(stored.Items(0)->Tabs().Items(0)->FormatedText().contains("\\pict"))
        << "the picture is stored";
}

TEST_F(NotesLayoutTest, TheCustomizedViewBarClosesForGood)
{
    PrivateHiddenInModule[notesModule] = true;
    ASSERT_NO_FATAL_FAILURE(open(false));
    form->UpdateCustomizedPnl();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    ASSERT_TRUE(form->CustHideBtn->isVisible());
    form->CustHideBtn->click();
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    form->UpdateCustomizedPnl();
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
}

// Typing in the title editor retitles the note; Tab goes on to the text editor without a tab in
// the title, and leaving stores the title and brings the tag strip back.
TEST_F(NotesLayoutTest, TheTitleEditorRetitlesAndStoresTheNote)
{
    const qint32 home = makeNotebook("Home");
    const qint64 garden = storeNote(home, "Garden", 0, {"Tomatoes"});
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(garden));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTags(QStringLiteral("outdoor"));
        list.Items(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    ASSERT_TRUE(form->TagsPnl->isVisible());
    QTextEdit *title = form->HeaderTEF->RichViewEdit;
    ASSERT_NE(title, nullptr);
    form->activateWindow();
    title->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return title->hasFocus(); }));
    EXPECT_FALSE(form->TagsPnl->isVisible()) << "the tag strip makes room while the title is edited";
    title->moveCursor(QTextCursor::End);
    QTest::keyClicks(title, QStringLiteral(" plan"));
    TNote *shown = form->FocusedNote();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Title(), QStringLiteral("Garden plan")) << "the row follows the typing";

    QTest::keyClick(title, Qt::Key_Tab);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->RichEditFrame1->ActiveEditor()->hasFocus(); }));
    EXPECT_EQ(title->toPlainText(), QStringLiteral("Garden plan")) << "no tab typed into the title";
    EXPECT_TRUE(form->TagsPnl->isVisible());
    TNoteList stored(db.get(), false);
    stored.Load(QString::number(garden));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Items(0)->Title(), QStringLiteral("Garden plan"));
}

class NotesLayoutLookTest : public NotesLayoutTest, public ::testing::WithParamInterface<bool>
{
};

// Both arrangements with the customized-view bar, in the look's colours.
TEST_P(NotesLayoutLookTest, Screenshots)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    PrivateHiddenInModule[notesModule] = true;
    const qint32 home = makeNotebook("Home");
    makeNotebook("Work");
    const qint64 garden = storeNote(home, "Garden", 0, {"Tomatoes, beans and peas."});
    storeNote(home, "Roses", garden, {"Prune in March."});
    storeNote(home, "Recipes", 0, {"Bread"});
    Settings::Notes.BelowLists = false;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    form->UpdateColors();
    form->UpdateCustomizedPnl();
    settle();
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_EQ(form->TreesVT->viewport()->palette().color(QPalette::Base),
              dark ? QColor(0x14, 0x14, 0x14) : QColor(0xF3, 0xF2, 0xF1));
    const QImage bar = form->CustomizedPnl->grab().toImage();
    EXPECT_EQ(bar.pixelColor(2, 2),
              dark ? QColor(0xEE, 0xD0, 0x67) : form->CustomizedPnl->palette().color(QPalette::Window));
    // The bar's text stays dark on its light colour in both looks.
    EXPECT_LT(form->CustomizedLbl->palette().color(QPalette::WindowText).lightness(), 80);
    // The splitter beside the note tree: the window colour with one line down its right edge.
    QSplitterHandle *handle = pagesSplitter()->handle(1);
    ASSERT_NE(handle, nullptr);
    ASSERT_GT(handle->width(), 1);
    const QImage line = handle->grab().toImage();
    EXPECT_EQ(line.pixelColor(line.width() - 1, line.height() / 2).rgb(),
              handle->palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(line.pixelColor(0, line.height() / 2).rgb(), handle->palette().color(QPalette::Window).rgb());
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_layout_beside") + suffix);

    form->NotesBelowLists->trigger();
    settle();
    ASSERT_EQ(form->Notes2Pan->parentWidget(), form->Splitter1);
    EXPECT_GT(form->Notes2Pan->mapTo(form.get(), QPoint()).y(),
              form->TreesVT->mapTo(form.get(), QPoint()).y());
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_layout_below") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, NotesLayoutLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
