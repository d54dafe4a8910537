// The CardDAV client: answer reading without a server, then discovery, listing, parallel multiget,
// store and delete against radicale and xandikos, and the scripted origin for answers they never
// give (a well-known fallback, endless redirects, busy or empty or broken multiget answers,
// photos).

#include "sync/dav/carddav/cdv_addressbook.h"

#include "app/core/auto_reset_event.h"
#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "sync/dav/request/id_webdav.h"
#include "tests/sync/dav/caldav/cd_peers.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <thread>
#include <stdexcept>

namespace {

// Builds a client with the login the test servers accept, set before the URL. It leaves
// CloudServiceHost and ICloudDomain alone. SetURL works out the login mode from those two, so a
// test that needs either of them builds its own client and fills them in before it calls SetURL.
std::unique_ptr<TCardDAVClient> cdvClient(const QString &url)
{
    auto book = std::make_unique<TCardDAVClient>();
    book->SetUserName(QString::fromLatin1(cstUser));
    book->SetPassword(QString::fromLatin1(cstPassword));
    book->SetURL(url);
    return book;
}

// Wraps response elements in the multistatus root that binds the prefixes D and C. The fragments
// from cdvResponse and cdvData use these prefixes without declaring them, so they can be parsed
// only inside this root.
QByteArray cdvAnswer(const QString &responses)
{
    return (QStringLiteral("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" "
                           "xmlns:C=\"urn:ietf:params:xml:ns:carddav\">") +
            responses + QStringLiteral("</D:multistatus>"))
        .toUtf8();
}

// An empty type leaves the getcontenttype element out altogether instead of sending an empty one,
// and an empty data gives an answer without address-data. The texts go in unescaped, so callers
// pass only what is valid in XML. The one arg() call with three texts fills all places in a single
// pass, so a "%2" inside an href would stay as it is.
QString cdvResponse(const QString &href, const QString &type, const QString &data)
{
    const QString typeLine =
        type.isEmpty() ? QString() : QStringLiteral("<D:getcontenttype>%1</D:getcontenttype>").arg(type);
    return QStringLiteral("<D:response><D:href>%1</D:href><D:propstat><D:prop><D:getetag>\"t\"</D:getetag>"
                          "<D:getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT</D:getlastmodified>%2%3</D:prop>"
                          "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")
        .arg(href, typeLine, data);
}

// The name fills both FN and the family part of N, since "%2" stands there twice. The card's CRLF
// line ends sit in plain XML text, where XML's line-end rule turns them into bare line feeds, so
// the vCard reader has to cope with those too.
QString cdvData(const QString &uid, const QString &name)
{
    return QStringLiteral("<C:address-data>BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\n"
                          "END:VCARD\r\n</C:address-data>")
        .arg(uid, name);
}

// The replacement goes by the text alone. The second row has the prefixed attribute twice, in two
// spellings and with both kinds of quote, and each one becomes "cdt" while its value and quotes
// stay. In the third row the prefix is another one, so nothing changes.
TEST(CdvText, FixResponseXMLReplacesThePrefixedAttributeInAnyCase)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"<a c:dt=\"x\"/>", "<a cdt=\"x\"/>"},
        {"<a C:DT='1' c:Dt=\"2\"/>", "<a cdt='1' cdt=\"2\"/>"},
        {"<a cdt=\"x\" b:dt=\"y\"/>", "<a cdt=\"x\" b:dt=\"y\"/>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixResponseXML(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
}

// The compact form gives the same moment with and without its "Z", so a time without a zone counts
// as UTC. Text that can't be read gives 0 and raises nothing, which is why a LastModified above 0
// can serve elsewhere as proof that a date was read.
TEST(CdvText, ParseServerDateReadsHTTPAndICalendarForms)
{
    const TDateTime day = qrvl::QDateTimeToDateTime(QDateTime(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC));
    const struct
    {
        const char *text;
        TDateTime expected;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", day},
        {"1994-11-06T08:49:37Z", day},
        {"19941106T084937Z", day},
        {"19941106T084937", day},
        {"not a date", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(ParseServerDate(QString::fromLatin1(c.text)), c.expected, 1e-6) << c.text;
}

TEST(CdvText, GUIDTextIsUpperCaseWithoutBraces)
{
    const QUuid guid = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(GUIDToText(guid), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

// The host is compared without regard to case or port, and the iCloud domain has to end it:
// "contacts.ICLOUD.example:443" matches, "icloud.example.org" does not. Unlike the calendar
// client, this one does not switch to pre-emptive Basic for iCloud; only CloudServiceHost does
// that.
TEST(CdvContacts, TheURLDecidesTheLoginModeAndTheService)
{
    const struct
    {
        const char *url;
        bool preemptive, icloud;
    } cases[] = {
        {"https://dav.example.org/cards/", false, false},
        {"https://sync.cloud.example/cards/", true, false},
        {"https://contacts.icloud.example/123/", false, true},
        {"https://contacts.ICLOUD.example:443/123/", false, true},
        {"https://icloud.example.org/", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        TCardDAVClient book;
        // Both names must be in place before SetURL, which draws the login mode from them. As the
        // end of this test shows, setting the same URL once more would not work the mode out
        // again.
        book.CloudServiceHost = QStringLiteral("sync.cloud.example");
        book.ICloudDomain = QStringLiteral("icloud.example");
        book.SetURL(QString::fromLatin1(c.url));
        EXPECT_EQ(book.HTTP().PreemptiveBasic(), c.preemptive);
        EXPECT_EQ(book.HTTP().InProcessAuthentication(), !c.preemptive);
        EXPECT_EQ(book.IsICloud(), c.icloud);
        EXPECT_EQ(book.URL, QString::fromLatin1(c.url)); // new cards are made below it
    }
    // The same URL again changes nothing, not even a mode set since.
    TCardDAVClient book;
    book.SetURL(QStringLiteral("https://dav.example.org/cards/"));
    // Switches pre-emptive Basic on by hand for a host that would not get it from its URL. If the
    // second SetURL worked the mode out afresh, the check below would find it off.
    book.HTTP().SetAuthentication(false, true);
    book.SetURL(QStringLiteral("https://dav.example.org/cards/"));
    EXPECT_TRUE(book.HTTP().PreemptiveBasic());
}

// Two cards share one location, so the answers show the direction of each search: by href the
// first card is found, by file name the last one, index 1. Both compare with case. A miss gives
// null or -1, while GetContact raises for an index past the end.
TEST(CdvContacts, LookupsFindTheFirstHrefAndTheLastFileName)
{
    TCardDAVClient book;
    TCDContact *first = book.AddContact();
    first->Href = QStringLiteral("http://h/b/one.vcf");
    TCDContact *second = book.AddContact();
    second->Href = QStringLiteral("http://h/b/one.vcf");
    EXPECT_EQ(book.FindContactByHref(first->Href), first);
    EXPECT_EQ(book.FindContactByHref(first->Href.toUpper()), nullptr);
    EXPECT_EQ(book.IndexOfFileName(QStringLiteral("one.vcf")), 1);
    EXPECT_EQ(book.IndexOfFileName(QStringLiteral("ONE.vcf")), -1);
    EXPECT_EQ(book.GetContactCount(), 2);
    EXPECT_THROW(book.GetContact(2), std::out_of_range);
}

// Either sign is enough to take an answer as a card: a vCard content type without a known
// extension, or a file name such as "old.eml" without a type. A folder has neither and is skipped.
// From "text/vcard; charset=utf-8" the client keeps only "text/vcard"; until a card brings its
// type, ContentType() stays "text/x-vcard".
TEST(CdvContacts, AnswersAreTakenByTypeOrNameAndAdoptTheContentType)
{
    const struct
    {
        const char *href, *type;
        bool taken;
        const char *contentType; // after the answer
    } cases[] = {
        {"/b/", "", false, "text/x-vcard"},
        {"/b/a.vcf", "text/vcard; charset=utf-8", true, "text/vcard"},
        {"/b/card-without-extension", "text/x-vcard", true, "text/x-vcard"},
        {"/b/picture.png", "image/png", false, "text/x-vcard"},
        {"/b/old.eml", "", true, "text/x-vcard"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.href);
        TCardDAVClient book;
        book.ParseMultigetResponse(
            cdvAnswer(cdvResponse(QString::fromLatin1(c.href), QString::fromLatin1(c.type),
                                  cdvData(QStringLiteral("u1"), QStringLiteral("Ann")))));
        // The count must be asserted before the card is fetched, because GetContact(0) raises on
        // an empty list.
        ASSERT_EQ(book.GetContactCount(), c.taken ? 1 : 0);
        EXPECT_EQ(book.ContentType(), QString::fromLatin1(c.contentType));
        if (!c.taken)
            continue;
        TCDContact *card = book.GetContact(0);
        EXPECT_EQ(card->Href, QString::fromLatin1(c.href));
        EXPECT_EQ(card->FormattedName, QStringLiteral("Ann"));
        EXPECT_EQ(card->ETag, QStringLiteral("\"t\""));
        EXPECT_GT(card->LastModified, 0);
        EXPECT_TRUE(card->Loaded && card->ExistsOnServer);
        EXPECT_FALSE(card->DataMissing);
    }
}

// The answer is matched to the known card by its href, so the count stays at 1 and no second card
// appears. The card still counts as loaded and as present on the server; DataMissing alone tells
// that its contents did not come.
TEST(CdvContacts, AnAnswerWithoutDataFlagsTheCardAndBrokenAnswersRaise)
{
    TCardDAVClient book;
    TCDContact *known = book.AddContact();
    known->Href = QStringLiteral("/b/k.vcf");
    book.ParseMultigetResponse(cdvAnswer(cdvResponse(QStringLiteral("/b/k.vcf"), QString(), QString())));
    ASSERT_EQ(book.GetContactCount(), 1);
    EXPECT_TRUE(known->DataMissing && known->Loaded && known->ExistsOnServer);
    EXPECT_TRUE(known->NeedsMultiget);
    // CstRaised returns the message of what was raised, or an empty text when nothing was.
    // Well-formed XML with another root raises just as text that isn't XML does, so a busy page
    // sent in place of an answer can't pass for an empty result.
    EXPECT_FALSE(CstRaised([&] { book.ParseMultigetResponse("<html>busy</html>"); }).isEmpty());
    EXPECT_FALSE(CstRaised([&] { book.ParseMultigetResponse("not xml at all"); }).isEmpty());
}

// With true, Store and Delete only mark the card for a later StoreContacts; with false they act at
// once. A card without a name can't be marked for storing. The two marks exclude each other and
// the later call wins: Delete, Store, Delete ends with ToDelete set and ToStore clear.
TEST(CdvContacts, StoreAndDeleteFlagsAndTheirLimits)
{
    TCardDAVClient book;
    TCDContact *nameless = book.AddContact();
    nameless->Store(true);
    EXPECT_FALSE(nameless->ToStore);
    EXPECT_EQ(CstRaised([&] { nameless->Store(false); }), QString()); // sends nothing either
    TCDContact *named = book.AddContact();
    named->FormattedName = QStringLiteral("Bo");
    named->Delete(true);
    named->Store(true);
    EXPECT_TRUE(named->ToStore);
    EXPECT_FALSE(named->ToDelete);
    named->Delete(true);
    EXPECT_TRUE(named->ToDelete);
    EXPECT_FALSE(named->ToStore);
    // Without a location there is nothing to send: the card just goes.
    nameless->Href.clear();
    nameless->Delete(false);
    // The deleted card has left the list and the named one has moved up to index 0, so the pointer
    // "nameless" is not used from here on.
    EXPECT_EQ(book.GetContactCount(), 1);
    EXPECT_EQ(book.GetContact(0), named);
    // This book never got a URL, so the listing raises a message of its own.
    EXPECT_EQ(CstRaised([&] { book.LoadItemList(); }), QStringLiteral("Base URL can not be empty"));
}

// The base class reads the photo's URL from the vCard but has no means to fetch it, so GetStream
// returns no bytes and raises nothing. An immediate Store or Delete does raise, because silence
// would let the caller believe the server had changed. The failed Delete leaves the card in the
// list.
TEST(CdvContacts, ABookWithoutServerNeverFetchesAPhoto)
{
    TCDAddressbook book;
    TCDContact *card = book.NewContact();
    card->SetVCardText(
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:P\r\nPHOTO;VALUE=uri:http://127.0.0.1:1/p.png\r\n"
                       "END:VCARD\r\n"));
    ASSERT_TRUE(card->Photo);
    EXPECT_TRUE(card->Photo->GetStream().isEmpty());
    EXPECT_EQ(card->Photo->URL, QStringLiteral("http://127.0.0.1:1/p.png"));
    // Nor does it claim to have stored or deleted a card.
    EXPECT_FALSE(CstRaised([&] { card->Store(false); }).isEmpty());
    EXPECT_FALSE(CstRaised([&] { card->Delete(false); }).isEmpty());
    EXPECT_EQ(book.Contacts.size(), 1u);
}

// Adds helpers for the request log and for flagged cards to the fixture that runs the servers. In
// these tests script() gives a URL on the scripted origin, seen() the logged requests for a path,
// and peers->at() a URL on a real server.
class CdvServer : public CstPeerTest
{
protected:
    // Counts the log entries made with one HTTP method. The log also holds other requests to the
    // same path, so its plain size would not do.
    static int count(const QJsonArray &log, const char *method)
    {
        return int(std::count_if(log.begin(), log.end(), [method](const QJsonValue &v) {
            return v.toObject().value(QStringLiteral("method")).toString() == QLatin1StringView(method);
        }));
    }
    // Adds a card that has only its location and the mark NeedsMultiget. MultigetContacts asks for
    // marked cards alone, so a card added without this helper stays unloaded.
    static void flag(TCardDAVClient &book, const QString &href)
    {
        TCDContact *card = book.AddContact();
        card->Href = href;
        card->NeedsMultiget = true;
    }
};

// The names go to peers->at() and to cdvHome(), which gives every name but "radicale" the second
// path. A further server with another home therefore needs its own case there.
const char *const cdvServers[] = {"radicale", "xandikos"};

// The base path answers 404, so the client tries the well-known URL and keeps it as its own from
// then on. Each entry of the names is "name=URL". The tags form a parallel list, so the second
// book, which has no tag, still gets an empty entry to keep the indexes in step.
TEST_F(CdvServer, DiscoveryFallsBackToTheWellKnownURLAndListsAddressBooks)
{
    auto book = cdvClient(script(QStringLiteral("/card404/")));
    const QStringList &names = book->LoadAddressbooks();
    EXPECT_TRUE(book->GetURL().endsWith(QStringLiteral("/.well-known/carddav/")))
        << book->GetURL().toStdString();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], QStringLiteral("Work & more=") + script(QStringLiteral("/card-home/work/")));
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("Family=")));
    ASSERT_EQ(book->AddressbookCTags().size(), 2);
    EXPECT_EQ(book->AddressbookCTags()[0], QStringLiteral("ctag-work-7"));
    EXPECT_EQ(book->AddressbookCTags()[1], QString());
    // A second listing replaces both lists.
    book->LoadAddressbooks();
    EXPECT_EQ(book->AddressbookNames().size(), 2);
    EXPECT_EQ(book->AddressbookCTags().size(), 2);
}

// A failed listing must not look like an empty one. The client first learns two books and is then
// pointed at each scripted path. Where an error is expected both lists keep their two entries;
// where the row has no message the listing is valid but empty, and both lists drop to 0.
TEST_F(CdvServer, ListingsThatAreNoMultistatusFailAndKeepWhatWasKnown)
{
    for (const CstListing &c : cstListings) {
        SCOPED_TRACE(c.path);
        const QString expected = QString::fromLatin1(c.raised);
        auto book = cdvClient(script(QStringLiteral("/card404/")));
        ASSERT_EQ(book->LoadAddressbooks().size(), 2);
        book->SetURL(script(QString::fromLatin1(c.path)));
        const QString raised = CstRaised([&] { book->LoadAddressbooks(); });
        EXPECT_EQ(raised, expected);
        EXPECT_EQ(book->AddressbookNames().size(), expected.isEmpty() ? 0 : 2);
        EXPECT_EQ(book->AddressbookCTags().size(), expected.isEmpty() ? 0 : 2);
        EXPECT_EQ(
            seen(QString::fromLatin1(c.path)).last().toObject().value(QStringLiteral("depth")).toString(),
            QStringLiteral("1"));

        // The cards of the address book itself.
        book->AddContact()->Href = QString::fromLatin1(c.path) + QStringLiteral("known.vcf");
        // The same rule for cards: after an error the known card stays, while a valid empty
        // listing removes it, since the server no longer has it.
        EXPECT_EQ(CstRaised([&] { book->LoadItemList(); }), expected);
        EXPECT_EQ(book->GetContactCount(), expected.isEmpty() ? 0 : 1);
    }
}

TEST_F(CdvServer, RefusedLoginRaisesAtOnceAndEndlessRedirectsStop)
{
    // Counted beforehand because the log may already hold well-known requests from other tests.
    // The equal count afterwards proves that a 401 does not start the fallback that a 404 does:
    // another address would not cure a refused login.
    const qsizetype wellKnown = seen(QStringLiteral("/.well-known/carddav")).size();
    auto refused = cdvClient(script(QStringLiteral("/card401/")));
    EXPECT_TRUE(CstRaised([&] { refused->FindPrincipal(); }).contains(QLatin1StringView("401")));
    EXPECT_EQ(seen(QStringLiteral("/.well-known/carddav")).size(), wellKnown);
    EXPECT_EQ(refused->GetURL(), script(QStringLiteral("/card401/")));

    auto looping = std::make_unique<TCardDAVClient>();
    looping->CloudServiceHost = QStringLiteral("/cardloop/");
    looping->SetURL(script(QStringLiteral("/cardloop/0/")));
    EXPECT_EQ(CstRaised([&] { looping->FindPrincipal(); }), QStringLiteral("Too many redirects"));
    // Eleven requests are the first one and ten followed redirects; after that the client gives up
    // with the message above.
    EXPECT_EQ(seen(QStringLiteral("/cardloop/")).size(), 11);
}

// The name contains "]]>", which would close a CDATA section too early. The first MKCOL therefore
// ends its section after "]]" and opens another for the ">". Once the server refuses that request,
// the client makes the book at a new path with an empty name and sends the name by PROPPATCH, this
// time with entities in place of CDATA.
TEST_F(CdvServer, ARefusedNameIsLeftOutOfTheSecondMakeAndSetAfterwards)
{
    auto base = cdvClient(script(QStringLiteral("/cardmkrefuse/")));
    const QString url = base->CreateAddressbook(QStringLiteral("Named <one> & ]]> more"));
    std::vector<QJsonObject> makes, patches;
    for (const auto &entry : seen(QStringLiteral("/cardmkrefuse/home/"))) {
        const QJsonObject request = entry.toObject();
        const QString method = request.value(QStringLiteral("method")).toString();
        if (method == QLatin1StringView("MKCOL"))
            makes.push_back(request);
        else if (method == QLatin1StringView("PROPPATCH"))
            patches.push_back(request);
    }
    // The log keeps request bodies as hex digits, so they must be decoded before they can be
    // searched.
    auto body = [](const QJsonObject &request) {
        return QString::fromUtf8(
            QByteArray::fromHex(request.value(QStringLiteral("body")).toString().toLatin1()));
    };
    ASSERT_EQ(makes.size(), 2u);
    EXPECT_NE(makes[0].value(QStringLiteral("path")), makes[1].value(QStringLiteral("path")));
    // The first carries the name over two CDATA sections, the second none.
    EXPECT_TRUE(body(makes[0]).contains(QStringLiteral("<![CDATA[Named <one> & ]]]]><![CDATA[> more]]>")));
    EXPECT_TRUE(body(makes[1]).contains(QStringLiteral("<![CDATA[]]>")));
    EXPECT_EQ(script(makes[1].value(QStringLiteral("path")).toString()), url);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_TRUE(body(patches[0]).contains(QStringLiteral("Named &lt;one&gt; &amp; ]]&gt; more")))
        << body(patches[0]).toStdString();
    // The new book joins the lists without a fresh listing. Its tag is not known yet, so an empty
    // one is added to keep the two lists equally long.
    EXPECT_EQ(base->AddressbookNames(), QStringList{QStringLiteral("Named <one> & ]]> more=") + url});
    EXPECT_EQ(base->AddressbookCTags(), QStringList{QString()});
}

// The arguments of MultigetContacts are the number of workers and the cards per request. An answer
// without data is no error: the run asks once more, two REPORTs in all, then ends quietly with
// DataMissing still set. HTTP errors and unreadable answers raise after a single request.
TEST_F(CdvServer, ScriptedMultigetAnswersFailOrAskAgainOnce)
{
    const struct
    {
        const char *path;
        const char *raisedStart; // empty: the run succeeds
        int reports;
        bool dataMissing;
    } cases[] = {
        // Only the calendar client retries a busy REPORT.
        {"/carditems/busy1/", "Error loading items: HTTP/1.1 503", 1, true},
        {"/carditems/busy0/", "", 1, false},
        {"/carditems/nodata/", "", 2, true},
        {"/carditems/garbage/", "Error loading items: ", 1, true},
        {"/card404/", "Error loading items: HTTP/1.1 404", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto book = cdvClient(script(QString::fromLatin1(c.path)));
        flag(*book, QString::fromLatin1(c.path) + QStringLiteral("one.vcf"));
        TCDContact *card = book->GetContact(0);
        // Set by hand, so that finding it false in the "busy0" row proves that the answer cleared
        // it.
        card->DataMissing = true;
        const QString raised = CstRaised([&] { book->MultigetContacts(4, 50); });
        if (*c.raisedStart)
            EXPECT_TRUE(raised.startsWith(QString::fromLatin1(c.raisedStart))) << raised.toStdString();
        else
            EXPECT_EQ(raised, QString());
        EXPECT_EQ(count(seen(QString::fromLatin1(c.path)), "REPORT"), c.reports);
        EXPECT_EQ(card->DataMissing, c.dataMissing);
        // The mark is gone even after a failed run. Whoever wants to try again has to flag the
        // card anew; DataMissing still tells which cards lack their contents.
        EXPECT_FALSE(card->NeedsMultiget);
    }
}

// 120 cards at 50 each make requests of 50, 50 and 20. A size of 2000 is cut to 1000, so 1005
// cards make 1000 and 5. Without flagged cards no request goes out at all.
TEST_F(CdvServer, BatchesFollowTheSizeAndTheCap)
{
    const struct
    {
        int flagged, batchSize;
        std::vector<int> batches; // hrefs per REPORT, sorted
    } cases[] = {
        {120, 50, {20, 50, 50}},
        {1005, 2000, {5, 1000}},
        {0, 50, {}},
    };
    int run = 0;
    for (const auto &c : cases) {
        // Each row has a path of its own, so seen(path) returns the requests of this run alone.
        const QString path = QStringLiteral("/carditems/batch%1/").arg(run++);
        SCOPED_TRACE(path.toStdString());
        auto book = cdvClient(script(path));
        for (int i = 0; i < c.flagged; ++i)
            flag(*book, path + QStringLiteral("card%1.vcf").arg(i));
        book->AddContact()->Href = path + QStringLiteral("unflagged.vcf");
        book->MultigetContacts(4, quint16(c.batchSize));
        std::vector<int> batches;
        // One request carries as many cards as its body has "<D:href" in it; the closing tags
        // begin with "</" and don't match. The workers send in no fixed order, hence the sorting
        // before the comparison.
        for (const auto &entry : seen(path))
            batches.push_back(
                int(QByteArray::fromHex(entry.toObject().value(QStringLiteral("body")).toString().toLatin1())
                        .count("<D:href")));
        std::sort(batches.begin(), batches.end());
        EXPECT_EQ(batches, c.batches);
        EXPECT_EQ(book->GetContactCount(), c.flagged + 1);
        for (int i = 0; i < c.flagged; ++i)
            EXPECT_EQ(book->GetContact(i)->FormattedName, QStringLiteral("Scripted"));
        // The unflagged card was added last, so its index equals the number of flagged ones. It
        // must stay unloaded although it lies in the same folder.
        EXPECT_FALSE(book->GetContact(c.flagged)->Loaded);
        EXPECT_EQ(book->ContentType(),
                  c.flagged ? QStringLiteral("text/vcard") : QStringLiteral("text/x-vcard"));
    }
}

// 24 cards at 4 per request make 6 REPORTs for 3 workers. The scripted server keeps count of how
// many it had open at the same time, and that figure is read back through a separate plain client.
TEST_F(CdvServer, NoMoreWorkersAtOnceThanAsked)
{
    const QString path = QStringLiteral("/carditems/slow/");
    auto book = cdvClient(script(path));
    for (int i = 0; i < 24; ++i)
        flag(*book, path + QStringLiteral("card%1.vcf").arg(i));
    book->MultigetContacts(3, 4);
    EXPECT_EQ(book->GetContactCount(), 24);
    EXPECT_EQ(count(seen(path), "REPORT"), 6);
    THTTPClient reader;
    const int most = reader.GetText(script(path + QStringLiteral("most-at-once"))).toInt();
    EXPECT_LE(most, 3);
    // Each answer takes a second: the second worker has started long before the first is done.
    EXPECT_GE(most, 2);
}

// The login goes only to the address book's own server. The radicale row asks another server on
// the same host address, so equal hosts alone are not enough. File and FTP addresses raise without
// any web request. The large photo is requested, with the login, and raises because it exceeds
// MaxObjectSize.
TEST_F(CdvServer, PhotosComeOnlyFromTheWebWithinTheLimitAndTheLoginStaysHome)
{
    const struct
    {
        QString bookURL, photoURL;
        bool fetched;
        bool login; // the request carried the address book's login
    } cases[] = {
        {script(QStringLiteral("/card-home/work/")), script(QStringLiteral("/cardphoto.png")), true, true},
        {peers->at("radicale", QStringLiteral("/cal-user/")), script(QStringLiteral("/cardphoto.png")), true,
         false},
        {script(QStringLiteral("/card-home/work/")), QStringLiteral("file:///etc/passwd"), false, false},
        {script(QStringLiteral("/card-home/work/")), QStringLiteral("ftp://127.0.0.1/x.png"), false, false},
        {script(QStringLiteral("/card-home/work/")), script(QStringLiteral("/cardphoto-big")), false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.photoURL.toStdString() + " from " + c.bookURL.toStdString());
        // Pre-emptive Basic for every server here, so a request that may carry the login does.
        auto book = std::make_unique<TCardDAVClient>();
        book->CloudServiceHost = QStringLiteral("127.0.0.1");
        book->SetUserName(QString::fromLatin1(cstUser));
        book->SetPassword(QString::fromLatin1(cstPassword));
        book->SetURL(c.bookURL);
        book->MaxObjectSize = 50000;
        TCDContact *card = book->AddContact();
        card->SetVCardText(
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:P\r\nPHOTO;VALUE=uri:%1\r\nEND:VCARD\r\n")
                .arg(c.photoURL));
        ASSERT_TRUE(card->Photo);
        // The log grows over all rows, so each row counts only what it adds: one request for an
        // http address, none for the others.
        const qsizetype before = seen(QStringLiteral("/cardphoto")).size();
        QByteArray data;
        const QString raised = CstRaised([&] { data = card->Photo->GetStream(); });
        EXPECT_EQ(raised.isEmpty(), c.fetched) << raised.toStdString();
        if (c.fetched) {
            EXPECT_EQ(data, QByteArray("\x89PNG\r\n\x1a\n", 8));
            EXPECT_EQ(card->Photo->ContentType, QStringLiteral("image/png"));
        }
        const QJsonArray log = seen(QStringLiteral("/cardphoto"));
        ASSERT_EQ(log.size() - before, c.photoURL.startsWith(QStringLiteral("http")) ? 1 : 0);
        // Without a new request the last log entry would belong to an earlier row and say nothing
        // about this one.
        if (log.size() > before)
            EXPECT_EQ(!log.last().toObject().value(QStringLiteral("authorization")).toString().isEmpty(),
                      c.login);
    }
}

// The address book home of each server, found by discovery from the base URL.
QString cdvHome(const char *server)
{
    return QString::fromLatin1(server) == QLatin1StringView("radicale") ? QStringLiteral("/cal-user/")
                                                                        : QStringLiteral("/user/contacts/");
}

// Follows a book through its life on each real server: found home, creation, listing, tag, new
// name. The name holds characters that XML reserves and the end mark of a CDATA section, so
// finding it unchanged in the listing shows that both ways of the trip keep it intact.
TEST_F(CdvServer, AddressBooksAreFoundMadeNamedAndTagged)
{
    for (const char *server : cdvServers) {
        SCOPED_TRACE(server);
        auto base = cdvClient(peers->at(server, QStringLiteral("/")));
        EXPECT_EQ(base->GetAddressbookHomeSet(), peers->at(server, cdvHome(server)));
        const QString name = QStringLiteral("Friends ]]> & <co>");
        const QString url = base->CreateAddressbook(name);
        EXPECT_TRUE(url.startsWith(peers->at(server, cdvHome(server)))) << url.toStdString();
        // CreateAddressbook adds the entry by itself; the listing after it checks that the server
        // reports the same name and URL.
        EXPECT_EQ(base->AddressbookNames().last(), name + u'=' + url);
        base->LoadAddressbooks();
        EXPECT_TRUE(base->AddressbookNames().contains(name + u'=' + url))
            << base->AddressbookNames().join(u'\n').toStdString();
        EXPECT_EQ(base->AddressbookNames().size(), base->AddressbookCTags().size());

        auto book = cdvClient(url);
        EXPECT_TRUE(book->IsAddressbook());
        const QString ctag = book->GetCTag();
        TCDContact *card = book->AddContact();
        card->FormattedName = QStringLiteral("Tagged");
        card->Store(false);
        // Storing a card must change the book's tag, since a caller compares tags to learn whether
        // a new listing is needed.
        EXPECT_NE(book->GetCTag(), ctag);
        book->SetAddressbookName(url, QStringLiteral("Renamed"));
        base->LoadAddressbooks();
        EXPECT_TRUE(base->AddressbookNames().contains(QStringLiteral("Renamed=") + url));

        // The home is a folder that holds address books but is none itself, so GetCTag refuses it.
        // For a path that doesn't exist IsAddressbook simply answers false.
        auto notBook = cdvClient(peers->at(server, cdvHome(server)));
        EXPECT_EQ(CstRaised([&] { notBook->GetCTag(); }), QStringLiteral("URL is not addressbook"));
        auto missing = cdvClient(peers->at(server, QStringLiteral("/no/such/book/")));
        EXPECT_FALSE(missing->IsAddressbook());
    }
    // Nobody listens on port 1: that is no answer, not a resource of another type.
    auto unreachable = cdvClient(QStringLiteral("http://127.0.0.1:1/book/"));
    const QString raised = CstRaised([&] { unreachable->GetCTag(); });
    EXPECT_FALSE(raised.isEmpty());
    EXPECT_NE(raised, QStringLiteral("URL is not addressbook"));
}

TEST_F(CdvServer, HundredsStoredListedFetchedAndDeletedInParallel)
{
    const int total = 300;
    for (const char *server : cdvServers) {
        SCOPED_TRACE(server);
        auto base = cdvClient(peers->at(server, QStringLiteral("/")));
        auto book = cdvClient(base->CreateAddressbook(QStringLiteral("Many")));
        for (int i = 0; i < total; ++i) {
            TCDContact *card = book->AddContact();
            card->FormattedName = QStringLiteral("Person %1 & <co>").arg(i);
            card->FamilyName = QStringLiteral("Person");
            card->Note = QStringLiteral("note %1").arg(i);
            card->Store(true);
        }
        std::vector<int> progress;
        // The handler adds to a plain vector without a lock, which works because it is called on
        // the thread that runs StoreContacts, not by the workers. The last call need not report
        // the full count, so only the order and the upper bound are checked.
        book->OnProgress = [&](TCardDAVClient *sender, int done, int all, bool &) {
            EXPECT_EQ(sender, book.get());
            EXPECT_EQ(all, total);
            progress.push_back(done);
        };
        book->StoreContacts(4);
        // The handler expects exactly 300 cards and refers to a local vector, so it is taken off
        // before the smaller store run further down.
        book->OnProgress = nullptr;
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_LE(progress.back(), total);
        for (const auto &card : book->Contacts) {
            EXPECT_FALSE(card->ToStore);
            EXPECT_TRUE(card->ExistsOnServer);
            EXPECT_TRUE(card->StoreResult.isEmpty());
            EXPECT_FALSE(card->ETag.isEmpty());
        }

        // The listing brings locations and entity tags but no contents, so every card comes out
        // with DataMissing set. It does not ask for the contents either: the loop below has to
        // flag each card before MultigetContacts will fetch it.
        book->LoadItemList();
        ASSERT_EQ(book->GetContactCount(), total);
        for (const auto &card : book->Contacts) {
            EXPECT_TRUE(card->DataMissing && card->ExistsOnServer);
            EXPECT_FALSE(card->ETag.isEmpty());
            card->NeedsMultiget = true;
        }
        // Both servers type their cards "text/vcard", and later PUTs say so.
        EXPECT_EQ(book->ContentType(), QStringLiteral("text/vcard"));
        book->MultigetContacts(4, 50);
        ASSERT_EQ(book->GetContactCount(), total);
        QSet<QString> notes;
        for (const auto &card : book->Contacts) {
            EXPECT_FALSE(card->DataMissing);
            EXPECT_TRUE(card->Loaded);
            notes.insert(card->Note);
            EXPECT_TRUE(card->FormattedName.startsWith(QStringLiteral("Person ")))
                << card->FormattedName.toStdString();
        }
        // Each note was unique when stored, so 300 different ones show that every card got its own
        // contents and none was filled twice.
        EXPECT_EQ(notes.size(), total);

        // A card changed since the listing is refused by its stale entity tag.
        TCDContact *first = book->GetContact(0);
        const QString listedTag = first->ETag;
        first->Note = QStringLiteral("changed");
        first->Store(false);
        const QString freshTag = first->ETag;
        EXPECT_NE(freshTag, listedTag);
        // Puts the outdated tag back as if the second store had never happened. The server now
        // holds a newer version, so the next store must fail with 412 and not overwrite it.
        first->ETag = listedTag;
        first->Note = QStringLiteral("stale");
        first->Store(true);
        const QString raised = CstRaised([&] { book->StoreContacts(2); });
        // A worker's error text begins with the card's entity tag and a line break, then gives the
        // server's answer. The run raises that text, the card keeps the same text in StoreResult,
        // and ToStore stays set, so the card is still pending.
        EXPECT_TRUE(raised.startsWith(listedTag + QStringLiteral("\r\n"))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QLatin1StringView("412"))) << raised.toStdString();
        EXPECT_EQ(first->StoreResult, raised);
        EXPECT_TRUE(first->ToStore);
        // Clears the traces of the refused store and brings back the valid tag. With the stale one
        // the deletion at the end would be refused as well.
        first->StoreResult.clear();
        first->ToStore = false;
        first->ETag = freshTag;

        // A new card for a location already taken is refused (If-None-Match).
        TCDContact *twin = book->AddContact();
        twin->FormattedName = QStringLiteral("Twin");
        twin->Href = first->Href;
        EXPECT_TRUE(CstRaised([&] { twin->Store(false); }).contains(QLatin1StringView("412")));
        // The twin points at the first card's location. Without clearing it, Delete(false) would
        // send a DELETE for the real card; with no location the twin just leaves the list.
        twin->Href.clear();
        twin->Delete(false);

        // Deleted by the workers with their entity tags; all leave the list.
        for (const auto &card : book->Contacts)
            card->Delete(true);
        // The loop above only set marks, so the list kept its size while it was walked. The cards
        // leave it here, once the run has deleted them.
        book->StoreContacts(4);
        EXPECT_EQ(book->GetContactCount(), 0);
        book->LoadItemList();
        EXPECT_EQ(book->GetContactCount(), 0);
    }
}

// The same 40 cards go out with one worker and with four. The number of items is taken from
// radicale's side and not from the client, so a card the client merely believes stored would show
// up as a difference.
TEST_F(CdvServer, StoreRunsSendEveryPendingCardWhateverTheWorkerCount)
{
    const struct
    {
        int workers, cards;
    } cases[] = {{1, 40}, {4, 40}};
    auto base = cdvClient(peers->at("radicale", QStringLiteral("/")));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.cards << " cards");
        auto book = cdvClient(base->CreateAddressbook(QStringLiteral("Run")));
        ASSERT_EQ(CstRadicaleItemCount(*peers->process, book->GetURL()), 0);
        for (int i = 0; i < c.cards; ++i) {
            TCDContact *card = book->AddContact();
            card->FormattedName = QStringLiteral("Run %1").arg(i);
            card->Store(true);
        }
        EXPECT_EQ(CstRaised([&] { book->StoreContacts(c.workers); }), QString());
        EXPECT_EQ(CstRadicaleItemCount(*peers->process, book->GetURL()), c.cards);
        for (const auto &card : book->Contacts) {
            EXPECT_FALSE(card->ToStore);
            EXPECT_TRUE(card->StoreResult.isEmpty());
        }
        for (const auto &card : book->Contacts)
            card->Delete(true);
        EXPECT_EQ(CstRaised([&] { book->StoreContacts(c.workers); }), QString());
        EXPECT_EQ(CstRadicaleItemCount(*peers->process, book->GetURL()), 0);
        EXPECT_EQ(book->GetContactCount(), 0);
    }
}

TEST_F(CdvServer, ImmediateStoreAndDeleteOfOneCard)
{
    for (const char *server : cdvServers) {
        SCOPED_TRACE(server);
        auto base = cdvClient(peers->at(server, QStringLiteral("/")));
        auto book = cdvClient(base->CreateAddressbook(QStringLiteral("One")));
        TCDContact *card = book->AddContact();
        // With no location set, Store(false) makes one from the book's URL, the UID and ".vcf",
        // here ending in "abc.vcf".
        card->Href.clear();
        card->UID = QStringLiteral("abc");
        card->FormattedName = QStringLiteral("Abc");
        card->Store(false);
        EXPECT_EQ(card->Href, book->GetURL() + QStringLiteral("abc.vcf"));
        EXPECT_TRUE(card->ExistsOnServer);
        card->FormattedName = QStringLiteral("Abc again");
        card->Store(false); // known now: no If-None-Match, the new tag
        book->LoadItemList();
        ASSERT_EQ(book->GetContactCount(), 1);
        TCDContact *listed = book->GetContact(0);
        // Only the paths are compared, because a server may list its items without scheme and
        // host.
        EXPECT_EQ(QUrl(listed->Href).path(), QUrl(book->GetURL() + QStringLiteral("abc.vcf")).path());
        listed->Delete(false);
        EXPECT_EQ(book->GetContactCount(), 0);

        // A second delete of the same card finds nothing: it raises and the card stays.
        TCDContact *gone = book->AddContact();
        gone->Href = book->GetURL() + QStringLiteral("abc.vcf");
        EXPECT_TRUE(CstRaised([&] { gone->Delete(false); }).contains(QLatin1StringView("404")));
        EXPECT_EQ(book->GetContactCount(), 1);
    }
}

// One failing deletion must not hold up the others. The card unknown to the server stays in the
// list, still marked, and its tag opens the error text. The card without a location goes without a
// request. Because the deletion carries an entity tag, a server may answer 412 as well as 404.
TEST_F(CdvServer, WorkersDeletingMissingCardsFailButCardsWithoutLocationGo)
{
    for (const char *server : cdvServers) {
        SCOPED_TRACE(server);
        auto base = cdvClient(peers->at(server, QStringLiteral("/")));
        auto book = cdvClient(base->CreateAddressbook(QStringLiteral("Missing")));
        TCDContact *missing = book->AddContact();
        missing->Href = book->GetURL() + QStringLiteral("never-stored.vcf");
        missing->ETag = QStringLiteral("\"gone\"");
        missing->Delete(true);
        TCDContact *local = book->AddContact();
        local->Href.clear();
        local->Delete(true);
        const QString raised = CstRaised([&] { book->StoreContacts(2); });
        EXPECT_TRUE(raised.startsWith(QStringLiteral("\"gone\"\r\n"))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QLatin1StringView("404")) || raised.contains(QLatin1StringView("412")))
            << raised.toStdString();
        ASSERT_EQ(book->GetContactCount(), 1);
        EXPECT_EQ(book->GetContact(0), missing);
        EXPECT_TRUE(missing->ToDelete);
    }
}

// Six cards at two per request give each of the three workers one REPORT, which the scripted
// server holds open. The third log line therefore means that all workers are waiting, and only
// then does the abort come.
TEST_F(CdvServer, AnAbortFromAnotherThreadEndsAMultigetRunThatWaitsOnTheServer)
{
    const QString path = QStringLiteral("/carditems/hold/");
    auto book = cdvClient(script(path));
    for (int i = 0; i < 6; ++i)
        flag(*book, path + QStringLiteral("card%1.vcf").arg(i));
    // The traffic log tells when the workers' REPORTs are out.
    TAutoResetEvent sent;
    // Atomic because the log handler may be called by several workers at once; exactly one of them
    // sees the count reach 3 and sets the event.
    std::atomic<int> reports{0};
    book->SetOnLog([&](const QString &text) {
        if (text.startsWith(QStringLiteral("REPORT ")) && ++reports == 3)
            sent.SetEvent();
    });
    QString raised;
    // CstRaised also keeps an exception from leaving the thread's function, which would end the
    // whole program.
    std::thread run([&] { raised = CstRaised([&] { book->MultigetContacts(3, 2); }); });
    // The result is kept and asserted only after the join. A failed ASSERT returns at once, and
    // destroying a thread that is still joinable ends the program.
    const bool out = sent.WaitFor(30000);
    book->AbortWorkers();
    run.join();
    ASSERT_TRUE(out);
    EXPECT_EQ(reports, 3);
    for (const auto &card : book->Contacts)
        EXPECT_FALSE(card->Loaded);
    // The handler refers to the event and the counter, which are declared after the client and so
    // are destroyed before it. It is taken off, and the client destroyed, while both still exist.
    book->SetOnLog(nullptr);
    book.reset();
}

TEST_F(CdvServer, AClientDestroyedWhileItsWorkersRunIsClean)
{
    for (const char *server : cdvServers) {
        SCOPED_TRACE(server);
        auto base = cdvClient(peers->at(server, QStringLiteral("/")));
        const QString url = base->CreateAddressbook(QStringLiteral("Aborted"));
        auto book = cdvClient(url);
        for (int i = 0; i < 40; ++i) {
            TCDContact *card = book->AddContact();
            card->FormattedName = QStringLiteral("Card %1").arg(i);
            card->Store(true);
        }
        // The handler aborts from the run's own thread after the first pass; the run still waits
        // for the workers it started, and the client then goes with none left behind.
        int passes = 0;
        book->OnProgress = [&](TCardDAVClient *sender, int, int, bool &) {
            if (++passes == 1)
                sender->AbortWorkers();
        };
        book->StoreContacts(4);
        EXPECT_GE(passes, 1);
        int pending = 0;
        for (const auto &card : book->Contacts)
            pending += card->ToStore;
        // Some cards must still be waiting to be stored; otherwise the run would have finished
        // before the abort, and the test would have shown nothing.
        EXPECT_GT(pending, 0);
        book.reset();
    }
}

} // namespace
