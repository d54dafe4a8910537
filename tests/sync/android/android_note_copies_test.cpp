// The copies between the app's note tree, note and sheet records and local note trees, notes and
// pages on a real database: the fields both ways, write-protected items, and the page conversion
// (RTF with pictures, check boxes, tabs and item links to the app's HTML, read by Python's HTML
// parser, and back), with the pictures the app's HTML may and may not load.

#include "sync/android/android_note_copies.h"
#include "sync/android/android_server_ext.h"
#include "tests/sync/android/android_note_fixtures.h"

#include "db/database.h"
#include "items/core/item_url.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"
#include "ui/richtext/document/hyperlink_converter.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextCursor>

#include <map>
#include <memory>

namespace android_note_copies {

using androidnotes::png;

// What a page's rich text holds, read by our reader.
struct TContent
{
    // The text leaves out the placeholder characters that stand for pictures and check boxes, so
    // two pages can be compared by their words alone.
    QString Text;
    int Checked = 0, Unchecked = 0;
    QList<QImage> Pictures;
    QStringList Links;
};

// Both the page before the trip and the page after it go through this function, so whatever the
// reader itself changes is the same on both sides.
TContent contentOf(const QByteArray &RTF)
{
    TRVDocument doc;
    LoadRTFFromStream(doc, RTF, THyperlinkConverter::ReadOptions());
    RefreshCheckBoxes(doc);
    TContent content;
    content.Text = doc.Document()->toPlainText().remove(QChar::ObjectReplacementCharacter);
    for (const TRVItem &item : doc.Items()) {
        // The tag of a check box holds its state, and any tag other than CheckBoxChecked counts as
        // unchecked.
        if (item.Kind == rvikCheckBox)
            ++(item.Tag == QLatin1String(CheckBoxChecked) ? content.Checked : content.Unchecked);
        // A text item with a tag is a link, and the tag is its target.
        if (item.Kind == rvikText && !item.Tag.isEmpty())
            content.Links << item.Tag;
        if (item.Kind == rvikPicture) {
            QTextCursor c(doc.Document());
            // A text cursor reports the format of the character before it, so it has to stand one
            // place behind the picture to read the picture's own properties.
            c.setPosition(item.Position + 1);
            const QTextImageFormat f = c.charFormat().toImageFormat();
            content.Pictures << PictureImage(f.property(rvpPictureData).toByteArray(),
                                             f.property(rvpPictureFormat).toByteArray());
        }
    }
    return content;
}

// The picture sources and the text of an HTML page as Python's HTML parser reads them.
QJsonObject htmlByPython(const QByteArray &Html)
{
    QProcess python;
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json\n"
                                 "from html.parser import HTMLParser\n"
                                 "class P(HTMLParser):\n"
                                 "    def __init__(self):\n"
                                 "        super().__init__(); self.src = []; self.href = []; self.text = ''\n"
                                 "    def handle_starttag(self, tag, attrs):\n"
                                 "        a = dict(attrs)\n"
                                 "        if tag == 'img': self.src.append(a.get('src', ''))\n"
                                 "        if tag == 'a' and 'href' in a: self.href.append(a['href'])\n"
                                 "    def handle_data(self, data): self.text += data\n"
                                 "p = P(); p.feed(sys.stdin.buffer.read().decode('utf-8'))\n"
                                 "print(json.dumps({'src': p.src, 'href': p.href, 'text': p.text}))\n")});
    python.write(Html);
    // The script reads its input to the end. Without closing the channel it would wait for more,
    // and the test would run into the 30 seconds.
    python.closeWriteChannel();
    // A timeout or a failed script gives an empty object. Bytes that are not UTF-8 end the script
    // with an error too, so the caller has to check for an empty result before it trusts the
    // values.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class AndroidNoteCopies : public FreshDatabaseTest
{
protected:
    // A note of the default tree with one page of this rich text; the note's id.
    qint64 addNote(const QString &Title, const QByteArray &Rich, const QString &Plain)
    {
        TNoteList list(fresh.get());
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(QStringLiteral("Seite"));
        page->SetText(Plain);
        // Without rich text the page stays plain, which is what the tests of names, trees and
        // moves use.
        if (!Rich.isEmpty())
            page->SetFormatedText(Rich);
        list.Store(false);
        return note->idItem();
    }
    // Every note of the account with its pages, without their rich text (as the sync loads them).
    std::unique_ptr<TNoteList> notes(bool WithRichText = false)
    {
        auto list = std::make_unique<TNoteList>(fresh.get());
        list->LoadAccount(1);
        list->LoadTabs(WithRichText);
        return list;
    }
    // The note belongs to the list, so the list has to be kept in a variable for as long as the
    // note is used. An id that is not loaded gives null.
    static TNote *noteOf(TNoteList &List, qint64 Id) { return static_cast<TNote *>(List.FindItem(Id)); }

    // The server has to be declared before the store, which is built from it: members are made in
    // the order in which they stand here.
    TAndroidServerExt server;
    TAnSNoteStore store{server};
    TAnSPageConverter converter;
    // Local note id to phone note id and back.
    std::map<qint64, qint64> phoneOf;
    // The two empty entries are the tree lookups, which the test of the note fields sets itself.
    // The note lookups read phoneOf at each call, so a test can change the map at any time. They
    // return false for an unmapped id and leave the output as it was.
    TAnSNoteIds ids{nullptr, nullptr,
                    [this](qint64 Phone, qint64 &Local) {
                        // The map is keyed by the local id, so the way from the phone's id has to
                        // look through the pairs.
                        for (const auto &[local, phone] : phoneOf)
                            if (phone == Phone) {
                                Local = local;
                                return true;
                            }
                        return false;
                    },
                    [this](qint64 Local, qint64 &Phone) {
                        const auto found = phoneOf.find(Local);
                        if (found == phoneOf.end())
                            return false;
                        Phone = found->second;
                        return true;
                    }};
};

TEST_F(AndroidNoteCopies, TreesGoBothWaysAndAWriteProtectedTreeTakesNothing)
{
    TNoteTreeInfoList trees(fresh.get());
    TTreeInfo *tree = trees.AddNew();
    tree->SetName(QStringLiteral("Küche"));
    tree->Store(false);
    TAnSNoteTree *record = store.AddNoteTree();
    // A second tree gives the order something to act on: with one record alone, moving to index 0
    // would show nothing.
    store.AddNoteTree();
    record->Title = QStringLiteral("Garten");
    record->Index = 1;
    ASSERT_TRUE(NoteTreeToLocal(*record, *tree));
    tree->Store(false);
    // A new list reads the tree from the database, so the checks see what was stored and not the
    // object just changed.
    TNoteTreeInfoList reread(fresh.get());
    reread.LoadAccount(1);
    TTreeInfo *stored = static_cast<TTreeInfo *>(reread.FindItem(tree->idTree()));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), QStringLiteral("Garten"));
    EXPECT_EQ(stored->Index(), 1);

    stored->SetName(QStringLiteral("Keller"));
    stored->SetIndex(0);
    // The flag is cleared before each copy, so its value afterwards is the work of NoteTreeToPhone
    // alone.
    record->Changed = false;
    NoteTreeToPhone(*stored, *record);
    EXPECT_EQ(record->Title, QStringLiteral("Keller"));
    EXPECT_EQ(record->Index, 0);
    EXPECT_EQ(store.GetNoteTree(0), record) << "the record moved to its place";
    EXPECT_TRUE(record->Changed);
    // The same copy again, now with equal fields. If it set the flag here, every sync would send
    // every tree.
    record->Changed = false;
    NoteTreeToPhone(*stored, *record);
    EXPECT_FALSE(record->Changed) << "nothing differs: no change";

    // A write-protected tree refuses the app's title: the function returns false and leaves the
    // name alone, so the caller can tell that nothing was taken.
    stored->SetStatusReadOnly(true);
    record->Title = QStringLiteral("vom Telefon");
    EXPECT_FALSE(NoteTreeToLocal(*record, *stored));
    EXPECT_EQ(stored->Name(), QStringLiteral("Keller"));
}

TEST_F(AndroidNoteCopies, NotesGoBothWaysFieldByField)
{
    const qint64 parentId = addNote(QStringLiteral("Eltern"), {}, QStringLiteral("p"));
    const qint64 childId = addNote(QStringLiteral("Kind"), {}, QStringLiteral("c"));
    TNoteTreeInfoList trees(fresh.get());
    TTreeInfo *second = trees.AddNew();
    second->SetName(QStringLiteral("Zweites"));
    second->SetidAccount(1);
    second->Store(false);
    // Only the parent is mapped, to 7000. That one pair is enough to turn the parent id around in
    // both directions.
    phoneOf[parentId] = 7000;
    const qint64 secondTree = second->idTree();
    // The tree lookups know a single pair, phone tree 31 and the second local tree. The result of
    // the call, not the output value, says whether the id matched.
    ids.LocalTree = [secondTree](qint64 Phone, qint64 &Local) {
        Local = secondTree;
        return Phone == 31;
    };
    ids.PhoneTree = [secondTree](qint64 Local, qint64 &Phone) {
        Phone = 31;
        return Local == secondTree;
    };
    {
        // The parent stands in the second tree: a child follows its parent's tree.
        auto list = notes();
        noteOf(*list, parentId)->SetidTree(qint32(secondTree));
        list->Store(false);
    }
    // The same note goes through both app versions, and the only difference allowed is the index:
    // version 9 keeps the old one, version 10 takes the 5.
    for (const int version : {9, 10}) {
        SCOPED_TRACE(version);
        auto list = notes();
        TNote *child = noteOf(*list, childId);
        ASSERT_NE(child, nullptr);
        const qint32 oldIndex = child->Index();
        TAnSNote *record = store.AddNote();
        record->Title = QStringLiteral("Kind %1").arg(version);
        record->TreeID = 31;
        record->ParentID = 7000;
        // False in the first round and true in the second, so each value is seen to be copied.
        record->Expanded = version == 10;
        record->Tags = QStringLiteral("Essen");
        record->Index = 5;
        ASSERT_TRUE(NoteToLocal(*record, *child, ids, version));
        EXPECT_EQ(child->idTree(), secondTree);
        list->Store(false);

        // The list is loaded again, so tree, parent and tags are checked as the database returned
        // them.
        auto reread = notes();
        TNote *stored = noteOf(*reread, childId);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Title(), record->Title);
        EXPECT_EQ(stored->idTree(), secondTree);
        EXPECT_EQ(stored->idParent(), parentId);
        EXPECT_EQ(stored->Expanded(), version == 10);
        EXPECT_TRUE(stored->Tags().contains(QStringLiteral("Essen"))) << stored->Tags().toStdString();
        EXPECT_EQ(stored->Index(), version == 10 ? 5 : oldIndex) << "the order only from version 10";

        TAnSNote *back = store.AddNote();
        // Cleared here so that the check at the end of the round shows what NoteToPhone did to it.
        back->Changed = false;
        NoteToPhone(*stored, *back, ids);
        EXPECT_EQ(back->Title, record->Title);
        EXPECT_EQ(back->TreeID, 31);
        EXPECT_EQ(back->ParentID, 7000) << "the parent's phone id";
        EXPECT_EQ(back->Expanded, record->Expanded);
        EXPECT_EQ(back->Tags, stored->Tags());
        EXPECT_TRUE(back->Changed);
    }
    // A parent the mappings do not know yet goes up as its local id, fixed once it has one.
    phoneOf.clear();
    // With the map empty, the parent that was 7000 a moment ago has no phone id, although the
    // local note still has its parent.
    auto list = notes();
    TNote *child = noteOf(*list, childId);
    TAnSNote *record = store.AddNote();
    NoteToPhone(*child, *record, ids);
    EXPECT_EQ(record->ParentID, parentId);
    // The phone's unmapped parent leaves the note at the top.
    record->ParentID = 999;
    ASSERT_TRUE(NoteToLocal(*record, *child, ids, 10));
    EXPECT_EQ(child->idParent(), 0);

    // Write protection works as for the trees: false comes back and the title stays.
    child->SetStatusReadOnly(true);
    record->Title = QStringLiteral("vom Telefon");
    EXPECT_FALSE(NoteToLocal(*record, *child, ids, 10)) << "the sync sends the program's version instead";
    EXPECT_NE(child->Title(), record->Title);
}

// A page with text and a tab, both check boxes, two pictures and an item link.
QByteArray richPage(const QByteArray &First, const QByteArray &Second, const QString &Link)
{
    TRVDocument doc;
    // The link style is a copy of the first text style with Jump set. Its index is the last one
    // after the append, and InsertText is given that index together with the target.
    TFontInfo jump = doc.Style().TextStyles.at(0);
    jump.Jump = true;
    jump.Style = fsUnderline;
    doc.Style().TextStyles << jump;
    const int link = int(doc.Style().TextStyles.size()) - 1;
    // One cursor is used for every insertion and moves along, so the order of the calls is the
    // order on the page.
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("Grüße\taus Köln "), 0);
    doc.InsertCheckBox(c, true);
    doc.InsertText(c, QStringLiteral(" erledigt "), 0);
    doc.InsertCheckBox(c, false);
    doc.InsertParagraph(c, 0);
    doc.InsertPicture(c, First, "png", 0, 0);
    doc.InsertText(c, QStringLiteral(" und "), 0);
    doc.InsertPicture(c, Second, "png", 0, 0);
    doc.InsertParagraph(c, 0);
    doc.InsertText(c, QStringLiteral("siehe "), 0);
    doc.InsertText(c, QStringLiteral("Termin"), link, Link);
    // The page options alone do not bring the link writer; it is taken from THyperlinkConverter,
    // the same class whose options contentOf uses to read the links back.
    TRVRTFWriteOptions options = PageRTFWriteOptions();
    options.WriteHyperlink = THyperlinkConverter::WriteOptions().WriteHyperlink;
    return SaveRTFToStream(doc, options);
}

TEST_F(AndroidNoteCopies, ARichPageGoesToTheAppAsHtmlAndComesBackUnchanged)
{
    const QByteArray red = png(Qt::red, 40, 30), blue = png(Qt::blue, 24, 24);
    const QString link = MakeItemURL(fresh.get(), itNote, 4242, 0);
    const qint64 noteId =
        addNote(QStringLiteral("Reise"), richPage(red, blue, link), QStringLiteral("Grüße"));
    // The note and its phone record need the same pair of ids, since the copy looks up the phone
    // note that the sheet belongs under.
    phoneOf[noteId] = 8000;
    TAnSNote *phone = store.AddNote();
    phone->ID = 8000;
    TAnSNoteSheet *sheet = phone->AddSheet(-1, QStringLiteral("alt"), QString());
    // Cleared so that poUpdate further down can only come from the copy.
    sheet->PendingOp = TAnSNoteSheet::poNone;

    auto list = notes();
    TNoteTab *page = noteOf(*list, noteId)->Tabs().Items(0);
    ASSERT_TRUE(page->FormatedText().isEmpty()) << "loaded without its rich text, as the sync does";
    // An app that shows plain text only gets no HTML.
    sheet->CodedText = "<p>alt</p>";
    LocalTabToSheet(*page, *sheet, ids, store, converter, 9);
    EXPECT_EQ(sheet->PlainText, QStringLiteral("Grüße"));
    EXPECT_TRUE(sheet->CodedText.isEmpty());
    EXPECT_TRUE(sheet->Images.empty());
    // The page was loaded without its rich text, yet the HTML has its pictures, so the function
    // gets the rich text by itself.
    LocalTabToSheet(*page, *sheet, ids, store, converter, 10);
    EXPECT_EQ(sheet->PendingOp, TAnSNoteSheet::poUpdate);
    EXPECT_EQ(sheet->Title, QStringLiteral("Seite"));
    EXPECT_EQ(sheet->PlainText, QStringLiteral("Grüße"));
    ASSERT_EQ(sheet->Images.size(), 2u);
    const QJsonObject html = htmlByPython(sheet->CodedText);
    ASSERT_FALSE(html.isEmpty());
    QStringList sources;
    for (const QJsonValue &src : html.value("src").toArray())
        sources << src.toString();
    // Each picture is tied to the HTML by its number: an image with id 5 is named "5.png" and
    // stands in the page as "id:5". The sources come in the same order as the images.
    for (size_t i = 0; i < sheet->Images.size(); ++i) {
        const TAnSNoteImage &image = *sheet->Images[i];
        EXPECT_EQ(image.FileName, QStringLiteral("%1.png").arg(image.ImageID));
        EXPECT_EQ(sources.value(int(i)), QStringLiteral("id:%1").arg(image.ImageID));
    }
    EXPECT_EQ(QImage::fromData(sheet->Images[0]->Data), QImage::fromData(red));
    EXPECT_TRUE(html.value("text").toString().contains(QStringLiteral("Grüße"))) << "UTF-8";
    // A tab is written as four pairs of a blank and a hard space, eight characters in all. The way
    // back looks for exactly this run.
    EXPECT_TRUE(sheet->CodedText.contains(" &nbsp; &nbsp; &nbsp; &nbsp;")) << "the tab as the app shows it";
    EXPECT_EQ(html.value("href").toArray().at(0).toString(), link);

    // Back into a new page of the note.
    TNoteTab *copy = noteOf(*list, noteId)->Tabs().AddNew();
    // The second page starts empty, so everything found in it later was made from the sheet.
    ASSERT_TRUE(SheetToLocalTab(*sheet, *copy, ids, converter));
    list->Store(false);
    // This time the rich text is loaded too, because it is what the comparison needs.
    auto reread = notes(true);
    TNote *stored = noteOf(*reread, noteId);
    ASSERT_EQ(stored->Tabs().Count(), 2);
    TNoteTab *back = static_cast<TNoteTab *>(stored->Tabs().FindItem(copy->idItem()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), QStringLiteral("Seite"));
    EXPECT_EQ(back->Text(), QStringLiteral("Grüße"));
    // The expected content is read from a freshly made page with the same function. Blanks at the
    // ends are trimmed from both and do not count.
    const TContent before = contentOf(richPage(red, blue, link));
    const TContent after = contentOf(back->FormatedText());
    EXPECT_EQ(after.Text.trimmed().toStdString(), before.Text.trimmed().toStdString());
    EXPECT_EQ(after.Checked, 1);
    EXPECT_EQ(after.Unchecked, 1);
    ASSERT_EQ(after.Pictures.size(), 2);
    // Both pictures are brought to one pixel format first, since images with equal pixels in
    // different formats do not compare as equal.
    EXPECT_EQ(after.Pictures[0].convertToFormat(QImage::Format_RGB32),
              QImage::fromData(red).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(after.Pictures[1].convertToFormat(QImage::Format_RGB32),
              QImage::fromData(blue).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(after.Links, QStringList{link});
}

TEST_F(AndroidNoteCopies, OnlyTheAppsOwnPicturesAreLoaded)
{
    QTemporaryDir dir;
    // The same good picture lies on the disk, in the sheet and in the data address. A count of 0
    // therefore means that the source was refused, not that the picture was bad.
    const QByteArray green = png(Qt::green, 16, 16);
    const QString onDisk = dir.filePath(QStringLiteral("secret.png"));
    QFile file(onDisk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(green);
    file.close();
    // A real server listens on this machine, so an attempt to load the network address would be
    // noticed as a connection.
    QTcpServer web;
    ASSERT_TRUE(web.listen(QHostAddress::LocalHost));
    int contacted = 0;
    QObject::connect(&web, &QTcpServer::newConnection, [&] { ++contacted; });

    TAnSNote *phone = store.AddNote();
    TAnSNoteSheet *sheet = phone->AddSheet(-1, QStringLiteral("Bilder"), QStringLiteral("x"));
    const auto addImage = [&](qint64 Id, const QByteArray &Data) {
        auto image = std::make_unique<TAnSNoteImage>();
        image->ImageID = Id;
        image->Data = Data;
        sheet->Images.push_back(std::move(image));
    };
    addImage(77, green);
    addImage(78, QByteArrayLiteral("<svg onload=alert(1)>no picture</svg>"));
    // A picture's head without its body.
    addImage(80, green.left(40));
    struct TCase
    {
        const char *Name;
        QString Source;
        int Pictures;
    };
    // Only "id:" with the number of an image of the sheet loads a picture, in capitals or not. Id
    // 79 was never added, 78 and 80 have data that make no picture, and the other sources point
    // outside the sheet.
    const TCase cases[] = {
        {"a known id", QStringLiteral("id:77"), 1},
        {"a known id in capitals", QStringLiteral("ID:77"), 1},
        {"an unknown id", QStringLiteral("id:79"), 0},
        {"an id whose data is no picture", QStringLiteral("id:78"), 0},
        {"an id whose picture is cut short", QStringLiteral("id:80"), 0},
        {"no number", QStringLiteral("id:abc"), 0},
        {"a file", QUrl::fromLocalFile(onDisk).toString(), 0},
        {"a plain path", onDisk, 0},
        {"a network address", QStringLiteral("http://127.0.0.1:%1/x.png").arg(web.serverPort()), 0},
        {"a data address", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(green.toBase64()),
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The picture stands between two words. Finding the second one shows that a refused
        // picture does not end the import of the page.
        sheet->CodedText = QStringLiteral("<p>vorher <img src=\"%1\"> nachher</p>").arg(c.Source).toUtf8();
        const TContent content = contentOf(converter.SheetHtmlToRtf(*sheet));
        EXPECT_EQ(content.Pictures.size(), c.Pictures);
        EXPECT_TRUE(content.Text.contains(QStringLiteral("nachher"))) << "the rest of the page is imported";
        if (c.Pictures == 1)
            EXPECT_EQ(content.Pictures[0].convertToFormat(QImage::Format_RGB32),
                      QImage::fromData(green).convertToFormat(QImage::Format_RGB32));
    }
    // A request could have been started without being carried out yet, so the event loop gets a
    // turn and the server waits another 50 milliseconds before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(web.waitForNewConnection(50));
    EXPECT_EQ(contacted, 0);
}

TEST_F(AndroidNoteCopies, OnlyTheAppsTabSpacingBecomesATab)
{
    TAnSNote *phone = store.AddNote();
    TAnSNoteSheet *sheet = phone->AddSheet(-1, QStringLiteral("t"), QString());
    struct TCase
    {
        const char *Html;
        // Null: no tab, the spacing stays spacing.
        const char *Text;
    };
    // The run has to match exactly: a blank and a hard space, four times. Twice the run gives two
    // tabs. Three pairs, hard spaces without blanks, a wrong order or the entity in capitals are
    // spacing that the user may have typed, and give none.
    const TCase cases[] = {
        {"<p>a &nbsp; &nbsp; &nbsp; &nbsp;b</p>", "a\tb"},
        {"<p>a &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp;b</p>", "a\t\tb"},
        {"<p>a &nbsp; &nbsp; &nbsp;b</p>", nullptr},
        {"<p>a&nbsp;&nbsp;&nbsp;&nbsp;b</p>", nullptr},
        {"<p>a  &nbsp;&nbsp; &nbsp; &nbsp;b</p>", nullptr},
        {"<p>a &NBSP; &nbsp; &nbsp; &nbsp;b</p>", nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Html);
        sheet->CodedText = c.Html;
        const QString text = contentOf(converter.SheetHtmlToRtf(*sheet)).Text.trimmed();
        if (c.Text) {
            EXPECT_EQ(text.toStdString(), c.Text);
        } else {
            EXPECT_FALSE(text.contains(u'\t')) << text.toStdString();
            // Both kinds of blank are counted together, so the check does not depend on which of
            // them the import keeps.
            EXPECT_GE(text.count(QChar(0xa0)) + text.count(u' '), 3) << "the spacing stays as spacing";
        }
    }
}

TEST_F(AndroidNoteCopies, ASheetWithoutHtmlKeepsOrEmptiesThePagesRichTextAsItsTextSays)
{
    const QByteArray rich = richPage(png(Qt::red, 8, 8), png(Qt::blue, 8, 8), QString());
    const qint64 noteId = addNote(QStringLiteral("Ohne"), rich, QStringLiteral("Grüße"));
    TAnSNote *phone = store.AddNote();
    // The sheet has a new name, the same plain text as the page and no HTML. That combination must
    // rename the page without touching its formatting.
    TAnSNoteSheet *sheet = phone->AddSheet(-1, QStringLiteral("Neuer Name"), QStringLiteral("Grüße"));
    {
        // The page is loaded without its rich text, so storing it must not write the missing text
        // over the one in the database.
        auto list = notes();
        TNoteTab *page = noteOf(*list, noteId)->Tabs().Items(0);
        ASSERT_TRUE(SheetToLocalTab(*sheet, *page, ids, converter));
        list->Store(false);
    }
    {
        auto list = notes(true);
        TNoteTab *page = noteOf(*list, noteId)->Tabs().Items(0);
        EXPECT_EQ(page->Name(), QStringLiteral("Neuer Name"));
        EXPECT_EQ(contentOf(page->FormatedText()).Pictures.size(), 2)
            << "the same text and no HTML: the page keeps its rich text";
    }
    // Now the text differs. Keeping the old rich text would leave a page whose two forms say
    // different things.
    sheet->PlainText = QStringLiteral("anders");
    {
        auto list = notes();
        TNoteTab *page = noteOf(*list, noteId)->Tabs().Items(0);
        ASSERT_TRUE(SheetToLocalTab(*sheet, *page, ids, converter));
        list->Store(false);
    }
    auto list = notes(true);
    TNoteTab *page = noteOf(*list, noteId)->Tabs().Items(0);
    EXPECT_EQ(page->Text(), QStringLiteral("anders"));
    EXPECT_TRUE(page->FormatedText().isEmpty()) << "a changed text without HTML leaves the page plain";
}

TEST_F(AndroidNoteCopies, PagesAndSheetsFollowTheirNotesToTheOtherSide)
{
    const qint64 firstId = addNote(QStringLiteral("Erste"), {}, QStringLiteral("eins"));
    const qint64 secondId = addNote(QStringLiteral("Zweite"), {}, QStringLiteral("zwei"));
    phoneOf[firstId] = 100;
    phoneOf[secondId] = 200;
    TAnSNote *first = store.AddNote();
    first->ID = 100;
    TAnSNote *second = store.AddNote();
    second->ID = 200;
    first->AddSheet(-1, QStringLiteral("bleibt"), QString());
    // The first phone note now has two sheets and the second none, so the move shows in both
    // counts.
    TAnSNoteSheet *sheet = first->AddSheet(-1, QStringLiteral("wandert"), QStringLiteral("zwei"));
    sheet->PendingOp = TAnSNoteSheet::poNone;

    // The page of the second note is mapped to a sheet of the first phone note: the sheet moves.
    {
        auto list = notes();
        LocalTabToSheet(*noteOf(*list, secondId)->Tabs().Items(0), *sheet, ids, store, converter, 10);
    }
    // The sheet object itself changes its note: the pointer stays valid, and no copy remains
    // behind in the first note.
    EXPECT_EQ(sheet->Note, second);
    EXPECT_EQ(first->SheetCount(), 1);
    ASSERT_EQ(second->SheetCount(), 1);
    EXPECT_EQ(sheet->PendingOp, TAnSNoteSheet::poUpdate);

    // The sheet of the second phone note is mapped to the first note's page: the page moves.
    {
        auto list = notes();
        // The sheet now belongs to phone note 200, which maps to the second local note, while this
        // page still stands in the first. Both notes are in one list, so the page can change over.
        TNoteTab *page = noteOf(*list, firstId)->Tabs().Items(0);
        const qint64 pageId = page->idItem();
        ASSERT_TRUE(SheetToLocalTab(*sheet, *page, ids, converter));
        EXPECT_EQ(page->Note(), noteOf(*list, secondId));
        list->Store(false);
        auto reread = notes();
        // The first note loses its only page and the second has two. The page is found there by
        // its old id, so it was moved and not made anew.
        EXPECT_EQ(noteOf(*reread, firstId)->Tabs().Count(), 0);
        ASSERT_EQ(noteOf(*reread, secondId)->Tabs().Count(), 2);
        EXPECT_NE(noteOf(*reread, secondId)->Tabs().FindItem(pageId), nullptr);
    }
}

} // namespace android_note_copies
