/*
 * Exercises the ways a mail form narrows and arranges its message list: quick filters, saved
 * per-folder column filters, saved views, the bar that tells the user about them, and the form's
 * own columns. A typical test writes templates or tags through the fresh database first, then
 * opens the form, focuses a folder, triggers a command and compares the listed subjects. Because a
 * list rebuild can end after the command returns, the helpers compare the loads counter with its
 * earlier value and wait until loading and filling have both stopped. The quick-filter switches
 * and the usage hook are reached through free functions and outlive a form, so the test class
 * resets them around each test.
 */
#include "tests/modules/mail/mail_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "items/core/templates.h"
#include "items/modules/contacts.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_filters.h"
#include "modules/mail/mail_module_hooks.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace mailviewtest {
namespace {

// Adds template, tag and rebuild helpers to the mail form fixture. Their ASSERT macros leave only
// the helper itself, so a test carries on after a failed wait unless it wraps the call in
// ASSERT_NO_FATAL_FAILURE.
class MailFormFiltersTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        // A switch left on by an earlier test would filter the list from the start, and the next
        // click on its button would turn it off instead of on.
        MailView::QuickFilters() = {};
    }
    void TearDown() override
    {
        MailView::QuickFilters() = {};
        // A test may have installed a lambda that refers to its own local variables. Those are
        // gone once the test body has returned, so the hook is dropped before the base class tears
        // down the rest.
        MailModuleHooks().PostUsageEvent = nullptr;
        MailFormTest::TearDown();
    }

    // Clicks a quick-filter button and waits for the list it rebuilds.
    void clickQuickFilter(MailView::TQuickFilterKind Kind)
    {
        QAction *button = form->QuickFilterButton(Kind);
        ASSERT_NE(button, nullptr);
        // The pin by itself does not change which rows are listed, so there is no rebuild to wait
        // for; waiting on loads here would run into the timeout.
        if (Kind == MailView::qfPinned) {
            button->trigger();
            return;
        }
        // Read before the trigger, so that a load finishing inside trigger() counts as well. Taken
        // afterwards, such a load would be missed and the wait would fail.
        const int before = loads;
        button->trigger();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    }
    // A saved template of the kind; Name is a folder id for the column filters.
    void storeTemplate(TTemplateType Kind, const QString &Name, const QStringList &Lines)
    {
        TTemplateList list(fresh.get());
        TTemplate *t = list.AddNew();
        t->SetTemplateType(Kind);
        t->SetName(Name);
        t->SetText(Lines);
        t->Store(false);
    }
    // Counts the saved column filters of all folders together. Saved views lie in the same
    // TemplateView but have another type, so they do not add to the number.
    int storedFilterTemplates()
    {
        return readInt(QStringLiteral("select count(*) from TemplateView where TemplateType=:P0"),
                       ttMailFilter);
    }
    // Runs a command that rebuilds the list and waits for the rebuild.
    void rebuiltBy(const std::function<void()> &Command)
    {
        // The command has to cause at least one load, otherwise the wait fails. The counter alone
        // is not enough: rows may still be filling in after it has moved, and listedSubjects()
        // would then see a partial list.
        const int before = loads;
        Command();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    }
    // Tags are written straight to the database, so call this before open() for the form to load
    // them with the messages.
    void setTags(qint64 idMessage, const QString &Tags)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(idMessage));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetTags(Tags);
        list.Get(0)->Store(false);
    }
};

TEST_F(MailFormFiltersTest, UnreadButtonFiltersTheListAndShowsItsState)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_EQ(listedSubjects(), (QStringList{"first", "second", "third"}));
    // The button is a toggle: the first click leaves the two unread messages, and the same click
    // again brings back "third", the read one.
    clickQuickFilter(MailView::qfUnread);
    EXPECT_TRUE(MailView::QuickFilters().Unread);
    EXPECT_TRUE(form->QuickFilterButton(MailView::qfUnread)->isChecked());
    EXPECT_EQ(listedSubjects(), (QStringList{"first", "second"}));
    clickQuickFilter(MailView::qfUnread);
    EXPECT_FALSE(form->QuickFilterButton(MailView::qfUnread)->isChecked());
    EXPECT_EQ(listedSubjects(), (QStringList{"first", "second", "third"}));
}

TEST_F(MailFormFiltersTest, FolderChangeClearsTheSwitchesUnlessPinned)
{
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "not pinned");
        // Clicks toggle, so each round has to begin with every switch off; the pinned round would
        // otherwise depend on what the round before it left behind.
        MailView::QuickFilters() = {};
        open();
        ASSERT_TRUE(focusFolder(inboxA));
        if (pinned)
            clickQuickFilter(MailView::qfPinned);
        // Set while another folder is current, so that the focus change to work is what either
        // clears the switch or carries it over.
        clickQuickFilter(MailView::qfUnread);
        ASSERT_TRUE(focusFolder(work));
        EXPECT_EQ(MailView::QuickFilters().Unread, pinned);
        EXPECT_EQ(MailView::QuickFilters().Pinned, pinned);
        EXPECT_EQ(form->QuickFilterButton(MailView::qfUnread)->isChecked(), pinned);
        // With the pin the new folder's list is filtered at once.
        EXPECT_EQ(listedSubjects(),
                  pinned ? QStringList({"first", "second"}) : QStringList({"first", "second", "third"}));
        // The next round calls open() again and should start from a new form, not from one whose
        // buttons were already used.
        form.reset();
    }
}

TEST_F(MailFormFiltersTest, SavedFiltersSwitchTheColumnFilterOnAndOffDeletesEveryFolders)
{
    // Without a ~INCLUDE~ line the listed values are hidden, so 706=first takes "first" out of
    // work and leaves "second" and "third". The second folder's filter is there to show that
    // switching off reaches folders that are not current.
    storeTemplate(ttMailFilter, QString::number(work), {QStringLiteral("706=first")});
    storeTemplate(ttMailFilter, QString::number(inboxA), {QStringLiteral("706=welcome")});
    open();
    // The switch is expected to be on without a click, because saved filters already exist when
    // the form opens.
    EXPECT_TRUE(form->ColumnFilterOn());
    EXPECT_TRUE(form->FilterAction->isChecked());
    ASSERT_TRUE(focusFolder(work));
    EXPECT_EQ(form->ColumnFilterLines(), QStringList{"706=first"});
    EXPECT_EQ(listedSubjects(), (QStringList{"second", "third"}));

    rebuiltBy([&] { form->FilterAction->trigger(); });
    EXPECT_FALSE(form->ColumnFilterOn());
    EXPECT_FALSE(form->FilterAction->isChecked());
    // Both saved filters are gone, the one for inboxA too, although work was the current folder.
    EXPECT_EQ(storedFilterTemplates(), 0);
    EXPECT_EQ(listedSubjects(), (QStringList{"first", "second", "third"}));

    // On again: the current folder gets an empty saved filter, the others none.
    rebuiltBy([&] { form->FilterAction->trigger(); });
    // On with no lines is a state of its own: nothing is hidden, yet the filter counts as active.
    // The count of one for work together with the total of one below shows that inboxA's filter
    // did not come back.
    EXPECT_TRUE(form->ColumnFilterOn());
    EXPECT_TRUE(form->ColumnFilterLines().isEmpty());
    EXPECT_EQ(
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from TemplateView where TemplateType=%1 "
                                                 "and Name='%2'")
                                      .arg(int(ttMailFilter))
                                      .arg(work)),
        1);
    EXPECT_EQ(storedFilterTemplates(), 1);
}

TEST_F(MailFormFiltersTest, ColumnFilterLinesDecideTheRows)
{
    // With these tags "first" carries three, "second" only alpha, and "third" none. The tag cases
    // below rely on exactly this spread.
    setTags(msg1, QStringLiteral("alpha, beta, gamma"));
    setTags(msg2, QStringLiteral("alpha"));
    open();
    ASSERT_TRUE(focusFolder(work));
    const struct
    {
        const char *Name;
        QStringList Lines;
        // Each row gives the filter lines and the subjects that must remain. For alpha and gamma
        // in keep mode, ~AND~ leaves only "first", which has both; without it "second" stays too,
        // because alpha alone is enough. The 703 lines keep what they name without needing
        // ~INCLUDE~: 703=0 leaves the unread "first" and "second".
        QStringList Shown;
    } cases[] = {
        {"no lines", {}, {"first", "second", "third"}},
        {"hide mode compares case-sensitively", {"706=First"}, {"first", "second", "third"}},
        {"hide mode", {"706=first", "706=third"}, {"second"}},
        {"keep mode looks values up without case", {"706=FIRST", "706=~INCLUDE~"}, {"first"}},
        {"all listed tags", {"713=alpha", "713=gamma", "713=~INCLUDE~", "713=~AND~"}, {"first"}},
        {"any listed tag", {"713=alpha", "713=gamma", "713=~INCLUDE~"}, {"first", "second"}},
        {"the empty tag value keeps untagged", {"713=", "713=~INCLUDE~"}, {"third"}},
        {"status: unread only", {"703=0"}, {"first", "second"}},
        {"status: both sides", {"703=0", "703=1"}, {"first", "second", "third"}},
        {"status: read and not a reply", {"703=1", "703=3"}, {"third"}},
    };
    for (const auto &c : cases) {
        // The lines are stored first and the list loaded after, inside one command, so the awaited
        // load already uses the new filter.
        rebuiltBy([&] {
            form->StoreColumnFilter(c.Lines);
            form->LoadMessages(false, QString(), false, false);
        });
        EXPECT_EQ(listedSubjects(), c.Shown) << c.Name;
    }
    // A column's drop-down collects its values with that column's own lines ignored.
    form->StoreColumnFilter({QStringLiteral("706=first"), QStringLiteral("703=0")});
    // The last case listed only "third", yet "first" is looked up here: Messages() must hold the
    // loaded messages including those the filter keeps out of the list.
    TMessage *first = nullptr;
    TMessageList &loaded = form->MessageView().Messages();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.Get(i)->Subject() == QLatin1String("first"))
            first = loaded.Get(i);
    ASSERT_NE(first, nullptr);
    // "first" is unread, so it passes 703=0, but 706=first hides it. Leaving out the subject
    // column's lines removes that one objection and the message passes. The text "second" then
    // rejects it again, as it does not match the subject, even with those lines ignored.
    EXPECT_FALSE(form->MessagePassesFilters(first, QString(), 0));
    EXPECT_TRUE(form->MessagePassesFilters(first, QString(), MailView::mfSubject));
    EXPECT_FALSE(form->MessagePassesFilters(first, QStringLiteral("second"), MailView::mfSubject));
}

TEST_F(MailFormFiltersTest, ContactSwitchNeedsTheSendersExactAddress)
{
    const struct
    {
        const char *Stored;
        QStringList Shown;
    } cases[] = {{"sender@example.org", {"first", "second", "third"}}, {"Sender@example.org", {}}};
    // One contact serves both rounds and is rewritten in place, so only one spelling of the
    // address is stored at a time. The second round differs by a single capital letter and must
    // list nothing.
    TContactList contacts(fresh.get(), false, false, false);
    TContact *contact = contacts.AddNew();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        contact->SetFieldByID(ContactField::EMail, QString::fromUtf8(c.Stored));
        contacts.Store(false);
        // Without this the switch from the first round would still be on, and the click below
        // would turn it off.
        MailView::QuickFilters() = {};
        open();
        ASSERT_TRUE(focusFolder(work));
        clickQuickFilter(MailView::qfContact);
        EXPECT_EQ(listedSubjects(), c.Shown);
        form.reset();
    }
}

TEST_F(MailFormFiltersTest, ViewTemplatesApplyTheirKeysAndTheRestAsTheFolderFilter)
{
    const struct
    {
        const char *Name;
        QStringList Text;
        bool FilterOn;
        // HideRead, ShowCategories, SortFields and Fields are taken as view settings; a line such
        // as 706=second is left over and becomes the folder's filter. That is why only the middle
        // case expects the column filter on. The last case has an invalid part in its column list,
        // and its HideRead=1 must still take effect.
        QStringList Shown;
    } cases[] = {
        {"only the view keys",
         {"HideRead=1", "ShowCategories=", "SortFields=706", "Fields=706=200,704=150"},
         false,
         {"first", "second"}},
        {"with a filter line", {"HideRead=0", "SortFields=-706", "706=second"}, true, {"first", "third"}},
        {"a broken column list", {"Fields=706=200,x=1", "HideRead=1"}, false, {"first", "second"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The round before has changed or deleted saved filters, so the table is emptied and
        // filled anew; the counts below depend on it.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from TemplateView"), false);
        storeTemplate(ttMailFilter, QString::number(work), {QStringLiteral("706=third")});
        storeTemplate(ttMailFilter, QString::number(inboxA), {QStringLiteral("706=welcome")});
        storeTemplate(ttMailView, QStringLiteral("My view"), c.Text);
        QStringList events;
        // Installed before open(), so the exact comparison further down also requires that opening
        // the form and focusing a folder post no event.
        MailModuleHooks().PostUsageEvent = [&](const QString &Event) { events << Event; };
        open();
        ASSERT_TRUE(focusFolder(work));
        form->UpdateCustomizedPnl();
        // One saved view between two fixed entries: the first stands for no saved view, the last
        // opens the manager. Saved views therefore start at index 1.
        ASSERT_EQ(form->ViewTemplatesCB->count(), 3);
        EXPECT_EQ(form->ViewTemplatesCB->itemText(0), LangText(1308));
        EXPECT_EQ(form->ViewTemplatesCB->itemText(1), QStringLiteral("My view"));
        EXPECT_EQ(form->ViewTemplatesCB->itemText(2), LangText(1309));
        rebuiltBy([&] { form->ViewTemplatesCBChange(1); });
        EXPECT_EQ(form->ColumnFilterOn(), c.FilterOn);
        EXPECT_EQ(listedSubjects(), c.Shown);
        // With a filter line, work's old 706=third is replaced and inboxA's filter stays, which
        // makes two. A view without filter lines switches the column filter off, and that deletes
        // the saved filters of both folders.
        EXPECT_EQ(storedFilterTemplates(), c.FilterOn ? 2 : 0);
        EXPECT_GT(form->ViewTemplateId(), 0);
        EXPECT_EQ(form->ViewTemplatesCB->currentIndex(), 1);
        EXPECT_EQ(events, QStringList{"CustomizedViewLoad"});

        // The first entry puts the plain view back.
        rebuiltBy([&] { form->ViewTemplatesCBChange(0); });
        EXPECT_FALSE(form->ColumnFilterOn());
        EXPECT_FALSE(form->HideReadMsgAction->isChecked());
        EXPECT_EQ(form->ViewTemplateId(), 0);
        EXPECT_EQ(listedSubjects(), (QStringList{"first", "second", "third"}));
        form.reset();
    }
}

// The folder's own columns (one switched off, one moved first and widened, the sort reversed)
// are kept while saved views show and come back with the first entry, also across restarts.
TEST_F(MailFormFiltersTest, NoSavedViewBringsTheFoldersOwnColumnsBack)
{
    // Stored in this order so that "Narrow" is entry 1 and "Wide" entry 2 in the choice used
    // below.
    storeTemplate(ttMailView, QStringLiteral("Narrow"),
                  {QStringLiteral("SortFields=706"), QStringLiteral("Fields=706=300,704=150")});
    storeTemplate(ttMailView, QStringLiteral("Wide"),
                  {QStringLiteral("SortFields=-709"), QStringLiteral("Fields=704=90,706=400,709=60")});
    // The columns in screen order with their widths, and the sort keys, as the database keeps them.
    const auto stored = [&](qint64 Place) {
        // A new view object is loaded from the database on each call, so the result shows what was
        // stored and not what the open form holds. A result looks like "706=300,704=150 / 706":
        // visible fields by index with their widths, then the sort keys.
        TMessageView view(fresh.get());
        view.Load(Place);
        std::vector<TField *> fields;
        for (int i = 0; i < view.Fields().Count(); ++i)
            if (view.Fields().Get(i)->Visible() && view.Fields().Get(i)->idField() != 790)
                fields.push_back(view.Fields().Get(i));
        std::stable_sort(fields.begin(), fields.end(),
                         [](TField *a, TField *b) { return a->Index() < b->Index(); });
        QStringList columns;
        for (TField *field : fields)
            columns << QStringLiteral("%1=%2").arg(field->idField()).arg(field->Width());
        return (columns.join(u',') + QStringLiteral(" / ") + view.SortFields().join(u',')).toStdString();
    };
    // Belongs to the current form and is replaced on each reopen. The lambdas capture the variable
    // by reference, so they follow it to the new form's header.
    QHeaderView *header = nullptr;
    // Walks the sections by their place on screen, not by column number, because a moved section
    // keeps its logical index.
    const auto shown = [&] {
        QStringList columns;
        for (int visual = 0; visual < header->count(); ++visual)
            if (const int column = header->logicalIndex(visual); !header->isSectionHidden(column))
                columns << QString::number(form->MessageModel->fieldOf(column));
        return columns.join(u',').toStdString();
    };
    // Turns a field id into the model column, which is the logical index the header calls need; -1
    // means the model has no such column.
    const auto columnOf = [&](qint32 Field) {
        for (int column = 0; column < form->MessageModel->columnCount(); ++column)
            if (form->MessageModel->fieldOf(column) == Field)
                return column;
        return -1;
    };
    // Acts as a restart: the old form is destroyed before the new one opens, so whatever is seen
    // afterwards has come through storage. The header pointer must be fetched again, since the old
    // one died with its form.
    const auto reopen = [&] {
        form.reset();
        open();
        ASSERT_TRUE(focusFolder(work));
        header = form->MessagesVT->header();
    };
    // Taken before any form opens, as the reference for the checks that inboxA is left alone.
    const std::string inboxBefore = stored(inboxA);
    ASSERT_NO_FATAL_FAILURE(reopen());
    const int sizeColumn = form->MessageView().Fields().IndexOfField(709);
    ASSERT_GE(sizeColumn, 0);
    // The click switches the visible 709 column off; the assertion on own below confirms it is no
    // longer among the shown columns.
    rebuiltBy([&] { form->FieldsPMClick(sizeColumn); });
    header->resizeSection(columnOf(706), 333);
    header->moveSection(header->visualIndex(columnOf(706)), 0);
    // The first click sorts by 704 and the second on the same column reverses it, giving the sort
    // key -704.
    form->MessagesVTHeaderClick(columnOf(704), Qt::NoModifier);
    form->MessagesVTHeaderClick(columnOf(704), Qt::NoModifier);
    // What the user sees now, not yet stored: the header's order and widths and the sort.
    QStringList ownColumns;
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int column = header->logicalIndex(visual); !header->isSectionHidden(column))
            ownColumns << QStringLiteral("%1=%2")
                              .arg(form->MessageModel->fieldOf(column))
                              .arg(header->sectionSize(column));
    // Built in the same format as stored(), so the two strings can be compared directly once the
    // columns have been brought back.
    const std::string own = (ownColumns.join(u',') + QStringLiteral(" / -704")).toStdString();
    // These assertions check the preparation: 706 first at width 333, 709 absent and the sort
    // reversed. If one failed, the later comparisons would prove nothing.
    ASSERT_EQ(own.rfind("706=333,", 0), 0u) << own;
    ASSERT_EQ(own.find("709="), std::string::npos) << own;
    ASSERT_EQ(form->MessageView().SortFields(), QStringList{QStringLiteral("-704")});
    const std::string ownShown = shown();

    form->UpdateCustomizedPnl();
    rebuiltBy([&] { form->ViewTemplatesCBChange(1); });
    // The saved view's columns and sort show instead of the user's.
    const auto endsWith = [](const std::string &Text, const std::string &End) {
        return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
    };
    EXPECT_TRUE(endsWith(stored(work), " / 706")) << stored(work);
    EXPECT_NE(stored(work).find("706=300"), std::string::npos) << stored(work);
    EXPECT_NE(shown(), ownShown);
    // A second saved view over the first, and a restart, keep what the user had.
    rebuiltBy([&] { form->ViewTemplatesCBChange(2); });
    EXPECT_TRUE(endsWith(stored(work), " / -709")) << stored(work);
    ASSERT_NO_FATAL_FAILURE(reopen());
    // The user had switched 709 off and "Wide" shows it, so seeing it after the restart means the
    // saved view is still in force.
    EXPECT_NE(shown().find("709"), std::string::npos) << shown();

    form->UpdateCustomizedPnl();
    rebuiltBy([&] { form->ViewTemplatesCBChange(0); });
    // Compared with the state recorded before any saved view was chosen, so order, widths and sort
    // must all match, in the database as well as on screen.
    EXPECT_EQ(stored(work), own);
    EXPECT_EQ(shown(), ownShown);
    EXPECT_EQ(form->MessageView().SortFields(), QStringList{QStringLiteral("-704")});
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(stored(work), own);
    EXPECT_EQ(shown(), ownShown);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_own_columns_back"));
    // The kept copy is gone with its use: a later saved view keeps the columns of then.
    EXPECT_EQ(
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ViewParamView where idParent<-1")), 0);
    // Another folder never saw any of it.
    EXPECT_EQ(stored(inboxA), inboxBefore);

    // "No saved view" where none was applied keeps the columns as they are.
    ASSERT_TRUE(focusFolder(inboxA));
    rebuiltBy([&] { form->ViewTemplatesCBChange(0); });
    EXPECT_EQ(stored(inboxA), inboxBefore);
}

TEST_F(MailFormFiltersTest, TheLastEntryOpensTheManagerAndRefillsTheChoice)
{
    storeTemplate(ttMailView, QStringLiteral("Unread only"), {QStringLiteral("HideRead=1")});
    storeTemplate(ttMailView, QStringLiteral("Plain"), {QStringLiteral("HideRead=0")});
    open();
    ASSERT_TRUE(focusFolder(work));
    int managed = 0;
    // The manager deletes one of the two saved views.
    form->ManageViewTemplatesDialog = [&] {
        ++managed;
        fresh->ExecWriteSQL(1, QStringLiteral("delete from TemplateView where Name='Plain'"), false);
    };
    form->UpdateCustomizedPnl();
    // Two saved views plus the two fixed entries, which puts the manager at index 3.
    ASSERT_EQ(form->ViewTemplatesCB->count(), 4);
    const int loadsBefore = loads;
    form->ViewTemplatesCBChange(3);
    EXPECT_EQ(managed, 1);
    QStringList entries;
    for (int i = 0; i < form->ViewTemplatesCB->count(); ++i)
        entries << form->ViewTemplatesCB->itemText(i);
    EXPECT_EQ(entries, (QStringList{LangText(1308), QStringLiteral("Unread only"), LangText(1309)}));
    // Nothing was applied: the list stays as it was.
    EXPECT_EQ(loads, loadsBefore);
    EXPECT_EQ(form->ViewTemplateId(), 0);
}

TEST_F(MailFormFiltersTest, CustomizedBarNamesWhatNarrowsTheList)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    form->UpdateCustomizedPnl();
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    EXPECT_FALSE(form->ViewIsCustomized());

    rebuiltBy([&] { form->HideReadMsgAction->trigger(); });
    EXPECT_TRUE(form->ViewIsCustomized());
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    // The id tells three states apart: above 0 a saved view is applied, 0 is the plain view, and
    // -1 is a view changed by hand that matches no saved one.
    EXPECT_EQ(form->ViewTemplateId(), -1);
    EXPECT_TRUE(form->CustomizedLbl->text().contains(QStringLiteral("href=\"hidden_read\"")));
    EXPECT_FALSE(form->CustomizedLbl->text().contains(QStringLiteral("href=\"filtered\"")));
    rebuiltBy([&] {
        form->StoreColumnFilter({QStringLiteral("706=third")});
        form->LoadMessages(false, QString(), false, false);
    });
    EXPECT_TRUE(
        form->CustomizedLbl->text().startsWith(LangText(2004) + QStringLiteral(": <a href=\"filtered\">")));
    QApplication::processEvents();
    qrvltest::saveScreenshot(form->MsgListPnl, QStringLiteral("mail_customized_view_bar"));

    // A link's menu offers only the entry that undoes it.
    const struct
    {
        const char *Link;
        const char *Entry;
    } links[] = {{"categories", "CustomizedClearMI"},
                 {"hidden_read", "CustomizedShowMI"},
                 {"filtered", "CustomizedClearFilterMI"}};
    // The bar's links pass a name and the menu is chosen by it. Entries are compared by object
    // name, and only visible ones count, because the same menu may carry hidden entries for the
    // other links.
    for (const auto &l : links) {
        QMenu *menu = form->CustomizedPM(QString::fromUtf8(l.Link));
        QStringList visible;
        for (QAction *a : menu->actions())
            if (a->isVisible())
                visible << a->objectName();
        EXPECT_EQ(visible, QStringList{QString::fromUtf8(l.Entry)}) << l.Link;
    }
    // Clearing the filter keeps the column filter on, without lines anywhere.
    rebuiltBy([&] { form->CustomizedClearFilterMIClick(); });
    EXPECT_TRUE(form->ColumnFilterOn());
    EXPECT_TRUE(form->ColumnFilterLines().isEmpty());
    EXPECT_EQ(storedFilterTemplates(), 0);
    // Clearing the filter brings "second" and "first" into view again, while "third" stays out
    // because read messages are still hidden.
    EXPECT_EQ(listedSubjects(), (QStringList{"first", "second"}));

    // The pin keeps the bar up with nothing customized; the hide button takes it and the pin away.
    rebuiltBy([&] { form->HideReadMsgAction->trigger(); });
    // The column filter is still switched on here, but it has no lines, and that alone does not
    // count as a customized view.
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    form->CustomizedPinBtn->click();
    EXPECT_TRUE(Settings::Options.CustomViewBarForced[5]);
    EXPECT_EQ(form->CustomizedPinBtn->toolTip(), LangText(12024));
    // The bar's visibility is worked out anew by this call; with nothing customized, only the
    // forced flag can keep it up.
    form->UpdateCustomizedPnl();
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    form->CustHideBtn->click();
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
    EXPECT_TRUE(Settings::Options.HideCustomViewBar[5]);
    EXPECT_FALSE(Settings::Options.CustomViewBarForced[5]);
    // The view is customized again, yet the bar must stay away, because the hide flag set by the
    // button outranks the reason to show it.
    rebuiltBy([&] { form->HideReadMsgAction->trigger(); });
    EXPECT_FALSE(form->CustomizedPnl->isVisible());
}

TEST_F(MailFormFiltersTest, LayoutThreeHasNoColumnFilter)
{
    storeTemplate(ttMailFilter, QString::number(work), {QStringLiteral("706=first")});
    open();
    ASSERT_TRUE(focusFolder(work));
    // Makes sure the filter is on beforehand, so the checks after the layout change really show it
    // being switched off.
    ASSERT_TRUE(form->ColumnFilterOn());
    EXPECT_TRUE(form->FilterAction->isEnabled());
    Settings::Mail.View = 3;
    // The setting alone changes nothing on screen; ArrangePanes() applies it. The effect equals
    // switching the filter off by hand, including the deletion of work's saved filter, so "first"
    // is listed again.
    rebuiltBy([&] { form->ArrangePanes(); });
    EXPECT_FALSE(form->ColumnFilterOn());
    EXPECT_FALSE(form->FilterAction->isEnabled());
    EXPECT_EQ(storedFilterTemplates(), 0);
    EXPECT_EQ(listedSubjects(), (QStringList{"first", "second", "third"}));
    // The quick filters stand beside the card list's sort button.
    EXPECT_TRUE(form->QuickFilterTB->isVisible());
    EXPECT_EQ(form->QuickFilterTB->parentWidget(), form->QSortBtn->parentWidget());
    QApplication::processEvents();
    qrvltest::saveScreenshot(form->MsgListPnl, QStringLiteral("mail_quick_filter_bar_cards"));
}

TEST_F(MailFormFiltersTest, QuickFilterBarFitsItsCaptions)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const auto captionsShown = [&] {
        QStringList shown;
        for (int k = MailView::qfUnread; k < MailView::qfCount; ++k) {
            // The toolbar may have no widget for an action. qobject_cast passes a null pointer
            // through, and the check below skips it.
            auto *button = qobject_cast<QToolButton *>(
                form->QuickFilterTB->widgetForAction(form->QuickFilterButton(MailView::TQuickFilterKind(k))));
            if (button && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
                shown << button->text();
        }
        return shown;
    };
    form->resize(1600, 640);
    // Captions follow the new size only after layout events have run, so the test waits instead of
    // reading them straight after resize().
    ASSERT_TRUE(qrvltest::waitUntil([&] { return captionsShown().size() == 7; }));
    QApplication::processEvents();
    qrvltest::saveScreenshot(form->QuickFilterTB->parentWidget(), QStringLiteral("mail_quick_filter_bar"));
    // Narrower: the captions go from the right, so the first ones stay.
    form->resize(640, 640);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return captionsShown().size() < 7; }));
    const QStringList narrow = captionsShown();
    EXPECT_FALSE(narrow.contains(LangText(6070)));
    // It is acceptable for all captions to be dropped at this width, as font metrics differ; if
    // some remain, the leftmost must be among them.
    if (!narrow.isEmpty())
        EXPECT_EQ(narrow.first(), LangText(6080));
    qrvltest::saveScreenshot(form->QuickFilterTB->parentWidget(),
                             QStringLiteral("mail_quick_filter_bar_narrow"));
    form->resize(1600, 640);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return captionsShown().size() == 7; }));
}

TEST_F(MailFormFiltersTest, QuickFilterPicturesFollowTheTextColour)
{
    open();
    // The pin's head, drawn in the text colour.
    const auto pinHead = [&] {
        // Fetches the icon anew on each call, so a picture that was not redrawn after the palette
        // change shows up as the old colour. The pixel has to lie inside the drawn shape.
        return form->QuickFilterButton(MailView::qfPinned)->icon().pixmap(16, 16).toImage().pixelColor(8, 5);
    };
    for (const QColor &text : {QColor(Qt::black), QColor(0xF0, 0xF0, 0xF0), QColor(0x20, 0x60, 0xC0)}) {
        QPalette palette = form->palette();
        palette.setColor(QPalette::WindowText, text);
        form->setPalette(palette);
        // rgb() reports full opacity, so only the colour channels are compared and not the
        // transparency of the pixel.
        EXPECT_EQ(pinHead().rgb(), text.rgb()) << text.name().toStdString();
    }
}

TEST_F(MailFormFiltersTest, QuickFilterBarFollowsItsSetting)
{
    open();
    EXPECT_TRUE(form->QuickFilterTB->isVisible());
    EXPECT_TRUE(form->QFBarAction->isChecked());
    form->QFBarAction->trigger();
    EXPECT_FALSE(Settings::Mail.ShowQFBar);
    EXPECT_FALSE(form->QuickFilterTB->isVisible());
    EXPECT_FALSE(form->QFBarAction->isChecked());
    // The window's toolbar finds the column filter switch by its name and drives it.
    EXPECT_EQ(form->findChild<QAction *>(QStringLiteral("Filter")), form->FilterAction);
    // The toolbar has its own action, separate from FilterAction. Triggering it must switch the
    // filter and also leave FilterAction checked, so both controls show the same state.
    QAction *button = nullptr;
    for (QAction *item : form->TopTB->actions())
        if (item->objectName() == QLatin1String("FilterTBI"))
            button = item;
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(form->ColumnFilterOn());
    rebuiltBy([&] { button->trigger(); });
    EXPECT_TRUE(form->ColumnFilterOn());
    EXPECT_TRUE(form->FilterAction->isChecked());
}

} // namespace
} // namespace mailviewtest
