// The kernel against a real database made from the schema script: its triggers stamp users, keep
// history and cascade deletes, which no stand-in would do.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "test_items.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(PrepareEmbeddedEngine(m_root.path() + QStringLiteral("/firebird")));
    }

private:
    QTemporaryDir m_root;
};

[[maybe_unused]] ::testing::Environment *const engine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// One family of stored items: its edit view and the columns a row needs.
struct Family
{
    TItemType kind;
    const char *subjectField;
    const char *parentField; // empty: none
    const char *extraField;  // a column that must name an existing row (note tree, note, list)
    bool tags;
    bool trash; // rows carry a trash state
    const char *userDataView;
    const char *userIndexField;
    bool account; // rows belong to an account (account 1 exists in every database)
};

const Family Families[] = {
    {itContact, "Subject", "", "", true, true, "", "", true},
    {itContGroup, "Subject", "idParent", "", true, true, "GroupUserDataView", "GroupIndex", true},
    {itNote, "Title", "idParent", "idNoteTree", true, true, "NoteUserDataView", "NoteIndex", false},
    {itNoteTab, "Name", "", "idNote", false, true, "", "", false},
    {itTask, "Title", "idParent", "Calendar", true, true, "", "", false},
    {itToDo, "Title", "idParent", "idList", true, true, "ToDoUserDataView", "ToDoIndex", false},
    {itPassEntry, "Subject", "", "", true, true, "", "", false},
    {itPassGroup, "Subject", "idParent", "", false, true, "PassGroupUserDataView", "GroupIndex", false},
    {itNoteTree, "Name", "", "", false, false, "", "", true},
    {itToDoList, "Name", "", "", false, false, "", "", true},
    {itCalendar, "Name", "", "", false, false, "", "", true},
};

const Family &familyOf(TItemType kind)
{
    for (const Family &f : Families)
        if (f.kind == kind)
            return f;
    throw std::logic_error("no family");
}

// A kind that stores the shared columns through its edit view and its per-user row through the
// user-data view, the way the module kinds do with all of theirs.
class TRowItem : public TTestItem
{
public:
    TRowItem(TQRVLItemList *list, TItemType kind, qint64 extra) : TTestItem(list, kind), Extra(extra) {}
    qint64 Extra;

    void LoadRow(TIBSQL &q)
    {
        const Family &f = familyOf(FItemType);
        int c = 0;
        FidItem = q.Fields(c++).AsInt64();
        LoadSubject(q.Fields(c++).AsUTF8String(), QString());
        FReadAccess = quint64(q.Fields(c++).AsInt64());
        FWriteAccess = quint64(q.Fields(c++).AsInt64());
        FidEditor = q.Fields(c++).AsInteger();
        FLastChanged = q.Fields(c++).AsDateTime();
        if (*f.parentField)
            FidParent = q.Fields(c++).AsInt64();
        if (*f.extraField)
            Extra = q.Fields(c++).AsInt64();
        if (f.tags)
            FTags = q.Fields(c++).AsUTF8String();
        if (*f.userDataView)
            FIndex = q.Fields(c++).AsInteger();
        FModified = FUserDataModified = FAttNamesLoaded = false;
        FIsStored = true;
    }

    void Store(bool InTransaction) override
    {
        if (!FModified && !FUserDataModified)
            return;
        DoStore();
        TDB *db = FList->DB();
        if (!InTransaction)
            db->StartTransaction(1);
        const Family &f = familyOf(FItemType);
        if (FModified) {
            QStringList columns{QLatin1String(f.subjectField), QStringLiteral("ReadAccess"),
                                QStringLiteral("WriteAccess"), QStringLiteral("idEditor"),
                                QStringLiteral("LastChanged")};
            if (*f.parentField)
                columns << QLatin1String(f.parentField);
            if (*f.extraField)
                columns << QLatin1String(f.extraField);
            if (f.tags)
                columns << QStringLiteral("Tags");
            if (f.account)
                columns << QStringLiteral("idAccount");
            QStringList sets, params;
            for (int i = 0; i < columns.size(); ++i) {
                sets << columns[i] + QStringLiteral("=:P") + QString::number(i);
                params << QStringLiteral(":P") + QString::number(i);
            }
            const QString id = QLatin1String(ItemIDFields[FItemType]);
            const QString view = QLatin1String(ItemEditViews[FItemType]);
            const QString idParam = QStringLiteral(":P") + QString::number(columns.size());
            TSQL *sql = db->PrepareWriteSQL(
                1, QStringLiteral("update %1 set %2 where %3=%4").arg(view, sets.join(u','), id, idParam));
            bind(*sql, f);
            sql->ExecQuery();
            if (sql->RowsAffected() == 0) {
                sql = db->PrepareWriteSQL(1,
                                          QStringLiteral("insert into %1 (%2,%3) values(%4,%5)")
                                              .arg(view, columns.join(u','), id, params.join(u','), idParam));
                bind(*sql, f);
                sql->ExecQuery();
            }
            StoreLinks(false);
            FModified = false;
        }
        if (FUserDataModified && *f.userDataView) {
            const QString id = QLatin1String(ItemIDFields[FItemType]);
            TSQL *sql = db->PrepareWriteSQL(
                1, QStringLiteral("update %1 set %2=:P0 where %3=:P1")
                       .arg(QLatin1String(f.userDataView), QLatin1String(f.userIndexField), id));
            sql->Params()[0].SetAsInteger(FIndex);
            sql->Params()[1].SetAsInt64(FidItem);
            sql->ExecQuery();
            if (sql->RowsAffected() == 0) {
                sql = db->PrepareWriteSQL(
                    1, QStringLiteral("insert into %1 (%2,%3) values(:P0,:P1)")
                           .arg(QLatin1String(f.userDataView), QLatin1String(f.userIndexField), id));
                sql->Params()[0].SetAsInteger(FIndex);
                sql->Params()[1].SetAsInt64(FidItem);
                sql->ExecQuery();
            }
        }
        FUserDataModified = false;
        if (!InTransaction)
            db->CommitTransaction(1);
    }

private:
    void bind(TSQL &sql, const Family &f)
    {
        int p = 0;
        sql.Params()[p++].SetAsUTF8String(FSubject);
        sql.Params()[p++].SetAsInt64(qint64(FReadAccess));
        sql.Params()[p++].SetAsInt64(qint64(FWriteAccess));
        sql.Params()[p++].SetAsInteger(FidEditor);
        sql.Params()[p++].SetAsDateTime(FLastChanged);
        if (*f.parentField)
            sql.Params()[p++].SetAsInt64(FidParent);
        if (*f.extraField)
            sql.Params()[p++].SetAsInt64(Extra);
        if (f.tags)
            sql.Params()[p++].SetAsUTF8String(FTags);
        if (f.account)
            sql.Params()[p++].SetAsInteger(1);
        sql.Params()[p++].SetAsInt64(FidItem);
    }
};

class TRowList : public TQRVLItemList
{
public:
    TRowList(TDB *db, TItemType kind, qint64 extra = 0) : TQRVLItemList(db, kind), Extra(extra)
    {
        const Family &f = familyOf(kind);
        FLoadTable = QLatin1String(ItemEditViews[kind]) + QStringLiteral(" E");
        QStringList fields{QStringLiteral("E.") + QLatin1String(ItemIDFields[kind]),
                           QLatin1String(f.subjectField),
                           QStringLiteral("ReadAccess"),
                           QStringLiteral("WriteAccess"),
                           QStringLiteral("idEditor"),
                           QStringLiteral("LastChanged")};
        if (*f.parentField)
            fields << QLatin1String(f.parentField);
        if (*f.extraField)
            fields << QLatin1String(f.extraField);
        if (f.tags)
            fields << QStringLiteral("Tags");
        if (*f.userDataView) {
            fields << QStringLiteral("U.") + QLatin1String(f.userIndexField);
            FLoadTable += QStringLiteral(" left join %1 U on U.%2=E.%2")
                              .arg(QLatin1String(f.userDataView), QLatin1String(ItemIDFields[kind]));
        }
        FLoadFields = fields.join(u',');
        if (f.trash)
            FSelectStr = QStringLiteral("Status=0");
    }
    qint64 Extra;

    TRowItem *New(const QString &subject, qint64 parent = 0)
    {
        auto item = std::make_unique<TRowItem>(this, ItemType(), Extra);
        item->SetSubject(subject);
        item->SetParentDirect(parent);
        return static_cast<TRowItem *>(Add(std::move(item)));
    }
    TRowItem *Row(int i) const { return static_cast<TRowItem *>(Get(i)); }

protected:
    void LoadFromSQL(TIBSQL &q) override
    {
        while (!q.Eof()) {
            auto item = std::make_unique<TRowItem>(this, ItemType(), Extra);
            item->LoadRow(q);
            if (LoadPrivate() || item->ReadAccess() != 0)
                Add(std::move(item));
            q.Next();
        }
    }
};

class ItemRows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->path() + QStringLiteral("/items.qrvl");
        // The program's own creation: the schema script and the rows every database starts with.
        TDatabase creator;
        creator.CreateDatabase(s_path);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        db = std::make_unique<TDB>();
        db->SetDBParams({QStringLiteral("user_name=SYSDBA")});
        db->Open(s_path);
        ItemUserRights().UserID = -5; // the connection's user wins over the recorded one
        tree = makeRow(itNoteTree, QStringLiteral("Work tree"));
        todoList = makeRow(itToDoList, QStringLiteral("Errands"));
        note = makeRow(itNote, QStringLiteral("Holder note"), tree);
        calendar = makeRow(itCalendar, QStringLiteral("Home"));
    }
    void TearDown() override
    {
        db.reset();
        ItemStateGuard::reset();
    }

    qint64 makeRow(TItemType kind, const QString &subject, qint64 extra = 0)
    {
        TRowList list(db.get(), kind, extra);
        TRowItem *item = list.New(subject);
        item->Store(false);
        return item->idItem();
    }

    qint64 extraFor(TItemType kind) const
    {
        if (kind == itNote)
            return tree;
        if (kind == itNoteTab)
            return note;
        if (kind == itToDo)
            return todoList;
        if (kind == itTask)
            return calendar;
        return 0;
    }

    // Status, Deleted and Path of a row, read past the edit view's filter.
    QString trashState(TItemType kind, qint64 id)
    {
        const QString table = QLatin1String(ItemEditViews[kind]);
        return db->ReadFieldAsUTF8String(
            QStringLiteral(
                "select Status||'|'||trim(iif(Deleted is null,'no','set'))||'|'||coalesce(Path,'') from %1 "
                "where %2=:P0")
                .arg(table, QLatin1String(ItemIDFields[kind])),
            id);
    }

    bool rowExists(TItemType kind, qint64 id)
    {
        return db->ReadFieldAsInteger(
                   QStringLiteral("select 1 from %1 where %2=:P0")
                       .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind])),
                   id) == 1;
    }

    static QTemporaryDir *s_dir;
    static QString s_path;
    std::unique_ptr<TDB> db;
    qint64 tree = 0, todoList = 0, note = 0, calendar = 0;
};

QTemporaryDir *ItemRows::s_dir = nullptr;
QString ItemRows::s_path;

TEST_F(ItemRows, EveryFamilyStoresLoadsTrashesAndComesBack)
{
    for (const Family &f : Families) {
        SCOPED_TRACE(ItemEditViews[f.kind]);
        TRowList list(db.get(), f.kind, extraFor(f.kind));
        TRowItem *item = list.New(QString::fromUtf8("R\xC3\xBC"
                                                    "ckblick \xF0\x9F\x93\x9D"));
        item->SetAccess(0b101);
        if (f.tags)
            item->SetTags(QStringLiteral("b a"));
        if (*f.userDataView)
            item->SetIndex(7);
        const qint64 id = item->idItem();
        EXPECT_EQ(ItemTypeOfID(id), f.kind);
        EXPECT_FALSE(item->IsStored());
        item->Store(false);
        EXPECT_FALSE(item->Modified());
        EXPECT_TRUE(item->IsStored());

        TRowList loaded(db.get(), f.kind, extraFor(f.kind));
        loaded.LoadAll();
        TRowItem *back = static_cast<TRowItem *>(loaded.FindItem(id));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Subject(), item->Subject());
        EXPECT_EQ(back->ReadAccess(), 0b101u);
        EXPECT_EQ(back->WriteAccess(), 0b101u);
        EXPECT_EQ(back->idEditor(), db->UserID());
        EXPECT_EQ(back->Extra, extraFor(f.kind));
        if (f.tags)
            EXPECT_EQ(back->TagsRaw(), QStringLiteral("b,a"));
        if (*f.userDataView)
            EXPECT_EQ(back->Index(), 7);
        EXPECT_FALSE(back->Modified());

        // An update of a stored row, not a second insert.
        back->SetSubject(QStringLiteral("renamed"));
        back->Store(false);
        TRowList again(db.get(), f.kind, extraFor(f.kind));
        again.Load(QString::number(id));
        ASSERT_EQ(again.Count(), 1);
        EXPECT_EQ(again.Get(0)->Subject(), QStringLiteral("renamed"));

        loaded.DeleteItem(id, true, false);
        EXPECT_EQ(loaded.FindItem(id), nullptr);
        TRowList after(db.get(), f.kind, extraFor(f.kind));
        after.LoadAll();
        if (f.trash && f.kind != itPassGroup) {
            EXPECT_EQ(after.FindItem(id), nullptr); // filtered out by Status=0
            EXPECT_TRUE(trashState(f.kind, id).startsWith(QLatin1String("1|set|")))
                << trashState(f.kind, id).toStdString();
            after.UndeleteItems(QString::number(id), false);
            after.LoadAll();
            ASSERT_NE(after.FindItem(id), nullptr);
            EXPECT_EQ(after.FindItem(id)->Subject(), QStringLiteral("renamed"));
            after.DeleteItem(id, false, false); // for good
        }
        TRowList gone(db.get(), f.kind, extraFor(f.kind));
        gone.Load(QString::number(id));
        EXPECT_EQ(gone.Count(), 0);
        EXPECT_FALSE(rowExists(f.kind, id));
    }
}

TEST_F(ItemRows, TrashedNoteTakesItsLoadedChildrenWithTheTreeName)
{
    TRowList list(db.get(), itNote, tree);
    TRowItem *parent = list.New(QStringLiteral("parent"));
    TRowItem *child1 = list.New(QStringLiteral("child 1"), parent->idItem());
    TRowItem *child2 = list.New(QStringLiteral("child 2"), parent->idItem());
    const qint64 ids[] = {parent->idItem(), child1->idItem(), child2->idItem()};
    for (int i = 0; i < list.Count(); ++i)
        list.Get(i)->Store(false);
    std::vector<qint64> order;
    list.OnDelete = [&](TQRVLItem *item) { order.push_back(item->idItem()); };
    list.DeleteItem(parent, true, false);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.front(), ids[0]); // the parent's event comes before its children are touched
    for (qint64 id : ids)
        EXPECT_EQ(trashState(itNote, id), QStringLiteral("1|set|Work tree"));
}

TEST_F(ItemRows, TrashPathOfOtherKindsIsTheirLocation)
{
    TRowList groups(db.get(), itContGroup);
    TRowItem *top = groups.New(QStringLiteral("Family"));
    TRowItem *sub = groups.New(QStringLiteral("Cousins"), top->idItem());
    top->Store(false);
    sub->Store(false);
    const qint64 subID = sub->idItem(); // the list frees the item it deletes
    groups.DeleteItem(sub, true, false);
    EXPECT_EQ(trashState(itContGroup, subID), QStringLiteral("1|set|\\Family\\"));

    // With the trash switched off, and for password groups always, rows are deleted.
    ItemModelSettings().TrashEnabled = false;
    TRowList contacts(db.get(), itContact);
    TRowItem *contact = contacts.New(QStringLiteral("gone"));
    contact->Store(false);
    const qint64 id = contact->idItem();
    contacts.DeleteItems(QString::number(id) + QStringLiteral(",12345"), true, false);
    EXPECT_FALSE(rowExists(itContact, id));
}

TEST_F(ItemRows, ReadOnlyItemsAreNotDeleted)
{
    TRowList list(db.get(), itContact);
    TRowItem *item = list.New(QStringLiteral("locked"));
    item->SetStatusReadOnly(true);
    item->Store(false);
    list.DeleteItem(item, true, false);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(trashState(itContact, item->idItem()), QStringLiteral("0|no|"));
}

TEST_F(ItemRows, LinksAreStoredShortAndComeBackFull)
{
    TRowList list(db.get(), itNote, tree);
    TRowItem *item = list.New(QStringLiteral("linking"));
    const QString own = MakeItemURL(db.get(), itContact, 42, 0);
    const QString foreign = QStringLiteral("qrvl:///elsewhere/Other.qrvl/notes/5");
    const QString file = QStringLiteral("/home/anna/notes/5");
    for (const QString &link : {own, foreign, file})
        item->NonTextLinks().AddNew()->SetLink(link);
    const QString html = item->URLsToLinkIDs(QStringLiteral("<a href=\"%1\">contact</a>").arg(own));
    item->Store(false);
    EXPECT_EQ(
        db->ReadFieldAsUTF8String(QStringLiteral("select Link from Links where idItem=:P0 and NonText=1 "
                                                 "order by Link"),
                                  item->idItem()),
        QStringLiteral("/contacts/42"));

    TRowList loaded(db.get(), itNote, tree);
    loaded.Load(QString::number(item->idItem()));
    ASSERT_EQ(loaded.Count(), 1);
    TQRVLItem *back = loaded.Get(0);
    // A copy reads the source's references when the source has not read them yet.
    TRowItem *copy = loaded.New(QStringLiteral("copy"));
    copy->Assign(*back, false);
    EXPECT_EQ(copy->NonTextLinks().Count(), 3);
    loaded.LoadNonTextLinks();
    ASSERT_EQ(back->NonTextLinks().Count(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i)
        texts << back->NonTextLinks().Get(i)->Link();
    EXPECT_TRUE(texts.contains(QStringLiteral("/contacts/42")));
    EXPECT_TRUE(texts.contains(foreign));
    EXPECT_TRUE(texts.contains(file));
    // Text links resolve to full URLs of the open database; a file path stays a path.
    EXPECT_EQ(back->LinkIDsToURLs(html),
              NormalizeTagText(QStringLiteral("<a href=\"%1\">contact</a>").arg(own)));
    EXPECT_FALSE(back->NonTextLinks().Modified());

    // Unchanged lists write nothing; a cleared list deletes the rows of its kind only.
    back->NonTextLinks().Clear();
    db->StartTransaction(1);
    back->StoreLinks(false);
    db->CommitTransaction(1);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Links where idItem=:P0"), back->idItem()),
        1);
}

TEST_F(ItemRows, UrlsAndClipboardRecord)
{
    TRowList pages(db.get(), itNoteTab, note);
    TRowItem *page = pages.New(QString());
    page->SetParentDirect(note);
    page->Store(false);
    const QString pageURL = page->Link();
    EXPECT_EQ(pageURL, MakeItemURL(db->DatabaseName(), itNoteTab, page->idItem(), note));
    EXPECT_EQ(ItemURLItemType(pageURL), itNote);
    EXPECT_EQ(ItemURLItemID(pageURL), note);
    EXPECT_TRUE(ItemURLMatchesDatabase(pageURL, db.get()));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    page->StoreLinkToStream(buffer);
    buffer.seek(0);
    EXPECT_EQ(ReadStreamString(buffer), pageURL);
    EXPECT_EQ(ReadStreamString(buffer), LangTextPart(1026, itNoteTab)); // the kind's caption for no subject
    page->SetSubject(QStringLiteral("Page one"));
    buffer.seek(0);
    page->StoreLinkToStream(buffer);
    buffer.seek(0);
    ReadStreamString(buffer);
    EXPECT_EQ(ReadStreamString(buffer), QStringLiteral("Page one"));
}

TEST_F(ItemRows, StreamRoundTripKeepsTheRowsApart)
{
    TRowList list(db.get(), itContact);
    TRowItem *item = list.New(QStringLiteral("streamed"));
    item->SetTags(QStringLiteral("x y"));
    item->NonTextLinks().AddNew()->SetLink(MakeItemURL(db.get(), itNote, note, 0));
    item->Store(false);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.StoreToStream(buffer);
    buffer.seek(0);

    // Pasted as new items: new ids, rows of their own.
    TRowList pasted(db.get(), itContact);
    ASSERT_EQ(ReadStreamCount(buffer, TQRVLItem::MinStreamRecordSize), 1);
    TRowItem *copy = pasted.New(QString());
    copy->LoadFromStream(buffer);
    EXPECT_EQ(copy->idItem(), item->idItem());
    copy->SetidItem(NewItemID(itContact));
    copy->NonTextLinks().RenewIDs();
    copy->Store(false);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Links where idItem=:P0"), copy->idItem()),
        1);
    EXPECT_EQ(db->ReadFieldAsUTF8String(
                  QStringLiteral("select Tags from ContactEditView where idContact=:P0"), copy->idItem()),
              QStringLiteral("x,y"));
}

} // namespace
