// Undo and redo of item edits through a real database: the item events of a registered list are
// recorded, and each step is written back with the schema's own views and triggers in the way.

#include "items/core/undo_database.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "test_items.h"
#include "tests/items/schema_database.h"

#include "app/core/exception.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>

#include <functional>

namespace {

// A small password-entry kind: a caption, a free text in FieldsData and the tags. Its store fails
// on purpose when told to, the way a full disk or a lost server would fail it.
class TCard : public TQRVLItem
{
public:
    explicit TCard(TQRVLItemList *List) : TQRVLItem(List, itPassEntry) {}

    QString Text;
    static inline int StoresBeforeFailure = -1;

    void SetSubject(const QString &Value)
    {
        if (Value == FSubject)
            return;
        DoBeforeChange();
        FSubject = Value;
        Touch();
    }
    void SetText(const QString &Value)
    {
        if (Value == Text)
            return;
        DoBeforeChange();
        Text = Value;
        Touch();
    }

    QString FullText() override { return FSubject; }

    void Assign(TQRVLItem &Item, bool FullCopy) override
    {
        TQRVLItem::Assign(Item, FullCopy);
        auto &source = static_cast<TCard &>(Item);
        FSubject = source.FSubject;
        Text = source.Text;
    }

    void LoadFromSQL(TIBSQL &Query) override
    {
        FidItem = Query.Fields(0).AsInt64();
        LoadSubject(Query.Fields(1).AsUTF8String(), QString());
        Text = Query.Fields(2).AsUTF8String();
        LoadTags(Query.Fields(3).AsUTF8String());
        FLastChanged = Query.Fields(4).AsDateTime();
        FReadAccess = quint64(Query.Fields(5).AsInt64());
        FWriteAccess = quint64(Query.Fields(6).AsInt64());
        FModified = false;
        SetIsStored(true);
    }

    void Store(bool InTransaction) override
    {
        if (!FModified)
            return;
        DoStore();
        if (StoresBeforeFailure == 0)
            throw Exception(QStringLiteral("store refused"));
        if (StoresBeforeFailure > 0)
            --StoresBeforeFailure;
        TDB *db = FList->DB();
        if (!InTransaction)
            db->StartTransaction(1);
        TSQL *sql =
            db->PrepareWriteSQL(1, QStringLiteral("update PassEntryEditView set Subject=:P0,FieldsData=:P1,"
                                                  "Tags=:P2,LastChanged=:P3,ReadAccess=:P4,"
                                                  "WriteAccess=:P5 where idPassEntry=:P6"));
        bind(*sql);
        sql->ExecQuery();
        if (sql->RowsAffected() == 0) {
            sql = db->PrepareWriteSQL(
                1, QStringLiteral("insert into PassEntryEditView (Subject,FieldsData,Tags,"
                                  "LastChanged,ReadAccess,WriteAccess,idPassEntry,Created) "
                                  "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P3)"));
            bind(*sql);
            sql->ExecQuery();
        }
        if (HasAttachments())
            StoreAttachments(Attachments(), true);
        FModified = false;
        if (!InTransaction)
            db->CommitTransaction(1);
    }

private:
    void bind(TSQL &sql)
    {
        sql.Params()[0].SetAsUTF8String(FSubject);
        sql.Params()[1].SetAsUTF8String(Text);
        sql.Params()[2].SetAsUTF8String(FTags);
        sql.Params()[3].SetAsDateTime(FLastChanged);
        sql.Params()[4].SetAsInt64(qint64(FReadAccess));
        sql.Params()[5].SetAsInt64(qint64(FWriteAccess));
        sql.Params()[6].SetAsInt64(FidItem);
    }
};

class TCardList : public TQRVLItemList
{
public:
    explicit TCardList(TDB *DB) : TQRVLItemList(DB, itPassEntry)
    {
        FLoadTable = QStringLiteral("PassEntryEditView");
        FLoadFields =
            QStringLiteral("idPassEntry,Subject,FieldsData,Tags,LastChanged,ReadAccess,WriteAccess");
        FSelectStr = QStringLiteral("Status=0");
    }
    TCard *New(const QString &Subject, const QString &Tags = QString())
    {
        auto *card = static_cast<TCard *>(Add(std::make_unique<TCard>(this)));
        card->SetSubject(Subject);
        card->SetTags(Tags);
        return card;
    }
    TCard *Card(qint64 ID) { return static_cast<TCard *>(FindItem(ID)); }

protected:
    void LoadFromSQL(TIBSQL &Query) override
    {
        while (!Query.Eof()) {
            auto card = std::make_unique<TCard>(this);
            card->LoadFromSQL(Query);
            Add(std::move(card));
            Query.Next();
        }
    }
};

class UndoDatabase : public SchemaDatabaseTest
{
public:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        TUndoKind kind;
        kind.NewList = [](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
            return std::make_unique<TCardList>(DB);
        };
        kind.AddNew = [](TQRVLItemList &List) -> TQRVLItem * {
            return List.Add(std::make_unique<TCard>(&List));
        };
        RegisterUndoKind(itPassEntry, std::move(kind));
        stack = std::make_unique<TItemUndoStack>(db.get());
        list = std::make_unique<TCardList>(db.get());
        stack->RegisterList(*list);
    }
    void TearDown() override
    {
        TCard::StoresBeforeFailure = -1;
        list.reset();
        stack.reset();
        RegisterUndoKind(itPassEntry, {});
        SchemaDatabaseTest::TearDown();
    }

    // A stored card, written outside the window so that its creation is no undo step.
    qint64 storedCard(const QString &Subject, const QString &Tags, const QString &Text = QString())
    {
        TCardList other(db.get());
        TCard *card = other.New(Subject, Tags);
        card->Text = Text;
        card->Store(false);
        return card->idItem();
    }
    // The window's list as loaded from the database.
    void reload() { list->LoadAll(); }
    // "subject|text|tags|live" or "...|trash" as the database holds the row; "gone" without one.
    std::string row(qint64 ID)
    {
        const QString text = db->ReadFieldAsUTF8String(
            QStringLiteral("select Subject||'|'||coalesce(FieldsData,'')||'|'||coalesce(Tags,'')||'|'||"
                           "trim(iif(Status=0,'live','trash')) from PassEntryEditView where idPassEntry=:P0"),
            ID);
        return text.isEmpty() ? "gone" : text.toStdString();
    }
    void setSubjectBehindTheList(qint64 ID, const QString &Subject)
    {
        db->StartTransaction(1);
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("update PassEntryEditView set Subject=:P0 where idPassEntry=:P1"));
        sql->Params()[0].SetAsUTF8String(Subject);
        sql->Params()[1].SetAsInt64(ID);
        sql->ExecQuery();
        db->CommitTransaction(1);
    }

    std::unique_ptr<TItemUndoStack> stack;
    std::unique_ptr<TCardList> list;
};

// One edit through the window, then undo, redo and undo again (the second undo reuses the redo
// step made by the first).
struct EditCase
{
    const char *name;
    std::function<void(UndoDatabase &, TCardList &, qint64 &ID)> edit;
    const char *after;
    const char *undone;
};

void PrintTo(const EditCase &Case, std::ostream *Out)
{
    *Out << Case.name;
}

class UndoEdits : public UndoDatabase, public ::testing::WithParamInterface<EditCase>
{
};

const EditCase EditCases[] = {
    {"EditFieldAndStore",
     [](UndoDatabase &, TCardList &l, qint64 &id) {
         l.Card(id)->SetSubject(QStringLiteral("beta"));
         l.Card(id)->SetText(QStringLiteral("new text"));
         l.Card(id)->Store(false);
     },
     "beta|new text|blue|live", "alpha|old text|blue|live"},
    {"DeleteToTrash", [](UndoDatabase &, TCardList &l, qint64 &id) { l.DeleteItem(id, true, false); },
     "alpha|old text|blue|trash", "alpha|old text|blue|live"},
    {"DeleteForGood", [](UndoDatabase &, TCardList &l, qint64 &id) { l.DeleteItem(id, false, false); },
     "gone", "alpha|old text|blue|live"},
    {"TagChange",
     [](UndoDatabase &, TCardList &l, qint64 &id) {
         l.Card(id)->AddTag(QStringLiteral("red"));
         l.Card(id)->RemoveTag(QStringLiteral("blue"));
         l.Card(id)->Store(false);
     },
     "alpha|old text|red|live", "alpha|old text|blue|live"},
    {"AddNewItem",
     [](UndoDatabase &, TCardList &l, qint64 &id) {
         TCard *card = l.New(QStringLiteral("fresh"), QStringLiteral("green"));
         card->Store(false);
         id = card->idItem();
     },
     "fresh||green|live", "gone"},
    {"SeveralItemsInOneCommand",
     [](UndoDatabase &t, TCardList &l, qint64 &id) {
         t.stack->AddItems(l.GetID(), l, iaModify);
         t.setSubjectBehindTheList(id, QStringLiteral("batch"));
     },
     "batch|old text|blue|live", "alpha|old text|blue|live"},
};

TEST_P(UndoEdits, UndoRedoUndo)
{
    const EditCase &c = GetParam();
    qint64 id = storedCard(QStringLiteral("alpha"), QStringLiteral("blue"), QStringLiteral("old text"));
    reload();
    ASSERT_FALSE(stack->CanUndo());
    c.edit(*this, *list, id);
    const std::string after = row(id);
    EXPECT_EQ(after, c.after);
    ASSERT_TRUE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());

    stack->Undo();
    EXPECT_EQ(row(id), c.undone);
    EXPECT_FALSE(stack->CanUndo());
    ASSERT_TRUE(stack->CanRedo());

    stack->Redo();
    EXPECT_EQ(row(id), after);
    EXPECT_TRUE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());

    stack->Undo();
    EXPECT_EQ(row(id), c.undone);
    EXPECT_EQ(stack->RedoCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoEdits, ::testing::ValuesIn(EditCases),
                         [](const ::testing::TestParamInfo<EditCase> &info) { return info.param.name; });

// The stack changes the database only; the window reloads what it shows, and the next edit starts
// from what the database holds.
TEST_F(UndoDatabase, SeveralStepsBackAndForth)
{
    const qint64 a = storedCard(QStringLiteral("a1"), QString());
    const qint64 b = storedCard(QStringLiteral("b1"), QString());
    reload();

    // One save of two items is one step.
    list->Card(a)->SetSubject(QStringLiteral("a2"));
    list->Card(b)->SetSubject(QStringLiteral("b2"));
    db->StartTransaction(1);
    list->Card(a)->Store(true);
    list->Card(b)->Store(true);
    db->CommitTransaction(1);

    list->Card(a)->SetSubject(QStringLiteral("a3"));
    list->Card(a)->Store(false);
    list->DeleteItem(b, true, false);
    EXPECT_EQ(stack->UndoCount(), 3);

    const auto state = [&] { return row(a) + ' ' + row(b); };
    EXPECT_EQ(state(), "a3|||live b2|||trash");
    stack->Undo();
    EXPECT_EQ(state(), "a3|||live b2|||live");
    stack->Undo();
    EXPECT_EQ(state(), "a2|||live b2|||live");
    stack->Undo();
    EXPECT_EQ(state(), "a1|||live b1|||live");
    stack->Undo(); // nothing left
    EXPECT_EQ(state(), "a1|||live b1|||live");

    stack->Redo();
    EXPECT_EQ(state(), "a2|||live b2|||live");
    stack->Redo();
    EXPECT_EQ(state(), "a3|||live b2|||live");
    stack->Redo();
    EXPECT_EQ(state(), "a3|||live b2|||trash");
    EXPECT_FALSE(stack->CanRedo());
    stack->Undo();
    stack->Undo();
    EXPECT_EQ(state(), "a2|||live b2|||live");

    // A new edit after undoing drops the undone steps.
    reload();
    list->Card(b)->SetSubject(QStringLiteral("b9"));
    list->Card(b)->Store(false);
    EXPECT_FALSE(stack->CanRedo());
    stack->Redo();
    EXPECT_EQ(state(), "a2|||live b9|||live");
    stack->Undo();
    EXPECT_EQ(state(), "a2|||live b2|||live");
    stack->Undo();
    EXPECT_EQ(state(), "a1|||live b1|||live");
}

TEST_F(UndoDatabase, FailedUndoLeavesTheStepToRetry)
{
    const qint64 a = storedCard(QStringLiteral("alpha"), QStringLiteral("blue"));
    const qint64 b = storedCard(QStringLiteral("beta"), QString());
    reload();
    // One save: the change of one card and the deletion of the other.
    list->Card(a)->SetSubject(QStringLiteral("alpha 2"));
    db->StartTransaction(1);
    list->Card(a)->Store(true);
    list->DeleteItem(b, true, true);
    db->CommitTransaction(1);
    ASSERT_EQ(stack->UndoCount(), 1);

    // The restore from the trash has run when the second copy's write fails.
    TCard::StoresBeforeFailure = 1;
    EXPECT_THROW(stack->Undo(), Exception);
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_EQ(row(a), "alpha 2||blue|live");
    EXPECT_EQ(row(b), "beta|||trash");
    EXPECT_TRUE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());
    EXPECT_EQ(stack->RedoCount(), 0);

    TCard::StoresBeforeFailure = -1;
    stack->Undo();
    EXPECT_EQ(row(a), "alpha||blue|live");
    EXPECT_EQ(row(b), "beta|||live");
    EXPECT_EQ(stack->RedoCount(), 1);

    TCard::StoresBeforeFailure = 0;
    EXPECT_THROW(stack->Redo(), Exception);
    EXPECT_EQ(row(a), "alpha||blue|live");
    EXPECT_TRUE(stack->CanRedo());
    TCard::StoresBeforeFailure = -1;
    stack->Redo();
    EXPECT_EQ(row(a), "alpha 2||blue|live");
    EXPECT_EQ(row(b), "beta|||trash");
}

// A stack that is gone must not leave its hook on the connection, and a stack never clears the hook
// that another stack of the same connection put there.
TEST_F(UndoDatabase, CommitHookBelongsToTheRecordingStack)
{
    const qint64 a = storedCard(QStringLiteral("a"), QString());
    reload();
    list->Card(a)->SetSubject(QStringLiteral("a2"));
    ASSERT_TRUE(bool(db->OnCommitTransaction));
    {
        TItemUndoStack other(db.get());
        other.EndUndoGroup();
        EXPECT_TRUE(bool(db->OnCommitTransaction));
        TCardList otherList(db.get());
        other.RegisterList(otherList);
        otherList.LoadAll();
        otherList.Card(a)->SetText(QStringLiteral("x"));
    }
    EXPECT_FALSE(bool(db->OnCommitTransaction));
    // The first stack's step is still open; Undo closes it and reverts the saved change.
    list->Card(a)->Store(false);
    EXPECT_EQ(row(a), "a2|||live");
    stack->Undo();
    EXPECT_EQ(row(a), "a|||live");
}

// The kind's hooks for repeating events: an added series master is copied, its rule follows the
// step both ways, and the master whose row the undo deleted is not written back.
TEST_F(UndoDatabase, SeriesMasterHooksFollowTheStep)
{
    QStringList log;
    // Undo works on the copy made at the first change (no caption yet), redo on the row it read.
    const auto name = [](TQRVLItem *Item) {
        return Item->Subject().isEmpty() ? QStringLiteral("(new)") : Item->Subject();
    };
    TUndoKind kind = *FindUndoKind(itPassEntry);
    kind.IsSeriesMaster = [](TQRVLItem *Item) { return static_cast<TCard *>(Item)->Text == "series"; };
    kind.BeforeCopy = [&](TQRVLItem *Item) { log << "copy " + name(Item); };
    kind.AfterLoad = [&](TQRVLItem *Item) { log << "load " + name(Item); };
    kind.ApplyRule = [&](TQRVLItem *Item, TItemAction Action, bool Undo) {
        log << QStringLiteral("rule %1 %2 %3").arg(name(Item)).arg(int(Action)).arg(Undo ? "undo" : "redo");
    };
    kind.PrepareRewrite = [&](TQRVLItem *Item, bool Undo, TDateTime Stamp) {
        EXPECT_GT(Stamp, NowDateTime());
        log << QStringLiteral("rewrite %1 %2").arg(name(Item), Undo ? "undo" : "redo");
        return !Undo;
    };
    RegisterUndoKind(itPassEntry, kind);

    auto *card = static_cast<TCard *>(list->Add(std::make_unique<TCard>(list.get())));
    card->Text = QStringLiteral("series");
    card->SetSubject(QStringLiteral("weekly"));
    card->Store(false);
    const qint64 id = card->idItem();
    EXPECT_EQ(log, QStringList{"copy (new)"});

    log.clear();
    stack->Undo();
    EXPECT_EQ(row(id), "gone");
    EXPECT_EQ(log, QStringList({"load weekly", "rule (new) 0 undo", "rewrite (new) undo"}));

    log.clear();
    stack->Redo();
    EXPECT_EQ(row(id), "weekly|series||live");
    EXPECT_EQ(log, QStringList({"rule weekly 0 redo", "rewrite weekly redo"}));
}

// A deletion for good takes the item's attachment rows along (the delete trigger); undoing it writes
// the copies back with the item.
TEST_F(UndoDatabase, AttachmentsComeBackWithTheirItem)
{
    TCardList source(db.get());
    TCard *card = source.New(QStringLiteral("with file"));
    TAttachment *file = card->Attachments().AddNew();
    file->SetFileName(QStringLiteral("notes.txt"));
    file->SetData("hello");
    card->Store(false);
    const qint64 id = card->idItem();

    // Stands in for the attachment list's loader: the stored attachments as a load gives them,
    // with their stored ids and not modified.
    qint32 loadedMaxSize = 0;
    TUndoServices services;
    services.LoadAttachments = [&](TAttachmentList &List, qint32 MaxSize, bool LoadData) {
        EXPECT_TRUE(LoadData);
        loadedMaxSize = MaxSize;
        List.Clear();
        if (List.idParent() == id)
            List.AddNew()->Assign(*file, true);
    };
    SetUndoServices(services);
    const auto files = [&] {
        return db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"), id);
    };

    reload();
    list->DeleteItem(id, false, false);
    EXPECT_EQ(files(), 0);
    stack->Undo();
    SetUndoServices({});
    EXPECT_EQ(loadedMaxSize, UndoAttachmentMaxSize);
    EXPECT_EQ(row(id), "with file|||live");
    ASSERT_EQ(files(), 1);
    QByteArray bytes;
    QBuffer data(&bytes);
    data.open(QIODevice::ReadWrite);
    ASSERT_TRUE(FetchAttachmentData(*file, data));
    EXPECT_EQ(bytes, "hello");
}

// A stored note page is recorded as its note; a new page as itself.
TEST(UndoItemInfo, StoredNotePageStandsForItsNote)
{
    TTestItemList notes(itNote), pages(itNoteTab), events(itTask);
    TTestItem *note = notes.AddItem(QStringLiteral("note"));
    note->SetIsStored(true);
    note->SetModified(false);
    TTestItem *stored = pages.AddItem(QStringLiteral("page 1"));
    stored->SetIsStored(true);
    TTestItem *fresh = pages.AddItem(QStringLiteral("page 2"));
    TTestItem *event = events.AddItem(QStringLiteral("event"));
    TUndoServices services;
    services.NoteOfTab = [&](TQRVLItem *Page) { return Page == stored ? note : nullptr; };
    SetUndoServices(services);

    const TUndoItemInfo page = UndoItemInfo(stored);
    EXPECT_EQ(page.ID, note->idItem());
    EXPECT_EQ(page.ItemType, itNote);
    EXPECT_TRUE(page.IsStored);
    EXPECT_TRUE(page.Modified); // the page's own state decides whether its store is recorded
    EXPECT_TRUE(page.IsNoteTab);
    EXPECT_EQ(page.Item, note);

    const TUndoItemInfo added = UndoItemInfo(fresh);
    EXPECT_EQ(added.ID, fresh->idItem());
    EXPECT_EQ(added.ItemType, itNoteTab);
    EXPECT_FALSE(added.IsStored);
    EXPECT_TRUE(added.IsNoteTab);
    EXPECT_EQ(added.Item, fresh);

    EXPECT_TRUE(UndoItemInfo(event).IsTaskOrToDo);
    EXPECT_FALSE(UndoItemInfo(note).IsTaskOrToDo);
    SetUndoServices({});
}

} // namespace
