// The contacts window's tag commands on a real database: the contact tag submenu ticks what every
// selected contact carries and a click adds or removes a tag on them; the new-tag, picker and
// remove-all entries; the main window's "add tag" on contacts and on groups; the tri-state picker's
// hook; and a tag chip's click that opens the tag explorer. Every change is read back from the
// database.

#include "contacts_form_fixture.h"

#include "items/core/tags.h"
#include "items/modules/contact_field_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QMenu>

#include <memory>

namespace {

// Fixture for tag commands. A test stores tagged contacts or groups, opens the window, selects
// rows and triggers a menu entry or button; storedTags then reads the result through a new list,
// so a change made only in the window's memory would not pass. The known tags are shared by the
// whole program and are replaced for the length of a test.
class ContactsTagsTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        ContactsFormTest::SetUp();
        knownBefore = TagTables().KnownTags;
        // These three make up the tag part of the submenu, in this order, whatever tags the
        // contacts carry.
        TagTables().KnownTags = {QStringLiteral("friends"), QStringLiteral("vip"), QStringLiteral("work")};
    }
    void TearDown() override
    {
        // Put back before the base class tears down, in the reverse order of SetUp.
        TagTables().KnownTags = knownBefore;
        ContactsFormTest::TearDown();
    }
    // Stores a contact and gives its id. Tags is a comma list, empty for none. ReadOnly is set on
    // the item before it is stored, so the window loads it in that state.
    qint64 tagged(const QString &Name, const QString &Tags, bool ReadOnly = false)
    {
        TContactList list(db.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetidAccount(1);
        contact->SetFieldByID(ContactField::FirstName, Name);
        contact->SetTags(Tags);
        contact->SetStatusReadOnly(ReadOnly);
        contact->Store(false);
        return contact->idItem();
    }
    // The item's tags as a fresh load from the database finds them, sorted.
    QStringList storedTags(qint64 ID, bool Group = false)
    {
        // Group makes the list one of groups instead of contacts; the id of a group has to be read
        // with true.
        TContactList list(db.get(), Group, false, false);
        list.Load(QString::number(ID));
        if (list.Count() != 1)
            return {QStringLiteral("not stored")};
        QStringList tags;
        // Empty parts are skipped, so an item without tags gives an empty list, not a list with
        // one empty string.
        for (const QString &tag : list.Get(0)->TagsRaw().split(u',', Qt::SkipEmptyParts))
            tags << tag.trimmed();
        tags.sort();
        return tags;
    }
    // The tag entries of the submenu as it opens: caption and tick.
    QStringList entries(QMenu &Menu)
    {
        form->TagsMIPopup(&Menu);
        QStringList out;
        // The tags start at index 5, after three commands (new tag, picker, remove all) and two
        // separators. "+" marks a ticked tag and "-" an unticked one, so "vip+" means that the
        // whole selection has it. A change to the entries at the top of the menu needs a new index
        // here.
        for (int i = 5; i < Menu.actions().size(); ++i)
            out << Menu.actions()[i]->text() + (Menu.actions()[i]->isChecked() ? "+" : "-");
        return out;
    }
    QAction *entry(QMenu &Menu, const QString &Text)
    {
        // Fills the menu again before looking, so the action matches the present selection and
        // tags. Tags are found by their caption and commands by their object name; null when
        // neither matches. Fetch an action anew for each step and don't keep it over another
        // filling.
        form->TagsMIPopup(&Menu);
        for (QAction *action : Menu.actions())
            if (action->text() == Text || action->objectName() == Text)
                return action;
        return nullptr;
    }

    QStringList knownBefore;
};

TEST_F(ContactsTagsTest, TheMenuTicksWhatAllSelectedCarryAndAClickFlipsItOnThemOnly)
{
    const qint64 ann = tagged("Ann", "friends,vip");
    const qint64 bo = tagged("Bo", "vip");
    const qint64 cy = tagged("Cy", "work");
    ASSERT_NO_FATAL_FAILURE(open());
    // The tag commands work on the active list, so the focus goes to the contacts first.
    form->ContactsVT->setFocus();
    QMenu menu;

    // Ann has friends and vip, Bo only vip: vip is the one tag they share and the only one ticked.
    selectContacts({ann, bo});
    EXPECT_EQ(entries(menu), (QStringList{"friends-", "vip+", "work-"}));
    ASSERT_NE(entry(menu, "TagsAddMI"), nullptr) << "the menu's first entries are made when it has none";
    // The hooks for a new tag and for the picker aren't set in this test, which leaves both
    // entries disabled; removing tags needs no hook.
    EXPECT_FALSE(entry(menu, "TagsAddMI")->isEnabled()) << "no tag properties box";
    EXPECT_FALSE(entry(menu, "TagsEditMI")->isEnabled()) << "no tag picker";
    EXPECT_TRUE(entry(menu, "TagsRemoveAllMI")->isEnabled());

    // An unticked tag is added to the selection. Ann has it already and must not get it twice; Bo
    // gains it.
    entry(menu, "friends")->trigger();
    EXPECT_EQ(storedTags(ann), (QStringList{"friends", "vip"}));
    EXPECT_EQ(storedTags(bo), (QStringList{"friends", "vip"}));
    EXPECT_EQ(storedTags(cy), QStringList{"work"}) << "an unselected contact keeps its tags";
    EXPECT_EQ(entries(menu), (QStringList{"friends+", "vip+", "work-"}));

    // A ticked tag is taken from both contacts, and their other tag stays.
    entry(menu, "vip")->trigger();
    EXPECT_EQ(storedTags(ann), QStringList{"friends"});
    EXPECT_EQ(storedTags(bo), QStringList{"friends"});
    EXPECT_EQ(entries(menu), (QStringList{"friends+", "vip-", "work-"}));
    // Looks at the contact object in the window's list, where the other checks read the database.
    EXPECT_FALSE(form->ContactList().FindItem(ann)->HasTag("vip")) << "the window's contacts follow";

    selectContacts({cy});
    EXPECT_EQ(entries(menu), (QStringList{"friends-", "vip-", "work+"})) << "the menu follows the selection";
}

TEST_F(ContactsTagsTest, NewTagPickerAndRemoveAllChangeTheSelection)
{
    const qint64 ann = tagged("Ann", "friends,vip");
    const qint64 bo = tagged("Bo", "work");
    const qint64 cy = tagged("Cy", "vip");
    QStringList offered;
    // The hook's answer has a blank on each side; the tag is expected back as "fresh".
    ContactsServices().NewTag = [](QString &Tag) {
        Tag = QStringLiteral(" fresh ");
        return true;
    };
    // Notes the tags the picker is given before replacing them with its own choice. The reference
    // to offered is valid for the rest of the test.
    ContactsServices().ChooseTags = [&offered](const QPoint &, QStringList &Tags) {
        offered = Tags;
        Tags = QStringList{QStringLiteral("x"), QStringLiteral("y")};
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    form->ContactsVT->setFocus();
    QMenu menu;
    selectContacts({ann, bo});

    QAction *add = entry(menu, "TagsAddMI");
    ASSERT_TRUE(add && add->isEnabled());
    add->trigger();
    // The new tag is added to what each contact has: three tags for Ann, two for Bo.
    EXPECT_EQ(storedTags(ann), (QStringList{"fresh", "friends", "vip"}));
    EXPECT_EQ(storedTags(bo), (QStringList{"fresh", "work"}));

    QAction *edit = entry(menu, "TagsEditMI");
    ASSERT_TRUE(edit && edit->isEnabled());
    edit->trigger();
    offered.sort();
    // Ann is first in the selection and so the focused one. Bo's "work" is not offered, although
    // he is selected too.
    EXPECT_EQ(offered, (QStringList{"fresh", "friends", "vip"}))
        << "the picker starts from the focused contact's tags";
    EXPECT_EQ(storedTags(ann), (QStringList{"x", "y"})) << "the picked tags replace the others";
    // Bo gets the same two tags, losing "fresh" and "work": the picked list is applied to the
    // whole selection.
    EXPECT_EQ(storedTags(bo), (QStringList{"x", "y"}));

    entry(menu, "TagsRemoveAllMI")->trigger();
    EXPECT_EQ(storedTags(ann), QStringList());
    EXPECT_EQ(storedTags(bo), QStringList());
    // Cy was never selected and keeps the tag through all three commands.
    EXPECT_EQ(storedTags(cy), QStringList{"vip"});
}

TEST_F(ContactsTagsTest, AddTagGoesToTheWritableContactsOrToTheSelectedGroups)
{
    const qint64 ann = tagged("Ann", "");
    const qint64 bo = tagged("Bo", "");
    // The third argument makes this contact read-only.
    const qint64 locked = tagged("Locked", "", true);
    const qint64 club = addGroup(QStringLiteral("Club"));
    const qint64 team = addGroup(QStringLiteral("Team"));
    const qint64 other = addGroup(QStringLiteral("Other"));
    ASSERT_NO_FATAL_FAILURE(open());

    form->ContactsVT->setFocus();
    // The read-only contact stands between the two others, so this also shows that it is skipped
    // without ending the run.
    selectContacts({ann, locked, bo});
    ASSERT_TRUE(form->CurrentItem());
    form->AddTag(QStringLiteral("vip"));
    EXPECT_EQ(storedTags(ann), QStringList{"vip"});
    EXPECT_EQ(storedTags(bo), QStringList{"vip"});
    EXPECT_EQ(storedTags(locked), QStringList()) << "a read-only contact is left as it is";
    // No group is touched while the contacts list is active.
    EXPECT_EQ(storedTags(club, true), QStringList());

    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(club)));
    // Select without Clear adds Team to the selection and keeps Club in it; Rows extends it over
    // the columns of the row.
    form->GroupsVT->selectionModel()->select(form->GroupsModel->indexOf(groupNode(team)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->GroupsVT->setFocus();
    // Which list is active follows the focus, so the test waits until the current item is the Club
    // group. Calling AddTag earlier could still tag the contacts.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->CurrentItem() && form->CurrentItem()->idItem() == club;
    })) << "the groups tree is the active list";
    form->AddTag(QStringLiteral("league"));
    EXPECT_EQ(storedTags(club, true), QStringList{"league"});
    EXPECT_EQ(storedTags(team, true), QStringList{"league"});
    // The group that isn't selected stays without tags.
    EXPECT_EQ(storedTags(other, true), QStringList());
    EXPECT_EQ(storedTags(ann), QStringList{"vip"})
        << "contacts are not tagged while the groups tree is active";
}

TEST_F(ContactsTagsTest, TheTagCommandHandsTheWritableSelectionToTheTriStatePicker)
{
    const qint64 ann = tagged("Ann", "");
    const qint64 locked = tagged("Locked", "", true);
    ASSERT_NO_FATAL_FAILURE(open());
    form->ContactsVT->setFocus();
    // The read-only contact is first and focused, so its absence below isn't due to its place in
    // the selection.
    selectContacts({locked, ann});
    form->TagsMIClick(); // no picker yet: nothing happens
    QStringList asked;
    // Returning false reports that the picker changed nothing; only the ids it was asked about
    // matter here.
    ContactsServices().AssignTagsToItems = [&asked](TDB &, const QString &IDs) {
        asked << IDs;
        return false;
    };
    form->TagsMIClick();
    // One entry for two clicks, as the first had no hook to call. It holds Ann's id alone: the
    // read-only contact was dropped.
    EXPECT_EQ(asked, QStringList{QString::number(ann)});
}

TEST_F(ContactsTagsTest, AClickOnATagChipOpensTheTagExplorer)
{
    const qint64 ann = tagged("Ann", "friends,vip");
    QStringList opened;
    // Records the contact's whole tag list and the clicked tag as "tags|tag".
    ContactsServices().OpenTagExplorer = [&opened](const QString &Tags, const QString &Tag) {
        opened << Tags + u'|' + Tag;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    selectContacts({ann});
    form->ContactsVT->setFocus();
    form->UpdatePreview(true);
    QAbstractButton *vipChip = nullptr;
    // The strip is updated on each pass because the chips may not exist yet when the contact is
    // first selected.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        form->UpdateTagsPanel();
        // The prefix "TagBtn" picks the chips and leaves out the "TagDelBtn" crosses; the
        // accessible name tells which tag a chip stands for.
        for (auto *button : form->TagsPnl->findChildren<QAbstractButton *>())
            if (button->objectName().startsWith(QStringLiteral("TagBtn")) &&
                button->accessibleName() == QStringLiteral("vip"))
                vipChip = button;
        return vipChip != nullptr;
    })) << "the preview shows the contact's tag chips";
    vipChip->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QStringLiteral("friends,vip|vip")) << "the tags as a comma list without blanks";
}

TEST_F(ContactsTagsTest, TheChipsCrossAndAddButtonStoreTheShownContactsTags)
{
    const qint64 ann = tagged("Ann", "friends,vip");
    // Bo shares the tag that is removed from Ann, which shows whether the change reaches further
    // than the shown contact.
    const qint64 bo = tagged("Bo", "vip");
    QPoint pickedAt;
    // Adds to the tags it is given instead of replacing them, so the result also shows what the
    // picker started from.
    ContactsServices().ChooseTags = [&pickedAt](const QPoint &At, QStringList &Tags) {
        pickedAt = At;
        Tags << QStringLiteral("work");
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    selectContacts({ann});
    form->ContactsVT->setFocus();
    // The strip's buttons once the preview has laid it out.
    const auto button = [this](const QString &Name) -> QAbstractButton * {
        // Finds a button by its exact object name, such as "AddTagBtn", or a cross by the tag at
        // the end of its accessible name. The blank before the name keeps "vip" from matching a
        // longer tag that merely ends in it. Null when the wait runs out.
        QAbstractButton *found = nullptr;
        qrvltest::waitUntil([&] {
            form->UpdateTagsPanel();
            for (auto *b : form->TagsPnl->findChildren<QAbstractButton *>())
                if (b->objectName() == Name || (b->objectName().startsWith(QStringLiteral("TagDelBtn")) &&
                                                b->accessibleName().endsWith(u' ' + Name)))
                    found = b;
            return found != nullptr;
        });
        return found;
    };
    QAbstractButton *removeVip = button(QStringLiteral("vip"));
    ASSERT_NE(removeVip, nullptr) << "the vip chip's cross";
    // Read before the click, since the refresh may start within it.
    const int before = refreshes;
    removeVip->click();
    EXPECT_EQ(storedTags(ann), QStringList{"friends"});
    EXPECT_EQ(storedTags(bo), QStringList{"vip"}) << "only the shown contact";
    // Waits for a refresh to have been counted and for loading to be over; checking the focused
    // contact sooner could meet a half-filled list.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
        << "the list is refreshed";
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), ann) << "and keeps the contact selected";

    // Looked up only after the refresh, because the strip may have been built anew with other
    // buttons.
    QAbstractButton *add = button(QStringLiteral("AddTagBtn"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(pickedAt, QCursor::pos()) << "the picker opens at the mouse";
    // "vip" stays away, so the picker was given the tags left after the cross was used: friends,
    // to which it added work.
    EXPECT_EQ(storedTags(ann), (QStringList{"friends", "work"}));
}

} // namespace
