/*
 * Checks how a stored item behaves in memory: access rights, parents, tags, links, change times
 * and copying. The fixture owns one list of notes and counts the change and tag events it raises,
 * so tests can tell a refused or empty change from a real one. Rights, settings and services are
 * global, and a test that alters them affects items that already exist. Several tests therefore
 * set an item up under local rights first and switch to a shared database afterwards.
 */
#include "items/core/item.h"

#include "items/core/attachments.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/links.h"
#include "test_items.h"

#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

namespace {

class StoredItem : public ::testing::Test
{
protected:
    ItemStateGuard guard;
    TTestItemList list{itNote};
    int beforeChange = 0;
    int tagsChange = 0;

    void SetUp() override
    {
        list.OnBeforeChange = [this](TQRVLItem *) { ++beforeChange; };
        list.OnTagsChange = [this](TQRVLItem *) { ++tagsChange; };
    }

    // A database on a server, with the user's rights.
    static void shared(quint64 writeMask, bool fullAccess, qint32 userId = 2)
    {
        // Changes the global rights, so existing items are judged by them at once. Assigning a
        // default TItemUserRights returns to the local state, as some tests do halfway through.
        TItemUserRights &rights = ItemUserRights();
        rights.NetworkMode = true;
        rights.WriteMask = writeMask;
        rights.UserMask = writeMask;
        rights.FullAccess = fullAccess;
        rights.UserID = userId;
    }
};

TEST_F(StoredItem, NewItemInALocalDatabase)
{
    TTestItem *item = list.AddItem(QStringLiteral("a"));
    EXPECT_EQ(item->ReadAccess(), AccessEverybody);
    EXPECT_EQ(item->WriteAccess(), AccessEverybody);
    EXPECT_EQ(item->Status(), isPublic);
    EXPECT_FALSE(item->ReadOnly());
    EXPECT_TRUE(item->Modified());
    // The item type can be read back from the id alone, so an id made for this list has to carry
    // the list's type.
    EXPECT_EQ(ItemTypeOfID(item->idItem()), itNote);
    EXPECT_EQ(item->idEditor(), 1);
    EXPECT_EQ(item->Path(), QStringLiteral("\\"));
    // Notes keep a per-user position: the count of the list when made.
    TTestItem *second = list.AddItem(QStringLiteral("b"));
    EXPECT_EQ(second->Index(), 1);
    EXPECT_TRUE(second->UserDataModified());
}

TEST_F(StoredItem, NewItemInASharedDatabaseTakesTheConfirmedAccess)
{
    shared(0b10, false);
    ItemUserRights().NewItemAccess = 0b110;
    EXPECT_EQ(list.AddItem(QString())->WriteAccess(), 0b110u);
    // The read-only option wins over NewItemAccess, which is still 0b110 at this point.
    ItemUserRights().NewItemReadOnly = true;
    EXPECT_EQ(list.AddItem(QString())->WriteAccess(), 0u);
    ItemUserRights().NewItemReadOnly = false;
    ItemUserRights().NewItemAccess = 0; // private items stay writable for everybody allowed to see them
    TTestItem *priv = list.AddItem(QString());
    EXPECT_EQ(priv->ReadAccess(), 0u);
    EXPECT_EQ(priv->WriteAccess(), AccessEverybody);
    EXPECT_EQ(priv->idEditor(), 2);
}

TEST_F(StoredItem, ReadOnlyFlag)
{
    TTestItem *item = list.AddItem(QString());
    item->SetStatusReadOnly(true);
    EXPECT_EQ(item->WriteAccess(), 0u);
    EXPECT_TRUE(item->ReadOnly());
    item->SetStatusReadOnly(false);
    EXPECT_EQ(item->WriteAccess(), AccessEverybody);
    // One announcement for each of the two switches.
    EXPECT_EQ(beforeChange, 2);

    // A mask different from AccessEverybody shows which fallback is used when the flag is cleared:
    // the public item above returned to AccessEverybody, the private one must take 0b100.
    ItemUserRights().WriteMask = 0b100;
    item->SetStatus(isPrivate);
    item->SetStatusReadOnly(true);
    item->SetStatusReadOnly(false);
    EXPECT_EQ(item->WriteAccess(), 0b100u); // a private item falls back to the user's write mask
}

TEST_F(StoredItem, NetworkRights)
{
    TTestItem *item = list.AddItem(QString());
    item->SetMasks(0b1, 0); // read-only flag set
    // User 2 becomes the editor, so the rows below with user 2 test the editor's rights and those
    // with user 3 a stranger's.
    item->SetEditor(2);
    EXPECT_TRUE(item->ReadOnly()); // locally the flag locks the item

    const struct
    {
        quint64 writeMask;
        bool fullAccess;
        qint32 user;
        quint64 itemWrite;
        bool networkReadOnly;
    } cases[] = {
        {0b10, false, 2, 0, false},    // the editor may write his read-only item
        {0, false, 2, 0, true},        // ... unless he has no write mask at all
        {0, true, 2, 0, false},        // full access always writes
        {0b10, false, 3, 0b10, false}, // a shared bit
        {0b10, false, 3, 0b01, true},  // no shared bit, not the editor
    };
    for (const auto &c : cases) {
        shared(c.writeMask, c.fullAccess, c.user);
        // SetMasks works even on an item the user may not write. In the fourth row the item still
        // has write mask 0 when user 3 takes over, which makes it read-only, and yet the new mask
        // 0b10 must get in.
        item->SetMasks(0b1, c.itemWrite);
        EXPECT_EQ(item->NetworkReadOnly(), c.networkReadOnly) << c.writeMask << " " << c.user;
        // In a shared database the network rule alone decides. In the first row the write mask is
        // 0, which locks the item locally, but its editor may still write.
        EXPECT_EQ(item->ReadOnly(), c.networkReadOnly);
    }
    // Writes to an item the user may not change are silently refused.
    shared(0b10, false, 3);
    item->SetMasks(0b1, 0b01);
    // The counter must stand still through all five calls, so the refusal has to come before
    // OnBeforeChange is raised.
    const int before = beforeChange;
    item->SetSubject(QStringLiteral("changed"));
    item->SetStatus(isPublic);
    item->SetAccess(AccessEverybody);
    item->SetTags(QStringLiteral("x"));
    item->SetidParent(77);
    EXPECT_EQ(beforeChange, before);
    EXPECT_EQ(item->Subject(), QString());
    EXPECT_EQ(item->ReadAccess(), 0b1u);
    EXPECT_EQ(item->idParent(), 0);
    // A version from history is never writable.
    ItemUserRights() = TItemUserRights();
    // The write mask is 0b01 and the rights are local again, so it is the history mark that locks
    // the item here.
    item->SetHistory(true);
    EXPECT_TRUE(item->ReadOnly());
}

TEST_F(StoredItem, StatusAndAccess)
{
    TTestItem *item = list.AddItem(QString());
    // A new item counts as modified, so the flag has to be cleared before it can show whether a
    // call changed something.
    item->SetModified(false);
    item->SetStatus(isCustom); // ignored
    EXPECT_FALSE(item->Modified());
    item->SetStatus(isPrivate);
    EXPECT_EQ(item->Status(), isPrivate);
    EXPECT_EQ(item->WriteAccess(), AccessEverybody); // the write mask is not touched
    EXPECT_TRUE(item->Modified());

    // Sets the read and the write mask together. 0b110 is neither 0 (private) nor AccessEverybody
    // (public), which is what makes the status custom once the database is shared.
    item->SetAccess(0b110);
    EXPECT_EQ(item->ReadAccess(), 0b110u);
    EXPECT_EQ(item->WriteAccess(), 0b110u);
    EXPECT_EQ(item->Status(), isPublic); // custom only means something in a shared database
    shared(0b10, false);
    EXPECT_EQ(item->Status(), isCustom);
    ItemUserRights() = TItemUserRights();
    item->SetStatusReadOnly(true);
    // With the read-only flag set only the read mask follows; copying 0b1 to the write mask as
    // well would unlock the item.
    item->SetAccess(0b1);
    EXPECT_EQ(item->WriteAccess(), 0u); // stays read-only
    const int before = beforeChange;
    item->SetAccess(0b1); // unchanged
    EXPECT_EQ(beforeChange, before);
}

TEST_F(StoredItem, ParentCyclesAreRefused)
{
    TTestItem *a = list.AddItem(QStringLiteral("A"));
    TTestItem *b = list.AddItem(QStringLiteral("B"), a->idItem());
    TTestItem *c = list.AddItem(QStringLiteral("C"), b->idItem());
    EXPECT_EQ(c->Level(), 2);
    // The path names the ancestors from the top down and leaves out the item itself. Its two names
    // match the level of 2.
    EXPECT_EQ(c->Path(), QStringLiteral("\\A\\B\\"));
    EXPECT_TRUE(c->HasParent(a->idItem()));

    // A already stands above C through B, so accepting this would close the ring A, C, B, A. The
    // refusal leaves the old parent 0 in place.
    a->SetidParent(c->idItem()); // its own grandchild
    EXPECT_EQ(a->idParent(), 0);
    a->SetidParent(a->idItem());
    EXPECT_EQ(a->idParent(), 0);
    c->SetidParent(-1);
    EXPECT_EQ(c->idParent(), -1);
    EXPECT_EQ(c->Parent(), nullptr);
    // 0 means top level and gives the path "\". That differs from the empty path below, which says
    // that the parent id is set but cannot be resolved.
    c->SetidParent(0);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->Path(), QStringLiteral("\\"));
    // A parent that is not loaded: no path.
    c->SetidParent(12345);
    EXPECT_EQ(c->Path(), QString());
}

TEST_F(StoredItem, CorruptParentChainsEndWithoutRewriting)
{
    // Two items naming each other as parent, as damaged data can.
    TTestItem *a = list.AddItem(QStringLiteral("A"));
    TTestItem *b = list.AddItem(QStringLiteral("B"), a->idItem());
    // SetParentDirect skips the cycle check of SetidParent, which is how the test can build a ring
    // at all.
    a->SetParentDirect(b->idItem());
    a->SetModified(false);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(a->idParent(), b->idItem()); // a read does not repair the data
    EXPECT_FALSE(a->Modified());
    EXPECT_EQ(a->Path(), QString());
    EXPECT_FALSE(a->HasParent(12345));
    // Going up from A leads to B and back to A, so A is found among its own ancestors. The search
    // for 12345 above has no such hit and must still come to an end.
    EXPECT_TRUE(a->HasParent(a->idItem()));
    EXPECT_FALSE(a->HasReadOnlyChild());

    // A straight chain deeper than any real tree.
    TTestItemList deep;
    qint64 parent = 0;
    // Item i hangs below item i - 1 and so has i ancestors. Item 999 must still report level 999,
    // while the leaf with 1099 ancestors is treated like a ring: level 0 and no path. The depth
    // limit has to lie between the two.
    for (int i = 0; i < 1100; ++i)
        parent = deep.AddItem(QString::number(i), parent)->idItem();
    TTestItem *leaf = deep.Item(deep.Count() - 1);
    EXPECT_EQ(leaf->Level(), 0);
    EXPECT_EQ(leaf->Path(), QString());
    EXPECT_EQ(deep.Item(999)->Level(), 999);
}

TEST_F(StoredItem, MovingUnderANonPublicParentTakesItsAccess)
{
    TTestItem *parent = list.AddItem(QStringLiteral("P"));
    parent->SetAccess(0b100);
    shared(0b100, false, 1);
    TTestItem *child = list.AddItem(QStringLiteral("C"));
    // Write mask 0 does not block the move: user 1 made the child and is its editor, and the
    // user's write mask is not 0. Both masks differ from the parent's 0b100, so the checks prove
    // that both are taken over.
    child->SetMasks(AccessEverybody, 0);
    child->SetidParent(parent->idItem());
    EXPECT_EQ(child->ReadAccess(), 0b100u);
    EXPECT_EQ(child->WriteAccess(), 0b100u);
}

TEST_F(StoredItem, TagsAreNormalised)
{
    TTestItem *item = list.AddItem(QString());
    // Semicolons, blanks and commas all separate tags, and the quotes are dropped. The raw form is
    // joined by bare commas, the display form by a comma and a blank.
    item->SetTags(QStringLiteral("c; b a,\"d\""));
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("c,b,a,d"));
    EXPECT_EQ(item->Tags(), QStringLiteral("c, b, a, d"));
    EXPECT_EQ(tagsChange, 1);
    EXPECT_TRUE(item->HasTag(QStringLiteral("B")));

    // The text differs from the raw form only in its blanks, so the comparison has to be made on
    // the parsed list.
    item->SetTags(QStringLiteral("c, b, a, d")); // the same list: no change
    EXPECT_EQ(tagsChange, 1);

    // Sorting affects what Tags returns; the raw list keeps the order in which the tags were
    // entered.
    ItemModelSettings().TagsSort = true;
    EXPECT_EQ(item->Tags(), QStringLiteral("a, b, c, d"));
    item->SetTags(QStringLiteral("d,c,b,a")); // another order than the sorted one is a change
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("d,c,b,a"));
    EXPECT_EQ(tagsChange, 2);
    // "B" repeats "b" when case is ignored, so one of them is dropped, and the display form is
    // then sorted.
    item->LoadTags(QStringLiteral("b,B,a"));
    EXPECT_EQ(item->Tags(), QStringLiteral("a, b"));

    ItemModelSettings().TagsSort = false;
    item->SetTags(QString());
    EXPECT_EQ(item->TagsRaw(), QString());
}

TEST_F(StoredItem, TagEditing)
{
    QStringList known;
    // The callback holds a reference to the local list of names. It has to be replaced before the
    // test returns, as the last line does, or a later tag change would write to a destroyed list.
    SetItemModelServices({[&](TDB *, const QStringList &names) { known += names; }, {}, {}});
    TTestItem *item = list.AddItem(QString());
    item->AddTag(QStringLiteral("work"));
    item->AddTag(QStringLiteral("WORK"));
    item->AddTag(QStringLiteral("home"));
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("work,home"));
    EXPECT_TRUE(known.contains(QStringLiteral("home")));
    const int events = tagsChange;
    item->RenameTag(QStringLiteral("absent"), QStringLiteral("x"));
    EXPECT_EQ(tagsChange, events);
    // The old name is matched without regard to case, and the new one takes its place in the order
    // instead of moving to the end.
    item->RenameTag(QStringLiteral("Work"), QStringLiteral("job"));
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("job,home"));
    item->RemoveTag(QStringLiteral("HOME"));
    EXPECT_EQ(item->TagsRaw(), QStringLiteral("job"));
    SetItemModelServices({[](TDB *, const QStringList &) {}, {}, {}});
}

TEST_F(StoredItem, TagsInMarkup)
{
    TTestItem *item = list.AddItem(QString());
    item->LoadTags(QStringLiteral("red,plain"));
    EXPECT_EQ(item->TagsHTML(), QStringLiteral("red  plain"));
    SetItemModelServices({{},
                          [](const QString &tag) { return tag == QLatin1String("red") ? 0x0000FF : NoColor; },
                          [] { return false; }});
    // The colour value keeps red in its low byte, so 0x0000FF becomes #ff0000 in the markup. A tag
    // whose colour is NoColor stays bare text.
    EXPECT_EQ(item->TagsHTML(), QStringLiteral("<fb color=\"#ff0000\"> red </fb> plain"));
    SetItemModelServices({{}, [](const QString &) { return NoColor; }, [] { return true; }});
}

TEST_F(StoredItem, LinksInFormattedText)
{
    TTestItem *item = list.AddItem(QString());
    const QString url5 = QStringLiteral("qrvl:///d/x.qrvl/notes/5");
    const QString url55 = QStringLiteral("qrvl:///d/x.qrvl/notes/55");
    // The address of note 5 is a prefix of the address of note 55. Replacing it as plain text
    // would also hit the longer one and leave a stray "5" behind, so addresses must be matched as
    // a whole.
    const QString text = QStringLiteral("See <a href=\"%1\">five</a> and <a href=\"%2\">more</a> and "
                                        "<a href=\"https://example.org\">web</a>")
                             .arg(url55, url5);
    const QString stored = item->URLsToLinkIDs(text);
    EXPECT_FALSE(stored.contains(QLatin1String("qrvl://")));
    EXPECT_TRUE(stored.contains(QLatin1String("https://example.org")));
    ASSERT_EQ(item->Links().Count(), 2); // note 5 is not taken for note 55
    EXPECT_TRUE(stored.contains(QString::number(item->Links().Get(0)->idLink())));
    // The round trip is compared with the normalised markup, not with the text as typed.
    EXPECT_EQ(item->LinkIDsToURLs(stored), NormalizeTagText(text));
    EXPECT_EQ(item->URLsToLinkIDs(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(item->GetLink(0), QString());
    EXPECT_EQ(item->GetLink(item->Links().Get(1)->idLink()), url5);
    // Adding an address that is already listed returns the id of the existing link instead of
    // making a second entry.
    EXPECT_EQ(item->AddLink(url5), item->Links().Get(1)->idLink());
}

TEST_F(StoredItem, LinkListChangesStampTheItem)
{
    TTestItem *item = list.AddItem(QString());
    item->SetLastChanged(1.0);
    item->SetModified(false);
    TLinkList &links = item->NonTextLinks();
    // Append adds an entry without marking the list or stamping the item; the first change to the
    // link itself does both.
    TLink *quiet = links.Append();
    EXPECT_FALSE(links.Modified());
    EXPECT_EQ(item->LastChanged(), 1.0);
    quiet->SetLink(QStringLiteral("a"));
    EXPECT_TRUE(links.Modified());
    EXPECT_GT(item->LastChanged(), 1.0);
    EXPECT_TRUE(item->Modified());
    links.AddNew()->SetLink(QStringLiteral("abc"));
    links.AddNew()->SetLink(QStringLiteral("x"));
    // The text search accepts a partial match: "b" is not in "a" at index 0 but is found in "abc"
    // at index 1. The qint64 overload looks for a link id instead and gives -1 when there is none.
    EXPECT_EQ(links.IndexOfLink(QStringLiteral("b")), 1);
    EXPECT_EQ(links.IndexOfLink(links.Get(2)->idLink()), 2);
    EXPECT_EQ(links.IndexOfLink(qint64(-5)), -1);
    links.Delete(0);
    EXPECT_EQ(links.Count(), 2);
}

// A fill stamps the change time once, when its last level closes, and only when something
// changed; a time given after the changes stands.
TEST_F(StoredItem, AFillStampsTheChangeTimeOnceWhenItCloses)
{
    TTestItem *item = list.AddItem(QString());
    item->SetLastChanged(1.0);
    item->SetModified(false);
    const TDateTime before = NowDateTime();
    {
        // The fill lasts as long as this object, so the braces decide when the time is stamped.
        // Closing the inner one must not stamp, because the outer one is still open.
        const TQRVLItem::TFill outer(*item);
        {
            const TQRVLItem::TFill inner(*item);
            item->SetSubject(QStringLiteral("a"));
            item->SetSubject(QStringLiteral("b"));
        }
        EXPECT_EQ(item->LastChanged(), 1.0) << "stamped before the outer fill closed";
        EXPECT_TRUE(item->Modified());
    }
    EXPECT_GE(item->LastChanged(), before);
    // One for SetLastChanged(1.0) and one for each subject; the stamp at the end of the fill adds
    // none.
    EXPECT_EQ(beforeChange, 3) << "every change still announces itself (with the time set above)";

    item->SetLastChanged(2.0);
    {
        const TQRVLItem::TFill unchanged(*item);
        item->SetSubject(QStringLiteral("b")); // the same text: no change
    }
    EXPECT_EQ(item->LastChanged(), 2.0) << "a fill without a change stamps nothing";

    {
        const TQRVLItem::TFill given(*item);
        item->SetSubject(QStringLiteral("c"));
        item->SetLastChanged(3.0);
    }
    EXPECT_EQ(item->LastChanged(), 3.0) << "the time given after the change stands";

    {
        const TQRVLItem::TFill same(*item);
        item->SetSubject(QStringLiteral("e"));
        // The value equals the current one, so comparing times before and after the fill would
        // miss it. That a time was given has to be remembered separately, and the later call must
        // override the subject change before it.
        item->SetLastChanged(3.0); // the time it already has
    }
    EXPECT_EQ(item->LastChanged(), 3.0) << "the time given after the change stands, even when unchanged";

    TTestItem *source = list.AddItem(QStringLiteral("source"));
    source->SetLastChanged(4.0);
    {
        const TQRVLItem::TFill copied(*item);
        item->SetSubject(QStringLiteral("f"));
        item->Assign(*source, true);
    }
    EXPECT_EQ(item->LastChanged(), 4.0) << "a full copy after the change keeps the copied time";

    item->SetSubject(QStringLiteral("d"));
    EXPECT_GE(item->LastChanged(), before) << "outside a fill each change stamps at once";
}

TEST_F(StoredItem, AssignCopiesTheSharedPart)
{
    TTestItem *source = list.AddItem(QStringLiteral("source"), 0);
    source->SetTags(QStringLiteral("t1 t2"));
    source->SetAccess(0b11);
    source->NonTextLinks().AddNew()->SetLink(QStringLiteral("/notes/1"));
    source->Attachments().AddNew()->SetData("x");
    source->SetIndex(9);

    TTestItem *copy = list.AddItem(QStringLiteral("copy"));
    // Without the full flag the copy keeps its own id and index and gets new link ids, while tags,
    // access, links and attachments are taken over.
    copy->Assign(*source, false);
    EXPECT_NE(copy->idItem(), source->idItem());
    EXPECT_EQ(copy->TagsRaw(), QStringLiteral("t1,t2"));
    EXPECT_EQ(copy->ReadAccess(), 0b11u);
    ASSERT_EQ(copy->NonTextLinks().Count(), 1);
    EXPECT_NE(copy->NonTextLinks().Get(0)->idLink(), source->NonTextLinks().Get(0)->idLink());
    EXPECT_EQ(copy->Attachments().Count(), 1);
    EXPECT_NE(copy->Index(), 9);

    // A full copy takes over the source's id too, so it goes into a separate list where that id is
    // not already in use.
    TTestItemList other;
    TTestItem *full = other.AddItem(QStringLiteral("full"));
    const qint64 oldId = full->idItem();
    ASSERT_EQ(other.FindItem(oldId), full); // builds the id index before the id changes
    full->Assign(*source, true);
    EXPECT_EQ(full->idItem(), source->idItem());
    EXPECT_EQ(other.FindItem(source->idItem()), full);
    EXPECT_EQ(other.FindItem(oldId), nullptr);
    EXPECT_EQ(full->NonTextLinks().Get(0)->idLink(), source->NonTextLinks().Get(0)->idLink());
    EXPECT_EQ(full->Index(), 9);
    // Even a full copy leaves SubjectOrig alone: it still holds the subject the item had before.
    EXPECT_EQ(full->SubjectOrig(), QStringLiteral("full"));
}

} // namespace
