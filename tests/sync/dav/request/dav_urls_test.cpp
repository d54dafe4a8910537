// The URL functions and the property readers, as tables of cases.

#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_urls.h"

#include "app/core/xml_document.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

TEST(DavUrls, TextFunctions)
{
    // RemoveTrailingSlash takes off one separator, slash or backslash, so a double slash keeps its
    // first. URLServer keeps user info and port and ends at the first slash after the first "://",
    // so a second "://" inside the path changes nothing. URLServerWithScheme gives an empty string
    // for a bare path. FileNameWithoutExt cuts at the last dot, but a dot in front of a backslash
    // belongs to a folder and stays, while ".profile" counts as all extension and leaves nothing.
    const struct
    {
        QString (*function)(const QString &);
        const char *name;
        const char *input;
        const char *expected;
    } cases[] = {
        {RemoveTrailingSlash, "RemoveTrailingSlash", "https://h/dav//", "https://h/dav/"},
        {RemoveTrailingSlash, "RemoveTrailingSlash", "C:\\data\\", "C:\\data"},
        {RemoveTrailingSlash, "RemoveTrailingSlash", "https://h/dav", "https://h/dav"},
        {RemoveTrailingSlash, "RemoveTrailingSlash", "", ""},
        {URLServer, "URLServer", "https://user:pw@host:8443/dav/x", "user:pw@host:8443"},
        {URLServer, "URLServer", "http://host:81", "host:81"},
        {URLServer, "URLServer", "http://a/b://c/d", "a"},
        {URLServerWithScheme, "URLServerWithScheme", "https://host:8443/dav/x", "https://host:8443"},
        {URLServerWithScheme, "URLServerWithScheme", "/dav/x", ""},
        {URLServerWithScheme, "URLServerWithScheme", "http://host", "http://host"},
        {FileNameWithoutExt, "FileNameWithoutExt", "backup.tar.gz", "backup.tar"},
        {FileNameWithoutExt, "FileNameWithoutExt", "folder.d\\file", "folder.d\\file"},
        {FileNameWithoutExt, "FileNameWithoutExt", "c:name", "c:name"},
        {FileNameWithoutExt, "FileNameWithoutExt", "noext", "noext"},
        {FileNameWithoutExt, "FileNameWithoutExt", ".profile", ""},
    };
    // The checks go on after a failing row, so the function name and input are printed to tell
    // which row it was.
    for (const auto &c : cases)
        EXPECT_EQ(c.function(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.name << "(" << c.input << ")";
}

TEST(DavUrls, SameOriginComparesSchemeHostAndPort)
{
    // Hosts compare without regard to case, and a missing port counts as the scheme's default: 443
    // for https, 80 for http. A bare path has no origin, so two equal paths still give false.
    const struct
    {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"https://h/dav/", "https://H:443/other", true}, {"http://h/dav/", "http://h:80/x", true},
        {"https://h/dav/", "http://h/dav/", false},      {"https://h/dav/", "https://h:8443/dav/", false},
        {"https://h/dav/", "https://g/dav/", false},     {"/dav/x", "/dav/x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SameOrigin(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(DavProperties, DatesAndSizes)
{
    // Each readable row names this one instant. The rows with an offset of one hour say 09:49:37,
    // which is 08:49:37 in UTC, so a reader that drops the offset fails here.
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    const struct
    {
        const char *text;
        bool readable;
    } dates[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {"Sun, 6 Nov 1994 09:49:37 +0100", true},
        {"1994-11-06T08:49:37Z", true},
        {"1994-11-06T09:49:37+01:00", true},
        {"yesterday", false},
        {"", false},
    };
    for (const auto &d : dates) {
        const TDateTime value = ReadDAVDate(QString::fromLatin1(d.text));
        if (d.readable)
            EXPECT_EQ(qrvl::DateTimeToQDateTime(value, Qt::UTC), expected) << d.text;
        else
            EXPECT_EQ(value, 0) << d.text;
    }
    // This is 2^32 + 5; a size cut to 32 bits would come out as 5.
    EXPECT_EQ(ReadDAVSize(QStringLiteral("4294967301")), Q_INT64_C(4294967301));
    EXPECT_EQ(ReadDAVSize(QStringLiteral(" 12 ")), 12);
    // A number with other text behind it is refused as a whole and gives 0, not 12, whereas the
    // blanks around the number above are accepted.
    EXPECT_EQ(ReadDAVSize(QStringLiteral("12kB")), 0);
}

TEST(DavProperties, ThePropstatWithStatus200WhereverItStands)
{
    const struct
    {
        const char *name;
        const char *response;
        // The length also tells which propstat was chosen: in the "404 first" row the first prop
        // has no getcontentlength, so taking the first propstat would fail.
        const char *length; // of the status-200 prop; null: none
    } cases[] = {
        {"404 first",
         "<d:propstat><d:prop><d:displayname/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status>"
         "</d:propstat><d:propstat><d:prop><d:getcontentlength>7</d:getcontentlength></d:prop>"
         "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>",
         "7"},
        {"200 first",
         "<d:propstat><d:prop><d:getcontentlength>8</d:getcontentlength></d:prop>"
         "<d:status>HTTP/1.1 200 OK</d:status></d:propstat><d:propstat><d:prop><d:getetag/></d:prop>"
         "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>",
         "8"},
        {"no 200",
         "<d:propstat><d:prop><d:getcontentlength>9</d:getcontentlength></d:prop>"
         "<d:status>HTTP/1.1 403 Forbidden</d:status></d:propstat>",
         nullptr},
        {"2000 is no 200",
         "<d:propstat><d:prop><d:getcontentlength>9</d:getcontentlength></d:prop>"
         "<d:status>HTTP/1.1 2000 Odd</d:status></d:propstat>",
         nullptr},
    };
    for (const auto &c : cases) {
        TXMLDocument document;
        // The prefix d is bound only in this wrapper, so the fragments in the table can't be
        // parsed without it.
        document.SetText(QStringLiteral("<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/f</d:href>%1"
                                        "</d:response></d:multistatus>")
                             .arg(QString::fromLatin1(c.response)));
        document.SetActive(true);
        // Children are looked up by their name without the prefix: "response" finds d:response.
        TXMLNode *response = DAVChild(document.GetDocumentElement(), QStringLiteral("response"));
        ASSERT_NE(response, nullptr) << c.name;
        TXMLNode *prop = OKPropOf(response);
        // Without a status of exactly 200 there must be no prop at all, and so no length to look
        // up.
        if (!c.length) {
            EXPECT_EQ(prop, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(prop, nullptr) << c.name;
        TXMLNode *length = DAVChild(prop, QStringLiteral("getcontentlength"));
        // An ASSERT, because the next line goes through the pointer.
        ASSERT_NE(length, nullptr) << c.name;
        EXPECT_EQ(length->ReadText(), QString::fromLatin1(c.length)) << c.name;
    }
}

} // namespace
