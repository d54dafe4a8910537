// Pictures of the notes window for a person to look at, in the light and the dark look: the rows'
// menu, the title format submenu, the tool bar's customizing dialog, both pane arrangements with
// the customized-view bar. Each picture's subject is checked first: the entries and their states,
// the dialog's lists, the panes' places, and that the look's colours reached the picture.

#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/window_look.h"
#include "ui/common/toolbar_customizer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class NotesScreensTest : public NotesFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        ResetSettings();
        Settings::Sync.FullLogs = false;
        ApplyProgramLook(false);
        PrivateHiddenInModule[notesModule] = false;
    }

    QString shotName(const char *Subject) const
    {
        return QStringLiteral("notes_screen_") + QLatin1String(Subject) + (dark ? "_dark" : "_light");
    }
    QRect placeOf(const QWidget *Widget) const
    {
        return QRect(Widget->mapTo(form.get(), QPoint(0, 0)), Widget->size());
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A notebook with a bold-titled note that has a sub-note, focused.
    void openWithNotes()
    {
        const qint32 home = makeNotebook(QStringLiteral("Home"));
        makeNotebook(QStringLiteral("Work"));
        garden = storeNote(home, QStringLiteral("Garden"), 0, {QStringLiteral("Tomatoes, beans and peas.")});
        storeNote(home, QStringLiteral("Roses"), garden, {QStringLiteral("Prune in March.")});
        storeNote(home, QStringLiteral("Recipes"), 0, {QStringLiteral("Bread")});
        {
            TNoteList list(db.get(), false);
            list.Load(QString::number(garden));
            ASSERT_EQ(list.Count(), 1);
            list.Items(0)->SetTitleHTML(QStringLiteral("<b>Garden</b>"));
            list.Items(0)->Store(false);
        }
        ASSERT_NO_FATAL_FAILURE(open(true));
        ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
        ASSERT_NO_FATAL_FAILURE(focusNote(garden));
        form->UpdateColors();
    }

    static constexpr int notesModule = 3;
    bool dark = false;
    qint64 garden = 0;
};

// The rows' menu of a note with a sub-note, then its title format submenu: the entries a user
// needs are there and in the right state, and both menus are drawn in the look's colours.
TEST_P(NotesScreensTest, RowsMenuAndTitleFormatSubmenu)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    form->activateWindow();
    form->NotesVT->setFocus();
    const QRect row = form->NotesVT->visualRect(form->NotesModel->indexOf(noteNode(garden)));
    form->NotePM->popup(form->NotesVT->viewport()->mapToGlobal(row.center()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotePM->isVisible(); }));

    const struct
    {
        QAction *Entry;
        bool Visible;
        bool Enabled;
    } entries[] = {
        {form->GrCollapseMI, false, false},
        {form->EditNoteMI, true, true},
        {form->CommandAction("AddAsChild"), true, true},
        {form->Copy, true, true},
        {form->CommandAction("Delete"), true, true},
        {form->FormatFontSMI->menuAction(), true, true},
        {form->SortMI->menuAction(), true, true},
        {form->PropMI, true, true},
    };
    for (const auto &entry : entries) {
        ASSERT_NE(entry.Entry, nullptr);
        SCOPED_TRACE(entry.Entry->text().toStdString());
        EXPECT_TRUE(form->NotePM->actions().contains(entry.Entry));
        EXPECT_EQ(entry.Entry->isVisible(), entry.Visible);
        if (entry.Visible) {
            EXPECT_EQ(entry.Entry->isEnabled(), entry.Enabled);
        }
    }
    EXPECT_EQ(form->EditNoteMI->text(), LangText(3260));
    EXPECT_TRUE(form->SortSubItemsNameMI->isVisible()) << "the note has a sub-note to sort";
    QImage menu = form->NotePM->grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(menu), dark);
    EXPECT_GT(qrvltest::inkedPixels(menu, form->NotePM->actionGeometry(form->EditNoteMI)), 20)
        << "the caption is drawn";
    qrvltest::saveScreenshot(form->NotePM, shotName("rows_menu"));

    QTest::mouseClick(form->NotePM, Qt::LeftButton, {},
                      form->NotePM->actionGeometry(form->FormatFontSMI->menuAction()).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FormatFontSMI->isVisible(); }));
    EXPECT_TRUE(form->FontBoldMI->isChecked()) << "the title is bold";
    EXPECT_FALSE(form->FontItalicMI->isChecked());
    EXPECT_FALSE(form->FontUnderlineMI->isChecked());
    const QList<QAction *> shown = form->FormatFontSMI->actions();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0], form->FontBoldMI);
    EXPECT_TRUE(shown[3]->isSeparator());
    EXPECT_EQ(shown[4], form->FontColorMI->menuAction());
    EXPECT_EQ(shown[5], form->FontBackColorMI->menuAction());
    menu = form->FormatFontSMI->grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(menu), dark);
    // The bold entry is drawn checked and the italic one not: their check columns differ.
    const auto checkColumn = [&](QAction *Entry) {
        QRect rect = form->FormatFontSMI->actionGeometry(Entry);
        rect.setWidth(22);
        return menu.copy(rect);
    };
    const QImage bold = checkColumn(form->FontBoldMI);
    const QImage italic = checkColumn(form->FontItalicMI);
    ASSERT_EQ(bold.size(), italic.size());
    int differing = 0;
    for (int y = 0; y < bold.height(); ++y)
        for (int x = 0; x < bold.width(); ++x)
            differing +=
                std::abs(bold.pixelColor(x, y).lightness() - italic.pixelColor(x, y).lightness()) > 60;
    EXPECT_GT(differing, 8);
    qrvltest::saveScreenshot(form->FormatFontSMI, shotName("title_format_menu"));
    form->FormatFontSMI->close();
    form->NotePM->close();
}

// The tool bar's customizing dialog over the window's commands: the bar's commands are listed as
// shown, the text switch follows the setting, and Cancel stores nothing.
TEST_P(NotesScreensTest, ToolbarCustomizer)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    // The window leaves its bar empty so far: its own commands go there, after the fixed add
    // button and its separator.
    QToolBar *bar = form->TopTB;
    if (bar->actions().isEmpty()) {
        bar->addAction(form->CommandAction("AddToRoot"));
        bar->addSeparator();
        for (const char *name : {"Edit", "Delete", "Right", "Left", "Up", "Down", "ExpandCollapseAll"})
            bar->addAction(form->CommandAction(name));
    }
    QStringList onBar;
    for (QAction *action : bar->actions().mid(2))
        onBar << action->text().remove(u'&');
    Settings::Notes.MainToolbarHideText = true;
    Settings::Notes.MainToolbarOrder = QStringLiteral("-1922,-1923");

    bool shownOnce = false;
    QStringList listed;
    bool hideTextShown = false;
    bool looksDark = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TCustomizeToolbarDialog *>(QApplication::activeModalWidget());
        if (!dialog || shownOnce)
            return;
        shownOnce = true;
        for (int i = 0; i < dialog->EnabledItemsLB->count(); ++i)
            listed << dialog->EnabledItemsLB->item(i)->text();
        hideTextShown = dialog->HideTextCB->isChecked();
        looksDark = qrvltest::mostlyDark(dialog->grab().toImage());
        qrvltest::saveScreenshot(dialog, shotName("toolbar_customizer"));
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    poll.start();
    form->CustToolbarMI->trigger();
    poll.stop();
    ASSERT_TRUE(shownOnce) << "the customizing dialog showed";
    for (const QString &caption : onBar)
        EXPECT_TRUE(listed.contains(caption))
            << caption.toStdString() << " in " << listed.join(u'|').toStdString();
    EXPECT_TRUE(hideTextShown);
    EXPECT_EQ(looksDark, dark);
    EXPECT_EQ(Settings::Notes.MainToolbarOrder, QStringLiteral("-1922,-1923")) << "Cancel stores nothing";
}

// Both pane arrangements with the customized-view bar: beside, the note tree stands between the
// notebooks pane and the pages, all three from one top; below, it stands under the notebooks pane
// in the same column, the pages beside both. The bar runs across the window above the panes.
TEST_P(NotesScreensTest, PaneArrangementsWithTheCustomizedViewBar)
{
    PrivateHiddenInModule[notesModule] = true;
    Settings::Notes.BelowLists = false;
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    form->UpdateCustomizedPnl();
    settle();

    const struct
    {
        QAction *Command;
        bool Below;
        const char *Shot;
    } arrangements[] = {{form->NotesBesideLists, false, "beside"}, {form->NotesBelowLists, true, "below"}};
    for (const auto &arrangement : arrangements) {
        SCOPED_TRACE(arrangement.Shot);
        arrangement.Command->trigger();
        settle();
        ASSERT_EQ(Settings::Notes.BelowLists, arrangement.Below);
        const QRect books = placeOf(form->TreesVT);
        const QRect tree = placeOf(form->Notes2Pan);
        const QRect pages = placeOf(form->PreviewPnl);
        ASSERT_TRUE(form->TreesVT->isVisible() && form->Notes2Pan->isVisible() &&
                    form->PreviewPnl->isVisible());
        EXPECT_GT(tree.height(), 100);
        EXPECT_GT(tree.width(), 100);
        if (arrangement.Below) {
            EXPECT_GE(tree.top(), books.bottom()) << "the notes under the notebooks";
            EXPECT_LE(std::abs(tree.left() - books.left()), 2) << "in the same column";
            EXPECT_GE(pages.left(), std::max(books.right(), tree.right())) << "the pages beside both";
        } else {
            EXPECT_GE(tree.left(), books.right()) << "the notes right of the notebooks";
            EXPECT_GE(pages.left(), tree.right()) << "the pages right of the notes";
            // The quick-filter panel lies above the notebooks, in their column.
            EXPECT_LE(std::abs(tree.top() - placeOf(form->TreesPan).top()), 40)
                << "side by side from one top";
        }
        const QRect customized = placeOf(form->CustomizedPnl);
        ASSERT_TRUE(form->CustomizedPnl->isVisible());
        EXPECT_FALSE(form->CustomizedLbl->text().isEmpty());
        EXPECT_LE(customized.bottom(), std::min(books.top(), tree.top()));
        EXPECT_GE(customized.width(), form->width() - 2);
        const QImage shot = form->grab().toImage();
        EXPECT_EQ(qrvltest::mostlyDark(shot.copy(books)), dark) << "the notebooks pane takes the look";
        EXPECT_GT(qrvltest::inkedPixels(shot, customized), 30) << "the bar's text is drawn";
        qrvltest::saveScreenshot(form.get(), shotName(arrangement.Shot));
    }
}

// How many pixels of the picture stand out from the page's colour as text must: by half the scale
// of lightness at least.
int readablePixels(const QImage &Shot, const QColor &Page)
{
    int count = 0;
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x)
            count += std::abs(Shot.pixelColor(x, y).lightness() - Page.lightness()) >= 128;
    return count;
}

// The page's black text reads in both looks: on a page of no colour of its own it takes the look's
// text colour (light on the dark page), on a page the user coloured light it stays black.
TEST_P(NotesScreensTest, ThePagesTextReadsOnItsPage)
{
    ASSERT_NO_FATAL_FAILURE(openWithNotes());
    TRichEditFrame *frame = form->RichEditFrame1;
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return frame->CurrentPage() && frame->PlainText().contains(QLatin1String("Tomatoes")); }));
    TRVEditor *editor = frame->ActiveEditor();
    const struct
    {
        const char *Shot;
        qint32 PageColor;
    } pages[] = {{"page_text", NoColor}, {"page_text_coloured", 0xC0FFFF}};
    for (const auto &page : pages) {
        SCOPED_TRACE(page.Shot);
        frame->CurrentPage()->SetBackColor(page.PageColor);
        frame->ApplyPageColor();
        settle();
        const QColor base = editor->palette().color(QPalette::Base);
        if (page.PageColor == NoColor)
            EXPECT_EQ(qrvltest::mostlyDark(editor->viewport()->grab().toImage()), dark)
                << "the page takes the look";
        const QImage shot = editor->viewport()->grab().toImage();
        EXPECT_GT(readablePixels(shot, base), 30)
            << "text that stands out from " << base.name().toStdString();
        qrvltest::saveScreenshot(frame, shotName(page.Shot));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, NotesScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
