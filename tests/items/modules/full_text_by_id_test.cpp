// Full texts by id of contacts, contact groups and password entries, against a database made from
// the schema script: masked values never reach them, and hidden or locked items give none.

#include "items/modules/contacts.h"
#include "items/modules/item_texts.h"
#include "items/modules/pass_entries.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_visibility.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One stored item: its id, a text its full text must hold and texts it must never hold.
struct Made
{
    qint64 id = 0;
    QString shown;
    // Stays empty for contacts and groups, so the check for secrets has work to do just with
    // password entries.
    QStringList secrets;
};

// A database of its own: the tests add and unmask field definitions.
class FullTextByID : public FreshDatabaseTest
{
protected:
    void TearDown() override
    {
        // Clears the hooks here as well, because a failed ASSERT leaves a test before it reaches
        // its own reset.
        SetItemVisibilityHooks({});
        FreshDatabaseTest::TearDown();
    }

    EnglishTexts m_texts;

public:
    // Public, like the other makers, because the tests take pointers to them: a derived test class
    // may not form a pointer to a protected member through the base class's name.
    Made contact(bool makePrivate)
    {
        TContactList list(fresh.get(), false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Zoë"));
        c->SetFieldByID(ContactField::LastName, QStringLiteral("Ørsted"));
        c->SetFieldByID(ContactField::EMail, QStringLiteral("zoe@example.org"));
        // The status marks this one item as private; whether private items are hidden is decided
        // separately by the visibility hooks.
        c->SetStatus(makePrivate ? isPrivate : isPublic);
        list.Store(false);
        return {c->idItem(), QStringLiteral("zoe@example.org"), {}};
    }
    Made group(bool makePrivate)
    {
        // The first flag makes this a list of groups, so AddNew gives a group and not a person.
        TContactList list(fresh.get(), true, false, false);
        TContact *g = list.AddNew();
        g->SetFieldByID(ContactField::GroupName, QStringLiteral("Chess club ♞"));
        g->SetStatus(makePrivate ? isPrivate : isPublic);
        list.Store(false);
        return {g->idItem(), QStringLiteral("Chess club ♞"), {}};
    }
    // The standard password, a masked field of the user's own, and the standard password again
    // on an entry whose list took the mask off that field.
    Made entry(bool makePrivate)
    {
        TPassEntryList list(fresh.get(), false);
        // AddField returns the new field's position in Fields(), and SetField below takes that
        // position, while SetFieldByID takes a fixed field id.
        const int pin = list.Fields().AddField(QStringLiteral("PIN"), 0);
        // The mask is set before the entry is made, so the PIN counts as secret just like the
        // standard password.
        static_cast<TPassEntryField *>(list.Fields().Get(pin))->SetMasked(true);
        TPassEntry *e = list.AddNew();
        e->SetFieldByID(801, QStringLiteral("Bank 東京"));
        e->SetFieldByID(802, QStringLiteral("zoë"));
        e->SetFieldByID(803, QStringLiteral("pässwörd-803"));
        e->SetField(pin, QStringLiteral("4711-pin"));
        e->SetStatus(makePrivate ? isPrivate : isPublic);
        list.Store(false);
        return {
            e->idItem(), QStringLiteral("zoë"), {QStringLiteral("pässwörd-803"), QStringLiteral("4711-pin")}};
    }
    void trash(qint64 id)
    {
        // The kind is read from the id itself and picks the view and the id column to update.
        const TItemType kind = ItemTypeOfID(id);
        // Names of views and columns cannot be bound as parameters, so they are put into the text
        // from fixed tables, and the id alone is bound.
        fresh->ExecWriteSQL(1,
                            QStringLiteral("update %1 set Status=1 where %2=:P0")
                                .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind])),
                            id, false);
    }
};

TEST_F(FullTextByID, ContactsGroupsAndEntriesByKindAndVisibility)
{
    // Each kind meets each visibility case, and each pair is asked in two ways: 3 kinds, 7 cases
    // and 2 ways give 42 texts.
    const struct
    {
        const char *name;
        TItemType kind;
        std::function<Made(FullTextByID *, bool)> make;
    } kinds[] = {
        {"contact", itContact, &FullTextByID::contact},
        {"contact group", itContGroup, &FullTextByID::group},
        {"password entry", itPassEntry, &FullTextByID::entry},
    };
    const struct
    {
        const char *name;
        // The first five flags set the scene and the last is the result. For example, true, true,
        // false, false, false, false is a private item while private ones are hidden: no text.
        bool makePrivate, hidePrivate, lock, trashed, askDeleted, shown;
    } cases[] = {
        {"public", false, false, false, false, false, true},
        {"private, shown", true, false, false, false, false, true},
        {"private, hidden", true, true, false, false, false, false},
        {"public while private ones are hidden", false, true, false, false, false, true},
        {"module locked", false, false, true, false, false, false},
        {"in the trash, asked among live items", false, false, false, true, false, false},
        {"in the trash, asked in the trash", false, false, false, true, true, true},
    };
    for (const auto &k : kinds) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            const Made made = k.make(this, c.makePrivate);
            ASSERT_EQ(ItemTypeOfID(made.id), k.kind);
            if (c.trashed)
                trash(made.id);
            const TItemType kind = k.kind;
            const bool hide = c.hidePrivate, lock = c.lock;
            // The first hook says whether a kind is locked, the second whether its private items
            // are hidden. Both answer true for the tested kind alone and hold copies of the flags,
            // not references.
            SetItemVisibilityHooks({[kind, lock](TItemType t) { return lock && t == kind; },
                                    [kind, hide](TItemType t) { return hide && t == kind; }});
            // Asked with -1, the function must find the kind from the id; asked with the kind, it
            // must give the same result.
            for (int asked : {-1, int(k.kind)}) {
                const QString text = ItemFullTextByID(*fresh, made.id, asked, 0, c.askDeleted);
                EXPECT_EQ(text.contains(made.shown), c.shown) << text.toStdString();
                // Secrets are looked for even where the item's text is expected, since that is
                // where they could slip in.
                for (const QString &secret : made.secrets)
                    EXPECT_FALSE(text.contains(secret)) << text.toStdString();
            }
            // Taken off before the next item is made, so a lock or a hidden state does not reach
            // into the following case.
            SetItemVisibilityHooks({});
        }
    }
}

TEST_F(FullTextByID, ThePasswordStaysOutEvenWithoutItsMask)
{
    TPassEntryFieldList fields(fresh.get());
    auto *password = static_cast<TPassEntryField *>(fields.FindField(PassPasswordFieldID));
    ASSERT_NE(password, nullptr);
    password->SetMasked(false);
    // The change has to be stored, because the entry list below reads the field definitions from
    // the database.
    fields.Store(false);

    TPassEntryList list(fresh.get(), false);
    // Makes sure that the mask is really off; otherwise the password would be missing for the
    // ordinary reason.
    ASSERT_FALSE(static_cast<TPassEntryField *>(list.Fields().FindField(PassPasswordFieldID))->Masked());
    TPassEntry *e = list.AddNew();
    e->SetFieldByID(801, QStringLiteral("Mail"));
    e->SetFieldByID(803, QStringLiteral("open-sesame"));
    list.Store(false);
    // The entry's own text holds the password, so its absence further down is the work of
    // ItemFullTextByID and not of the mask.
    ASSERT_TRUE(e->FullText().contains(QStringLiteral("open-sesame")))
        << "the entry itself shows it unmasked";

    const QString text = ItemFullTextByID(*fresh, e->idItem(), -1, 0, false);
    // The title must be there, as an empty text would pass the check for the password without
    // proving anything.
    EXPECT_TRUE(text.contains(QStringLiteral("Mail")));
    EXPECT_FALSE(text.contains(QStringLiteral("open-sesame")));
}

TEST_F(FullTextByID, MissingIdsGiveNoText)
{
    // NewItemID gives an id of the right kind for which no item is stored, so the lookup gets past
    // the kind and then finds no row.
    for (TItemType kind : {itContact, itContGroup, itPassEntry})
        EXPECT_EQ(ItemFullTextByID(*fresh, NewItemID(kind), -1, 0, false), QString()) << kind;
}

} // namespace
