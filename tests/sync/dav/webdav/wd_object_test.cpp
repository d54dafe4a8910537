// The resource tree: listings read into nodes, names, counts and the nodes made here.

#include "sync/dav/webdav/wd_object.h"

#include "app/core/xml_document.h"
#include "sync/dav/webdav/webdav.h"
#include "tests/sync/dav/webdav/wd_raised.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Server root for all the cases. Scheme, host and port all count when an href is judged to be on
// this server: the same host under http, or without port 8443, is treated as another server. Hrefs
// that carry only a path take their server part from here.
const QString wotBase = QStringLiteral("https://dav.example.org:8443/remote/cloud/");

// The parts are joined without escaping, so callers pass text that is already valid XML. The
// propstats argument may hold several blocks one after another, which is how a case gives one
// resource both found and missing properties.
QByteArray wotResponse(const QByteArray &href, const QByteArray &propstats)
{
    return "<d:response><d:href>" + href + "</d:href>" + propstats + "</d:response>\n";
}

QByteArray wotPropstat(const QByteArray &status, const QByteArray &props)
{
    return "<d:propstat><d:prop>" + props + "</d:prop><d:status>HTTP/1.1 " + status +
           "</d:status></d:propstat>";
}

// The fixed tail, a closing tag of 16 characters and a line feed, matters to the cut-off case,
// which counts bytes back from the end.
QByteArray wotListing(const QByteArray &responses)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\">\n" + responses +
           "</d:multistatus>\n";
}

const QByteArray wotFolder = "<d:resourcetype><d:collection/></d:resourcetype>";
const QByteArray wotFile = "<d:resourcetype/>";

// The collection flag is set by hand because the child calls raise on a node without it. The node
// has no parent, and the caller owns it together with all that is added below it.
std::unique_ptr<TWDObject> wotFolderAt(const QString &href)
{
    auto folder = std::make_unique<TWDObject>(href);
    folder->IsCollection = true;
    return folder;
}

// Keeps the order of the children, so comparing the result with an expected list checks their
// order as well as their hrefs.
QStringList wotChildHrefs(const TWDObject &folder)
{
    QStringList hrefs;
    for (int i = 0; i < folder.GetChildCount(); ++i)
        hrefs << folder.GetChild(i)->Href;
    return hrefs;
}

// Eleven responses go in and three children come out. Dropped are the folder itself, the folders
// above it, the entry with only a 404 block, the three entries on other servers and the empty
// href.
TEST(WDObjectTest, ChildrenFromAListing)
{
    const QByteArray ok = "200 OK";
    const QByteArray listing = wotListing(
        // the collection itself, with a trailing "/"
        wotResponse("/remote/cloud/data/", wotPropstat(ok, wotFolder)) +
        wotResponse("/remote/cloud/data/Notes.db", wotPropstat(ok, wotFile + "<d:getcontentlength>5000000000"
                                                                             "</d:getcontentlength>")) +
        wotResponse("https://dav.example.org:8443/remote/cloud/data/Sub%20Folder/",
                    wotPropstat(ok, wotFolder)) +
        // missing properties (404) listed before the found ones
        wotResponse("/remote/cloud/data/late.bin",
                    wotPropstat("404 Not Found", "<d:getcontenttype/>") +
                        wotPropstat(ok, wotFile + "<d:getetag>\"e1\"</d:getetag>")) +
        wotResponse("/remote/cloud/data/missing.bin", wotPropstat("404 Not Found", wotFile)) +
        // the base folder and its parent, listed by some servers
        wotResponse("/remote/cloud/", wotPropstat(ok, wotFolder)) +
        wotResponse("/remote", wotPropstat(ok, wotFolder)) +
        // another server: never a child, so no request (and no login) goes there
        wotResponse("https://elsewhere.example.net/remote/cloud/data/steal.bin", wotPropstat(ok, wotFile)) +
        wotResponse("http://dav.example.org:8443/remote/cloud/data/plain.bin", wotPropstat(ok, wotFile)) +
        wotResponse("https://dav.example.org/remote/cloud/data/port.bin", wotPropstat(ok, wotFile)) +
        wotResponse("", wotPropstat(ok, wotFile)));

    // The href has no trailing slash while the listing names the same folder with one. The two
    // must still match, or the folder would become its own child.
    auto folder = wotFolderAt(QStringLiteral("https://dav.example.org:8443/remote/cloud/data"));
    folder->SetChildrenFromListing(listing, wotBase);
    const QStringList expected = {
        QStringLiteral("https://dav.example.org:8443/remote/cloud/data/Notes.db"),
        QStringLiteral("https://dav.example.org:8443/remote/cloud/data/Sub%20Folder"),
        QStringLiteral("https://dav.example.org:8443/remote/cloud/data/late.bin"),
    };
    // A fatal check, because the lines below index children 0 to 2 and must not run on a shorter
    // list. The expected hrefs are absolute, keep their percent-encoding and have lost the
    // trailing slash.
    ASSERT_EQ(wotChildHrefs(*folder), expected);
    EXPECT_FALSE(folder->GetChild(0)->IsCollection);
    // 5000000000 lies above 4294967295, so a length squeezed through 32 bits anywhere would show
    // here.
    EXPECT_EQ(folder->GetChild(0)->ContentLength, 5000000000LL);
    EXPECT_TRUE(folder->GetChild(1)->IsCollection);
    // The name is the decoded last segment of the href: Sub%20Folder in Href reads as "Sub Folder"
    // here.
    EXPECT_EQ(folder->GetChild(1)->GetName(), QStringLiteral("Sub Folder"));
    // The quotes are part of the ETag and are kept. The value is also found although the 404 block
    // comes first in that response.
    EXPECT_EQ(folder->GetChild(2)->ETag, QStringLiteral("\"e1\""));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(folder->GetChild(i)->Parent(), folder.get());
    // Being listed gives a sub-folder a node but not its contents, so it still counts as not
    // loaded until a listing of its own is read.
    EXPECT_FALSE(folder->GetChild(1)->ChildrenLoaded());
}

// A truncated body must raise and not pass for a shorter folder, since a caller could not tell
// lost entries from deleted ones.
TEST(WDObjectTest, CutOffListingRaisesAndLeavesNoChildren)
{
    const QByteArray listing = wotListing(wotResponse("/remote/cloud/", wotPropstat("200 OK", wotFolder)) +
                                          wotResponse("/remote/cloud/a.db", wotPropstat("200 OK", wotFile)));
    auto folder = wotFolderAt(QStringLiteral("https://dav.example.org:8443/remote/cloud"));
    // The listing ends with a 14-byte response closing line and a 17-byte multistatus closing
    // line, 31 bytes in all. Cutting 30 leaves just the "<" of the last response's closing tag, so
    // the entries before it are readable and still none may stay behind as children.
    EXPECT_THROW(folder->SetChildrenFromListing(listing.left(listing.size() - 30), wotBase), Exception);
    EXPECT_EQ(folder->GetChildCount(), 0);
    EXPECT_THROW(folder->SetChildrenFromListing(QByteArray(), wotBase), Exception);
}

TEST(WDObjectTest, AnAnswerThatIsNoMultistatusRaisesAndLeavesNoChildren)
{
    // An empty text in the last field means that the call must not raise. The sign-in page is
    // well-formed XML, so it gets past the parser and is refused for its root element. A
    // multistatus without responses is a valid answer, unlike a body of no bytes.
    const struct
    {
        const char *name;
        QByteArray answer;
        const char *raised;
    } cases[] = {
        {"sign-in page",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Sign in</title>"
         "</head><body><p>Please sign in.</p></body></html>",
         "The answer is not a multistatus"},
        {"empty body", QByteArray(), "The server's listing is empty"},
        {"empty multistatus", wotListing(QByteArray()), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = wotFolderAt(QStringLiteral("https://dav.example.org:8443/remote/cloud/data"));
        EXPECT_EQ(wdRaised([&] { folder->SetChildrenFromListing(c.answer, wotBase); }),
                  QString::fromLatin1(c.raised));
        EXPECT_EQ(folder->GetChildCount(), 0);
        // The root reader takes the same answers and must refuse them with the same texts, so both
        // ways in keep one set of rules.
        EXPECT_EQ(wdRaised([&] { ReadWebDAVRoot(c.answer, wotBase); }), QString::fromLatin1(c.raised));
    }
}

// An answer that is a proper multistatus but names no usable root gives a null pointer, not an
// exception. Callers therefore have two outcomes to handle besides success: null here, and a raise
// for an answer that is no multistatus.
TEST(WDObjectTest, RootOfADepthZeroListing)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
        QString href; // empty: no root
    };
    // All trailing slashes go, so "cloud//" and "cloud/" both end as "cloud". An href of blanks
    // counts as empty, and a resource type that stands only in a 404 block does not make a root.
    const Case cases[] = {
        {"path without server", wotListing(wotResponse("/remote/cloud/", wotPropstat("200 OK", wotFolder))),
         QStringLiteral("https://dav.example.org:8443/remote/cloud")},
        {"absolute with slashes",
         wotListing(
             wotResponse("https://dav.example.org:8443/remote/cloud//", wotPropstat("200 OK", wotFolder))),
         QStringLiteral("https://dav.example.org:8443/remote/cloud")},
        {"found properties after missing ones",
         wotListing(wotResponse("/remote/cloud", wotPropstat("404 Not Found", "<d:getetag/>") +
                                                     wotPropstat("200 OK", wotFolder))),
         QStringLiteral("https://dav.example.org:8443/remote/cloud")},
        {"only missing properties",
         wotListing(wotResponse("/remote/cloud/", wotPropstat("404 Not Found", wotFolder))), QString()},
        {"empty href", wotListing(wotResponse("  ", wotPropstat("200 OK", wotFolder))), QString()},
        {"another server",
         wotListing(wotResponse("https://evil.example/remote/cloud/", wotPropstat("200 OK", wotFolder))),
         QString()},
        {"no response", wotListing(QByteArray()), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TWDObject> root = ReadWebDAVRoot(c.answer, wotBase);
        if (c.href.isEmpty()) {
            EXPECT_EQ(root, nullptr);
            continue;
        }
        // Fatal, since the lines below dereference the pointer.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Href, c.href);
        EXPECT_TRUE(root->IsCollection);
        EXPECT_EQ(root->Parent(), nullptr);
    }
}

// Here DAV: is the default namespace and the tags have no prefix, where the other listings use
// "d:". Matching on the prefixed name would find nothing in this answer.
TEST(WDObjectTest, PropertiesByLocalNameWhateverThePrefix)
{
    const QByteArray answer =
        "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/remote/cloud/</href>"
        "<propstat><prop><displayname>Cloud &amp; "
        "more</displayname><getcontenttype>text/plain</getcontenttype>"
        "<quota-used-bytes>3221225472</quota-used-bytes><quota-available-bytes>x</quota-available-bytes>"
        "<getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT</getlastmodified>"
        "<creationdate>2024-02-29T23:30:00+01:00</creationdate>"
        "<resourcetype><collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>"
        "</response></multistatus>";
    const std::unique_ptr<TWDObject> root = ReadWebDAVRoot(answer, wotBase);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->DisplayName, QStringLiteral("Cloud & more"));
    EXPECT_EQ(root->ContentType, QStringLiteral("text/plain"));
    // 3221225472 is 3 * 1024 * 1024 * 1024, more than a signed 32-bit integer can hold.
    EXPECT_EQ(root->QuotaUsed, 3221225472LL);
    // The answer has "x" here. A quota that is no number reads as 0 and does not spoil the rest of
    // the node.
    EXPECT_EQ(root->QuotaAvailable, 0);
    EXPECT_TRUE(root->IsCollection);
    EXPECT_EQ(qrvl::DateTimeToQDateTime(root->LastModified, Qt::UTC),
              QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));
    // 23:30 at +01:00 is 22:30 UTC. The day, 29 February, exists because 2024 is a leap year.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(root->CreationDate, Qt::UTC),
              QDateTime(QDate(2024, 2, 29), QTime(22, 30), Qt::UTC));
}

TEST(WDObjectTest, DatesInEitherFormReadAsUTC)
{
    struct Case
    {
        const char *text;
        QDateTime utc; // invalid: 0
    };
    // Offsets are subtracted to reach UTC: 01:02:03 at +0200 is 23:02:03 on the day before, and
    // 01:02:03 at -05:30 is 06:32:03 the same day. A two-digit 94 means 1994, and a date without a
    // time means midnight. A day or month that does not exist gives 0, just as plain words do.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC)},
        {"Sunday, 06-Nov-94 08:49:37 GMT", QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC)},
        {"Tue, 5 Mar 2024 01:02:03 +0200", QDateTime(QDate(2024, 3, 4), QTime(23, 2, 3), Qt::UTC)},
        {"2024-03-05T01:02:03Z", QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::UTC)},
        {"2024-03-05T01:02:03.250-05:30", QDateTime(QDate(2024, 3, 5), QTime(6, 32, 3), Qt::UTC)},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)},
        {"", QDateTime()},
        {"yesterday", QDateTime()},
        {"2024-02-30T00:00:00Z", QDateTime()},
        {"Sun, 06 Foo 1994 08:49:37 GMT", QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Unreadable text is reported by the value 0 and not by an exception, so callers have to
        // test for 0 before they use the date.
        const TDateTime value = ParseWebDAVDate(QString::fromLatin1(c.text));
        if (!c.utc.isValid())
            EXPECT_EQ(value, 0);
        else
            EXPECT_EQ(qrvl::DateTimeToQDateTime(value, Qt::UTC), c.utc);
    }
}

// The shape of the tree the counting and finding cases use: two files, a sub-folder with three.
std::unique_ptr<TWDObject> wotSampleTree()
{
    // Children keep the order in which they are added, and other cases rely on the indexes:
    // Report.TXT is 0, "a b.db" is 1 and Archive is 2.
    auto root = wotFolderAt(QStringLiteral("https://dav.example.org:8443/remote/cloud"));
    root->AddNewFile(QStringLiteral("Report.TXT"));
    root->AddNewFile(QStringLiteral("a b.db"));
    TWDObject &sub = root->AddNewFolder(QStringLiteral("Archive"));
    for (const char *name : {"1.db", "2.db", "3.db"})
        sub.AddNewFile(QString::fromLatin1(name));
    // A folder with nothing in it, so that a count which included folders would give a different
    // total.
    sub.AddNewFolder(QStringLiteral("Empty"));
    return root;
}

TEST(WDObjectTest, FileCount)
{
    const auto root = wotSampleTree();
    // Two files at the top plus three in Archive make 5. Archive and Empty are not counted
    // themselves, and without recursion only the top two remain.
    EXPECT_EQ(root->GetFileCount(true), 5);
    EXPECT_EQ(root->GetFileCount(false), 2);
}

TEST(WDObjectTest, FindChildIgnoresLetterCase)
{
    const auto root = wotSampleTree();
    struct Case
    {
        const char *name;
        int index; // -1: none
    };
    // The search compares whole decoded names: "a b.db" is found but its encoded form "a%20b.db"
    // is not, and "Report" does not match as a beginning of Report.TXT. Folders are found like
    // files, and an empty name matches nothing.
    const Case cases[] = {{"report.txt", 0}, {"REPORT.TXT", 0}, {"Report.TXT", 0}, {"a b.db", 1},
                          {"a%20b.db", -1},  {"archive", 2},    {"Report", -1},    {"", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWDObject *found = root->FindChild(QString::fromLatin1(c.name));
        EXPECT_EQ(found, c.index < 0 ? nullptr : root->GetChild(c.index));
    }
}

TEST(WDObjectTest, NodesMadeHereAreEncodedOnce)
{
    struct Case
    {
        const char *name;
        const char *href;
    };
    // Only the new name is encoded. The parent's "my%20cloud" stays as it is, where a second pass
    // would make it "my%2520cloud". A "#" or "?" left bare would begin a fragment or query and cut
    // the path short, and a letter outside ASCII is encoded per UTF-8 byte, so the two bytes of
    // the umlaut give %C3%BC.
    const Case cases[] = {
        {"plain.db", "https://dav.example.org:8443/remote/my%20cloud/plain.db"},
        {"a b", "https://dav.example.org:8443/remote/my%20cloud/a%20b"},
        {"50%", "https://dav.example.org:8443/remote/my%20cloud/50%25"},
        {"x#y?z", "https://dav.example.org:8443/remote/my%20cloud/x%23y%3Fz"},
        {"M\xc3\xbcller", "https://dav.example.org:8443/remote/my%20cloud/M%C3%BCller"},
        {"trailing/", "https://dav.example.org:8443/remote/my%20cloud/trailing"},
    };
    auto folder = wotFolderAt(QStringLiteral("https://dav.example.org:8443/remote/my%20cloud"));
    // Taken before any node is made, with one second of slack so that a stamp which loses its
    // fraction of a second still compares as not earlier.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        TWDObject &file = folder->AddNewFile(name);
        EXPECT_EQ(file.Href, QString::fromLatin1(c.href));
        EXPECT_FALSE(file.IsCollection);
        EXPECT_EQ(file.Parent(), folder.get());
        // The name with the slash is left out because the href drops the slash, so the name read
        // back is "trailing".
        if (!name.endsWith(u'/')) {
            EXPECT_EQ(file.GetName(), name);
        }
        EXPECT_GE(qrvl::DateTimeToQDateTime(file.CreationDate, Qt::UTC), before);
        EXPECT_EQ(file.LastModified, file.CreationDate);
    }
    EXPECT_TRUE(folder->AddNewFolder(QStringLiteral("New")).IsCollection);
}

TEST(WDObjectTest, FileAndRootRefusals)
{
    auto root = wotSampleTree();
    TWDObject *file = root->GetChild(0);
    // Returns the text of an EWebDAVError. A call that does not raise gives "(no error)", which
    // fails the comparison readably, and an exception of another type passes through and fails the
    // test.
    const auto message = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const EWebDAVError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    // Reading children and adding them are refused with different texts, so the expectations below
    // are not interchangeable.
    const QString noChilds = QStringLiteral("Object is not collection and has no childs");
    EXPECT_EQ(message([&] { file->GetChildCount(); }), noChilds);
    EXPECT_EQ(message([&] { file->GetChild(0); }), noChilds);
    EXPECT_EQ(message([&] { file->FindChild(QStringLiteral("x")); }), noChilds);
    EXPECT_EQ(message([&] { file->AddNewFile(QStringLiteral("x")); }),
              QStringLiteral("Object is not collection"));
    EXPECT_EQ(message([&] { file->AddNewFolder(QStringLiteral("x")); }),
              QStringLiteral("Object is not collection"));
    EXPECT_EQ(message([&] { root->RemoveFromParent(); }), QStringLiteral("Can not remove root object"));

    // Removal changes the indexes of the later children: "a b.db" moves from 1 to 0. The pointer
    // is not used again after this call.
    file->RemoveFromParent();
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->FindChild(QStringLiteral("Report.TXT")), nullptr);
    // Clearing also takes back the loaded state, so an emptied folder is not mistaken for one that
    // was listed and found empty.
    root->ClearChildren();
    EXPECT_FALSE(root->ChildrenLoaded());
}

TEST(WDObjectTest, PropfindBodyAsksTheNinePropertiesInOrder)
{
    const QByteArray body = WebDAVPropfindBody();
    EXPECT_TRUE(body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE(body.endsWith("\n"));
    // The declaration, two opening tags, nine properties and two closing tags make 14 lines, and
    // with no break after the last that is 13 line ends.
    EXPECT_EQ(body.count("\r\n"), 13);
    EXPECT_EQ(body.count("\n"), 13); // no bare line feed
    TXMLDocument doc;
    doc.SetText(QString::fromUtf8(body));
    doc.SetActive(true);
    // Index 0 is the prop element only because the line breaks between the tags do not appear as
    // nodes of their own.
    TXMLNode *prop = doc.GetDocumentElement()->GetChildNodes()->GetNode(0);
    QStringList names;
    for (int i = 0; i < prop->GetChildNodes()->Count(); ++i)
        names << prop->GetChildNodes()->GetNode(i)->GetName();
    EXPECT_EQ(names, (QStringList{"D:getetag", "D:getlastmodified", "D:resourcetype", "D:getcontentlength",
                                  "D:creationdate", "D:displayname", "D:getcontenttype",
                                  "D:quota-available-bytes", "D:quota-used-bytes"}));
    // The names above are compared with their prefix, so this checks separately that the prefix D
    // is bound to the DAV: namespace.
    EXPECT_EQ(doc.GetDocumentElement()->GetNamespaceURI(), QStringLiteral("DAV:"));
}

} // namespace
