// The editor's page buttons (main page, attachments, references) and the tags strip beside the
// title: which buttons show, which page each opens and how a second click returns; the strip's
// buttons, their order, their measure, delete buttons, deleting, the tag explorer and the room the
// title leaves.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "tests/common/screenshot.h"

#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "items/core/attachments.h"
#include "items/core/item_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using editortest::TaskDialogWindowTest;

// Fixture for the page button and tag strip tests. The hooks for the references list, the tag
// explorer and the tag colours are shared by the whole program, and some tests fill them with
// lambdas that capture their own locals by reference. TearDown therefore empties all three, so a
// test that installs nothing starts without a references page, an explorer or tag colours.
class TaskDialogPages : public TaskDialogWindowTest
{
protected:
    void TearDown() override
    {
        TaskDialogWindowTest::TearDown();
        CalendarServices().CreateLinksFrame = {};
        CalendarServices().OpenTagExplorer = {};
        TagColorHook = nullptr;
    }

    // Writes an event through a list of its own and hands back only the id, so the editor under
    // test loads the event from the database instead of sharing this object. Tags is one
    // comma-separated string kept in the given order, for example "beta,alpha". Each name in Files
    // becomes an attachment with a few bytes of made-up content.
    qint64 storeTagged(const QString &Title, const QString &Tags, bool ReadOnly = false,
                       const QStringList &Files = {})
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetStartTime(at(2026, 5, 12, 9));
        event->SetEndTime(at(2026, 5, 12, 10));
        event->SetTags(Tags);
        event->SetStatusReadOnly(ReadOnly);
        for (const QString &file : Files) {
            TAttachment *attachment = event->Attachments().AddNew();
            attachment->SetFileName(file);
            attachment->SetData(QByteArray("contents of ") + file.toUtf8());
        }
        event->Store(false);
        return event->idItem();
    }

    // The editor of a new stored event with these tags, shown and laid out; null when none opened.
    TTaskDialog *openTagged(const QString &Title, const QString &Tags, bool ReadOnly = false)
    {
        // Opening can fail, so callers check the result with ASSERT_NE before they touch the
        // editor. The events are run even then, which does no harm.
        TTaskDialog *dialog = openEditor(storeTagged(Title, Tags, ReadOnly));
        settle();
        return dialog;
    }

    // The tags the strip shows, left to right, by their hints.
    static QStringList stripHints(TTaskDialog *Dialog)
    {
        QStringList hints;
        for (int i = 0; i < Dialog->TagButtonCount(); ++i)
            hints << Dialog->TagButton(i)->toolTip();
        return hints;
    }

    // How far the title's text area stays from the editor's right edge.
    static int titleRightMargin(TTaskDialog *Dialog)
    {
        // Both rectangles are in the editor's own coordinates. The result is 0 when the text area
        // reaches the inner edge, and it grows with the margin kept free on the right: beside a
        // strip 120 pixels wide the tests expect 125.
        const QTextEdit *editor = Dialog->TitleEd->RichViewEdit;
        return editor->contentsRect().right() - editor->viewport()->geometry().right();
    }

    // Measures with the strip's own font set to 11 pixels, so the expected button widths are
    // worked out from whatever font the machine has and no pixel count is written into the tests.
    static int tagTextWidth(TTaskDialog *Dialog, const QString &Text)
    {
        QFont font = Dialog->TagsPnl->font();
        font.setPixelSize(11);
        return QFontMetrics(font).horizontalAdvance(Text);
    }

    // Runs the waiting events so that posted layout and resize work is done before sizes are read.
    // It does not stand in for deferred deletion, which the delete test requests by itself.
    static void settle() { QApplication::processEvents(); }
};

// Covers both ends of the strip's life: hidden with no margin taken from the title, then built by
// the first tag. Nothing is settled after AddTag, so the strip, its place and the title's margin
// must all be up to date when the call returns.
TEST_F(TaskDialogPages, EventWithoutTagsHidesTheStripUntilATagIsAdded)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Dentist"), QString());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->TagsPnl->isHidden());
    EXPECT_EQ(dialog->TagButtonCount(), 0);
    EXPECT_EQ(titleRightMargin(dialog), 0);
    // Opening an event and laying out its strip must not count as an edit.
    EXPECT_FALSE(dialog->Modified());

    dialog->AddTag(QStringLiteral("Health"));
    EXPECT_TRUE(dialog->TagsPnl->isVisible());
    EXPECT_EQ(stripHints(dialog), QStringList{QStringLiteral("Health")});
    EXPECT_TRUE(dialog->Modified());
    // The margin is the strip's width plus a gap of 5 pixels.
    EXPECT_EQ(titleRightMargin(dialog), 5 + dialog->TagsPnl->width()) << "the title's text keeps clear";
    EXPECT_EQ(dialog->TagsPnl->geometry().right(), dialog->TaskNotesPan->contentsRect().right())
        << "the strip ends at the panel's right edge";
    EXPECT_TRUE(dialog->TagsPnl->geometry().intersects(dialog->TitleEd->geometry())) << "over the title";
}

TEST_F(TaskDialogPages, SortSettingOrdersTheButtons)
{
    const struct
    {
        bool Sort;
        QStringList Expected;
    } cases[] = {{false, {QStringLiteral("beta"), QStringLiteral("alpha")}},
                 {true, {QStringLiteral("alpha"), QStringLiteral("beta")}}};
    for (const auto &c : cases) {
        // Set before the editor opens, so the strip is built under this setting. With false the
        // stored order "beta,alpha" stays, with true it becomes alphabetical.
        Settings::Tags.Sort = c.Sort;
        TTaskDialog *dialog = openTagged(QStringLiteral("Sorted"), QStringLiteral("beta,alpha"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(stripHints(dialog), c.Expected) << "sort " << c.Sort;
        // Left to right on screen as well.
        ASSERT_EQ(dialog->TagButtonCount(), 2);
        EXPECT_LT(dialog->TagButton(0)->x(), dialog->TagButton(1)->x());
        freeEditors();
    }
}

TEST_F(TaskDialogPages, LongTagIsMeasuredShortenedAndReadOnlyHasNoDeleteButtons)
{
    const QString longTag = QStringLiteral("Quarterly_planning_review"); // 25 characters
    ASSERT_EQ(longTag.size(), 25);
    // The first 15 characters and three dots, 18 in all. Only the width is taken from this
    // shortened form: the button's text and hint remain the full 25 characters.
    const QString measured = QStringLiteral("Quarterly_plann...");
    for (const bool readOnly : {false, true}) {
        TTaskDialog *dialog =
            openTagged(QStringLiteral("Plan"), QStringLiteral("Budget,") + longTag, readOnly);
        ASSERT_NE(dialog, nullptr);
        // A wide window and a short title leave the strip enough room, so the widths below are the
        // natural ones and not those of buttons squeezed to fit.
        dialog->resize(1100, 640);
        settle();
        ASSERT_EQ(dialog->ReadOnlyCB->isChecked(), readOnly);
        ASSERT_EQ(dialog->TagButtonCount(), 2) << "read-only " << readOnly;
        QAbstractButton *button = dialog->TagButton(1);
        EXPECT_EQ(button->toolTip(), longTag) << "the hint names the whole tag";
        EXPECT_EQ(button->text(), longTag);
        // A button is its text plus 12 pixels, and 15 more when it carries a delete button. A text
        // 90 pixels wide gives 117, or 102 when the event is read-only.
        const int deleteWidth = readOnly ? 0 : 15;
        EXPECT_EQ(button->width(), tagTextWidth(dialog, measured) + 12 + deleteWidth)
            << "read-only " << readOnly;
        EXPECT_EQ(dialog->TagButton(0)->width(),
                  tagTextWidth(dialog, QStringLiteral("Budget")) + 12 + deleteWidth);
        for (int i = 0; i < 2; ++i) {
            QToolButton *remove = dialog->TagDeleteButton(i);
            if (readOnly) {
                EXPECT_EQ(remove, nullptr);
                // Looks among the button's children as well, so a delete button that exists but is
                // not reported by TagDeleteButton would still be caught.
                EXPECT_TRUE(dialog->TagButton(i)->findChildren<QToolButton *>().isEmpty());
            } else {
                ASSERT_NE(remove, nullptr);
                EXPECT_EQ(remove->parentWidget(), dialog->TagButton(i));
                EXPECT_EQ(remove->toolTip(), LangText(3279));
                EXPECT_EQ(remove->width(), 15);
                // QRect::right() is the last column inside the rectangle, hence the -1, and 3
                // pixels stay free beside it. In a tag button 117 wide the delete button covers
                // columns 99 to 113.
                EXPECT_EQ(remove->geometry().right(), dialog->TagButton(i)->width() - 1 - 3)
                    << "right-aligned";
            }
        }
        freeEditors();
    }
}

// The tick box works on the open editor in both directions, without reopening it. The buttons are
// fetched again after each click because pointers from before it may belong to a strip that has
// been replaced.
TEST_F(TaskDialogPages, TickingReadOnlyTakesTheDeleteButtonsAway)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Lock"), QStringLiteral("alpha,beta"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->TagButtonCount(), 2);
    ASSERT_NE(dialog->TagDeleteButton(0), nullptr);
    dialog->ReadOnlyCB->click();
    ASSERT_TRUE(dialog->ReadOnlyCB->isChecked());
    ASSERT_EQ(dialog->TagButtonCount(), 2);
    EXPECT_EQ(dialog->TagDeleteButton(0), nullptr);
    EXPECT_EQ(dialog->TagDeleteButton(1), nullptr);
    dialog->ReadOnlyCB->click();
    ASSERT_EQ(dialog->TagButtonCount(), 2);
    EXPECT_NE(dialog->TagDeleteButton(0), nullptr);
}

TEST_F(TaskDialogPages, EventTheUserMayNotWriteHasNoDeleteButtons)
{
    // Stored before the rights are narrowed below, so that only the opening of the editor happens
    // without write access.
    const qint64 id = storeTagged(QStringLiteral("Shared"), QStringLiteral("alpha,beta"));
    // A database shared through a server where this user has no write rights to the event.
    struct TRightsBack
    {
        // Copies the rights when the object is created and puts them back when it leaves scope. A
        // failed ASSERT returns from the test at once, so restoring them in a last statement could
        // be skipped.
        TItemUserRights Saved = ItemUserRights();
        ~TRightsBack() { ItemUserRights() = Saved; }
    } rightsBack;
    ItemUserRights().NetworkMode = true;
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 0;
    TTaskDialog *dialog = openEditor(id);
    ASSERT_NE(dialog, nullptr);
    settle();
    ASSERT_TRUE(dialog->Task()->NetworkReadOnly());
    // The event's own read-only mark is off, which shows that the missing delete buttons come from
    // the user's rights and not from the tick box.
    EXPECT_FALSE(dialog->ReadOnlyCB->isChecked());
    ASSERT_EQ(dialog->TagButtonCount(), 2);
    EXPECT_EQ(dialog->TagDeleteButton(0), nullptr);
    EXPECT_EQ(dialog->TagDeleteButton(1), nullptr);
    // Closes the editor while the narrowed rights still apply, before rightsBack restores them at
    // the end of the scope.
    freeEditors();
}

TEST_F(TaskDialogPages, DeleteButtonRemovesTheTagAndMarksTheEdit)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Trip"), QStringLiteral("alpha,beta"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(stripHints(dialog), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    ASSERT_FALSE(dialog->Modified());
    const int widthBefore = dialog->TagsPnl->width();

    // The delete button is a child of the tag button, so destroying the tag button during the
    // click would destroy the sender of the running signal too. QPointer turns null once the
    // object is gone, which lets the test see that the deletion comes later.
    QPointer<QAbstractButton> old = dialog->TagButton(0);
    dialog->TagDeleteButton(0)->click();
    EXPECT_EQ(dialog->Task()->Tags(), QStringLiteral("beta"));
    EXPECT_TRUE(dialog->Modified());
    EXPECT_EQ(stripHints(dialog), QStringList{QStringLiteral("beta")}) << "rebuilt without it";
    EXPECT_LT(dialog->TagsPnl->width(), widthBefore);
    EXPECT_EQ(titleRightMargin(dialog), 5 + dialog->TagsPnl->width());
    // The clicked button outlived its own click and goes afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    // After the rebuild index 0 is "beta", the last tag left, so this click empties the strip and
    // hides it.
    dialog->TagDeleteButton(0)->click();
    EXPECT_TRUE(dialog->Task()->Tags().isEmpty());
    EXPECT_TRUE(dialog->TagsPnl->isHidden());
    EXPECT_EQ(dialog->TagButtonCount(), 0);
    EXPECT_EQ(titleRightMargin(dialog), 0) << "the title gets its whole width back";
}

TEST_F(TaskDialogPages, TagClickOpensTheExplorerWhenThereIsOne)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Explore"), QStringLiteral("alpha,beta"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->TagButtonCount(), 2);
    // Without the explorer the click does nothing.
    dialog->TagButton(1)->click();
    EXPECT_FALSE(dialog->Modified());

    const QString tags = dialog->Task()->Tags();
    QStringList calls;
    // Joins both arguments into one entry, the event's whole tag string before the bar and the
    // clicked tag after it. Comparing the list with a single entry also proves that one click
    // makes exactly one call.
    CalendarServices().OpenTagExplorer = [&](const QString &Tags, const QString &Tag) {
        calls << Tags + QLatin1Char('|') + Tag;
    };
    dialog->TagButton(1)->click();
    EXPECT_EQ(calls, QStringList{QStringLiteral("alpha,beta|beta")});
    EXPECT_EQ(dialog->Task()->Tags(), tags) << "clicking a tag keeps it";
}

TEST_F(TaskDialogPages, LongTitleStillLeavesHalfThePanelToTheStrip)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Go"), QStringLiteral("Quarterly_planning_review,"
                                                                          "Customer_success_workshop,"
                                                                          "International_partners"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->TagButtonCount(), 3);
    const int client = dialog->TaskNotesPan->contentsRect().width();
    const int besideShortTitle = dialog->TagsPnl->width();
    // Asks for the last button on every call, because a new layout may replace the buttons. Its
    // right edge shows how much of the strip the buttons really use.
    const auto lastRight = [&] {
        QAbstractButton *last = dialog->TagButton(dialog->TagButtonCount() - 1);
        return last->x() + last->width();
    };
    // Makes sure the strip starts out clearly wider than half the panel. Otherwise the shrinking
    // checked below could pass without anything having shrunk.
    ASSERT_GT(besideShortTitle, client / 2 + 10) << "beside a short title the strip takes more than half";

    dialog->TitleEd->RichViewEdit->setPlainText(
        QStringLiteral("Preparing the quarterly planning review with every partner and the whole team"));
    settle();
    ASSERT_EQ(dialog->TagButtonCount(), 3);
    EXPECT_LT(dialog->TagsPnl->width(), besideShortTitle) << "the strip follows the title";
    // The panel itself may have grown with the title.
    const int wider = dialog->TaskNotesPan->contentsRect().width();
    EXPECT_LE(lastRight(), wider / 2) << "the buttons shrink into half the panel";
    // Three buttons may each lose up to a pixel to rounding, hence the 3. With a panel 901 wide,
    // half is 450 and the last button must end between 447 and 450.
    EXPECT_GE(lastRight(), wider / 2 - 3) << "and use it, up to the rounding of each button";
    EXPECT_EQ(dialog->TagsPnl->geometry().right(), dialog->TaskNotesPan->contentsRect().right());
    EXPECT_EQ(titleRightMargin(dialog), 5 + dialog->TagsPnl->width());
}

TEST_F(TaskDialogPages, StripFollowsTheLookOfTheTitleBox)
{
    TTaskDialog *dialog = openTagged(QStringLiteral("Look"), QStringLiteral("alpha"));
    ASSERT_NE(dialog, nullptr);
    const QColor light = dialog->TaskNotesPan->palette().color(QPalette::Base);
    EXPECT_EQ(dialog->TagsPnl->palette().color(QPalette::Window), light);
    ApplyProgramLook(true);
    settle();
    const QColor dark = dialog->TaskNotesPan->palette().color(QPalette::Base);
    // Guards the checks that follow: if both looks had the same colour, a strip left in the old
    // look would pass as well.
    EXPECT_NE(dark, light);
    EXPECT_EQ(dialog->TagsPnl->palette().color(QPalette::Window), dark) << "rebuilt in the new look";
    EXPECT_EQ(dialog->TitleEd->RichViewEdit->palette().color(QPalette::Window), dark);
    // The look applies to the whole program, so the light one is put back for later tests.
    ApplyProgramLook(false);
}

TEST_F(TaskDialogPages, RelatedButtonTwiceReturnsHome)
{
    const qint64 id = storeEvent(QStringLiteral("Linked"), at(2026, 5, 13, 9), at(2026, 5, 13, 10));
    // Without a references list the button is not offered.
    TTaskDialog *plain = openEditor(id);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->RelatedBtn->isHidden());
    EXPECT_EQ(plain->LinksFrame1, nullptr);
    freeEditors();

    TQRVLItem *boundTo = nullptr;
    // Stands in for the references list: it notes which item it was given and returns a label as
    // the page's content. It is installed before the second editor opens, since the first one
    // showed that no button is offered without it.
    CalendarServices().CreateLinksFrame = [&](QWidget *Parent, TDB &, TQRVLItem *Item) -> QWidget * {
        boundTo = Item;
        return new QLabel(QStringLiteral("references"), Parent);
    };
    TTaskDialog *dialog = openEditor(id);
    ASSERT_NE(dialog, nullptr);
    settle();
    ASSERT_NE(dialog->LinksFrame1, nullptr);
    EXPECT_EQ(dialog->LinksFrame1->parentWidget(), dialog->ReferencesTS);
    // Compares pointers, so the list must get the very object the editor is editing and not
    // another copy of the same event.
    EXPECT_EQ(boundTo, dialog->Task());
    ASSERT_TRUE(dialog->RelatedBtn->isVisible());
    EXPECT_EQ(dialog->RelatedBtn->text(), LangText(243));
    EXPECT_TRUE(dialog->HomeBtn->isChecked());

    dialog->RelatedBtn->click();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->ReferencesTS);
    EXPECT_TRUE(dialog->RelatedBtn->isChecked());
    EXPECT_FALSE(dialog->HomeBtn->isChecked());
    dialog->RelatedBtn->click();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TaskTS);
    EXPECT_TRUE(dialog->HomeBtn->isChecked()) << "home shown pressed";
    EXPECT_FALSE(dialog->RelatedBtn->isChecked());

    // Leaves the references page by the home button this time, the other way back besides a second
    // click on the same button.
    dialog->RelatedBtn->click();
    dialog->HomeBtn->click();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TaskTS);
    EXPECT_TRUE(dialog->HomeBtn->isChecked());
    // A checkable button would normally switch off when clicked while pressed, so this checks that
    // home does not, and that some page is still marked as current.
    dialog->HomeBtn->click();
    EXPECT_TRUE(dialog->HomeBtn->isChecked()) << "home stays pressed on the main page";
}

TEST_F(TaskDialogPages, AttachmentsButtonOnlyWhenTheCalendarShowsAttachmentsOnAPage)
{
    const qint64 id = storeEvent(QStringLiteral("Files"), at(2026, 5, 14, 9), at(2026, 5, 14, 10));
    for (const bool fullMode : {false, true}) {
        // Clears the choice of every module first, so that only entry 1, the calendar's, can
        // decide whether the button shows.
        Settings::MainForm.AttFullMode = {};
        Settings::MainForm.AttFullMode[1] = fullMode;
        TTaskDialog *dialog = openEditor(id);
        ASSERT_NE(dialog, nullptr);
        settle();
        EXPECT_EQ(dialog->HomeBtn->text(), LangText(19425));
        // The ampersand in the caption only marks the shortcut letter and takes no room of its
        // own, so it is removed before measuring. A caption 40 pixels wide gives a button of 60.
        EXPECT_EQ(
            dialog->HomeBtn->width(),
            QFontMetrics(dialog->TopPan->font()).horizontalAdvance(QString(LangText(19425)).remove(u'&')) +
                20);
        EXPECT_EQ(dialog->AttachmentsBtn->isVisible(), fullMode);
        if (fullMode) {
            EXPECT_EQ(dialog->AttachmentsBtn->text(), LangText(2300));
            dialog->AttachmentsBtn->click();
            EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->AttachmTS);
            EXPECT_TRUE(dialog->AttachmentsBtn->isChecked());
            EXPECT_FALSE(dialog->HomeBtn->isChecked());
            dialog->AttachmentsBtn->click();
            EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->TaskTS);
            EXPECT_TRUE(dialog->HomeBtn->isChecked());
            EXPECT_FALSE(dialog->AttachmentsBtn->isChecked());
        }
        freeEditors();
    }
    // Other modules' choice does not count.
    Settings::MainForm.AttFullMode = {};
    Settings::MainForm.AttFullMode[2] = true;
    TTaskDialog *dialog = openEditor(id);
    ASSERT_NE(dialog, nullptr);
    // isHidden tells whether the button itself was hidden, whatever the state of its parents, so
    // no settling is needed here.
    EXPECT_TRUE(dialog->AttachmentsBtn->isHidden());
}

// Runs the same pictures once in the light and once in the dark look. The light look is restored
// after the base cleanup, so the dark run does not colour the tests after it.
class TaskDialogPagesScreenshot : public TaskDialogPages, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        TaskDialogPages::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TaskDialogPagesScreenshot, TagsAttachmentsAndReferences)
{
    const bool dark = GetParam();
    // The look, the theme, the window's size, the attachment setting and both hooks are all in
    // place before the editor opens, so it is built with them from the start.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 640);
    Settings::MainForm.AttFullMode[1] = true;
    // Gives two of the three tags a colour, while clNone leaves the long one without, so a picture
    // shows both kinds side by side. The bytes run blue, green, red: 0x4FB0F0 is red F0, green B0
    // and blue 4F.
    TagColorHook = [](const QString &Tag) -> TColor {
        if (Tag == QLatin1String("Travel"))
            return TColor(0x4FB0F0); // orange, as 0xBBGGRR
        if (Tag == QLatin1String("Budget"))
            return TColor(0x7A4A1E); // dark blue
        return clNone;
    };
    CalendarServices().CreateLinksFrame = [](QWidget *Parent, TDB &, TQRVLItem *) -> QWidget * {
        auto *list = new QListWidget(Parent);
        list->addItems({QStringLiteral("Agenda for the offsite (message)"),
                        QStringLiteral("Hotel booking (note)"), QStringLiteral("Book the train (to-do)")});
        return list;
    };
    const qint64 id =
        storeTagged(QStringLiteral("Team offsite"), QStringLiteral("Travel,Quarterly_planning_review,Budget"),
                    false, {QStringLiteral("Agenda.pdf"), QStringLiteral("Train tickets.pdf")});
    TTaskDialog *dialog = openEditor(id);
    ASSERT_NE(dialog, nullptr);
    settle();
    ASSERT_EQ(dialog->TagButtonCount(), 3);
    ASSERT_TRUE(dialog->AttachmentsBtn->isVisible());
    ASSERT_TRUE(dialog->RelatedBtn->isVisible());
    qrvltest::saveScreenshot(dialog, QStringLiteral("event_editor_tags%1").arg(suffix));

    dialog->AttachmentsBtn->click();
    ASSERT_EQ(dialog->PageControl1->currentWidget(), dialog->AttachmTS);
    settle();
    qrvltest::saveScreenshot(dialog, QStringLiteral("event_editor_attachments_page%1").arg(suffix));

    // Goes straight from the attachments to the references, without passing through the main page.
    dialog->RelatedBtn->click();
    ASSERT_EQ(dialog->PageControl1->currentWidget(), dialog->ReferencesTS);
    settle();
    qrvltest::saveScreenshot(dialog, QStringLiteral("event_editor_references_page%1").arg(suffix));
}

INSTANTIATE_TEST_SUITE_P(Look, TaskDialogPagesScreenshot, ::testing::Bool());

} // namespace
