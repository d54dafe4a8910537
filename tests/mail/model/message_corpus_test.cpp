// Real messages from Python's e-mail test data (Debian package libpython3.11-testsuite) as
// message sources: decoded subjects, sender addresses, dates and plain-text bodies agree with Python's
// email package (default policy) wherever both follow the same rules.

#include "mail/model/message.h"

#include "app/core/datetime.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/mail/mime/python_oracle.h"
#include "tests/mail/model/message_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Passes the names of the msg_*.txt files to a Python script, which answers with one JSON object
// per file, then loads the same file into a TMessage and compares the two. A key is in the object
// only when the script found that value fit for comparison, so an absent key means nothing to
// check and not a failure. An exception in the script keeps the keys gathered up to then. As
// absent values pass silently, the test counts its comparisons and checks the totals at the end.
const QString corpusDir = QStringLiteral("/usr/lib/python3.11/test/test_email/data");

// One JSON line per file: the subject, date and first From address when Python read those headers
// without defects, and the plain-text body of a one-part text/plain message or of a multipart
// message without HTML.
const char *const pythonScript = R"(
import sys, os, json, datetime, email, email.policy, email.utils
d = sys.argv[1] if len(sys.argv) > 1 else ''
# Boundary parameters in RFC 2231 sections are not split by our reader; msg_38 has boundary-like
# lines inside its text, where the two readers end the part at different lines.
nested_lookalikes = {'msg_38.txt'}
for name in sys.stdin.read().split():
    with open(os.path.join(d, name), 'rb') as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    out = {'name': name}
    try:
        s = m['subject']
        if s is not None and not s.defects:
            out['subject'] = str(s)
        dt = m['date']
        t = email.utils.parsedate_tz(str(dt)) if dt is not None else None
        if t is not None and t[9] is not None and t[0] >= 1982:
            out['date'] = datetime.datetime.fromtimestamp(email.utils.mktime_tz(t)).strftime('%Y-%m-%d %H:%M:%S')
        fr = m['from']
        if fr is not None and not fr.defects and fr.addresses:
            out['from'] = fr.addresses[0].addr_spec
        ct = m.get('content-type')
        # A type without subtype is text/plain to Python but an attachment to our reader.
        typed = ct is None or '/' in ct.split(';')[0]
        if not m.is_multipart() and typed and m.get_content_type() == 'text/plain' and not m.defects:
            cte = m.get('content-transfer-encoding', '7bit').lower()
            if cte in ('7bit', '8bit', 'quoted-printable', 'base64') and m.get_content_charset('us-ascii') in ('us-ascii', 'utf-8', 'iso-8859-1'):
                out['body'] = m.get_content()
        elif m.is_multipart() and not m.defects and not any('*=' in v for k, v in m.raw_items() if k.lower() == 'content-type') and name not in nested_lookalikes:
            parts = list(m.walk())
            html = any(p.get_content_type() == 'text/html' for p in parts)
            b = m.get_body(preferencelist=('plain',))
            # Our reader takes a part without Content-Type for an attachment (Python: text/plain).
            if not html and b is not None and b.get('content-type') is not None and not b.defects and b.get_content_charset('us-ascii') in ('us-ascii', 'utf-8', 'iso-8859-1'):
                out['body'] = b.get_content()
    except Exception:
        pass
    print(json.dumps(out))
)";

// Applied to both sides of a body comparison, because BodyText joins lines with CR LF while the
// Python text has LF. White space at both ends goes too: "a\r\nb" and "a\nb\n" both become "a\nb".
// Blanks inside the text stay, so a difference there still fails.
QString normalisedText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.trimmed();
}

class MessageCorpusTest : public mailmodeltest::MessageFixture
{
};

TEST_F(MessageCorpusTest, DecodedValuesAgreeWithPython)
{
    // These are bare names without the folder, which both sides put in front themselves. The
    // script splits its input at white space, so a name must not contain any.
    const QStringList files =
        QDir(corpusDir).entryList({QStringLiteral("msg_*.txt")}, QDir::Files, QDir::Name);
    // A folder that does not exist gives an empty list as well. The test has to stop here, or the
    // totals at the end would fail on a machine without the package.
    if (files.isEmpty())
        GTEST_SKIP() << "libpython3.11-testsuite is not installed";
    // Python reads the zone from the environment it inherits.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // The folder reaches the script by replacing the sys.argv expression with a quoted literal.
    // The search text must match the script letter for letter: if only one of them is edited,
    // nothing is replaced and the names are opened relative to the working directory. The path
    // goes between single quotes unescaped, so it can hold neither a quote nor a backslash.
    const QByteArray output = mimetest::RunPython(
        QString::fromUtf8(pythonScript)
            .replace(QStringLiteral("sys.argv[1] if len(sys.argv) > 1 else ''"), u'\'' + corpusDir + u'\''),
        files.join(u'\n').toUtf8());
    int subjects = 0, senders = 0, bodies = 0, dates = 0;
    for (const QByteArray &line : output.split('\n')) {
        // The output ends with a line feed, so the split leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QJsonObject expected = QJsonDocument::fromJson(line).object();
        const QString name = expected.value(QStringLiteral("name")).toString();
        QFile file(corpusDir + u'/' + name);
        // A line that is not JSON gives an empty object and so an empty name; opening the folder
        // itself then fails and ends the test here.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        TMessage &message = *list.AddNew();
        // The bytes go in as they are on disk. The fixture's fromSource would turn each LF into CR
        // LF and so damage files that have CR LF already.
        message.SetSourceText(file.readAll());
        if (expected.contains(QStringLiteral("subject"))) {
            // Python keeps folding white space that our header reader turns into one blank.
            EXPECT_EQ(message.Subject().simplified().toStdString(),
                      expected.value(QStringLiteral("subject")).toString().simplified().toStdString())
                << name.toStdString();
            ++subjects;
        }
        // Both sides give local time in the zone set above: a header with 19:35:02 -0400 on 20
        // April is 01:35:02 on 21 April in Berlin.
        if (expected.contains(QStringLiteral("date"))) {
            EXPECT_EQ(qrvl::DateTimeToQDateTime(message.Created())
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          .toStdString(),
                      expected.value(QStringLiteral("date")).toString().toStdString())
                << name.toStdString();
            ++dates;
        }
        if (expected.contains(QStringLiteral("from"))) {
            EXPECT_EQ(message.FromAddress().toStdString(),
                      expected.value(QStringLiteral("from")).toString().toStdString())
                << name.toStdString();
            ++senders;
        }
        if (expected.contains(QStringLiteral("body"))) {
            EXPECT_EQ(normalisedText(message.BodyText()).toStdString(),
                      normalisedText(expected.value(QStringLiteral("body")).toString()).toStdString())
                << name.toStdString();
            ++bodies;
        }
    }
    // The corpus has dozens of each; a broken script or reader would compare nothing.
    EXPECT_GT(subjects, 20);
    EXPECT_GT(senders, 20);
    // At least 16 bodies must be compared. The script gives none for a multipart message with an
    // HTML part or for a charset outside its three.
    EXPECT_GT(bodies, 15);
    EXPECT_GT(dates, 20);
}

} // namespace
