// The note tree, note and sheet records: their XML both ways (read back by Python's XML reader),
// the sheet operations, and the pages, id requests and send pages with the test app
// (tests/servers/fake_android_notes.py) over 127.0.0.1.

#include "sync/android/android_notes.h"
#include "sync/android/android_server_ext.h"

#include "tests/app/core/scoped_zone.h"
#include "tests/common/peer_process.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace android_notes {

using androidtest::androidFixture;
using androidtest::recordText;
using androidtest::seenPaths;
using androidtest::seenValue;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The paths start with the root's name and ":".
QStringList pythonPaths(const QByteArray &Xml)
{
    // One entry per element, for example "note:id=4200": the name of the root, ":", the path below
    // it, then "=" and the text. The tests compare whole entries where values matter. They pass
    // them through seenPaths where only the names and their order do.
    return androidtest::xmlSeenByPython(Xml, {.RootLine = false, .RootInPaths = true});
}

// A server without an app: the records' store and its lists.
struct TOffline
{
    // Has to stand before Store: members are built in the order of their declaration and destroyed
    // in reverse, so the store gets a finished server and goes before it does.
    TAndroidServerExt Server;
    TAnSNoteStore Store{Server};
};

// The joined path list is compared as one string, so a missing, additional or reordered element
// fails the test.
TEST(AndroidNoteRecords, TreesAndNotesWriteTheirElementsInOrder)
{
    TOffline run;
    TAnSNoteTree *tree = run.Store.AddNoteTree();
    tree->ID = 31;
    // The "&" has to be escaped to come through the XML reader. U+0001 may not occur in XML 1.0 at
    // all, so the writer has to drop it; the value read back below ends at "Garten".
    tree->Title = QStringLiteral("Küche & Garten\x01");
    tree->Index = 0;
    const QStringList treePaths = pythonPaths(recordText(*tree, 1, 7));
    EXPECT_EQ(seenPaths(treePaths).join(u' ').toStdString(),
              "noteTree:operation noteTree:opNum noteTree:id noteTree:title noteTree:index");
    EXPECT_EQ(seenValue(treePaths, "noteTree:title"), QStringLiteral("Küche & Garten")) << "text filtered";

    struct TCase
    {
        const char *Name;
        // 0 stands for a note at the top, and then no "parentId" is written.
        qint64 ParentID;
        bool Expanded;
        QStringList Attachments;
        // Tags made of blanks alone count as none: the first case expects no "note:tags" element.
        QString Tags;
        // With 0 sheets the "note:sheets" element is still written, just without any "sheetID" in
        // it.
        int Sheets;
        const char *Names;
    };
    const TCase cases[] = {
        {"a top note made on the desktop",
         0,
         true,
         {},
         QStringLiteral("  "),
         0,
         "note:id note:index note:title note:treeId note:expanded note:sheets"},
        {"a child note without expanded",
         4000,
         false,
         {"12", "13"},
         QStringLiteral("Essen"),
         2,
         "note:id note:index note:title note:treeId note:parentId note:sheets note:sheets/sheetID "
         "note:sheets/sheetID note:attachmentIDs note:tags"},
    };
    // All cases share one store, so each pass adds another note; the checks look only at the note
    // of their own pass.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSNote *note = run.Store.AddNote();
        EXPECT_TRUE(note->Expanded) << "a record made on the desktop is expanded";
        note->ParentID = c.ParentID;
        note->TreeID = 31;
        note->Expanded = c.Expanded;
        note->AttachmentIDs = c.Attachments;
        note->Tags = c.Tags;
        note->Title = QStringLiteral("Rezepte");
        for (int i = 0; i < c.Sheets; ++i)
            note->AddSheet(-1, QStringLiteral("S%1").arg(i), QString());
        const QStringList paths = pythonPaths(recordText(*note));
        EXPECT_EQ(seenPaths(paths).join(u' ').toStdString(), c.Names);
        if (c.Sheets > 1) {
            // Positions counted from 0 in the names of the second case: id, index, title, treeId,
            // parentId and sheets take 0 to 5, so the two sheet ids are at 6 and 7. An element
            // added before them shifts both numbers.
            EXPECT_EQ(paths.at(6), QStringLiteral("note:sheets/sheetID=%1").arg(note->GetSheet(0)->ID));
            EXPECT_EQ(paths.at(7), QStringLiteral("note:sheets/sheetID=%1").arg(note->GetSheet(1)->ID));
            EXPECT_EQ(seenValue(paths, "note:attachmentIDs"), QStringLiteral("12,13"));
        }
    }
}

// The same sheet is written twice, with 1 and then with 2 as the second argument of recordText.
// The first form carries index, title and texts, the second leaves them out.
TEST(AndroidNoteRecords, SheetsWriteTheirPagesAndDeletionsOnlyTheirIds)
{
    TOffline run;
    TAnSNote *note = run.Store.AddNote();
    note->ID = 4100;
    // This sheet is there to take place 0, so that the sheet under test has an index other than
    // the default number 0.
    note->AddSheet(-1, QStringLiteral("first"), QString());
    TAnSNoteSheet *sheet = note->AddSheet(-1, QStringLiteral("Brot\x02"), QStringLiteral("Mehl\nWasser"));
    sheet->CodedText = QByteArrayLiteral("<p>Mehl</p>");
    // A new image already has its ImageID, and the file name is made from that.
    auto image = std::make_unique<TAnSNoteImage>();
    image->FileName = QStringLiteral("%1.png").arg(image->ImageID);
    image->Data = QByteArrayLiteral("\x89PNG\r\n");
    // Copied before the move below, after which the local pointer is null.
    const qint64 imageId = image->ImageID;
    sheet->Images.push_back(std::move(image));

    const QStringList update = pythonPaths(recordText(*sheet, 1, 44));
    EXPECT_EQ(seenPaths(update).join(u' ').toStdString(),
              "sheet:id sheet:noteID sheet:opNum sheet:operation sheet:index sheet:title sheet:plainText "
              "sheet:codedText sheet:images sheet:images/image sheet:images/image/imageID "
              "sheet:images/image/imageFilename sheet:images/image/imageData");
    EXPECT_EQ(seenValue(update, "sheet:noteID"), QStringLiteral("4100"));
    EXPECT_EQ(seenValue(update, "sheet:index"), QStringLiteral("1"));
    EXPECT_EQ(seenValue(update, "sheet:title"), QStringLiteral("Brot"));
    // The coded text is bytes, not text, and travels as base64, as does the picture data; both are
    // decoded before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(seenValue(update, "sheet:codedText").toLatin1()), sheet->CodedText);
    EXPECT_EQ(seenValue(update, "sheet:images/image/imageID"), QString::number(imageId));
    EXPECT_EQ(QByteArray::fromBase64(seenValue(update, "sheet:images/image/imageData").toLatin1()),
              QByteArrayLiteral("\x89PNG\r\n"));

    const QStringList deletion = pythonPaths(recordText(*sheet, 2, 45));
    EXPECT_EQ(seenPaths(deletion).join(u' ').toStdString(),
              "sheet:id sheet:noteID sheet:opNum sheet:operation sheet:images sheet:images/image "
              "sheet:images/image/imageID sheet:images/image/imageFilename sheet:images/image/imageData")
        << "a deletion still carries the pictures";
    // Title "Brot" with its control character is 5, "Mehl\nWasser" 4 + 1 + 6 = 11, "<p>Mehl</p>" 3
    // + 4 + 4 = 11, and the picture data 1 + 3 + 2 = 6. The file name is measured because its
    // length depends on the id. The character dropped from the XML still counts here: filtering
    // happens on writing and leaves the record alone.
    EXPECT_EQ(sheet->Size(), 5 + 11 + 11 + sheet->Images[0]->FileName.size() + 6);
}

// A round trip: the fixtures are read into records, the records checked field by field, then
// written again and compared with the text they came from.
TEST(AndroidNoteRecords, TheAppsElementsReadAndGoBackAsTheyCame)
{
    // Fixes the local zone, since change times arrive in UTC and are kept as local time. In April
    // Berlin is two hours ahead, so 10:00:00 in the tree's element has to become 12:00 whatever
    // zone the machine has.
    qrvltest::ScopedZone zone("Europe/Berlin");
    TOffline run;
    const QByteArray treeText = androidFixture(QStringLiteral("note_tree.xml"));
    ASSERT_FALSE(treeText.isEmpty());
    run.Store.ReadNoteTree(treeText);
    ASSERT_EQ(run.Store.NoteTreeCount(), 1);
    TAnSNoteTree *tree = run.Store.GetNoteTree(0);
    EXPECT_EQ(tree->ID, 31);
    EXPECT_EQ(tree->Index, 2);
    EXPECT_TRUE(tree->OnPhone);
    // The times are counted in days, so 1e-6 allows a little less than a tenth of a second of
    // rounding.
    EXPECT_NEAR(tree->LastChanged, EncodeDate(2026, 4, 1) + EncodeTime(12, 0), 1e-6)
        << "UTC read as local time";
    QStringList original = pythonPaths(treeText);
    // The change time is read but not written back, so it is taken out of the expected list. What
    // remains has to agree in names, values and order.
    original.removeAll(QStringLiteral("noteTree:updated=2026-04-01 10:00:00"));
    EXPECT_EQ(pythonPaths(recordText(*tree)).join(u'\n').toStdString(), original.join(u'\n').toStdString());

    const QByteArray noteText = androidFixture(QStringLiteral("note.xml"));
    ASSERT_FALSE(noteText.isEmpty());
    run.Store.ReadNote(noteText);
    ASSERT_EQ(run.Store.NoteCount(), 1);
    TAnSNote *note = run.Store.GetNote(0);
    EXPECT_EQ(note->ID, 4100);
    EXPECT_EQ(note->ParentID, 4000);
    EXPECT_EQ(note->TreeID, 31);
    EXPECT_TRUE(note->Expanded);
    EXPECT_EQ(note->AttachmentIDs, (QStringList{"12", "13"}));
    EXPECT_EQ(note->Tags, QStringLiteral("Essen"));
    ASSERT_EQ(note->SheetCount(), 2);
    const TAnSNoteSheet *bread = note->GetSheet(0);
    EXPECT_EQ(bread->ID, 900);
    // A sheet that comes from the app has nothing left to send, unlike one made by AddSheet, which
    // starts as poAdd.
    EXPECT_EQ(bread->PendingOp, TAnSNoteSheet::poNone);
    EXPECT_EQ(bread->CodedText, QByteArrayLiteral("<p>Mehl</p>"));
    EXPECT_NEAR(bread->LastChanged, EncodeDate(2026, 4, 2) + EncodeTime(10, 0), 1e-6);
    ASSERT_EQ(bread->Images.size(), 1u);
    EXPECT_EQ(bread->Images[0]->ImageID, 77);
    EXPECT_EQ(bread->Images[0]->FileName, QStringLiteral("77.png"));
    EXPECT_EQ(bread->Images[0]->Data, QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(note->GetSheet(1)->LastChanged, 0) << "a sheet without a change time";

    // What the app sent of the note comes back in the desktop's element; the sheets go as ids.
    const QStringList back = pythonPaths(recordText(*note));
    for (const char *field : {"note:id", "note:index", "note:title", "note:treeId", "note:parentId",
                              "note:expanded", "note:attachmentIDs", "note:tags"})
        EXPECT_EQ(seenValue(back, field), seenValue(pythonPaths(noteText), field)) << field;
    EXPECT_EQ(back.filter(QStringLiteral("note:sheets/sheetID=")),
              (QStringList{"note:sheets/sheetID=900", "note:sheets/sheetID=901"}));
    // A note at the top, not expanded, without sheets writes neither "parentId" nor "expanded".
    run.Store.ReadNote(androidFixture(QStringLiteral("note_top.xml")));
    // Looked up by id, because this second ReadNote adds a record beside note 4100.
    TAnSNote *top = run.Store.FindNote(4200);
    ASSERT_NE(top, nullptr);
    // Whole entries this time, so the empty "note:sheets=" shows that the element is written even
    // when there is nothing to list.
    EXPECT_EQ(pythonPaths(recordText(*top)).join(u' ').toStdString(),
              "note:id=4200 note:index=0 note:title=Ohne Zweig note:treeId=31 note:sheets=");
    // And each sheet goes back as it came.
    const QStringList sheetBack = pythonPaths(recordText(*bread, 1, 5));
    // The same field has two paths: "sheet:title" in a sheet written alone is
    // "note:sheets/sheet/title" inside the note, so only the prefix differs between the two sides.
    for (const char *field : {"title", "plainText", "codedText", "images/image/imageID",
                              "images/image/imageFilename", "images/image/imageData"})
        EXPECT_EQ(seenValue(sheetBack, QStringLiteral("sheet:") + field),
                  seenValue(pythonPaths(noteText), QStringLiteral("note:sheets/sheet/") + field))
            << field;
}

// Each element is read over a note with the same id that has three sheets and a title. A good
// element renews that record; a broken one has to leave it entirely as it was.
TEST(AndroidNoteRecords, ReadingCases)
{
    struct TCase
    {
        const char *Name;
        QByteArray Element;
        // False where the element is refused as a whole, because its id is missing or no number,
        // or because a date in it cannot be read.
        bool Kept;
        // 3 means the old sheets are still there. An element without "sheets" says nothing about
        // them, while one with "sheets" replaces them, even by none if no sheet in it has an id.
        int Sheets;
        bool Expanded;
        qint64 ParentID;
    };
    // Two sheets, so that taking them shows against the three old ones. The refused case with the
    // bad date contains them too and still expects 3, so nothing may be applied before the whole
    // element has proved readable.
    const QByteArray sheets =
        "<sheets><sheet><id>1</id><title>a</title></sheet><sheet><id>2</id></sheet></sheets>";
    const TCase cases[] = {
        {"without sheets the note keeps its sheets", "<note><id>10</id><title>t</title></note>", true, 3,
         false, 0},
        {"with sheets the note takes them", "<note><id>10</id>" + sheets + "</note>", true, 2, false, 0},
        {"a sheet without id is left out",
         "<note><id>10</id><sheets><sheet><title>x</title></sheet></sheets></note>", true, 0, false, 0},
        {"expanded only for 1", "<note><id>10</id><expanded>true</expanded></note>", true, 3, false, 0},
        {"expanded", "<note><id>10</id><expanded>1</expanded><parentId>0</parentId></note>", true, 3, true,
         0},
        {"a parent", "<note><id>10</id><parentId>77</parentId></note>", true, 3, false, 77},
        {"no id", "<note><title>t</title></note>", false, 3, false, 0},
        {"a word as id", "<note><id>ten</id></note>", false, 3, false, 0},
        {"a date that is no date",
         "<note><id>10</id><updated>2026-13-40 25:00:00</updated>" + sheets + "</note>", false, 3, false, 0},
        {"a sheet's date that is no date",
         "<note><id>10</id><sheets><sheet><id>1</id><updated>x2026-02-30 "
         "10:00:00</updated></sheet></sheets></note>",
         false, 3, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOffline run;
        // AddNote makes an expanded note, so the cases that expect false also prove that a missing
        // "expanded" resets the field instead of leaving it.
        TAnSNote *known = run.Store.AddNote();
        known->ID = 10;
        known->Title = QStringLiteral("before");
        // Set by hand to stand for an unsent edit on the desktop, which reading must not clear.
        known->Changed = true;
        for (int i = 0; i < 3; ++i)
            known->AddSheet(-1, QStringLiteral("old %1").arg(i), QString());
        run.Store.ReadNote(c.Element);
        ASSERT_EQ(run.Store.NoteCount(), 1) << "read again, the note is renewed in place";
        TAnSNote *note = run.Store.GetNote(0);
        EXPECT_EQ(note, known);
        // Also holds for accepted elements without a "title": the old title does not survive them.
        // Missing fields are reset in this way; the sheets are the exception.
        EXPECT_EQ(note->Title != QLatin1String("before"), c.Kept);
        EXPECT_EQ(note->SheetCount(), c.Sheets);
        // For a refused element the title and the number of sheets have already shown that the
        // record is untouched. The columns below describe accepted elements only.
        if (!c.Kept)
            continue;
        EXPECT_EQ(note->Expanded, c.Expanded);
        EXPECT_EQ(note->ParentID, c.ParentID);
        EXPECT_TRUE(note->Changed) << "the desktop's change stays";
        EXPECT_EQ(note->LastChanged, 0) << "without a change time the note has not changed on the phone";
        // Sheets point back to their note. This has to be true both for the old sheets that stayed
        // and for those just read.
        for (int i = 0; i < note->SheetCount(); ++i)
            EXPECT_EQ(note->GetSheet(i)->Note, note);
    }
    // Trees follow the same rule: of these three the one without an id and the one dated 30
    // February are refused, which leaves the tree with id 3.
    TOffline trees;
    trees.Store.ReadNoteTree("<noteTree><id>3</id><title>t</title></noteTree>");
    trees.Store.ReadNoteTree("<noteTree><title>no id</title></noteTree>");
    trees.Store.ReadNoteTree("<noteTree><id>4</id><updated>2026-02-30 10:00:00</updated></noteTree>");
    ASSERT_EQ(trees.Store.NoteTreeCount(), 1);
    EXPECT_EQ(trees.Store.GetNoteTree(0)->LastChanged, 0) << "a tree without a change time";
}

// Positions outside the list are part of the contract: adding and moving have to cope with them
// instead of failing.
TEST(AndroidNoteRecords, SheetOperationsKeepTheirBounds)
{
    struct TAdd
    {
        int Index;
        int Expected;
    };
    // With three sheets present, -1 and 7 lie outside and append at 3, and 3 is the end itself. 0
    // and 2 insert there and push the later sheets back.
    for (const TAdd &c : {TAdd{-1, 3}, TAdd{7, 3}, TAdd{3, 3}, TAdd{0, 0}, TAdd{2, 2}}) {
        SCOPED_TRACE(c.Index);
        TOffline run;
        TAnSNote *note = run.Store.AddNote();
        for (int i = 0; i < 3; ++i)
            note->AddSheet(-1, QString::number(i), QString());
        TAnSNoteSheet *added = note->AddSheet(c.Index, QStringLiteral("new"), QStringLiteral("text"));
        EXPECT_EQ(note->IndexOfSheet(added->ID), c.Expected);
        EXPECT_EQ(added->PendingOp, TAnSNoteSheet::poAdd);
        EXPECT_EQ(added->Note, note);
    }
    struct TMove
    {
        int From, To;
        const char *Order;
        bool Changed;
    };
    // A target of -1 does nothing, while 9 is cut to the last place: taking sheet 0 out of "012"
    // and putting it at the end gives "120". A move onto its own place leaves the note unchanged.
    for (const TMove &c : {TMove{0, -1, "012", false}, TMove{0, 9, "120", true}, TMove{2, 0, "201", true},
                           TMove{1, 1, "012", false}}) {
        SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
        TOffline run;
        TAnSNote *note = run.Store.AddNote();
        // Cleared before the sheets are added. The cases that expect false therefore also show
        // that AddSheet does not mark the note itself as changed.
        note->Changed = false;
        // A value other than 0, so that a reset of the reply code by MoveSheet would be seen.
        note->ReplyCode = 4;
        for (int i = 0; i < 3; ++i)
            note->AddSheet(-1, QString::number(i), QString());
        note->MoveSheet(c.From, c.To);
        QString order;
        for (int i = 0; i < note->SheetCount(); ++i)
            order += note->GetSheet(i)->Title;
        EXPECT_EQ(order.toStdString(), c.Order);
        EXPECT_EQ(note->Changed, c.Changed);
        EXPECT_EQ(note->ReplyCode, 4) << "a move sends nothing";
    }

    TOffline run;
    TAnSNote *note = run.Store.AddNote();
    TAnSNote *other = run.Store.AddNote();
    for (int i = 0; i < 3; ++i)
        note->AddSheet(-1, QString::number(i), QString());
    // Makes the middle sheet look like one the phone already has; the other two stay poAdd as
    // AddSheet left them.
    note->GetSheet(1)->PendingOp = TAnSNoteSheet::poNone;
    note->UpdateSheet(0, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(note->GetSheet(0)->PendingOp, TAnSNoteSheet::poAdd) << "not yet on the phone: still an add";
    note->UpdateSheet(1, QStringLiteral("c"), QStringLiteral("d"));
    EXPECT_EQ(note->GetSheet(1)->PendingOp, TAnSNoteSheet::poUpdate);
    TAnSNoteSheet *first = note->GetSheet(0);
    // The sheet stays in the note, marked for deletion, so the pointer is still good. The order by
    // first titles is now 1, 2, 0.
    first->Delete();
    EXPECT_EQ(note->GetSheet(2), first) << "a deleted sheet moves to the end";
    EXPECT_EQ(first->PendingOp, TAnSNoteSheet::poDelete);
    // After the deletion this is the sheet that was in the middle. It is handed to the other note
    // as the same object, with its back pointer changed, not as a copy.
    TAnSNoteSheet *moving = note->GetSheet(0);
    note->MoveSheetToNote(0, other, -1);
    // The sheet waiting for its deletion is still counted.
    EXPECT_EQ(note->SheetCount(), 2);
    ASSERT_EQ(other->SheetCount(), 1);
    EXPECT_EQ(other->GetSheet(0), moving);
    EXPECT_EQ(moving->Note, other);
}

TEST(AndroidNoteRecords, TreesLevelsAndDeletions)
{
    TOffline run;
    TAnSNoteTree *a = run.Store.AddNoteTree();
    TAnSNoteTree *b = run.Store.AddNoteTree();
    TAnSNoteTree *c = run.Store.AddNoteTree();
    // A new tree goes to the end, so the three have the indices 0, 1 and 2.
    EXPECT_EQ(c->Index, 2);
    // Moving the first tree to the end turns the order a, b, c into b, c, a. The index of b is
    // then 0 already, and the call with -3 below has to keep it there.
    a->SetIndex(9);
    EXPECT_EQ(a->Index, 2) << "clamped to the trees";
    EXPECT_EQ(run.Store.GetNoteTree(2), a);
    b->SetIndex(-3);
    EXPECT_EQ(b->Index, 0);

    // A chain of parents that loops back on itself still has a level.
    TAnSNote *x = run.Store.AddNote();
    TAnSNote *y = run.Store.AddNote();
    TAnSNote *top = run.Store.AddNote();
    TAnSNote *child = run.Store.AddNote();
    // Two notes that are each other's parent. Following the parents would never reach a top note,
    // so Level has to stop by itself; the number of notes is the bound checked below.
    x->ParentID = y->ID;
    y->ParentID = x->ID;
    child->ParentID = top->ID;
    top->ParentID = 0;
    EXPECT_LE(x->Level(), run.Store.NoteCount());
    EXPECT_EQ(child->Level(), 1);
    EXPECT_EQ(child->Parent(), top);
    TAnSNote *orphan = run.Store.AddNote();
    // No note has this id, so the chain ends at once and the note counts as one at the top.
    orphan->ParentID = 123456;
    EXPECT_EQ(orphan->Level(), 0) << "a parent that is no record";
    run.Store.SortByLevel();
    int topAt = -1, childAt = -1;
    for (int i = 0; i < run.Store.NoteCount(); ++i) {
        // Compared by address, since sorting moves the records in the list but must not replace
        // them. Otherwise the pointers held by this test and by callers would be lost.
        topAt = run.Store.GetNote(i) == top ? i : topAt;
        childAt = run.Store.GetNote(i) == child ? i : childAt;
    }
    EXPECT_LT(topAt, childAt) << "parents before their children";

    // Deleting a tree takes its notes out at once.
    TAnSNoteTree *gone = run.Store.GetNoteTree(1);
    // The tree at index 1 is c, as the order is b, c, a by now. Only x and y are put into it,
    // which explains the two notes missing afterwards.
    for (TAnSNote *note : {x, y})
        note->TreeID = gone->ID;
    const int before = run.Store.NoteCount();
    gone->Delete(true);
    // The tree's record is still there after Delete, marked as deleted, so that a later SendNotes
    // can deal with it; its notes have already left the store.
    EXPECT_TRUE(gone->Deleted);
    EXPECT_EQ(run.Store.NoteCount(), before - 2);
    EXPECT_EQ(run.Store.FindNote(top->ID), top);
}

// The test app with notes in its store.
struct TNoteApp : androidtest::TFakeApp
{
    // Rig belongs to the base class and so exists before this member is built and until after it
    // is gone.
    TAnSNoteStore Records{Rig.App};
    int Received = 0;
    int Sent = 0;

    explicit TNoteApp(const QJsonObject &Content)
    {
        // The store and the callbacks are put in place before Launch, so that nothing from the app
        // can arrive without them.
        Records.Install();
        CountReceived(TAndroidServerExt::kiNotes, Received);
        // Holds the address of this object, so a TNoteApp has to stay where it was built.
        Rig.App.Kind(TAndroidServerExt::kiNotes).OnSent = [this](TAndroidServer *) { ++Sent; };
        // The wait of a send page serves the connection as the sync thread does.
        Rig.App.OnProcessMessages = [this] { Rig.App.Poll(20); };
        // SendNotes waits for the app's statuses inside the call. Without the poll set above,
        // nothing would read the connection during that wait, as the test runs in this same
        // thread.
        Launch(Content);
    }
    // Count is the total since the object was built, because the counter is not reset between
    // requests.
    bool Answered(int Count) { return Reached(Received, Count); }
    // The commands of that type the app received.
    QList<QJsonObject> Commands(int Type) { return TFakeApp::Received(Type); }
};

// Builds a note as the test app keeps it, with ids as text. The fixed "updated" can be overwritten
// by a test that wants a broken date.
QJsonObject appNote(qint64 Id, const QString &Title, qint64 Tree = 31, qint64 Parent = 0)
{
    QJsonObject note{{"id", QString::number(Id)},
                     {"title", Title},
                     {"treeId", QString::number(Tree)},
                     {"updated", "2026-04-02 08:30:00"}};
    // A note at the top has no "parentId" at all, instead of one with 0.
    if (Parent)
        note.insert("parentId", QString::number(Parent));
    return note;
}

QJsonObject appSheet(qint64 Id, const QString &Title, const QByteArray &Html = {})
{
    // The plain text follows from the title, "Kuchen" giving "Kuchen text", so a test can tell
    // which sheet it got. There is no "updated"; tests that need one insert it.
    return QJsonObject{{"id", QString::number(Id)},
                       {"title", Title},
                       {"plainText", Title + " text"},
                       {"codedText", QString::fromLatin1(Html.toBase64())}};
}

// Good and broken records are mixed over several pages. A broken one may cost only itself, not its
// page or the rest of the transfer.
TEST(AndroidNoteRecords, TheAppsPagesAreReadAndBrokenRecordsDropped)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Listed before its parent below, so the final order cannot simply be the order of arrival.
    QJsonObject child = appNote(4100, QStringLiteral("Kind"), 31, 4000);
    QJsonObject withSheets = appNote(4000, QStringLiteral("Eltern"));
    QJsonObject picture{{"imageID", "77"}, {"imageFilename", "77.png"}, {"imageData", "iVBORw0KGgo="}};
    QJsonObject sheet = appSheet(900, QStringLiteral("Brot"), "<p>Mehl</p>");
    sheet.insert("images", QJsonArray{picture});
    withSheets.insert("sheets", QJsonArray{sheet, appSheet(901, QStringLiteral("Kuchen"))});
    QJsonObject badDate = appNote(4200, QStringLiteral("kaputt"));
    badDate.insert("updated", "2026-02-30 99:00:00");
    // Two notes that name each other as parent. They are odd but readable, so they are kept, and
    // sorting by level has to finish with them in the store.
    QJsonObject loop1 = appNote(5001, QStringLiteral("loop 1"), 31, 5002);
    QJsonObject loop2 = appNote(5002, QStringLiteral("loop 2"), 31, 5001);
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "31"}, {"title", "Küche"}, {"index", "0"}},
                                 QJsonObject{{"title", "no id"}}}},
        {"notes", QJsonArray{child, badDate, withSheets, QJsonObject{{"title", "no id"}},
                             QJsonObject{{"id", "x"}, {"title", "word"}}, loop1, loop2}},
        {"notePageSize", 3}};
    TNoteApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllNotes();
    ASSERT_TRUE(run.Answered(1));
    EXPECT_EQ(run.Received, 1) << "raised once, after the last page";
    ASSERT_EQ(run.Records.NoteTreeCount(), 1);
    EXPECT_EQ(run.Records.GetNoteTree(0)->Title, QStringLiteral("Küche"));
    // Seven notes are offered. The one with the bad date, the one without an id and the one with
    // "x" as id go; 4000, 4100, 5001 and 5002 remain.
    ASSERT_EQ(run.Records.NoteCount(), 4) << "the broken notes are dropped, the others kept";
    EXPECT_EQ(run.Rig.Logged("Note dropped"), 3);
    EXPECT_EQ(run.Rig.Logged("Note tree dropped"), 1);
    const TAnSNote *parent = run.Records.FindNote(4000);
    const TAnSNote *kid = run.Records.FindNote(4100);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(kid, nullptr);
    EXPECT_TRUE(parent->FromList);
    ASSERT_EQ(parent->SheetCount(), 2);
    EXPECT_EQ(parent->GetSheet(0)->CodedText, QByteArrayLiteral("<p>Mehl</p>"));
    ASSERT_EQ(parent->GetSheet(0)->Images.size(), 1u);
    EXPECT_EQ(parent->GetSheet(0)->Images[0]->Data.left(4), QByteArrayLiteral("\x89PNG"));
    EXPECT_EQ(parent->GetSheet(1)->PlainText, QStringLiteral("Kuchen text"));
    // Of the kept notes only 4000 has no parent, so level 0 puts it in front.
    EXPECT_EQ(run.Records.GetNote(0), parent) << "sorted: the parent came on a later page, and goes first";
    EXPECT_EQ(kid->Level(), 1);
    const QList<QJsonObject> requests = run.Commands(15);
    // Seven notes at three a page need three pages, and each is asked for separately.
    ASSERT_EQ(requests.size(), 3) << "15/2, then 15/1 for each further page";
    EXPECT_EQ(requests[1].value("id").toInt(), 1);
}

TEST(AndroidNoteRecords, RequestsByIdsAskForNotesThenSheetsAPageAtATime)
{
    QJsonArray notes;
    QStringList noteIds;
    QStringList sheetIds;
    for (int i = 1; i <= 70; ++i) {
        QJsonObject note = appNote(i, QStringLiteral("n%1").arg(i));
        // The first ten notes get one sheet each, with the ids 1001 to 1010. They arrive inside
        // their notes and are then requested again on their own.
        if (i <= 10) {
            note.insert("sheets", QJsonArray{appSheet(1000 + i, QStringLiteral("old"))});
            sheetIds << QString::number(1000 + i);
        }
        notes.append(note);
        noteIds << QString::number(i);
    }
    TNoteApp run(QJsonObject{{"notes", notes}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    // Both lists are passed as one text with commas; splitting them into pages is the work of
    // RequestNotes.
    run.Records.RequestNotes(noteIds.join(u','), sheetIds.join(u','));
    ASSERT_TRUE(run.Answered(1));
    ASSERT_EQ(run.Records.NoteCount(), 70);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(run.Records.FindNote(i)->GetSheet(0)->PendingOp, TAnSNoteSheet::poNone);
    const QList<QJsonObject> requests = run.Commands(15);
    // 70 note ids make pages of 50 and 20. The second is not filled up with the ten sheet ids,
    // which get a third request.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].value("noteIds").toArray().size(), 50);
    EXPECT_EQ(requests[0].value("sheetIds").toArray().size(), 0);
    EXPECT_EQ(requests[1].value("noteIds").toArray().size(), 20);
    EXPECT_EQ(requests[1].value("noteIds").toArray().at(0).toString(), QStringLiteral("51"));
    EXPECT_EQ(requests[2].value("noteIds").toArray().size(), 0);
    EXPECT_EQ(requests[2].value("sheetIds").toArray().size(), 10) << "the sheets only after the notes";
    // After the last page no answer may be outstanding, or the connection would stay busy for
    // whatever comes next.
    EXPECT_FALSE(run.Rig.App.Waiting);
}

// Sheets requested by id come without their note, so they have to be matched by sheet id with the
// records on the desktop. One is good, one is broken and one has no record here.
TEST(AndroidNoteRecords, StandaloneSheetsFillTheirKnownSheet)
{
    QJsonObject note = appNote(1, QStringLiteral("n"));
    QJsonObject changed = appSheet(501, QStringLiteral("neu"), "<p>neu</p>");
    changed.insert("updated", "2026-04-03 10:00:00");
    changed.insert(
        "images", QJsonArray{QJsonObject{{"imageID", "8"}, {"imageFilename", "8.jpg"}, {"imageData", "/9j/"}},
                             QJsonObject{{"imageFilename", "no id"}}});
    QJsonObject broken = appSheet(502, QStringLiteral("kaputt"));
    broken.insert("updated", "2026-02-30 10:00:00");
    note.insert("sheets",
                QJsonArray{changed, broken, appSheet(503, QStringLiteral("unknown to the desktop"))});
    TNoteApp run(QJsonObject{{"notes", QJsonArray{note}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    // The desktop's side is made by hand, with the sheets 501 and 502 but not 503.
    TAnSNote *record = run.Records.AddNote();
    record->ID = 1;
    for (const char *title : {"old 501", "old 502"}) {
        TAnSNoteSheet *sheet = record->AddSheet(-1, QString::fromLatin1(title), QString());
        // Takes the last digit of the title: in "old 501" the character at 6, counted from 0, is
        // '1'.
        sheet->ID = title[6] == '1' ? 501 : 502;
        // Both sheets start with one picture. The broken sheet has to keep its own; in the good
        // one the count stays 1 too, so the id 8 is what shows that the picture was replaced.
        sheet->Images.push_back(std::make_unique<TAnSNoteImage>());
    }
    // An empty list of notes leads straight to the sheets.
    run.Records.RequestNotes(QString(), QStringLiteral("501,502,503"));
    ASSERT_TRUE(run.Answered(1));
    ASSERT_EQ(run.Records.NoteCount(), 1);
    TAnSNoteSheet *sheet = record->GetSheet(0);
    EXPECT_EQ(sheet->Title, QStringLiteral("neu"));
    EXPECT_EQ(sheet->CodedText, QByteArrayLiteral("<p>neu</p>"));
    EXPECT_EQ(sheet->PendingOp, TAnSNoteSheet::poNone);
    ASSERT_EQ(sheet->Images.size(), 1u) << "the pictures replaced; one without id left out";
    EXPECT_EQ(sheet->Images[0]->ImageID, 8);
    const TAnSNoteSheet *kept = record->GetSheet(1);
    EXPECT_EQ(kept->Title, QStringLiteral("old 502")) << "a broken sheet changes nothing";
    EXPECT_EQ(kept->Images.size(), 1u);
    // Still poAdd from AddSheet, so the refused answer has not settled the sheet's own pending
    // change either.
    EXPECT_EQ(kept->PendingOp, TAnSNoteSheet::poAdd);
    EXPECT_EQ(record->SheetCount(), 2) << "an unknown sheet is ignored";
}

TEST(AndroidNoteRecords, ACommandCutInsideASheetStoresNothing)
{
    QJsonObject note = appNote(1, QStringLiteral("n"));
    // 4000 bytes become 5336 characters of base64, which gives the sheet a long stretch in which
    // the command can break off.
    note.insert("sheets", QJsonArray{appSheet(501, QStringLiteral("halb"), QByteArray(4000, 'x'))});
    TNoteApp run(QJsonObject{{"notes", QJsonArray{note, appNote(2, QStringLiteral("m"))}}});
    ASSERT_TRUE(run.Connect("cut-mid-sheet")) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllNotes();
    // The end of the connection is the event to wait for, as no finished transfer will be
    // reported.
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return !run.Rig.App.IsClientConnected(); }));
    EXPECT_EQ(run.Records.NoteCount(), 0);
    EXPECT_EQ(run.Records.NoteTreeCount(), 0);
    EXPECT_EQ(run.Received, 0);
}

// The operations of each 16 the app received: their sections' names and counts.
QStringList pages(const QList<QJsonObject> &Commands)
{
    // Turns each command into a text such as "notes 50", so that a test can compare the whole
    // course of a send with a short list.
    QStringList out;
    for (const QJsonObject &command : Commands) {
        // Sorted by key, so a page with several kinds would always give its parts in the same
        // order.
        QMap<QString, int> kinds;
        for (const QJsonValue &op : command.value("ops").toArray()) {
            const QJsonObject fields = op.toObject().value("fields").toObject();
            // The kinds are told apart by their fields: "noteID" occurs in a sheet, "treeId" in a
            // note. Operations with neither, such as those for trees and deleted notes, count as
            // "other". A kind seen for the first time starts at 0.
            kinds[fields.contains("noteID") ? "sheets" : fields.contains("treeId") ? "notes" : "other"]++;
        }
        QStringList parts;
        for (auto it = kinds.begin(); it != kinds.end(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        out << parts.join(u',');
    }
    return out;
}

// Pages are closed by number or by size, and notes and sheets never share one. The notes go first.
TEST(AndroidNoteRecords, TheDesktopsChangesGoOutInPagesASectionAtATime)
{
    struct TCase
    {
        const char *Name;
        int Notes;
        // The sheets of the first note, by size; the other notes have none.
        QList<int> SheetKiB;
        QStringList Pages;
    };
    // 120 notes split into 50, 50 and 20. For sheets the size is judged after one has been added:
    // 3072 KiB fills a page alone, and 100 + 100 then go together. 256 + 256 leaves the page open,
    // so the sheet of 3072 still joins and closes it, and the last one starts a new page. A page
    // can therefore exceed the limit by one sheet.
    const TCase cases[] = {
        {"120 notes, then their sheets", 120, {1, 1}, {"notes 50", "notes 50", "notes 20", "sheets 2"}},
        {"a big sheet first forms its page", 1, {3072, 100, 100}, {"notes 1", "sheets 1", "sheets 2"}},
        {"a big sheet after half a MiB joins and closes the page",
         1,
         {256, 256, 3072, 100},
         {"notes 1", "sheets 3", "sheets 1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TNoteApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
        for (int i = 0; i < c.Notes; ++i) {
            TAnSNote *note = run.Records.AddNote();
            note->Title = QStringLiteral("n%1").arg(i);
            note->TreeID = 31;
            note->Change(true);
            // The title "s" counts as one, so the coded text is one byte short of the full KiB and
            // the sheet's Size is exact: for 256 that is 1 + 262143 = 262144.
            if (i == 0)
                for (int kib : c.SheetKiB)
                    note->AddSheet(-1, QStringLiteral("s"), QString())->CodedText =
                        QByteArray(kib * 1024 - 1, 'x');
        }
        run.Records.SendNotes(true);
        EXPECT_EQ(pages(run.Commands(16)), c.Pages);
        // Reported once for the whole send, not once for each page.
        EXPECT_EQ(run.Sent, 1);
        EXPECT_FALSE(run.Rig.App.Waiting);
        for (int i = 0; i < run.Records.NoteCount(); ++i) {
            const TAnSNote *note = run.Records.GetNote(i);
            EXPECT_TRUE(note->OnPhone && !note->Changed);
            for (int s = 0; s < note->SheetCount(); ++s)
                EXPECT_EQ(note->GetSheet(s)->PendingOp, TAnSNoteSheet::poNone);
        }
    }
}

// Two ways for a send to end early: without a connection it fails before anything is touched, and
// with a stop from the progress callback it keeps what has already been confirmed.
TEST(AndroidNoteRecords, WithoutAnAppNothingIsSentAndAStopEndsTheSend)
{
    TOffline offline;
    TAnSNote *note = offline.Store.AddNote();
    note->Change(true);
    for (const auto &call : std::vector<std::function<void()>>{[&] { offline.Store.SendNotes(true); },
                                                               [&] { offline.Store.RequestNotes("1", "2"); },
                                                               [&] { offline.Server.RequestAllNotes(); }}) {
        try {
            call();
            // Reached only if the call returned normally; the expected exception skips it.
            ADD_FAILURE() << "no error without an app";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
        }
    }
    // The failed send has not settled the note, so its change is still there for a later one.
    EXPECT_TRUE(note->Changed);

    TNoteApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    for (int i = 0; i < 70; ++i)
        run.Records.AddNote()->Change(true);
    std::vector<std::pair<int, int>> progress;
    // Called before a page goes out, with Done already including that page. The second call
    // therefore reports 70 of 70 although its stop keeps those last 20 from being sent.
    run.Rig.App.Kind(TAndroidServerExt::kiNotes).OnSendProgress = [&](int Done, int Total, bool &Stop) {
        progress.emplace_back(Done, Total);
        Stop = progress.size() == 2;
    };
    run.Records.SendNotes(true);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{50, 70}, {70, 70}}));
    EXPECT_EQ(run.Commands(16).size(), 1) << "the stopped page is not sent";
    int changed = 0;
    for (int i = 0; i < run.Records.NoteCount(); ++i)
        changed += run.Records.GetNote(i)->Changed ? 1 : 0;
    // The first page settled 50 of the 70 notes; the 20 of the stopped page are still to be sent.
    EXPECT_EQ(changed, 20);
    EXPECT_FALSE(run.Rig.App.Waiting);
}

// Four ways in which the app can treat one new tree, and what each leaves in the record: settled,
// or still changed and so due again.
TEST(AndroidNoteRecords, TheAppsStatusesSettleTrees)
{
    struct TCase
    {
        const char *Name;
        // Passed to the test app on connecting, to choose how it misbehaves; empty for an app that
        // confirms as it should.
        const char *Switch;
        bool Settled;
        qint32 Code;
    };
    const TCase cases[] = {
        {"confirmed", "", true, 0},
        {"an error code", "error-first", false, 7},
        {"unanswered: taken as done", "missing-statuses", true, 0},
        {"the app leaves mid-page", "close-mid-page", false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TNoteApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switch)) << run.App->Errors().toStdString();
        TAnSNoteTree *tree = run.Records.AddNoteTree();
        tree->Title = QStringLiteral("neu");
        tree->Change(true);
        TAnSNoteTree *unsent = run.Records.AddNoteTree();
        // Kept apart from the record, because SendNotes frees it and the pointer cannot be used
        // after that.
        const qint64 unsentId = unsent->ID;
        unsent->Delete(true);
        run.Records.SendNotes(true);
        EXPECT_EQ(run.Records.FindNoteTree(unsentId), nullptr)
            << "a deletion the app never had leaves without an operation";
        ASSERT_EQ(run.Records.NoteTreeCount(), 1);
        // Settling sets OnPhone and clears Changed together. If the app leaves mid-page neither
        // happens and the code stays 0, since no status came.
        EXPECT_EQ(tree->OnPhone, c.Settled);
        EXPECT_EQ(tree->Changed, !c.Settled);
        EXPECT_EQ(tree->ReplyCode, c.Code);
        EXPECT_FALSE(run.Rig.App.Waiting);
        // The argument of SendNotes tells the cycles apart: false goes on with the current one and
        // passes over a record refused in it, true starts a new one and tries the record again.
        // Hence one command, still one, then two.
        if (c.Code != 0) {
            // Not sent again in this cycle, but in the next.
            EXPECT_EQ(run.Commands(16).size(), 1);
            run.Records.SendNotes(false);
            EXPECT_EQ(run.Commands(16).size(), 1);
            run.Records.SendNotes(true);
            EXPECT_EQ(run.Commands(16).size(), 2);
        }
    }
}

// Starts from records the app really has, so that deletions have to be sent and confirmed before
// the records go. The app's own store is read at the end to see that both sides agree.
TEST(AndroidNoteRecords, TheAppsStatusesSettleDeletionsAndSheets)
{
    QJsonObject note = appNote(4000, QStringLiteral("bleibt"), 31);
    note.insert("sheets",
                QJsonArray{appSheet(900, QStringLiteral("weg")), appSheet(901, QStringLiteral("neu"))});
    TNoteApp run(QJsonObject{{"noteTrees", QJsonArray{QJsonObject{{"id", "31"}, {"title", "a"}},
                                                      QJsonObject{{"id", "32"}, {"title", "b"}}}},
                             {"notes", QJsonArray{note, appNote(4100, QStringLiteral("in b"), 32),
                                                  appNote(4200, QStringLiteral("weg"), 31)}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllNotes();
    ASSERT_TRUE(run.Answered(1));
    ASSERT_EQ(run.Records.NoteCount(), 3);
    // Note 4100 is in this tree and needs no operation of its own; the deletion of the tree covers
    // it.
    run.Records.FindNoteTree(32)->Delete(true);
    EXPECT_EQ(run.Records.FindNote(4100), nullptr) << "the tree's notes leave with it";
    run.Records.FindNote(4200)->Delete(true);
    TAnSNote *kept = run.Records.FindNote(4000);
    // Sheet 900 moves to the end, so index 0 in the next line is already sheet 901.
    kept->DeleteSheet(0);
    kept->UpdateSheet(0, QStringLiteral("neuer"), QStringLiteral("Text"));
    TAnSNoteSheet *added = kept->AddSheet(0, QStringLiteral("dazu"), QStringLiteral("mehr"));
    added->Delete();
    run.Records.SendNotes(true);
    // One page for the tree, one for note 4200 and one for the sheets: the update of 901 and the
    // deletions of 900 and of the sheet just added. There is no page with note 4000, as changing
    // its sheets does not mark the note.
    EXPECT_EQ(pages(run.Commands(16)), (QStringList{"other 1", "other 1", "sheets 3"}))
        << "a sheet deletion is sent even for one added in this sync";
    EXPECT_EQ(run.Records.FindNoteTree(32), nullptr);
    EXPECT_EQ(run.Records.FindNote(4200), nullptr);
    ASSERT_EQ(kept->SheetCount(), 1) << "confirmed deletions free their sheets";
    EXPECT_EQ(kept->GetSheet(0)->ID, 901);
    EXPECT_EQ(kept->GetSheet(0)->PendingOp, TAnSNoteSheet::poNone);
    // The app applied them.
    const QJsonObject store = run.Dump();
    // Tree 31, note 4000 and sheet 901 are what should be left there. The deletion of a sheet the
    // app never had has disturbed nothing.
    EXPECT_EQ(store.value("noteTrees").toArray().size(), 1);
    const QJsonArray appNotes = store.value("notes").toArray();
    ASSERT_EQ(appNotes.size(), 1);
    const QJsonArray appSheets = appNotes.at(0).toObject().value("sheets").toArray();
    ASSERT_EQ(appSheets.size(), 1);
    EXPECT_EQ(appSheets.at(0).toObject().value("title").toString(), QStringLiteral("neuer"));
}

} // namespace android_notes
