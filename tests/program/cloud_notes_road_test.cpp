// Notes carried by a cloud profile as a new user meets it in the main window: notes in two note
// trees, a rich page, plain pages and an attached file, made in one database, go up when the
// profile runs from File > Sync > its name (a self-hosted server) or File > Cloud > Sync now (the
// maker's service), and come down into a second database by the same road; further runs on both
// sides add nothing. The second database's notes window shows the page that came down. Servers:
// tests/servers/dav_peers.py --cloud.

#include "tests/program/cloud_road_fixture.h"
#include "tests/program/notes_program_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <map>

namespace {

// Greek and bold text in two fonts and colours: what the page must keep on its way.
const QByteArray cnrRichPage =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red31\\green78\\blue121;}\\uc1"
    "\\pard\\sa120\\f0\\fs32\\cf2\\b Ferry to Heraklion\\b0\\par\n"
    "\\pard\\sa120\\f1\\fs24\\cf1 Greeting at the harbour: "
    "\\u922?\\u945?\\u955?\\u951?\\u956?\\u941?\\u961?\\u945? (good morning).\\par\n"
    "\\pard\\sa120 Boarding at \\b 7:30\\b0 , cabin \\i 12\\i0 .\\par}";
const QString cnrGreek = QString::fromUtf8("Καλημέρα");
// The plain text the editor keeps beside it, for search.
const QString cnrRichText = QString::fromUtf8(
    "Ferry to Heraklion\nGreeting at the harbour: Καλημέρα (good morning).\nBoarding at 7:30, "
    "cabin 12.");

// A file attached to "Packing list".
const QString cnrAttachmentName = QStringLiteral("ferry-tickets.txt");
const QByteArray cnrAttachment = "Heraklion 07:30, cabin 12\nReturn on Friday\n";

struct TRoadNote
{
    const char *Title;
    const char *Parent; // empty: a root note
    bool Journeys;      // in the tree "Journeys", else in the default tree
    const char *Page;
    const char *PlainText; // null: the rich page
};

const TRoadNote cnrNotes[] = {
    {"Trip to Crete", "", true, "Plan", nullptr},
    {"Packing list", "Trip to Crete", true, "Things", "Passport, sandals, sun cream"},
    {"Groceries", "", false, "Market", "Olives, feta, bread"},
};

class CloudNotesRoadTest : public TCloudRoad<NotesProgramTest>
{
protected:
    // The notes of cnrNotes in the open database; the name of its first tree, which holds the notes
    // not in "Journeys".
    QString addNotes()
    {
        TDB &db = form->Database();
        // The tree a new database starts with, before another joins it.
        const qint32 defaultTree = EnsureDefaultNoteTree(&db, 0, false);
        TNoteTreeInfoList trees(&db);
        trees.Load();
        TTreeInfo *journeys = trees.AddNew();
        journeys->SetName(QStringLiteral("Journeys"));
        trees.Store(false);
        std::map<QString, TNote *> made;
        TNoteList notes(&db, false);
        // Parents are stored first, so their children can name them.
        for (const bool children : {false, true}) {
            for (const TRoadNote &road : cnrNotes) {
                if ((*road.Parent != 0) != children)
                    continue;
                TNote *note = notes.AddNew();
                note->SetTitle(QString::fromUtf8(road.Title));
                note->SetidTree(qint32(road.Journeys ? journeys->idTree() : defaultTree));
                if (children)
                    note->SetidParent(made.at(QString::fromUtf8(road.Parent))->idItem());
                TNoteTab *page = note->Tabs().AddNew();
                page->SetName(QString::fromUtf8(road.Page));
                if (road.PlainText)
                    page->SetText(QString::fromUtf8(road.PlainText));
                else {
                    page->SetText(cnrRichText);
                    page->SetFormatedText(cnrRichPage);
                }
                made[note->Title()] = note;
            }
            db.StartTransaction(1);
            notes.Store(true);
            db.CommitTransaction(1);
        }
        TAttachmentList attachments(&db, made.at(QStringLiteral("Packing list"))->idItem());
        TAttachment *attachment = attachments.AddNew();
        attachment->SetFileName(cnrAttachmentName);
        attachment->SetData(cnrAttachment);
        StoreAttachment(*attachment, false);
        TNoteTreeInfoList first(&db);
        first.Load(QString::number(defaultTree));
        return first.Count() ? first.Items(0)->Name() : QString();
    }
    // What a database holds: per note title its tree's name, its parent's title and its pages.
    struct TFound
    {
        QString Tree, Parent, Page, Text;
        QByteArray Rtf;
        int Pages = 0;
        // Each attached file by name with its bytes.
        std::map<QString, QByteArray> Files;
    };
    std::map<QString, TFound> storedNotes()
    {
        TDB &db = form->Database();
        TNoteTreeInfoList trees(&db);
        trees.Load();
        std::map<qint64, QString> treeNames;
        for (int i = 0; i < trees.Count(); ++i)
            treeNames[trees.Items(i)->idTree()] = trees.Items(i)->Name();
        TNoteList notes(&db, false);
        notes.LoadAccount(1);
        notes.LoadTabs(true);
        std::map<qint64, QString> titles;
        for (int i = 0; i < notes.Count(); ++i)
            titles[notes.Items(i)->idItem()] = notes.Items(i)->Title();
        std::map<qint64, std::map<QString, QByteArray>> files;
        TAttachmentList attachments(&db, 0);
        LoadAttachmentsOfKind(attachments, itNote, 0);
        for (int i = 0; i < attachments.Count(); ++i) {
            const TAttachment &a = *attachments.Get(i);
            QBuffer bytes;
            bytes.open(QIODevice::ReadWrite);
            EXPECT_TRUE(FetchAttachmentData(a, bytes)) << a.FileName().toStdString();
            EXPECT_EQ(files[a.idParent()].count(a.FileName()), 0u) << "twice: " << a.FileName().toStdString();
            files[a.idParent()][a.FileName()] = bytes.data();
        }
        std::map<QString, TFound> found;
        for (int i = 0; i < notes.Count(); ++i) {
            TNote *note = notes.Items(i);
            EXPECT_EQ(found.count(note->Title()), 0u) << "twice: " << note->Title().toStdString();
            TFound &entry = found[note->Title()];
            entry.Tree = treeNames[note->idTree()];
            entry.Parent = note->idParent() ? titles[note->idParent()] : QString();
            entry.Pages = note->Tabs().Count();
            entry.Files = files[note->idItem()];
            if (entry.Pages > 0) {
                entry.Page = note->Tabs().Items(0)->Name();
                entry.Text = note->Tabs().Items(0)->Text();
                entry.Rtf = note->Tabs().Items(0)->FormatedText();
            }
        }
        return found;
    }
    void expectCarried(const std::map<QString, TFound> &found, const QString &defaultTree)
    {
        EXPECT_EQ(found.size(), std::size(cnrNotes));
        for (const TRoadNote &road : cnrNotes) {
            const QString title = QString::fromUtf8(road.Title);
            SCOPED_TRACE(road.Title);
            auto at = found.find(title);
            ASSERT_NE(at, found.end());
            const TFound &note = at->second;
            EXPECT_EQ(note.Tree, road.Journeys ? QStringLiteral("Journeys") : defaultTree);
            EXPECT_EQ(note.Parent, QString::fromUtf8(road.Parent));
            EXPECT_EQ(note.Pages, 1);
            EXPECT_EQ(note.Page, QString::fromUtf8(road.Page));
            std::map<QString, QByteArray> attached;
            if (title == QStringLiteral("Packing list"))
                attached[cnrAttachmentName] = cnrAttachment;
            EXPECT_EQ(note.Files, attached);
            if (road.PlainText) {
                EXPECT_EQ(note.Text.trimmed(), QString::fromUtf8(road.PlainText));
            } else {
                // Read back as the editor reads it: the words, and "7:30" still bold.
                TRVDocument page;
                LoadRTFFromStream(page, note.Rtf);
                const QString text = page.SaveText();
                EXPECT_TRUE(text.contains(cnrGreek)) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("Boarding at 7:30"))) << text.toStdString();
                // What search finds of the page.
                EXPECT_TRUE(note.Text.contains(cnrGreek)) << note.Text.toStdString();
                QTextCursor bold = page.Document()->find(QStringLiteral("7:30"));
                ASSERT_FALSE(bold.isNull());
                EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
            }
        }
    }
    int serverRows(TSyncType kind, const QString &name)
    {
        QFile file(peers->work(kind == stQRVLCloud ? QStringLiteral("data/service/") + name
                                                   : QStringLiteral("data/cloud/Quorvantelix/") + name));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return int(file.readAll().trimmed().count('\n')); // the lines after the header
    }

    void carryNotes(TSyncType kind, const QString &shot)
    {
        const QString treeA = addNotes();
        ASSERT_FALSE(treeA.isEmpty());
        ASSERT_NE(treeA, QStringLiteral("Journeys"));
        const qint32 first = syncProfile(kind, {itNote});
        ASSERT_EQ(runFromMenu(kind, first), QString());
        EXPECT_EQ(serverRows(kind, QStringLiteral("Notes.csv")), int(std::size(cnrNotes)));
        EXPECT_EQ(serverRows(kind, QStringLiteral("NoteTabs.csv")), int(std::size(cnrNotes)));

        const QString second = openSecondDatabase();
        ASSERT_FALSE(second.isEmpty());
        ASSERT_TRUE(storedNotes().empty()) << "a new database has no notes";
        const qint32 other = syncProfile(kind, {itNote}, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        // The default trees of both databases are one tree on the server, with the first one's name.
        expectCarried(storedNotes(), treeA);

        // Nothing changed: another run on each side adds nothing, here or on the server.
        ASSERT_EQ(runFromMenu(kind, other), QString());
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        ASSERT_EQ(runFromMenu(kind, first), QString());
        expectCarried(storedNotes(), treeA);
        ASSERT_TRUE(form->DBOpen(second, true, 0));
        ASSERT_EQ(runFromMenu(kind, other), QString());
        expectCarried(storedNotes(), treeA);
        EXPECT_EQ(serverRows(kind, QStringLiteral("Notes.csv")), int(std::size(cnrNotes)));
        EXPECT_EQ(serverRows(kind, QStringLiteral("NoteTabs.csv")), int(std::size(cnrNotes)));

        // The second database's notes window shows the page that came down.
        form->resize(1100, 700);
        notes = openNotes();
        ASSERT_NE(notes, nullptr);
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(QStringLiteral("Trip to Crete")) != nullptr; }));
        clickNote(QStringLiteral("Trip to Crete"));
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return notes->RichEditFrame1->ActiveEditor()->toPlainText().contains(cnrGreek);
        })) << notes->RichEditFrame1->ActiveEditor()->toPlainText().toStdString();
        qrvltest::saveScreenshot(form.get(), shot);
    }
};

TEST_F(CloudNotesRoadTest, NotesTravelThroughASelfHostedServerFromFileSync)
{
    carryNotes(stOwnCloud, QStringLiteral("cloud_notes_self_hosted"));
}

TEST_F(CloudNotesRoadTest, NotesTravelThroughTheServiceFromCloudSyncNow)
{
    carryNotes(stQRVLCloud, QStringLiteral("cloud_notes_service"));
}

} // namespace
