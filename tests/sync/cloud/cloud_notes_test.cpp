// Notes with their pages carried between two databases by whole cloud runs: rich pages with
// pictures, check boxes, tabs and Greek text up from one computer and down into the other, the
// ".html" files read by an outside reader, plain pages in and outside Windows-1252, older ".rtf"
// folders, a second run that changes nothing, and pictures of outside HTML that must not load.

#include "sync/cloud/cloud_notes.h"
#include "sync/cloud/cloud_tree_lists.h"

#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_url.h"
#include "ui/richtext/document/hyperlink_converter.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include "tests/mail/mime/print_qstring.h"
#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextCursor>
#include <QUrl>

#include <map>

namespace {

QByteArray cnPNG(const QColor &color, int width, int height)
{
    // The upper left quarter is black, so the picture is not one flat colour and a turned or
    // mirrored copy would differ: at 40 by 24 the black part is 20 by 12.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // The painter is a temporary that ends with this statement. It has to be gone before the image
    // is saved, since a painter still at work on an image may not have finished drawing.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Windows-1252 has no Greek letters, so this text also decides the file type: a plain page with it
// has to go up as ".html".
const QString cnGreek = QStringLiteral("Καλημέρα κόσμε, ωραία μέρα");

// What a page's rich text holds, read by our reader.
struct TPageContent
{
    // Text is without the characters that stand for boxes and pictures, so it compares directly
    // with what a test typed. Pictures are decoded and in document order.
    QString Text;
    int CheckedBoxes = 0, UncheckedBoxes = 0;
    QList<QImage> Pictures;
};

TPageContent cnContent(const QByteArray &rtf)
{
    // Loads the page as the program would and then goes through the document's items. A box counts
    // as checked when its tag equals CheckBoxChecked; any other tag counts as unchecked.
    TRVDocument doc;
    LoadRTFFromStream(doc, rtf);
    RefreshCheckBoxes(doc);
    TPageContent content;
    // Check boxes and pictures stand in the text as object characters; they are counted apart.
    content.Text = doc.Document()->toPlainText().remove(QChar::ObjectReplacementCharacter);
    for (const TRVItem &item : doc.Items()) {
        if (item.Kind == rvikCheckBox)
            ++(item.Tag == QLatin1String(CheckBoxChecked) ? content.CheckedBoxes : content.UncheckedBoxes);
        if (item.Kind == rvikPicture) {
            QTextCursor c(doc.Document());
            // A cursor reports the format of the character before it. For a picture at position 10
            // it must stand at 11, or it would give the format of whatever comes before the
            // picture.
            c.setPosition(item.Position + 1);
            const QTextImageFormat f = c.charFormat().toImageFormat();
            // The picture's original bytes and their format name are kept as properties of the
            // image format. They are decoded here so that tests compare pixels and not encoded
            // files.
            content.Pictures << PictureImage(f.property(rvpPictureData).toByteArray(),
                                             f.property(rvpPictureFormat).toByteArray());
        }
    }
    return content;
}

// A page of Greek text with a tab, two check boxes and a picture, as the page editor stores it.
QByteArray cnRichPage(const QByteArray &picture)
{
    // The tab and the boxes stand in one paragraph and the picture in the next. Without the object
    // characters the first paragraph reads as the Greek text, a tab, the word after it and "done",
    // so a lost tab is visible in the text.
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, cnGreek + QStringLiteral("\tσελίδα "), 0);
    doc.InsertCheckBox(c, true);
    doc.InsertText(c, QStringLiteral(" done "), 0);
    doc.InsertCheckBox(c, false);
    doc.InsertParagraph(c, 0);
    doc.InsertPicture(c, picture, "png", 0, 0);
    return SaveRTFToStream(doc, PageRTFWriteOptions());
}

// A page of one link to each target, each written on a line of its own.
QByteArray cnLinkPage(const QStringList &targets)
{
    TRVDocument doc;
    // A link is text in a style whose Jump flag is set. The new style copies the first one and is
    // appended, so its number is the last index of the list, which is taken after the append.
    TFontInfo jump = doc.Style().TextStyles.at(0);
    jump.Jump = true;
    jump.Style = fsUnderline;
    doc.Style().TextStyles << jump;
    const int link = int(doc.Style().TextStyles.size()) - 1;
    QTextCursor c(doc.Document());
    for (int i = 0; i < targets.size(); ++i) {
        if (i > 0)
            doc.InsertParagraph(c, 0);
        doc.InsertText(c, QStringLiteral("see "), 0);
        // The target travels as the text's tag. The words "see " before it get none, which is how
        // cnLinkTargets tells a link from ordinary text.
        doc.InsertText(c, QStringLiteral("link %1").arg(i), link, targets.at(i));
    }
    // The converter's options are used here in place of those for ordinary pages, and
    // cnLinkTargets reads with the read options of the same converter. The two belong together, or
    // the targets might not come back as they were written.
    return SaveRTFToStream(doc, THyperlinkConverter::WriteOptions());
}

// The targets of a page's links in document order, as our reader gives them.
QStringList cnLinkTargets(const QByteArray &rtf)
{
    TRVDocument doc;
    LoadRTFFromStream(doc, rtf, THyperlinkConverter::ReadOptions());
    QStringList targets;
    for (const TRVItem &item : doc.Items())
        if (item.Kind == rvikText && !item.Tag.isEmpty())
            targets << item.Tag;
    return targets;
}

class CloudNotes : public CloudRunFixture
{
protected:
    // A page may have rich text, plain text or both. An empty member is not set at all, so a page
    // given plain text alone has no rich text of its own before the run.
    struct TPageSpec
    {
        QString Name;
        QByteArray Rich;
        QString Plain;
    };

    // Each call adds another profile, and a profile starts without pairs. A test that runs the
    // same database more than once and expects it to know its notes must keep the returned id, as
    // pa and pb do.
    static qint32 profileOf(TDB &db, TSyncDirection direction = sd2Way)
    {
        return addProfile(db, stOwnCloud, direction, true, true, {itNote});
    }
    // A new note of the default tree with its pages; its id.
    static qint64 addNote(TDB &db, const QString &title, const std::vector<TPageSpec> &pages,
                          qint64 parent = 0)
    {
        // A parent of 0 leaves the note at the top level. The pages are added to the note before
        // the one store that saves them together, and the id is read after it.
        TNoteList list(&db);
        TNote *note = list.AddNew();
        note->SetTitle(title);
        if (parent)
            note->SetidParent(parent);
        for (const TPageSpec &spec : pages) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetName(spec.Name);
            if (!spec.Plain.isEmpty())
                page->SetText(spec.Plain);
            if (!spec.Rich.isEmpty())
                page->SetFormatedText(spec.Rich);
        }
        list.Store(false);
        return note->idItem();
    }
    // Every note of the local account with its pages.
    static std::unique_ptr<TNoteList> notesOf(TDB &db)
    {
        // The pages are loaded in a second step, after the notes they belong to. Pointers to notes
        // and pages taken from the list end with it, so callers keep the list in a variable for as
        // long as they use them.
        auto list = std::make_unique<TNoteList>(&db);
        list->LoadAccount(1);
        list->LoadTabs(true);
        return list;
    }
    // Gives the first note of that title, or null when there is none; callers assert the result
    // before they use it.
    static TNote *noteTitled(const TNoteList &list, const QString &title)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i)->Title() == title)
                return list.Items(i);
        return nullptr;
    }
    static int pageCount(const TNoteList &list)
    {
        int pages = 0;
        for (int i = 0; i < list.Count(); ++i)
            pages += list.Items(i)->Tabs().Count();
        return pages;
    }
    // The server's page files by name with their bytes.
    static std::map<QString, QByteArray> pageFiles()
    {
        // The iterator does not go into subfolders, so a file name identifies its file. A folder
        // that does not exist gives an empty map.
        std::map<QString, QByteArray> files;
        QDirIterator it(serverPath(stOwnCloud, QStringLiteral("Notes")), QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile file(it.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[it.fileName()] = file.readAll();
        }
        return files;
    }
    // The remote IDs of the page rows, by page name.
    static std::map<QString, qint64> pageRows()
    {
        // Page names take the place of IDs here because the remote IDs are drawn by the run. Two
        // pages of one name would leave a single entry, so tests that use this give each page its
        // own name.
        QByteArray bytes = serverBytes(stOwnCloud, QStringLiteral("NoteTabs.csv"));
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QStringLiteral("NoteTabs.csv"), stream, {});
        std::map<QString, qint64> rows;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            reader.SetRecNo(i);
            rows[reader.Text(QStringLiteral("Name"))] = reader.Int64(QStringLiteral("ID"));
        }
        return rows;
    }
    // An ".html" page read by Python's HTML parser: its text, and each picture's MIME type and
    // whether its bytes are a PNG.
    static QJsonObject readHTML(const QByteArray &html)
    {
        // An independent parser shows that the pages are proper HTML and not merely something our
        // own reader accepts. A picture's source is split at ";base64,": the part before it is the
        // type, such as "data:image/png", and the first eight decoded bytes are compared with the
        // PNG signature.
        QProcess python;
        python.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral(
                 "import sys,json,base64\n"
                 "from html.parser import HTMLParser\n"
                 "class P(HTMLParser):\n"
                 "  def __init__(s):\n"
                 "    super().__init__(); s.text=''; s.imgs=[]; s.hrefs=[]\n"
                 "  def handle_data(s,d): s.text+=d\n"
                 "  def handle_starttag(s,t,a):\n"
                 "    if t=='a' and 'href' in dict(a): s.hrefs.append(dict(a)['href'])\n"
                 "    if t=='img':\n"
                 "      src=dict(a).get('src','')\n"
                 "      head,_,data=src.partition(';base64,')\n"
                 "      "
                 "s.imgs.append({'type':head,'png':base64.b64decode(data)[:8]==b'\\x89PNG\\r\\n\\x1a\\n'})\n"
                 "p=P(); p.feed(sys.stdin.buffer.read().decode('utf-8'))\n"
                 "print(json.dumps({'text':p.text,'imgs':p.imgs,'hrefs':p.hrefs}))\n")});
        python.write(html);
        // The script reads its input to the end before it parses. Without closing the channel it
        // would wait for more, and the call below would run into its 30 seconds.
        python.closeWriteChannel();
        EXPECT_TRUE(python.waitForFinished(30000));
        // Output that is no JSON gives an empty object. Its text is then empty and it has no
        // pictures, so the callers' checks fail and do not pass by accident.
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
    // A server folder as an older installation left it: one tree, one note, pages as ".rtf" only.
    static void putOlderFolder(const std::vector<std::pair<qint64, QByteArray>> &pages)
    {
        // One change time for all rows, a day in the past, so that anything the test does
        // afterwards is newer than the folder.
        const TDateTime stamp = now() - 1;
        // The writer takes the cells in the order of these columns and closes a row with EndRow,
        // so a column added here needs its value at the same place below. The three files are
        // joined by their IDs: the pages name note 800 and the note names tree 700.
        TIndexFileWriter trees({QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                                QStringLiteral("Color"), QStringLiteral("IsPrivate"),
                                QStringLiteral("ReadOnly")});
        trees.AddInt(700);
        trees.AddDateTime(stamp);
        trees.AddText(QStringLiteral("Older notes"));
        trees.AddInt(0);
        trees.AddFlag(false);
        trees.AddFlag(false);
        trees.EndRow();
        putServerFile(stOwnCloud, QStringLiteral("NoteTrees.csv"), trees.Bytes());
        TIndexFileWriter notes(
            {QStringLiteral("ID"), QStringLiteral("idParent"), QStringLiteral("LastChanged"),
             QStringLiteral("Title"), QStringLiteral("IsPrivate"), QStringLiteral("IconIndex"),
             QStringLiteral("idTree"), QStringLiteral("Expanded"), QStringLiteral("Index")});
        notes.AddInt(800);
        notes.AddInt(0);
        notes.AddDateTime(stamp);
        notes.AddText(QStringLiteral("Older note"));
        notes.AddFlag(false);
        notes.AddText(QString());
        notes.AddInt(700);
        notes.AddFlag(false);
        notes.AddInt(0);
        notes.EndRow();
        putServerFile(stOwnCloud, QStringLiteral("Notes.csv"), notes.Bytes());
        TIndexFileWriter tabs({QStringLiteral("ID"), QStringLiteral("idNote"), QStringLiteral("LastChanged"),
                               QStringLiteral("Name"), QStringLiteral("IsPrivate"), QStringLiteral("Color"),
                               QStringLiteral("Index")});
        // Name and position both come from this counter, which moves on with the last cell of a
        // row. For the pages 901 and 902 that gives "Page 0" at 0 and "Page 1" at 1. Without pages
        // the index holds just its column names.
        int index = 0;
        for (const auto &[id, rtf] : pages) {
            tabs.AddInt(id);
            tabs.AddInt(800);
            tabs.AddDateTime(stamp);
            tabs.AddText(QStringLiteral("Page %1").arg(index));
            tabs.AddFlag(false);
            tabs.AddInt(0);
            tabs.AddInt(index++);
            tabs.EndRow();
            putServerFile(stOwnCloud, QStringLiteral("Notes/%1.rtf").arg(id), rtf);
        }
        putServerFile(stOwnCloud, QStringLiteral("NoteTabs.csv"), tabs.Bytes());
    }
};

TEST_F(CloudNotes, ARichNoteTreeComesDownWithPicturesCheckBoxesTabsAndGreekText)
{
    const QByteArray picture = cnPNG(QColor(30, 160, 90), 40, 24);
    // The two pages of this note have different pictures, so that pages swapped on the way would
    // be noticed. The child shows that the tree itself is carried over.
    const qint64 parent = addNote(*a, QStringLiteral("Τετράδιο"),
                                  {{QStringLiteral("Πρώτη"), cnRichPage(picture), {}},
                                   {QStringLiteral("Second"), cnRichPage(cnPNG(Qt::red, 8, 8)), {}}});
    addNote(*a, QStringLiteral("Child"), {{QStringLiteral("Only"), cnRichPage(picture), {}}}, parent);
    ASSERT_EQ(run(*a, profileOf(*a)), QString());

    // The server holds each rich page as HTML that an outside reader takes as it is.
    const std::map<QString, qint64> rows = pageRows();
    ASSERT_EQ(rows.size(), 3u);
    const std::map<QString, QByteArray> files = pageFiles();
    for (const auto &[name, id] : rows) {
        SCOPED_TRACE(name.toStdString());
        // The file is found by the page's remote ID, not by its name. A rich page must have its
        // ".html" and no ".txt" beside it, which would leave two versions of one page.
        const auto html = files.find(QString::number(id) + QStringLiteral(".html"));
        ASSERT_NE(html, files.end());
        EXPECT_EQ(files.count(QString::number(id) + QStringLiteral(".txt")), 0u);
        const QJsonObject read = readHTML(html->second);
        EXPECT_TRUE(read.value(QStringLiteral("text")).toString().contains(cnGreek));
        const QJsonArray imgs = read.value(QStringLiteral("imgs")).toArray();
        ASSERT_EQ(imgs.size(), 1);
        EXPECT_EQ(imgs.at(0).toObject().value(QStringLiteral("type")).toString(),
                  QStringLiteral("data:image/png"));
        EXPECT_TRUE(imgs.at(0).toObject().value(QStringLiteral("png")).toBool());
    }

    ASSERT_EQ(run(*b, profileOf(*b)), QString());
    const auto down = notesOf(*b);
    ASSERT_EQ(down->Count(), 2);
    TNote *book = noteTitled(*down, QStringLiteral("Τετράδιο"));
    TNote *child = noteTitled(*down, QStringLiteral("Child"));
    ASSERT_TRUE(book && child);
    // B gives its notes ids of its own, so the child is compared with the id that the parent has
    // in B; the value from A would say nothing here.
    EXPECT_EQ(child->idParent(), book->idItem());
    ASSERT_EQ(book->Tabs().Count(), 2);
    for (int i = 0; i < book->Tabs().Count(); ++i) {
        TNoteTab *page = book->Tabs().Items(i);
        SCOPED_TRACE(page->Name().toStdString());
        const TPageContent content = cnContent(page->FormatedText());
        // The tab is checked with the word after it, because HTML normally folds white space and a
        // tab could come back as a mere space.
        EXPECT_TRUE(content.Text.contains(cnGreek + QStringLiteral("\tσελίδα")))
            << content.Text.toStdString();
        // Search and the page lists read a page's plain text, which must come with its rich text.
        EXPECT_TRUE(page->Text().contains(cnGreek)) << page->Text().toStdString();
        EXPECT_EQ(content.CheckedBoxes, 1);
        EXPECT_EQ(content.UncheckedBoxes, 1);
        ASSERT_EQ(content.Pictures.size(), 1);
        // The first page has the green picture and the second the red one. Both images are brought
        // to the same pixel format before the comparison, since the decoder may choose another one
        // and images of different formats do not count as equal.
        const QImage sent = PictureImage(i == 0 ? picture : cnPNG(Qt::red, 8, 8), "png");
        EXPECT_EQ(content.Pictures.at(0).convertToFormat(QImage::Format_RGB32),
                  sent.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(book->Tabs().Items(0)->Name(), QStringLiteral("Πρώτη"));
}

TEST_F(CloudNotes, PlainPagesTravelAsTextUnlessWindows1252CannotHoldThem)
{
    // The accented letters and the euro sign of the first text all exist in Windows-1252, so it
    // stays plain. In the third the euro sign would fit but the Cyrillic letters do not, and that
    // is enough to send the whole page as HTML.
    const struct
    {
        const char *name;
        QString text;
        const char *file;
    } cases[] = {
        {"western", QStringLiteral("Café crème, 5 € \r\nzweite Zeile"), ".txt"},
        {"greek", QStringLiteral("Ωμέγα και άλφα\r\nδεύτερη γραμμή"), ".html"},
        {"cyrillic and euro", QStringLiteral("Привет € мир"), ".html"},
    };
    // The case name serves as the title of the note and as the name of its page, so one word finds
    // the row, the file and the note in B.
    for (const auto &c : cases)
        addNote(*a, QString::fromLatin1(c.name), {{QString::fromLatin1(c.name), {}, c.text}});
    ASSERT_EQ(run(*a, profileOf(*a)), QString());
    ASSERT_EQ(run(*b, profileOf(*b)), QString());

    const std::map<QString, QByteArray> files = pageFiles();
    // One file for each page: neither kind may be written in addition to the other.
    EXPECT_EQ(files.size(), std::size(cases));
    const std::map<QString, qint64> rows = pageRows();
    const auto down = notesOf(*b);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rows.count(QString::fromLatin1(c.name)), 1u);
        const QString id = QString::number(rows.at(QString::fromLatin1(c.name)));
        const bool plain = QLatin1String(c.file) == QLatin1String(".txt");
        EXPECT_EQ(files.count(id + QStringLiteral(".txt")), plain ? 1u : 0u);
        EXPECT_EQ(files.count(id + QStringLiteral(".html")), plain ? 0u : 1u);
        TNote *note = noteTitled(*down, QString::fromLatin1(c.name));
        ASSERT_TRUE(note);
        ASSERT_EQ(note->Tabs().Count(), 1);
        TNoteTab *page = note->Tabs().Items(0);
        // A ".txt" page must keep its line ends exactly. A page that went as HTML comes back as
        // rich text, and the document's plain text has a single newline between paragraphs, so the
        // expected text is converted for that comparison.
        const QString lines = QString(c.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (plain)
            EXPECT_EQ(page->Text(), c.text);
        else
            EXPECT_EQ(cnContent(page->FormatedText()).Text, lines);
    }
}

TEST_F(CloudNotes, AnOlderRtfOnlyFolderGoesUpAgainAsHtmlAndKeepsTheRtf)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, cnGreek, 0);
    doc.InsertCheckBox(c, true);
    const QByteArray rtf = SaveRTFToStream(doc, PageRTFWriteOptions());
    // Both pages have the same content, with a checked box in it, and no ".html" exists yet. The
    // IDs are known because the test writes the index itself, so the files can be named directly
    // later on.
    putOlderFolder({{901, rtf}, {902, rtf}});

    const qint32 profile = profileOf(*a);
    // The first run finds the pages unknown to this database and brings them down from the ".rtf".
    // The profile's id is kept because the second run has to find the pairs that this one records.
    ASSERT_EQ(run(*a, profile), QString());
    auto local = notesOf(*a);
    ASSERT_EQ(pageCount(*local), 2);
    for (int i = 0; i < 2; ++i) {
        const TPageContent content =
            cnContent(noteTitled(*local, QStringLiteral("Older note"))->Tabs().Items(i)->FormatedText());
        EXPECT_EQ(content.Text.trimmed(), cnGreek);
        EXPECT_EQ(content.CheckedBoxes, 1);
    }

    // Mapped now: the next run that may upload writes the ".html" beside the ".rtf".
    ASSERT_EQ(run(*a, profile), QString());
    std::map<QString, QByteArray> files = pageFiles();
    for (const char *id : {"901", "902"}) {
        SCOPED_TRACE(id);
        // The older file must remain byte for byte, so that an installation which reads just
        // ".rtf" still finds its pages.
        EXPECT_EQ(files[QString::fromLatin1(id) + QStringLiteral(".rtf")], rtf);
        // Counted before the map is indexed, because indexing a missing name would add an empty
        // entry and spoil the comparison of all files after the third run.
        ASSERT_EQ(files.count(QString::fromLatin1(id) + QStringLiteral(".html")), 1u);
        EXPECT_TRUE(readHTML(files[QString::fromLatin1(id) + QStringLiteral(".html")])
                        .value(QStringLiteral("text"))
                        .toString()
                        .contains(cnGreek));
    }

    // The ".html" is read from now on: nothing more goes up, and the other computer gets the text.
    const QByteArray tabs = serverBytes(stOwnCloud, QStringLiteral("NoteTabs.csv"));
    // The third run must find nothing left to do. If the page were still taken as lacking its
    // ".html", the index or the files would change again with each run.
    ASSERT_EQ(run(*a, profile), QString());
    EXPECT_EQ(serverBytes(stOwnCloud, QStringLiteral("NoteTabs.csv")), tabs);
    EXPECT_EQ(pageFiles(), files);
    ASSERT_EQ(run(*b, profileOf(*b)), QString());
    local = notesOf(*b);
    ASSERT_EQ(pageCount(*local), 2);
    EXPECT_EQ(cnContent(local->Items(0)->Tabs().Items(0)->FormatedText()).Text.trimmed(), cnGreek);
}

TEST_F(CloudNotes, ASecondRunOnBothSidesChangesAndDuplicatesNothing)
{
    const qint64 parent = addNote(*a, QStringLiteral("Parent"),
                                  {{QStringLiteral("Rich"), cnRichPage(cnPNG(Qt::blue, 16, 16)), {}},
                                   {QStringLiteral("Plain"), {}, QStringLiteral("plain text")}});
    addNote(*a, QStringLiteral("Child"), {{QStringLiteral("Greek"), {}, cnGreek}}, parent);
    const qint32 pa = profileOf(*a), pb = profileOf(*b);
    // Three runs bring everything to rest: A uploads, B downloads and A sees what B may have
    // written. The snapshots are taken just then, so any later difference comes from a run that
    // had no reason to write.
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());

    const QByteArray notesFile = serverBytes(stOwnCloud, QStringLiteral("Notes.csv"));
    const QByteArray tabsFile = serverBytes(stOwnCloud, QStringLiteral("NoteTabs.csv"));
    const std::map<QString, QByteArray> files = pageFiles();
    // Change times are collected under the titles of notes and the names of pages, which are all
    // different here. Two notes and three pages make the five entries expected below; a smaller
    // number would mean that something is missing.
    auto stamps = [](TDB &db) {
        std::map<QString, TDateTime> found;
        const auto list = notesOf(db);
        for (int i = 0; i < list->Count(); ++i) {
            found[list->Items(i)->Title()] = list->Items(i)->LastChanged();
            for (int j = 0; j < list->Items(i)->Tabs().Count(); ++j)
                found[list->Items(i)->Tabs().Items(j)->Name()] =
                    list->Items(i)->Tabs().Items(j)->LastChanged();
        }
        return found;
    };
    const auto stampsA = stamps(*a), stampsB = stamps(*b);
    ASSERT_EQ(stampsA.size(), 5u);
    ASSERT_EQ(stampsB.size(), 5u);

    // This time B runs first. Files and change times are compared exactly, since a touched time
    // alone would make the item look edited to the other computer on its next run.
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(serverBytes(stOwnCloud, QStringLiteral("Notes.csv")), notesFile);
    EXPECT_EQ(serverBytes(stOwnCloud, QStringLiteral("NoteTabs.csv")), tabsFile);
    EXPECT_EQ(pageFiles(), files);
    EXPECT_EQ(stamps(*a), stampsA);
    EXPECT_EQ(stamps(*b), stampsB);
}

// Item links inside pages travel as link numbers of "NoteLinks.csv" and name the other
// database's own items when they come down there.
TEST_F(CloudNotes, ItemLinksInPagesNameTheOtherDatabasesItems)
{
    const qint64 target =
        addNote(*a, QStringLiteral("Target"), {{QStringLiteral("Aim"), {}, QStringLiteral("x")}});
    qint64 targetPage = 0;
    {
        // addNote gives the id of the note alone, so the note is read again to learn the id of its
        // page, which the second link needs.
        const auto list = notesOf(*a);
        targetPage = noteTitled(*list, QStringLiteral("Target"))->Tabs().Items(0)->idItem();
    }
    const QString toNote = MakeItemURL(a.get(), itNote, target, 0);
    const QString toPage = MakeItemURL(a.get(), itNoteTab, targetPage, target);
    const QString web = QStringLiteral("https://example.org/a%20b");
    // The target note is linked twice to show that both links share a number. The web address has
    // an escaped space, which must be neither decoded nor escaped a second time.
    addNote(*a, QStringLiteral("Linker"),
            {{QStringLiteral("Links"), cnLinkPage({toNote, toPage, toNote, web}), {}}});
    ASSERT_EQ(run(*a, profileOf(*a)), QString());

    // On the server the item links are numbers of the links file, the web link stays as it was.
    const std::map<QString, QByteArray> files = pageFiles();
    const QString linksId = QString::number(pageRows().at(QStringLiteral("Links")));
    const QJsonObject read = readHTML(files.at(linksId + QStringLiteral(".html")));
    const QJsonArray hrefs = read.value(QStringLiteral("hrefs")).toArray();
    ASSERT_EQ(hrefs.size(), 4);
    bool ok = false;
    // Just the success of the conversion matters: the reference must be a bare number, while its
    // value is up to the run.
    hrefs.at(0).toString().toLongLong(&ok);
    EXPECT_TRUE(ok) << hrefs.at(0).toString().toStdString();
    EXPECT_EQ(hrefs.at(0), hrefs.at(2)) << "one target, one number";
    EXPECT_NE(hrefs.at(0), hrefs.at(1));
    EXPECT_EQ(hrefs.at(3).toString(), web);
    EXPECT_FALSE(serverBytes(stOwnCloud, QStringLiteral("NoteLinks.csv")).isEmpty());

    ASSERT_EQ(run(*b, profileOf(*b)), QString());
    const auto down = notesOf(*b);
    TNote *bTarget = noteTitled(*down, QStringLiteral("Target"));
    TNote *bLinker = noteTitled(*down, QStringLiteral("Linker"));
    ASSERT_TRUE(bTarget && bLinker);
    const QStringList targets = cnLinkTargets(bLinker->Tabs().Items(0)->FormatedText());
    // The expected links are built from B's database and B's ids. A link that still named the
    // items of A would differ here, and opened in B it would lead nowhere or to another item.
    const QString bNote = MakeItemURL(b.get(), itNote, bTarget->idItem(), 0);
    const QString bPage =
        MakeItemURL(b.get(), itNoteTab, bTarget->Tabs().Items(0)->idItem(), bTarget->idItem());
    EXPECT_EQ(targets, (QStringList{bNote, bPage, bNote, web}));
}

// The notes worker starts the note attachments worker: files of notes made here arrive with their
// notes on the other computer, the empty one too, and nothing doubles on the next runs.
TEST_F(CloudNotes, AttachmentsOfNotesComeDownWithTheirNotes)
{
    const qint64 note =
        addNote(*a, QStringLiteral("With files"), {{QStringLiteral("P"), {}, QStringLiteral("p")}});
    // The explicit length of 14 counts the visible characters and the line end. The second file
    // has no bytes at all and must still arrive as an attachment with its name.
    const std::map<QString, QByteArray> sent{
        {QStringLiteral("report.pdf"), QByteArray("%PDF-1.4 body\n", 14)},
        {QStringLiteral("empty.txt"), QByteArray("")}};
    for (const auto &[name, bytes] : sent) {
        TAttachmentList list(a.get(), note);
        TAttachment *attachment = list.AddNew();
        attachment->SetFileName(name);
        attachment->SetData(bytes);
        StoreAttachment(*attachment, false);
    }
    const qint32 pa = profileOf(*a), pb = profileOf(*b);
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    // The first two runs carry the files and the next two repeat both sides. An attachment that
    // was not recognised as known would appear twice in B after that.
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());

    const auto down = notesOf(*b);
    TNote *there = noteTitled(*down, QStringLiteral("With files"));
    ASSERT_TRUE(there);
    TAttachmentList list(b.get(), 0);
    // Loads the attachments of notes in B without limiting them to one note, so a file attached to
    // the wrong note is seen too, and fails the parent check in the loop.
    LoadAttachmentsOfKind(list, itNote, 0);
    std::map<QString, QByteArray> received;
    for (int i = 0; i < list.Count(); ++i) {
        TAttachment &attachment = *list.Get(i);
        EXPECT_EQ(attachment.idParent(), there->idItem());
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        FetchAttachmentData(attachment, bytes);
        // Checked before the entry is written, because the map would silently replace a file of
        // the same name and hide a doubled attachment.
        EXPECT_EQ(received.count(attachment.FileName()), 0u) << attachment.FileName().toStdString();
        received[attachment.FileName()] = bytes.data();
    }
    EXPECT_EQ(received, sent);
}

// Equal notes of two computers that never synced pair up; they copy only when their change times
// lie more than 5 seconds apart, and then from the newer side.
TEST_F(CloudNotes, EqualNotesPairAndCopyOnlyBeyondFiveSeconds)
{
    const struct
    {
        const char *title;
        // A's note has icon 7 and its row goes up first; B's has icon 3. At 3 seconds either way
        // the two are paired but not copied, so each side keeps its own. At 60 seconds older B
        // takes the 7, and at 60 seconds newer the server takes the 3.
        double seconds; // B's change time minus the row's
        qint32 iconInB, iconOnServer;
    } cases[] = {
        {"3 s newer in B", 3, 3, 7},
        {"3 s older in B", -3, 3, 7},
        {"a minute older in B", -60, 7, 7},
        {"a minute newer in B", 60, 3, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The pairing of notes that never synced is what is tested, so each case needs new
        // databases and an empty server, without the mappings of the case before.
        TearDown();
        SetUp();
        const qint64 inA = addNote(*a, QStringLiteral("Same"), {});
        {
            TNoteList list(a.get());
            list.Load(QString::number(inA));
            list.Items(0)->SetIconIndex(7);
            list.Store(false);
        }
        ASSERT_EQ(run(*a, profileOf(*a)), QString());
        QByteArray bytes = serverBytes(stOwnCloud, QStringLiteral("Notes.csv"));
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QStringLiteral("Notes.csv"), stream, {});
        ASSERT_EQ(reader.RecordCount(), 1);
        reader.SetRecNo(0);
        // B's change time is set relative to the time that stands in the row, not to the clock, so
        // the time taken by the steps between does not shift the difference.
        const TDateTime rowChanged = reader.DateTime(QStringLiteral("LastChanged"));

        const qint64 inB = addNote(*b, QStringLiteral("Same"), {});
        {
            TNoteList list(b.get());
            list.Load(QString::number(inB));
            list.Items(0)->SetIconIndex(3);
            list.Store(false);
        }
        // Times count in days, so the seconds are divided by 86400; 60 seconds are about 0.00069.
        // The text keeps milliseconds, because dropping them would move the difference by up to a
        // second.
        const QString at = qrvl::DateTimeToQDateTime(rowChanged + c.seconds / 86400.0)
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // Written with SQL after the store, so that the wanted time is the last one set and the
        // icon change above cannot replace it.
        b->ExecWriteSQL(1, QStringLiteral("update Notes set LastChanged='%1' where idNote=:P0").arg(at), inB,
                        false);
        ASSERT_EQ(run(*b, profileOf(*b)), QString());

        const auto down = notesOf(*b);
        // The title must be enough to find the partner: a second note would mean that B took the
        // row for something new. The icons below then tell in which direction the pair was copied,
        // if at all.
        ASSERT_EQ(down->Count(), 1) << "paired, not duplicated";
        EXPECT_EQ(down->Items(0)->IconIndex(), c.iconInB);
        bytes = serverBytes(stOwnCloud, QStringLiteral("Notes.csv"));
        QBuffer after(&bytes);
        after.open(QIODevice::ReadOnly);
        TIndexFileReader row(QStringLiteral("Notes.csv"), after, {});
        ASSERT_EQ(row.RecordCount(), 1);
        row.SetRecNo(0);
        EXPECT_EQ(row.Integer(QStringLiteral("IconIndex")), c.iconOnServer);
    }
}

TEST(CloudNotePictures, OnlyDataURLsOfPicturesGiveAPicture)
{
    const QByteArray png = cnPNG(Qt::green, 6, 4);
    QImage gif(3, 3, QImage::Format_RGB32);
    gif.fill(Qt::white);
    const struct
    {
        const char *title;
        QString source;
        bool picture;
    } cases[] = {
        {"png data", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), true},
        {"wrong type name", QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(png.toBase64()),
         true},
        {"text as a picture",
         QStringLiteral("data:image/png;base64,") + QString::fromLatin1(QByteArray("hello").toBase64()),
         false},
        {"not an image type", QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(png.toBase64()),
         false},
        {"no base64", QStringLiteral("data:image/png,") + QString::fromLatin1(png), false},
        {"file", QStringLiteral("file:///tmp/picture.png"), false},
        {"web", QStringLiteral("http://127.0.0.1:9/picture.png"), false},
        {"relative", QStringLiteral("picture.png"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QByteArray data, format;
        // The data and the format are looked at just for accepted sources. The bytes must be those
        // of the original file, not a picture encoded anew.
        EXPECT_EQ(ImageFromDataURL(QUrl(c.source), data, format), c.picture);
        if (c.picture) {
            EXPECT_EQ(data, png);
            EXPECT_EQ(format, QByteArray("png"));
        }
    }
    // What we write reads back.
    QByteArray data, format;
    // The writer and the reader are used on each other here, so a change to the form of the
    // written address that the reader cannot follow shows up at once.
    ASSERT_TRUE(ImageFromDataURL(QUrl(SaveImageAsDataURL(png, "png")), data, format));
    EXPECT_EQ(data, png);
}

TEST_F(CloudNotes, PicturesOfServerHtmlLoadOnlyFromDataURLsOfPictures)
{
    // A picture on this computer that a loader of file: sources would find.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("local.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cnPNG(Qt::yellow, 10, 10));
    }
    const QByteArray good = cnPNG(Qt::magenta, 12, 6);
    // Five sources, of which one may load: a file address, a bare path, a data address of HTML, a
    // PNG data address and an address on the test server. All values go into one arg call, so a
    // percent sign within a value is not taken for a placeholder.
    const QString html =
        QStringLiteral("<html><body><p>Bilder "
                       "<img src=\"%1\"> <img src=\"%2\"> <img src=\"data:text/html;base64,%3\"> "
                       "<img src=\"data:image/png;base64,%4\"> <img src=\"%5\"></p></body></html>")
            .arg(QUrl::fromLocalFile(path).toString(), path,
                 QString::fromLatin1(QByteArray("<b>no</b>").toBase64()),
                 QString::fromLatin1(good.toBase64()),
                 peers->selfHosted(QStringLiteral("/remote.php/webdav/x.png")));
    // Supplies the tree and note 800 with an index of no pages, which is replaced below by one
    // with the two ".html" pages. The order matters, because a later call would write the empty
    // index over it.
    putOlderFolder({});
    TIndexFileWriter tabs({QStringLiteral("ID"), QStringLiteral("idNote"), QStringLiteral("LastChanged"),
                           QStringLiteral("Name"), QStringLiteral("IsPrivate"), QStringLiteral("Color"),
                           QStringLiteral("Index")});
    tabs.AddInt(950);
    tabs.AddInt(800);
    tabs.AddDateTime(now() - 1);
    tabs.AddText(QStringLiteral("Outside"));
    tabs.AddFlag(false);
    tabs.AddInt(0);
    tabs.AddInt(0);
    tabs.EndRow();
    // An empty file beside it: an empty page.
    tabs.AddInt(951);
    tabs.AddInt(800);
    tabs.AddDateTime(now() - 1);
    tabs.AddText(QStringLiteral("Empty"));
    tabs.AddFlag(false);
    tabs.AddInt(0);
    tabs.AddInt(1);
    tabs.EndRow();
    putServerFile(stOwnCloud, QStringLiteral("NoteTabs.csv"), tabs.Bytes());
    putServerFile(stOwnCloud, QStringLiteral("Notes/950.html"), html.toUtf8());
    putServerFile(stOwnCloud, QStringLiteral("Notes/951.html"), QByteArray());

    // The profile brings data down and sends nothing up, so the outside page is read as it was put
    // there.
    ASSERT_EQ(run(*b, profileOf(*b, sdToQRVL)), QString());
    const auto down = notesOf(*b);
    ASSERT_EQ(pageCount(*down), 2);
    TNote *note = down->Items(0);
    // The pages are told apart by name, so the test does not depend on the order in which they are
    // loaded.
    TNoteTab *outside = note->Tabs().Items(0)->Name() == QLatin1String("Outside") ? note->Tabs().Items(0)
                                                                                  : note->Tabs().Items(1);
    TNoteTab *empty = outside == note->Tabs().Items(0) ? note->Tabs().Items(1) : note->Tabs().Items(0);
    EXPECT_EQ(empty->Name(), QStringLiteral("Empty"));
    // An empty file gives a page without rich text; it must neither fail the run nor drop the
    // page.
    EXPECT_TRUE(empty->FormatedText().isEmpty());
    const TPageContent content = cnContent(outside->FormatedText());
    EXPECT_TRUE(content.Text.contains(QStringLiteral("Bilder")));
    ASSERT_EQ(content.Pictures.size(), 1);
    // The size tells which picture came through: 12 by 6 is the one from the data address, while
    // the file on this computer measures 10 by 10.
    EXPECT_EQ(content.Pictures.at(0).size(), QSize(12, 6));
}

} // namespace
