// The note trees, notes and pages of an Android profile synced with the test app over 127.0.0.1
// on a real database: rich pages with pictures both ways, repeated runs, the directions with and
// without deletions, page conflicts, pages too large for the run, a parent loop from the app and
// an app that leaves in the middle of a sheet, and the notes' files both ways, also with an app
// that leaves while their data arrive.

#include "tests/sync/android/android_sync_run_rig.h"
#include "tests/sync/android/android_note_fixtures.h"

#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "db/engine/ib_sql.h"
#include "app/core/datetime.h"
#include "items/core/item_services.h"
#include "items/modules/notes.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync_notes.h"
#include "sync/framework/sync_items.h"
#include "ui/richtext/document/hyperlink_converter.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTextCursor>

#include <map>

namespace androidnotessync {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

using androidnotes::png;

// A page of text with a picture.
QByteArray richPage(const QString &Text, const QByteArray &Picture)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, Text + QStringLiteral(" "), 0);
    if (!Picture.isEmpty())
        doc.InsertPicture(c, Picture, "png", 0, 0);
    return SaveRTFToStream(doc, PageRTFWriteOptions());
}

// The text and the pictures' sizes of page RTF.
struct TPageContent
{
    QString Text;
    QList<QSize> Pictures;
};

TPageContent contentOf(const QByteArray &RTF)
{
    TRVDocument doc;
    LoadRTFFromStream(doc, RTF, THyperlinkConverter::ReadOptions());
    TPageContent content;
    content.Text = doc.Document()->toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed();
    for (const TRVItem &item : doc.Items())
        if (item.Kind == rvikPicture) {
            QTextCursor c(doc.Document());
            c.setPosition(item.Position + 1);
            const QTextImageFormat f = c.charFormat().toImageFormat();
            content.Pictures << PictureImage(f.property(rvpPictureData).toByteArray(),
                                             f.property(rvpPictureFormat).toByteArray())
                                    .size();
        }
    return content;
}

QJsonObject phoneSheet(const QString &Id, const QString &Title, const QString &Plain,
                       const QByteArray &Html = {}, const QJsonArray &Images = {})
{
    QJsonObject sheet{{"id", Id}, {"title", Title}, {"plainText", Plain}};
    if (!Html.isEmpty())
        sheet.insert("codedText", QString::fromLatin1(Html.toBase64()));
    if (!Images.isEmpty())
        sheet.insert("images", Images);
    return sheet;
}

QJsonObject phoneNote(const QString &Id, const QString &Title, const QString &Tree, const QJsonArray &Sheets,
                      const QJsonObject &More = {})
{
    QJsonObject note{{"id", Id}, {"title", Title}, {"treeId", Tree}, {"sheets", Sheets}};
    for (auto it = More.begin(); it != More.end(); ++it)
        note.insert(it.key(), it.value());
    return note;
}

// A moment as the app writes it (UTC), Seconds from now.
QString utcIn(int Seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(Seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

class AndroidNotesSyncTest : public AndroidSyncRunTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidNotePasses();
        Settings::Sync.ConflictReplace = false;
    }
    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        Settings::Sync.ConflictReplace = false;
    }

    // A note of the account's default tree with one page and files (name, bytes); the page's id.
    qint64 addNote(const QString &Title, const QString &PageName, const QString &Plain,
                   const QByteArray &Rich, qint64 *NoteId = nullptr,
                   const QList<std::pair<QString, QByteArray>> &Files = {})
    {
        TNoteList list(db.get());
        list.SetDefaultidTree(list.DefaultidTree());
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(PageName);
        page->SetText(Plain);
        if (!Rich.isEmpty())
            page->SetFormatedText(Rich);
        for (const auto &[name, data] : Files) {
            TAttachment *file = note->Attachments().AddNew();
            file->SetFileName(name);
            file->SetData(data);
        }
        list.Store(false);
        if (NoteId)
            *NoteId = note->idItem();
        return page->idItem();
    }
    // Every note of the account by title, with its pages and their rich text.
    std::map<QString, TNote *> localNotes(TNoteList &List)
    {
        List.LoadAccount(1);
        List.LoadTabs(true);
        std::map<QString, TNote *> byTitle;
        for (int i = 0; i < List.Count(); ++i)
            byTitle[List.Items(i)->Title()] = List.Items(i);
        return byTitle;
    }
    QStringList localTrees()
    {
        TNoteTreeInfoList trees(db.get());
        trees.LoadAccount(1);
        QStringList names;
        for (int i = 0; i < trees.Count(); ++i)
            names << trees.Items(i)->Name();
        names.sort();
        return names;
    }
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    QJsonObject appStore()
    {
        if (!app->Command("dump", "dumped", 10000))
            return {};
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The app's notes by title.
    std::map<QString, QJsonObject> appNotes()
    {
        std::map<QString, QJsonObject> found;
        for (const QJsonValue &value : appStore().value("notes").toArray())
            found[value.toObject().value("title").toString()] = value.toObject();
        return found;
    }
    QStringList appTrees()
    {
        QStringList names;
        for (const QJsonValue &value : appStore().value("noteTrees").toArray())
            names << value.toObject().value("title").toString();
        names.sort();
        return names;
    }
    qint32 profile(TSyncDirection Direction = sd2Way, bool DeleteItems = false)
    {
        return addProfile({itNote}, AppUUID, [&](TThreadParam &P) {
            P.SetDirection(Direction);
            P.SetDeleteItems(DeleteItems);
        });
    }
    // A first run that puts the program's notes on the app; the app's note of that title (empty
    // when the run failed).
    QJsonObject syncToApp(const QString &Title, TSyncDirection Direction = sd2Way, bool DeleteItems = false)
    {
        if (!startRun(profile(Direction, DeleteItems)) || !startApp(0, QJsonObject{}) || !syncOnce(1))
            return {};
        return appNotes()[Title];
    }
    // The app started again with the trees it holds and this note.
    bool restartAppWith(const QJsonObject &Note)
    {
        const QJsonValue trees = appStore().value("noteTrees");
        return startApp(0, QJsonObject{{"notes", QJsonArray{Note}}, {"noteTrees", trees}});
    }
    // The sheet operations the app was sent since Before.
    int sheetOps(int Before)
    {
        int count = 0;
        const QJsonArray all = received();
        for (int i = Before; i < all.size(); ++i)
            for (const QJsonValue &op : all.at(i).toObject().value("ops").toArray())
                count += op.toObject().value("fields").toObject().contains("noteID") ? 1 : 0;
        return count;
    }
    // The commands the app got since Before, as "type/id".
    QStringList commandsSince(int Before) { return commands().mid(Before); }
};

TEST_F(AndroidNotesSyncTest, RichPagesWithPicturesGoBothWaysAndARepeatedRunCarriesNothing)
{
    const QByteArray red = png(Qt::red, 40, 30);
    addNote(QStringLiteral("Einkauf"), QStringLiteral("Liste"), QStringLiteral("Milch"),
            richPage(QStringLiteral("Milch"), red));
    const QByteArray green = png(Qt::green, 16, 12);
    // The app's page shows its own picture and asks for two that load nothing: a file and an id
    // none of the sheet's pictures has.
    const QByteArray html = "<html><body><p>Beete <img src=\"id:77\"> <img src=\"file:///etc/hostname\">"
                            " <img src=\"id:78\"></p></body></html>";
    const QJsonArray images{QJsonObject{{"imageID", "77"},
                                        {"imageFilename", "77.png"},
                                        {"imageData", QString::fromLatin1(green.toBase64())}}};
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{phoneNote("20", "Beete", "10",
                                       QJsonArray{phoneSheet("30", "Plan", "Beete", html, images)})}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    EXPECT_TRUE(localTrees().contains(QStringLiteral("Garten"))) << localTrees().join(',').toStdString();
    TNoteList list(db.get());
    auto local = localNotes(list);
    ASSERT_EQ(local.count("Beete"), 1u);
    ASSERT_EQ(local["Beete"]->Tabs().Count(), 1);
    TNoteTab *page = local["Beete"]->Tabs().Items(0);
    EXPECT_EQ(page->Name(), QStringLiteral("Plan"));
    const TPageContent got = contentOf(page->FormatedText());
    EXPECT_TRUE(got.Text.startsWith(QStringLiteral("Beete"))) << got.Text.toStdString();
    EXPECT_EQ(got.Pictures, QList<QSize>{QSize(16, 12)});

    EXPECT_EQ(appTrees().size(), 2) << appTrees().join(',').toStdString();
    auto phone = appNotes();
    ASSERT_EQ(phone.count("Einkauf"), 1u);
    const QJsonArray sheets = phone["Einkauf"].value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets.at(0).toObject();
    EXPECT_EQ(sheet.value("title").toString(), QStringLiteral("Liste"));
    EXPECT_EQ(sheet.value("plainText").toString(), QStringLiteral("Milch"));
    const QString sent =
        QString::fromUtf8(QByteArray::fromBase64(sheet.value("codedText").toString().toLatin1()));
    const QJsonArray sentImages = sheet.value("images").toArray();
    ASSERT_EQ(sentImages.size(), 1);
    const QString imageId = sentImages.at(0).toObject().value("imageID").toString();
    EXPECT_TRUE(sent.contains(QStringLiteral("\"id:") + imageId + QLatin1Char('"'))) << sent.toStdString();
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(
                                   sentImages.at(0).toObject().value("imageData").toString().toLatin1()))
                  .size(),
              QSize(40, 30));
    EXPECT_EQ(mappings(AnSMapNoteTrees), 2);
    EXPECT_EQ(mappings(AnSMapNotes), 2);
    EXPECT_EQ(mappings(AnSMapNoteSheets), 2);

    // Nothing changed since: nothing is asked for by id, nothing is sent.
    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    const QStringList second = commandsSince(before);
    EXPECT_FALSE(second.contains("15/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("16/0")) << second.join(' ').toStdString();
    TNoteList again(db.get());
    EXPECT_EQ(localNotes(again).size(), local.size());
}

// An app that shows plain text only gets the page's text and no HTML.
TEST_F(AndroidNotesSyncTest, AnAppOfVersionNineGetsPlainTextOnly)
{
    addNote(QStringLiteral("Einkauf"), QStringLiteral("Liste"), QStringLiteral("Milch"),
            richPage(QStringLiteral("Milch"), png(Qt::red, 8, 8)));
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1, QStringLiteral("leave-on-end version=9")));
    auto phone = appNotes();
    ASSERT_EQ(phone.count("Einkauf"), 1u);
    const QJsonObject sheet = phone["Einkauf"].value("sheets").toArray().at(0).toObject();
    EXPECT_EQ(sheet.value("plainText").toString(), QStringLiteral("Milch"));
    EXPECT_TRUE(sheet.value("codedText").toString().isEmpty());
    EXPECT_TRUE(sheet.value("images").toArray().isEmpty());
}

// The directions with and without deletions: what each side holds afterwards, when the program
// has a note the app never had and the app one the program never had.
TEST_F(AndroidNotesSyncTest, DirectionsDecideWhatGoesAndWhatIsDeleted)
{
    struct TCase
    {
        TSyncDirection Direction;
        bool DeleteItems;
        bool LocalKept, LocalHasPhones, PhoneKept, PhoneHasLocals;
    };
    const TCase cases[] = {
        {sdFromQRVL, false, true, false, true, true},
        {sdFromQRVL, true, true, false, false, true},
        {sdToQRVL, false, true, true, true, false},
        {sdToQRVL, true, false, true, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("direction %1 delete %2").arg(int(c.Direction)).arg(c.DeleteItems).toStdString());
        TearDown();
        SetUp();
        addNote(QStringLiteral("Hier"), QStringLiteral("S"), QStringLiteral("h"), {});
        const QJsonObject content{
            {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
            {"notes", QJsonArray{phoneNote("20", "Dort", "10", QJsonArray{phoneSheet("30", "T", "d")})}}};
        ASSERT_TRUE(startRun(profile(c.Direction, c.DeleteItems)));
        ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        TNoteList list(db.get());
        auto local = localNotes(list);
        EXPECT_EQ(local.count("Hier"), c.LocalKept ? 1u : 0u);
        EXPECT_EQ(local.count("Dort"), c.LocalHasPhones ? 1u : 0u);
        auto phone = appNotes();
        EXPECT_EQ(phone.count("Dort"), c.PhoneKept ? 1u : 0u);
        EXPECT_EQ(phone.count("Hier"), c.PhoneHasLocals ? 1u : 0u);
    }
}

// A page changed on both sides: the change list offers it (confirmed it takes the phone's, cancelled
// it keeps both as they are), or with "ConflictReplace" the later change wins unasked.
TEST_F(AndroidNotesSyncTest, APageChangedOnBothSidesIsOfferedOrTheLaterWins)
{
    enum THow { Confirmed, Cancelled, Replace };
    for (const THow how : {Confirmed, Cancelled, Replace}) {
        SCOPED_TRACE(int(how));
        TearDown();
        SetUp();
        const qint64 pageId =
            addNote(QStringLiteral("Reise"), QStringLiteral("Plan"), QStringLiteral("alt"), {});
        QJsonObject note = syncToApp(QStringLiteral("Reise"));
        ASSERT_FALSE(note.isEmpty());

        {
            TNoteList list(db.get());
            TNoteTab *page = localNotes(list)["Reise"]->Tabs().Items(0);
            ASSERT_EQ(page->idItem(), pageId);
            page->SetText(QStringLiteral("hier"));
            list.Store(false);
        }
        QJsonArray sheets = note.value("sheets").toArray();
        QJsonObject sheet = sheets.at(0).toObject();
        sheet["plainText"] = QStringLiteral("dort");
        sheet["updated"] = utcIn(120);
        sheets[0] = sheet;
        note["sheets"] = sheets;
        ASSERT_TRUE(startApp(
            0, QJsonObject{{"notes", QJsonArray{note}}, {"noteTrees", appStore().value("noteTrees")}}))
            << app->Errors().toStdString();
        Settings::Sync.ConflictReplace = how == Replace;
        int offered = 0;
        int preset = -1;
        QString shortText;
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                                   const QString &) {
            offered = int(Items.size());
            if (Items.empty())
                return false;
            preset = Items[0].Action;
            shortText = Items[0].ShortText;
            Items[0].Action = saTakePhone;
            return how == Confirmed;
        };
        ASSERT_TRUE(syncOnce(1));
        EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
        EXPECT_EQ(offered, how == Replace ? 0 : 1);
        if (how != Replace) {
            EXPECT_EQ(preset, saTakePhone) << "the later change is offered";
            EXPECT_EQ(shortText, QStringLiteral("\\Reise\\Plan"));
        }
        TNoteList list(db.get());
        TNoteTab *page = localNotes(list)["Reise"]->Tabs().Items(0);
        EXPECT_EQ(page->Text(), how == Cancelled ? QStringLiteral("hier") : QStringLiteral("dort"));
        EXPECT_EQ(
            appNotes()["Reise"].value("sheets").toArray().at(0).toObject().value("plainText").toString(),
            QStringLiteral("dort"));
    }
}

// The app renamed a note while its page changed here: the answer by ids renews the note with its
// sheets, and the page's change still reaches the app.
TEST_F(AndroidNotesSyncTest, APageChangedHereReachesTheAppWhoseNoteChangedThere)
{
    addNote(QStringLiteral("Reise"), QStringLiteral("Plan"), QStringLiteral("alt"), {});
    QJsonObject note = syncToApp(QStringLiteral("Reise"));
    ASSERT_FALSE(note.isEmpty());
    {
        TNoteList list(db.get());
        TNote *local = localNotes(list)["Reise"];
        local->Tabs().Items(0)->SetText(QStringLiteral("neu hier"));
        list.Store(false);
    }
    note["title"] = QStringLiteral("Reise 2");
    note["updated"] = utcIn(120);
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"notes", QJsonArray{note}}, {"noteTrees", appStore().value("noteTrees")}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TNoteList list(db.get());
    EXPECT_EQ(localNotes(list).count("Reise 2"), 1u);
    auto phone = appNotes();
    ASSERT_EQ(phone.count("Reise 2"), 1u);
    EXPECT_EQ(phone["Reise 2"].value("sheets").toArray().at(0).toObject().value("plainText").toString(),
              QStringLiteral("neu hier"));
}

// The app's clock and its whole seconds: a sheet changed 3 s after the mapping's store has not
// changed, one changed 6 s after it has and is taken.
TEST_F(AndroidNotesSyncTest, ASheetCountsAsChangedOnlyBeyondFiveSecondsAfterTheMapping)
{
    for (const int seconds : {3, 6}) {
        SCOPED_TRACE(seconds);
        TearDown();
        SetUp();
        const qint64 pageId =
            addNote(QStringLiteral("Uhr"), QStringLiteral("Plan"), QStringLiteral("alt"), {});
        QJsonObject note = syncToApp(QStringLiteral("Uhr"));
        ASSERT_FALSE(note.isEmpty());
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, AnSMapNoteSheets);
        const int m = map.IndexOfSyncInfo(pageId, true);
        ASSERT_GE(m, 0);
        // The app writes whole seconds: the next whole second after the store, and then some.
        const QDateTime stored = qrvl::DateTimeToQDateTime(map.Get(m)->LastChanged(), Qt::LocalTime);
        const QDateTime changed = stored.addMSecs(1000 - stored.time().msec()).addSecs(seconds);
        QJsonArray sheets = note.value("sheets").toArray();
        QJsonObject sheet = sheets.at(0).toObject();
        sheet["plainText"] = QStringLiteral("neu");
        sheet["updated"] = changed.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        sheets[0] = sheet;
        note["sheets"] = sheets;
        ASSERT_TRUE(restartAppWith(note)) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        TNoteList list(db.get());
        EXPECT_EQ(localNotes(list)["Uhr"]->Tabs().Items(0)->Text(),
                  seconds > 5 ? QStringLiteral("neu") : QStringLiteral("alt"));
    }
}

// A page whose rich text is too large for the run is neither sent nor counted as deleted: the app
// keeps its sheet even with deletions on, and the page stays as it is.
TEST_F(AndroidNotesSyncTest, APageOverTenMegabytesIsLeftAloneOnBothSides)
{
    const qint64 pageId = addNote(QStringLiteral("Archiv"), QStringLiteral("Groß"), QStringLiteral("g"), {});
    ASSERT_EQ(syncToApp(QStringLiteral("Archiv"), sd2Way, true).value("sheets").toArray().size(), 1);

    // Stored compressed: random text keeps it over the limit.
    QByteArray noise(AnSMaxPageBytes, Qt::Uninitialized);
    QRandomGenerator generator(233);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QByteArray large = richPage(QStringLiteral("groß"), {});
    large.insert(large.size() - 1, "{\\*\\qrvlpad " + noise.toBase64() + "}");
    {
        TNoteList list(db.get());
        TNoteTab *page = localNotes(list)["Archiv"]->Tabs().Items(0);
        page->SetFormatedText(large);
        list.Store(false);
    }
    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    EXPECT_EQ(appNotes()["Archiv"].value("sheets").toArray().size(), 1) << "the app keeps the sheet";
    EXPECT_EQ(sheetOps(before), 0) << "the note's own change goes up, its page does not";
    TNoteList list(db.get());
    auto local = localNotes(list);
    ASSERT_EQ(local["Archiv"]->Tabs().Count(), 1);
    EXPECT_EQ(local["Archiv"]->Tabs().Items(0)->idItem(), pageId);
    EXPECT_EQ(local["Archiv"]->Tabs().Items(0)->FormatedText().size(), large.size());
    EXPECT_EQ(mappings(AnSMapNoteSheets), 1);
}

// A note the user may not write takes nothing of the app's change, and the app gets the program's
// version back instead of a mapping renewed over the dropped change.
TEST_F(AndroidNotesSyncTest, AWriteProtectedNoteSendsItsOwnVersionBack)
{
    qint64 noteId = 0;
    addNote(QStringLiteral("Fest"), QStringLiteral("S"), QStringLiteral("x"), {}, &noteId);
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    {
        TNoteList list(db.get());
        TNote *note = localNotes(list)["Fest"];
        note->SetStatusReadOnly(true);
        list.Store(false);
    }
    // The protection itself is a change of the program's: a quiet run settles it first.
    ASSERT_TRUE(syncOnce(2));
    QJsonObject note = appNotes()["Fest"];
    ASSERT_FALSE(note.isEmpty());
    note["title"] = QStringLiteral("Geändert");
    note["updated"] = utcIn(120);
    ASSERT_TRUE(
        startApp(0, QJsonObject{{"notes", QJsonArray{note}}, {"noteTrees", appStore().value("noteTrees")}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    TNoteList list(db.get());
    auto local = localNotes(list);
    EXPECT_EQ(local.count("Fest"), 1u);
    EXPECT_EQ(local.count("Geändert"), 0u);
    EXPECT_EQ(appNotes().count("Fest"), 1u) << "the program's version went back";
}

// A page the user may not write (a shared database, the page's write right another user's) takes
// nothing of the app's change, and the app gets the page's own version back.
TEST_F(AndroidNotesSyncTest, AWriteProtectedPageSendsItsOwnVersionBack)
{
    const qint64 pageId = addNote(QStringLiteral("Team"), QStringLiteral("Plan"), QStringLiteral("alt"), {});
    QJsonObject note = syncToApp(QStringLiteral("Team"));
    ASSERT_FALSE(note.isEmpty());
    {
        TNoteList list(db.get());
        TNote *local = localNotes(list)["Team"];
        TNoteTab *page = local->Tabs().Items(0);
        ASSERT_EQ(page->idItem(), pageId);
        page->LoadBaseFields(local->idItem(), AccessEverybody, 0x1, 1);
        page->SetText(QStringLiteral("geschützt"));
        list.Store(false);
    }
    // Written by another user.
    db->StartTransaction(1);
    db->PrepareWriteSQL(1, QStringLiteral("update NoteTabs set idEditor=99 where idNoteTab=%1").arg(pageId))
        ->ExecQuery();
    db->CommitTransaction(1);
    ASSERT_TRUE(syncOnce(2));
    note = appNotes()["Team"];
    QJsonArray sheets = note.value("sheets").toArray();
    ASSERT_EQ(sheets.at(0).toObject().value("plainText").toString(), QStringLiteral("geschützt"));
    QJsonObject sheet = sheets.at(0).toObject();
    sheet["plainText"] = QStringLiteral("vom Telefon");
    sheet["updated"] = utcIn(120);
    sheets[0] = sheet;
    note["sheets"] = sheets;
    ASSERT_TRUE(restartAppWith(note)) << app->Errors().toStdString();

    const TItemUserRights saved = ItemUserRights();
    const auto restore = qScopeGuard([saved] { ItemUserRights() = saved; });
    ItemUserRights().NetworkMode = true;
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 0x2;
    {
        TNoteList list(db.get());
        TNoteTab *page = localNotes(list)["Team"]->Tabs().Items(0);
        ASSERT_TRUE(page->NetworkReadOnly()) << page->WriteAccess();
    }
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    ItemUserRights() = saved;
    TNoteList list(db.get());
    EXPECT_EQ(localNotes(list)["Team"]->Tabs().Items(0)->Text(), QStringLiteral("geschützt"));
    EXPECT_EQ(appNotes()["Team"].value("sheets").toArray().at(0).toObject().value("plainText").toString(),
              QStringLiteral("geschützt"))
        << "the program's version went back";
}

// A note deleted here but kept on the app (deletions off) sits the run out, also when the app
// added a page to it meanwhile: the run ends as any other and brings nothing of that note.
TEST_F(AndroidNotesSyncTest, ANewSheetOfANoteDeletedHereSitsTheRunOut)
{
    qint64 noteId = 0;
    addNote(QStringLiteral("Alt"), QStringLiteral("Plan"), QStringLiteral("a"), {}, &noteId);
    QJsonObject note = syncToApp(QStringLiteral("Alt"));
    ASSERT_FALSE(note.isEmpty());
    {
        TNoteList list(db.get());
        list.Load(QString::number(noteId));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteItem(list.Get(0), true, false);
    }
    QJsonArray sheets = note.value("sheets").toArray();
    sheets.append(phoneSheet("777", "Neu", "vom Telefon"));
    note["sheets"] = sheets;
    ASSERT_TRUE(restartAppWith(note)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    TNoteList list(db.get());
    EXPECT_EQ(localNotes(list).count("Alt"), 0u);
    EXPECT_EQ(appNotes()["Alt"].value("sheets").toArray().size(), 2) << "the app keeps its note";
}

// The phone note's place as the change list shows it.
TEST(AndroidPhoneNotePath, TheParentsTitlesLeadToTheNoteAndALoopEnds)
{
    TAndroidServerExt server;
    TAnSNoteStore store(server);
    const auto note = [&](qint64 Id, const char *Title, qint64 Parent) {
        TAnSNote *made = store.AddNote();
        made->ID = Id;
        made->Title = QString::fromUtf8(Title);
        made->ParentID = Parent;
        return made;
    };
    TAnSNote *top = note(1, "Haus", 0);
    TAnSNote *child = note(2, "Küche", 1);
    TAnSNote *grandchild = note(3, "Regal", 2);
    TAnSNote *orphan = note(4, "Waise", 99);
    TAnSNote *hen = note(5, "Henne", 6);
    note(6, "Ei", 5);
    EXPECT_EQ(PhoneNotePath(*top), QStringLiteral("\\"));
    EXPECT_EQ(PhoneNotePath(*child), QStringLiteral("\\Haus\\"));
    EXPECT_EQ(PhoneNotePath(*grandchild), QStringLiteral("\\Haus\\Küche\\"));
    EXPECT_EQ(PhoneNotePath(*orphan), QString()) << "a missing parent";
    EXPECT_EQ(PhoneNotePath(*hen), QString()) << "a loop has no top";
}

// Notes whose parents point at each other end the run like any other; they arrive at the top.
TEST_F(AndroidNotesSyncTest, AParentLoopFromTheAppEnds)
{
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{phoneNote("20", "Henne", "10", {}, {{"parentId", "21"}}),
                             phoneNote("21", "Ei", "10", {}, {{"parentId", "20"}})}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    TNoteList list(db.get());
    auto local = localNotes(list);
    EXPECT_EQ(local.count("Henne"), 1u);
    EXPECT_EQ(local.count("Ei"), 1u);
}

// The app leaving in the middle of a sheet leaves nothing of the notes stored; the next run takes
// them whole.
TEST_F(AndroidNotesSyncTest, AnAppLeavingMidSheetStoresNothingHalf)
{
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{phoneNote("20", "Beete", "10",
                                       QJsonArray{phoneSheet("30", "Plan", "lange Liste von Beeten")})}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(app->Command("connect cut-mid-sheet", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }))
        << thread->StatusText().toStdString();
    {
        TNoteList list(db.get());
        EXPECT_EQ(localNotes(list).count("Beete"), 0u);
    }
    EXPECT_EQ(mappings(AnSMapNotes), 0);
    EXPECT_EQ(mappings(AnSMapNoteSheets), 0);

    ASSERT_TRUE(syncOnce(1));
    TNoteList list(db.get());
    auto local = localNotes(list);
    ASSERT_EQ(local.count("Beete"), 1u);
    ASSERT_EQ(local["Beete"]->Tabs().Count(), 1);
    EXPECT_EQ(local["Beete"]->Tabs().Items(0)->Text(), QStringLiteral("lange Liste von Beeten"));
}

TEST_F(AndroidNotesSyncTest, TheFilesOfNotesGoBothWaysAndTheNextRunCarriesNothing)
{
    qint64 shopping = 0;
    addNote(QStringLiteral("Einkauf"), QStringLiteral("Liste"), QStringLiteral("Milch"), {}, &shopping,
            {{QStringLiteral("liste.txt"), QByteArray("Milch, Brot")}});
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{phoneNote("20", "Beete", "10", QJsonArray{phoneSheet("30", "Plan", "Beete")},
                                       QJsonObject{{"attachmentIDs", "91"}})}},
        {"attachments",
         QJsonArray{QJsonObject{{"id", "91"},
                                {"filename", "skizze.png"},
                                {"data", QString::fromLatin1(png(Qt::blue, 8, 8).toBase64())}}}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    auto sent = appStoreRecords("attachments", "filename");
    ASSERT_EQ(sent.count("liste.txt"), 1u);
    EXPECT_EQ(QByteArray::fromBase64(sent["liste.txt"].value("data").toString().toLatin1()),
              QByteArray("Milch, Brot"));
    EXPECT_EQ(appNotes()["Einkauf"].value("attachmentIDs").toString(),
              sent["liste.txt"].value("id").toString());
    const qint64 beds = localOf(AnSMapNotes, 20);
    ASSERT_NE(beds, 0);
    const auto got = storedFiles(beds);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.begin()->first, QStringLiteral("skizze.png"));
    EXPECT_EQ(got.begin()->second, png(Qt::blue, 8, 8));
    EXPECT_EQ(storedFiles(shopping).size(), 1u);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itNote)), 2);

    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const QStringList second = commandsSince(before);
    EXPECT_FALSE(second.contains("24/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("23/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("15/0")) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains("16/0")) << second.join(' ').toStdString();
    EXPECT_EQ(storedFiles(beds).size(), 1u);
    EXPECT_EQ(appStoreRecords("attachments", "filename").size(), sent.size());
}

// The notes are committed before their files' data are asked for: an app leaving meanwhile leaves
// the note without a half file, and the next run brings the file whole.
TEST_F(AndroidNotesSyncTest, AnAppLeavingWhileTheFilesArriveStoresNoHalfFile)
{
    const QByteArray plan(4000, 'p');
    const QJsonObject content{
        {"noteTrees", QJsonArray{QJsonObject{{"id", "10"}, {"title", "Garten"}, {"index", "0"}}}},
        {"notes", QJsonArray{phoneNote("20", "Beete", "10", QJsonArray{phoneSheet("30", "Plan", "Beete")},
                                       QJsonObject{{"attachmentIDs", "90"}})}},
        {"attachments",
         QJsonArray{QJsonObject{
             {"id", "90"}, {"filename", "plan.txt"}, {"data", QString::fromLatin1(plan.toBase64())}}}}};
    ASSERT_TRUE(startRun(profile()));
    ASSERT_TRUE(startApp(0, content)) << app->Errors().toStdString();
    ASSERT_TRUE(app->Command("connect close-mid-data", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); }))
        << thread->StatusText().toStdString();
    const qint64 beds = localOf(AnSMapNotes, 20);
    ASSERT_NE(beds, 0);
    EXPECT_TRUE(storedFiles(beds).empty());
    EXPECT_EQ(mappings(AnSAttachmentsMap(itNote)), 0);

    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    const auto stored = storedFiles(beds);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, QStringLiteral("plan.txt"));
    EXPECT_EQ(stored.begin()->second, plan);
    EXPECT_EQ(mappings(AnSAttachmentsMap(itNote)), 1);
}

} // namespace androidnotessync
