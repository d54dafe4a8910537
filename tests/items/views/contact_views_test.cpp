// The contact and password-entry views over stored items: their columns follow the field
// definitions, their cells show the items' values and their orders follow the sort keys.

#include "items/views/contact_views.h"

#include "tests/items/views/view_database.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/field_items.h"
#include "items/modules/pass_entries.h"

#include "app/core/datetime.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ContactViews = ViewDatabaseTest;

// One row of test data for storeContacts. The strings are UTF-8 literals such as "Ärzte GmbH", so
// they are converted with QString::fromUtf8; an empty string stands for a field without a value.
struct ContactValues
{
    const char *first;
    const char *last;
    const char *company;
    const char *birthday;
    const char *tags;
    // Counts days, with the time of day as the fraction: day + 0.25 is 06:00 and day + 0.75 is
    // 18:00.
    TDateTime changed;
};

// Stores the contacts and loads them into the view's list; their ids in the same order.
QStringList storeContacts(TDB &DB, TContactView &View, const std::vector<ContactValues> &Values)
{
    // A list separate from the view's own, so the view gets its contacts from the database and not
    // from the objects filled here.
    TContactList list(&DB, false, false, false);
    QStringList ids;
    for (const ContactValues &v : Values) {
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QString::fromUtf8(v.first));
        c->SetFieldByID(ContactField::LastName, QString::fromUtf8(v.last));
        c->SetFieldByID(ContactField::Company, QString::fromUtf8(v.company));
        c->SetFieldByID(ContactField::Birthday, QString::fromUtf8(v.birthday));
        c->SetTags(QString::fromUtf8(v.tags));
        c->SetLastChanged(v.changed);
        // The id is already there before Store, so the ids can be collected in the same pass that
        // fills the contacts.
        ids << QString::number(c->idItem());
    }
    // Has to come before the Load below, which fetches the contacts by id.
    list.Store(false);
    View.Contacts().Load(ids.join(u','));
    return ids;
}

// The texts of one column from top to bottom in the view's current order, so the result changes
// after a Sort. The false asks for the text shown in the list; true gives the export form, which
// differs for passwords.
QStringList cellColumn(TView &View, qint32 idField)
{
    QStringList out;
    for (int i = 0; i < View.DataCount(); ++i)
        out << View.GetFieldText(View.DataItem(i), idField, false);
    return out;
}

// A set, so it tells which columns are shown but not in what order; tests that care about order
// read Index or walk the fields themselves.
std::set<qint32> visibleIds(const TView &View)
{
    std::set<qint32> out;
    for (int i = 0; i < View.Fields().Count(); ++i)
        if (View.Fields().Get(i)->Visible())
            out.insert(View.Fields().Get(i)->idField());
    return out;
}

} // namespace

TEST_F(ContactViews, DefaultContactLayoutFollowsTheEnabledFields)
{
    TContactView view(db.get(), false, false);
    view.Load(DefaultLayout);
    // The first default columns in their order, as the schema seeds them; field 16 is disabled in
    // a new database, so its default column goes.
    const struct
    {
        qint32 id;
        bool visible;
        int width;
        // The index is the one stored with the column, not its place in the list. Column 3 is the
        // fifth entry here but keeps index 5: the numbers jump from 3 to 5 and are not closed up
        // when a column is left out.
        int index;
    } leading[] = {{92, true, 28, 0}, {91, true, 28, 1},  {1, true, 120, 2}, {2, true, 120, 3},
                   {3, true, 120, 5}, {4, false, 120, 6}, {5, true, 120, 7}};
    for (size_t i = 0; i < std::size(leading); ++i) {
        SCOPED_TRACE(leading[i].id);
        const TField *f = view.Fields().Get(int(i));
        EXPECT_EQ(f->idField(), leading[i].id);
        EXPECT_EQ(f->Visible(), leading[i].visible);
        EXPECT_EQ(f->Width(), leading[i].width);
        EXPECT_EQ(f->Index(), leading[i].index);
        // Columns that come from the default layout carry parent 0; a layout stored for the links
        // frame carries that layout's id instead.
        EXPECT_EQ(f->idParent(), 0);
    }
    EXPECT_EQ(view.Fields().FindField(ContactField::MiddleName), nullptr);
    // Every enabled field has a column, every field column an enabled field.
    const TContactFieldList &fields = view.Contacts().Fields();
    // Get(i) up to EnabledCount relies on the enabled fields standing at the front of the
    // definition list.
    for (int i = 0; i < fields.EnabledCount(); ++i)
        EXPECT_NE(view.Fields().FindField(fields.Get(i)->idField()), nullptr) << fields.Get(i)->idField();
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const qint32 id = view.Fields().Get(i)->idField();
        // These ids are columns of every item and have no contact field definition to look up. 99
        // lies outside the range, so a notes column does need an enabled definition.
        if (id >= 90 && id <= 95)
            continue;
        const TBaseField *definition = fields.FindField(id);
        // Stops the test here, since the next line dereferences the definition.
        ASSERT_NE(definition, nullptr) << id;
        EXPECT_GT(definition->Enabled(), 0) << id;
    }
    EXPECT_EQ(view.GetFieldName(1), "First name");
    EXPECT_EQ(view.GetFieldName(90), "Groups");
    EXPECT_EQ(view.GetFieldName(94), "Changed");
    EXPECT_EQ(view.GetFieldName(99), "Notes");
    // An id that no field has gives an empty name.
    EXPECT_EQ(view.GetFieldName(4711), "");
}

TEST_F(ContactViews, AUserFieldBecomesAColumnAndLeavesWhenDisabled)
{
    TContactList definitions(db.get(), false, false, false);
    const int position = definitions.Fields().AddField(QStringLiteral("Locker ✓"), ftText);
    ASSERT_GE(position, 0);
    const qint32 id = definitions.Fields().Get(position)->idField();
    // Stored before the view is created, so the view finds the new field when it reads the
    // definitions from the database.
    definitions.Fields().Store(false);

    // A container of its own gives the test a layout that no other test has stored.
    const qint64 container = newContainer();
    TContactView view(db.get(), false, false);
    view.Load(container);
    const TField *added = view.Fields().FindField(id);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->Visible());
    EXPECT_EQ(added->Width(), 120);
    // Behind every column read from the layout.
    for (int i = 0; i < view.Fields().Count(); ++i)
        if (!view.Fields().Get(i)->Modified())
            EXPECT_LT(view.Fields().Get(i)->Index(), added->Index());
    EXPECT_EQ(added->Name(), QStringLiteral("Locker ✓"));
    // Loading alone marks the layout as changed, because the column for the new field was added to
    // it.
    EXPECT_TRUE(view.Fields().Modified());
    // Writes the added column to the container's layout. Without this the second view would have
    // no stored column to drop, and the check after the deletion would prove nothing.
    view.Store();

    // No Store follows, so a view opened afterwards has to see the field gone from this call
    // alone.
    definitions.Fields().DeleteField(id, true, false);
    TContactView after(db.get(), false, false);
    after.Load(container);
    EXPECT_EQ(after.Fields().FindField(id), nullptr);
    // The columns of every item stay, with or without a field behind them.
    for (qint32 kept : {90, 91, 92, 93, 94, 95})
        EXPECT_NE(after.Fields().FindField(kept), nullptr) << kept;
}

TEST_F(ContactViews, LinksFrameShowsTheShortSetUnlessTheUserStoredOne)
{
    TContactView view(db.get(), false, false);
    // The links frame's layout is one per database user: start from none stored.
    view.Load(LinksFrameLayout);
    // Drops whatever layout is stored for the links frame, so that the first pass of the loop
    // falls back to the short set and gives the same columns as DefaultShortLayout.
    view.Fields().Reset();
    for (qint64 parent : {LinksFrameLayout, DefaultShortLayout}) {
        view.Load(parent);
        EXPECT_EQ(visibleIds(view), (std::set<qint32>{1, 2, 21, 94})) << parent;
    }

    // A layout the user stored for the links frame is kept as stored.
    TContactView own(db.get(), false, false);
    own.Load(LinksFrameLayout);
    own.Fields().FindField(ContactField::EMail)->SetVisible(true);
    own.Fields().FindField(ContactField::EMail)->SetIndex(0);
    own.Store();
    // Loads again to replace the columns in memory with the stored ones; otherwise the checks
    // would only see the values set above.
    own.Load(LinksFrameLayout);
    EXPECT_EQ(own.Fields().FindField(ContactField::EMail)->idParent(), LinksFrameLayout);
    EXPECT_TRUE(own.Fields().FindField(ContactField::EMail)->Visible());
    // The test did not touch this column, yet it has the links frame as parent too: storing writes
    // the unchanged columns along with the edited one.
    EXPECT_EQ(own.Fields().FindField(ContactField::LastChanged)->idParent(), LinksFrameLayout);
    EXPECT_TRUE(own.Fields().FindField(ContactField::LastChanged)->Visible());
}

TEST_F(ContactViews, CellTextsAndOrdersOfStoredContacts)
{
    const TDateTime day = qrvl::EncodeDate(2024, 3, 5);
    TContactView view(db.get(), false, false);
    const QStringList ids = storeContacts(*db, view,
                                          {
                                              {"anna", "Zimmer", "", "12/01/1975", "b", day + 0.5},
                                              {"Ben", "Adler", "Ärzte GmbH", "04/03/1980", "a", day + 0.25},
                                              {"ben", "adler", "", "", "", day + 0.75},
                                              {"Carl", "Berg", "Zoo", "06/30/1969", "c", day + 0.125},
                                          });
    ASSERT_EQ(view.Contacts().Count(), 4);

    // The expected texts are in the order in which the contacts were stored, as no Sort has run
    // yet.
    EXPECT_EQ(cellColumn(view, 1), QStringList({"anna", "Ben", "ben", "Carl"}));
    EXPECT_EQ(cellColumn(view, 21), QStringList({"", "Ärzte GmbH", "", "Zoo"}));
    EXPECT_EQ(cellColumn(view, 15), QStringList({"12/01/1975", "04/03/1980", "", "06/30/1969"}));
    EXPECT_EQ(cellColumn(view, 95), QStringList({"b", "a", "", "c"}));
    EXPECT_EQ(cellColumn(view, 94),
              QStringList({"03/05/2024 12:00", "03/05/2024 06:00", "03/05/2024 18:00", "03/05/2024 03:00"}));
    EXPECT_EQ(cellColumn(view, 91), QStringList({"", "", "", ""}));

    auto subjects = [&] {
        QStringList out;
        for (int i = 0; i < view.Contacts().Count(); ++i)
            out << view.Contacts().Get(i)->Subject();
        return out;
    };
    const struct
    {
        // Field ids as text, the first being the main key; a leading minus reverses that key only.
        // With "-2" the two Adlers come last but still stand in ascending change time, 06:00
        // before 18:00. As text, the birthdays under "15" would put 04/03/1980 before 06/30/1969.
        QStringList keys;
        QStringList order;
    } cases[] = {
        // The default key (first name), then last name, then the change time: "Ben Adler" and
        // "ben adler" differ only in case and sort by change time.
        {{}, {"anna Zimmer", "Ben Adler", "ben adler", "Carl Berg"}},
        {{"2"}, {"Ben Adler", "ben adler", "Carl Berg", "anna Zimmer"}},
        {{"-2"}, {"anna Zimmer", "Carl Berg", "Ben Adler", "ben adler"}},
        // Dates compare as dates; an empty one counts as 0 and comes first.
        {{"15"}, {"ben adler", "Carl Berg", "anna Zimmer", "Ben Adler"}},
        {{"-94"}, {"ben adler", "anna Zimmer", "Ben Adler", "Carl Berg"}},
        {{"21", "-1"}, {"ben adler", "anna Zimmer", "Ben Adler", "Carl Berg"}},
        {{"95"}, {"ben adler", "Ben Adler", "anna Zimmer", "Carl Berg"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        view.SortFields() = c.keys;
        // Reorders the view's contact list itself, which is why subjects() can read the result
        // through Contacts().
        view.Sort();
        EXPECT_EQ(subjects(), c.order);
        // Strictly less, not equal: the tie-breakers have to separate every neighbouring pair,
        // even "Ben Adler" and "ben adler".
        for (int i = 0; i + 1 < view.DataCount(); ++i)
            EXPECT_LT(view.CompareItem(view.DataItem(i), view.DataItem(i + 1)), 0) << i;
    }
    EXPECT_EQ(ids.size(), 4);
}

TEST_F(ContactViews, PasswordEntryColumnsCellsAndOrder)
{
    TPassEntryView view(db.get());
    view.Load(DefaultLayout);
    QList<qint32> order;
    for (int i = 0; i < view.Fields().Count(); ++i)
        order << view.Fields().Get(i)->idField();
    // The complete default column order. 896 is not in it, but it still has a caption and works as
    // a sort key below.
    EXPECT_EQ(order, QList<qint32>({892, 891, 801, 802, 803, 805, 890, 893, 894, 899, 895}));
    EXPECT_EQ(visibleIds(view), (std::set<qint32>{892, 801, 802, 803, 805, 899}));
    // Loading a second layout into the same view replaces the first; none of the default columns
    // stays visible except 801.
    view.Load(LinksFrameLayout);
    EXPECT_EQ(visibleIds(view), (std::set<qint32>{801, 893}));

    const struct
    {
        qint32 id;
        const char *caption;
    } captions[] = {{801, "Title"}, {803, "Password"}, {890, "Groups"}, {896, "Last used"}, {899, "Notes"}};
    for (const auto &c : captions)
        EXPECT_EQ(view.GetFieldName(c.id), QString::fromUtf8(c.caption)) << c.id;

    TPassEntryList list(db.get(), false);
    const struct
    {
        const char *title;
        const char *user;
        const char *password;
        // 0 stands for an entry without a last use, so it comes last when 896 is sorted in
        // descending order.
        TDateTime lastUsed;
    } entries[] = {
        {"bank", "zoë", "s3cret", 45000.5},
        {"Bank", "anna", "", 45100.0},
        {"Ärzte", "carl", "pw", 0},
    };
    QStringList ids;
    for (const auto &e : entries) {
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(801, QString::fromUtf8(e.title));
        entry->SetFieldByID(802, QString::fromUtf8(e.user));
        entry->SetFieldByID(803, QString::fromUtf8(e.password));
        entry->SetLastUsed(e.lastUsed);
        ids << QString::number(entry->idItem());
    }
    list.Store(false);
    view.PassEntries().Load(ids.join(u','));
    ASSERT_EQ(view.DataCount(), 3);

    // The list never shows a secret; the export form carries it.
    EXPECT_EQ(cellColumn(view, 803), QStringList({MaskedCellText(), "", MaskedCellText()}));
    // Item 0 is still "bank", because the view has not been sorted yet.
    EXPECT_EQ(view.GetFieldText(view.DataItem(0), 803, true), "s3cret");
    // This is the order of storing. The default sort would give carl, anna, zoë, so Load alone
    // does not sort.
    EXPECT_EQ(cellColumn(view, 802), QStringList({"zoë", "anna", "carl"}));

    auto titles = [&] {
        QStringList out;
        for (int i = 0; i < view.DataCount(); ++i)
            out << view.PassEntries().Get(i)->Subject();
        return out;
    };
    const struct
    {
        // Key 803 compares the stored passwords, not the masked cells: "" comes before "pw" and
        // "pw" before "s3cret". If the two masked cells counted as equal, "-802" would put zoë's
        // "bank" ahead of carl's "Ärzte".
        QStringList keys;
        QStringList order;
    } cases[] = {
        // Title, then user name: "Bank" and "bank" tie on the title.
        {{}, {"Ärzte", "Bank", "bank"}},
        {{"-801"}, {"Bank", "bank", "Ärzte"}},
        {{"802"}, {"Bank", "Ärzte", "bank"}},
        {{"-896"}, {"Bank", "bank", "Ärzte"}},
        {{"803", "-802"}, {"Bank", "Ärzte", "bank"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        view.SortFields() = c.keys;
        view.Sort();
        EXPECT_EQ(titles(), c.order);
    }
}
