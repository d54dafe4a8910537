// The tree views: notes, contact groups and password groups sorted per level by the sort mode,
// children under their parent.

#include "items/views/tree_views.h"

#include "tests/items/views/view_database.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"

#include "app/core/exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TreeViews = ViewDatabaseTest;

struct NoteRow
{
    const char *title;
    int parent; // position in the table, -1 for a top note
    qint32 tree;
    double created;
    double changed;
    qint32 index;
};

// Two trees. In tree 1 "beta" holds the newest note ("alpha") although it is the oldest top note.
const NoteRow Notes[] = {
    {"beta", -1, 1, 45010, 45010, 1},  // 0
    {"alpha", 0, 1, 45050, 45011, 1},  // 1
    {"Zed", 0, 1, 45012, 45012, 0},    // 2
    {"Alpha", -1, 1, 45020, 45020, 3}, // 3
    {"gamma", -1, 1, 45030, 45030, 2}, // 4
    {"beta", -1, 2, 45005, 45005, 0},  // 5
};

void addNotes(TNoteList &List)
{
    std::vector<TNote *> made;
    for (const NoteRow &s : Notes) {
        TNote *note = List.AddNew();
        note->SetTitle(QString::fromUtf8(s.title));
        note->SetidTree(s.tree);
        if (s.parent >= 0)
            note->SetidParent(made[size_t(s.parent)]->idItem());
        note->SetCreated(s.created);
        note->SetLastChanged(s.changed);
        note->SetIndex(s.index);
        made.push_back(note);
    }
}

QStringList noteOrder(const TNoteList &List)
{
    QStringList out;
    for (int i = 0; i < List.Count(); ++i)
        out << QStringLiteral("%1:%2").arg(List.Items(i)->idTree()).arg(List.Items(i)->Title());
    return out;
}

// The first note of the list with that title (the first "beta" is the one of tree 1).
TNote *findNote(const TNoteList &List, const char *Title)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i)->Title() == QLatin1String(Title))
            return List.Items(i);
    return nullptr;
}

void expectSortAgreesWithCompare(TView &View)
{
    for (int i = 0; i + 1 < View.DataCount(); ++i)
        EXPECT_LT(View.CompareItem(View.DataItem(i), View.DataItem(i + 1)), 0) << i;
}

} // namespace

TEST_F(TreeViews, NotesSortPerLevelByTheMode)
{
    const struct
    {
        const char *mode;
        QStringList order;
    } cases[] = {
        // By title; equal titles of different trees by tree id; children stay under their parent.
        {"3", {"1:Alpha", "1:beta", "1:alpha", "1:Zed", "2:beta", "1:gamma"}},
        // Reversed per level, tie-breaks too.
        {"-3", {"1:gamma", "2:beta", "1:beta", "1:Zed", "1:alpha", "1:Alpha"}},
        // Newest creation in the subtree first.
        {"4", {"1:beta", "1:alpha", "1:Zed", "1:gamma", "1:Alpha", "2:beta"}},
        // No own order: tree, then the newest change in the subtree.
        {"2", {"1:gamma", "1:Alpha", "1:beta", "1:Zed", "1:alpha", "2:beta"}},
        // The hand-made order.
        {"0", {"2:beta", "1:beta", "1:Zed", "1:alpha", "1:gamma", "1:Alpha"}},
        {"1", {"2:beta", "1:beta", "1:Zed", "1:alpha", "1:gamma", "1:Alpha"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        TNoteView view(db.get(), false);
        addNotes(view.Notes());
        view.SortFields() = QStringList{QString::fromUtf8(c.mode), QStringLiteral("-4")};
        view.Sort();
        EXPECT_EQ(noteOrder(view.Notes()), c.order);
        expectSortAgreesWithCompare(view);
    }

    TNoteView view(db.get(), false);
    addNotes(view.Notes());
    // Without keys the default mode sorts by title.
    view.Sort();
    EXPECT_EQ(noteOrder(view.Notes()), cases[0].order);
    // The plain compare of tree items uses the hand-made order.
    for (int i = 0; i < view.Notes().Count(); ++i)
        for (int j = 0; j < view.Notes().Count(); ++j) {
            const int byIndex = CompareTreeByIndex(view.Notes().Get(i), view.Notes().Get(j));
            const int a = cases[4].order.indexOf(noteOrder(view.Notes())[i]);
            const int b = cases[4].order.indexOf(noteOrder(view.Notes())[j]);
            EXPECT_EQ(byIndex < 0, a < b) << i << "," << j;
            EXPECT_EQ(byIndex == 0, i == j) << i << "," << j;
        }
    EXPECT_EQ(view.CompareItem(nullptr, view.DataItem(0)), 0);
    view.SortFields() = QStringList{QStringLiteral("title")};
    EXPECT_THROW(view.Sort(), EConvertError);
    EXPECT_THROW(view.CompareItem(view.DataItem(0), view.DataItem(1)), EConvertError);
    EXPECT_EQ(view.GetFieldName(506), "Title");
    EXPECT_EQ(view.GetFieldName(511), "Path");
    EXPECT_EQ(view.GetFieldName(99), "");
    EXPECT_EQ(view.GetFieldText(view.DataItem(0), 506, false), "");
}

// A second sort of an unchanged list leaves it as it is; each kind of change the order depends on
// sorts it again.
TEST_F(TreeViews, NotesSortAgainAfterEveryChangeTheOrderDependsOn)
{
    const struct
    {
        const char *change;
        std::function<void(TNoteList &)> apply;
        QStringList order;
    } cases[] = {
        {"nothing", [](TNoteList &) {}, {"1:Alpha", "1:beta", "1:alpha", "1:Zed", "2:beta", "1:gamma"}},
        {"a title",
         [](TNoteList &L) { findNote(L, "gamma")->SetTitle(QStringLiteral("aardvark")); },
         {"1:aardvark", "1:Alpha", "1:beta", "1:alpha", "1:Zed", "2:beta"}},
        {"a parent",
         [](TNoteList &L) { findNote(L, "Zed")->SetidParent(findNote(L, "gamma")->idItem()); },
         {"1:Alpha", "1:beta", "1:alpha", "2:beta", "1:gamma", "1:Zed"}},
        {"a removal",
         [](TNoteList &L) { L.Delete(L.IndexOfItem(findNote(L, "Alpha"))); },
         {"1:beta", "1:alpha", "1:Zed", "2:beta", "1:gamma"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        TNoteView view(db.get(), false);
        addNotes(view.Notes());
        view.SortFields() = QStringList{QStringLiteral("3")};
        view.Sort();
        c.apply(view.Notes());
        view.Sort();
        EXPECT_EQ(noteOrder(view.Notes()), c.order);
    }
}

TEST_F(TreeViews, StoredContactGroupsSortAsATreeAndShowTheirFields)
{
    // The view loads every group of the database: start from none.
    db->ExecWriteSQL(1, QStringLiteral("delete from GroupEditView"), false);
    TContactList made(db.get(), true, false, false);
    auto group = [&](const char *name, TContact *parent, qint32 index) {
        TContact *g = made.AddNew();
        g->SetFieldByID(ContactField::GroupName, QString::fromUtf8(name));
        if (parent)
            g->SetidParent(parent->idItem());
        g->SetIndex(index);
        return g;
    };
    TContact *work = group("Work", nullptr, 0);
    group("Zulu team", work, 0);
    group("alpha team", work, 1);
    group("Family", nullptr, 1);
    group("älteste", nullptr, 2);
    made.Store(false);

    TGroupView view(db.get());
    view.Groups().LoadAll();
    ASSERT_EQ(view.DataCount(), 5);
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < view.DataCount(); ++i)
            out << view.GetFieldText(view.DataItem(i), 80, false);
        return out;
    };
    const struct
    {
        QStringList keys;
        QStringList order;
    } cases[] = {
        {{}, {"älteste", "Family", "Work", "alpha team", "Zulu team"}},
        {{"-3"}, {"Work", "Zulu team", "alpha team", "Family", "älteste"}},
        {{"0"}, {"Work", "Zulu team", "alpha team", "Family", "älteste"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        view.SortFields() = c.keys;
        view.Sort();
        EXPECT_EQ(names(), c.order);
        expectSortAgreesWithCompare(view);
    }

    // Columns: one per enabled group field (never the notes), at the position it was added at.
    view.Load(newContainer());
    const TContactFieldList &fields = view.Groups().Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        SCOPED_TRACE(id);
        const TField *column = view.Fields().FindField(id);
        if (id == ContactNotesFieldID) {
            EXPECT_EQ(column, nullptr);
            continue;
        }
        ASSERT_NE(column, nullptr);
        EXPECT_TRUE(column->Visible());
        EXPECT_EQ(column->Width(), 120);
        EXPECT_EQ(column->Index(), view.Fields().IndexOfField(id));
    }
    EXPECT_EQ(view.GetFieldName(80), fields.FindField(80)->Name());
    EXPECT_EQ(view.GetFieldName(90), "Groups");
    EXPECT_EQ(view.GetFieldName(99), "Notes");
}

TEST_F(TreeViews, PasswordGroupsSortByTitleAndHaveNoCaptions)
{
    TPassGroupView view(db.get());
    TPassGroup *bank = view.Groups().AddNew();
    bank->SetTitle(QStringLiteral("Bank"));
    TPassGroup *online = view.Groups().AddNew();
    online->SetTitle(QStringLiteral("online"));
    online->SetidParent(bank->idItem());
    TPassGroup *mail = view.Groups().AddNew();
    mail->SetTitle(QStringLiteral("Mail"));
    TPassGroup *apps = view.Groups().AddNew();
    apps->SetTitle(QStringLiteral("apps"));
    view.Sort();
    QStringList titles;
    for (int i = 0; i < view.DataCount(); ++i)
        titles << view.Groups().Get(i)->Subject();
    EXPECT_EQ(titles, QStringList({"apps", "Bank", "online", "Mail"}));
    EXPECT_EQ(view.GetFieldName(90), "");
}
