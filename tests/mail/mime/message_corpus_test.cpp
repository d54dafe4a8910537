// Real messages from Python's e-mail test data (Debian package libpython3.11-testsuite): each one
// parses, survives save and load with the same parts, and agrees with Python's email package
// (compat32) on the part tree, types, file names and decoded payloads.

#include "mail/mime/message.h"
#include "message_describe.h"
#include "print_qstring.h"
#include "python_oracle.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The script in PythonAgreesOnTheParts names this folder again as its fallback. Change both
// together, or the two readers look at different files.
const QString corpusDir = QStringLiteral("/usr/lib/python3.11/test/test_email/data");

// Picks the same files as the script's startswith and endswith test, in name order. A folder that
// does not exist gives an empty list, which SetUp turns into a skip.
QStringList corpusFiles()
{
    return QDir(corpusDir).entryList({QStringLiteral("msg_*.txt")}, QDir::Files, QDir::Name);
}

QByteArray readCorpusFile(const QString &name)
{
    QFile file(corpusDir + u'/' + name);
    // ADD_FAILURE records the failure and goes on, since a fatal gtest check cannot stand in a
    // function that returns a value. The caller then gets no bytes and works on an empty message.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << name.toStdString();
    return file.readAll();
}

class MessageCorpusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all. Without it, an empty folder
        // would fail on the least counts asked for at the end of the tests.
        if (corpusFiles().isEmpty())
            GTEST_SKIP() << "libpython3.11-testsuite is not installed";
    }
};

TEST_F(MessageCorpusTest, EveryMessageSurvivesSaveAndLoad)
{
    int checked = 0;
    for (const QString &name : corpusFiles()) {
        TIdMessage first;
        first.LoadFromBytes(readCorpusFile(name));
        first.ConvertPreamble = false;
        QStringList before = describe(first);
        QStringList bodyBefore = first.Body();
        if (const TIdText *text = TextWrittenAsTheBody(first)) {
            // A line of describe() has five fields split by "|". Fields 0 to 2 and the digest stay
            // and the file name goes, because the text reads back as a message body, which is
            // described without one: "0|-1|text/plain|a.txt|12ab" becomes "0|-1|text/plain||12ab".
            before[0] = before[0].section(u'|', 0, 2) + QStringLiteral("||") + before[0].section(u'|', 4);
            // The part's text becomes the expected body. Nothing is lost by this, as
            // TextWrittenAsTheBody() gives null for a message that has body lines of its own.
            bodyBefore = text->Body();
        }
        TIdMessage second;
        second.LoadFromBytes(first.SaveToBytes());
        EXPECT_EQ(describe(second).join(u'\n').toStdString(), before.join(u'\n').toStdString())
            << name.toStdString();
        // The writer puts its own line where a multipart has no preamble; it reads back as one.
        QStringList bodyAfter = second.Body();
        // Only a first message without body lines gets this allowance. A source that held this
        // very line itself is compared as it stands.
        if (bodyBefore.isEmpty() &&
            bodyAfter == QStringList{QStringLiteral("This is a multi-part message in MIME format")})
            bodyAfter.clear();
        EXPECT_EQ(bodyAfter.join(u'\n').toStdString(), bodyBefore.join(u'\n').toStdString())
            << name.toStdString();
        EXPECT_EQ(second.Subject, first.Subject) << name.toStdString();
        ++checked;
    }
    // A least count, so that a loop over a handful of files cannot pass for the whole corpus.
    EXPECT_GE(checked, 40);
}

// Where the two readers part ways by design; one line each.
const QMap<QString, const char *> knownDifferences = {
    {QStringLiteral("msg_15.txt"), "a nested multipart reusing its container's boundary: Python flattens it"},
    {QStringLiteral("msg_16.txt"),
     "message/delivery-status is a container of header blocks for Python, an attachment here"},
    {QStringLiteral("msg_36.txt"), "message/external-body is a container for Python, an attachment here"},
    {QStringLiteral("msg_38.txt"),
     "outer boundary texts inside a body with trailing blanks: boundaries for Python, text here"},
    {QStringLiteral("msg_39.txt"), "a nested multipart reusing its container's boundary: Python flattens it"},
    {QStringLiteral("msg_40.txt"), "a boundary parameter on text/html: split here, one part for Python"},
    {QStringLiteral("msg_43.txt"),
     "message/delivery-status is a container of header blocks for Python, an attachment here"},
};

TEST_F(MessageCorpusTest, PythonAgreesOnTheParts)
{
    const QByteArray script = R"PY(
import email, hashlib, os, sys
d = sys.argv[1] if len(sys.argv) > 1 else '/usr/lib/python3.11/test/test_email/data'
def norm(b):
    b = b.replace(b'\r\n', b'\n')
    while b.endswith(b'\n'):
        b = b[:-1]
    return b
for name in sorted(f for f in os.listdir(d) if f.startswith('msg_') and f.endswith('.txt')):
    with open(os.path.join(d, name), 'rb') as f:
        m = email.message_from_binary_file(f)
    lines = []
    def rec(p, parent):
        for sub in p.get_payload():
            idx = len(lines)
            t = sub.get_content_type()
            if t.startswith('multipart/') or t == 'message/rfc822':
                digest = '-'
            else:
                payload = sub.get_payload(decode=True) or b''
                cte = (sub.get('Content-Transfer-Encoding') or '').strip().lower()
                if cte != 'base64' or t.startswith('text/'):
                    payload = norm(payload)
                digest = hashlib.sha256(payload).hexdigest()[:16]
            fn = sub.get_filename() or ''
            lines.append('%d|%d|%s|%s|%s' % (idx, parent, t, fn, digest))
            if sub.is_multipart() and t.startswith('multipart/'):
                rec(sub, idx)
    if m.is_multipart() and m.get_content_maintype() == 'multipart':
        rec(m, -1)
    print(name + '\t' + '\t'.join(lines))
)PY";
    // The answer has one line per file: the name, then tab separated part fields in the format of
    // describe(), cut to the same sixteen digest digits. A change to that format or to digestOf()
    // has to be made in the script as well.
    const QByteArray answer = mimetest::RunPython(QString::fromUtf8(script));
    QMap<QString, QStringList> python;
    for (const QByteArray &line : answer.split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(line).split(u'\t');
        const QString name = fields.takeFirst();
        // A message without parts prints its name and a tab with nothing behind it, which splits
        // into one empty field. Dropping it leaves an empty list, the same as describe() gives.
        fields.removeAll(QString());
        python.insert(name, fields);
    }
    // Stops here if the script failed or left files out: python.value() gives an empty list for an
    // absent name, and a message without parts would then seem to agree.
    ASSERT_EQ(python.size(), corpusFiles().size());
    int agreed = 0;
    for (const QString &name : corpusFiles()) {
        TIdMessage msg;
        msg.LoadFromBytes(readCorpusFile(name));
        QStringList ours = describe(msg, true);
        // A one-part MIME message is one attachment here and no part for Python.
        if (msg.IsMsgSinglePartMime && ours.size() == 1)
            ours.clear();
        if (knownDifferences.contains(name)) {
            EXPECT_NE(ours, python.value(name)) << name.toStdString() << " now agrees: drop it from the list";
            continue;
        }
        EXPECT_EQ(ours.join(u'\n').toStdString(), python.value(name).join(u'\n').toStdString())
            << name.toStdString();
        // Counts the files compared outside the list. A failed EXPECT_EQ is reported on its own
        // and neither stops the loop nor lowers this number.
        ++agreed;
    }
    EXPECT_GE(agreed, 35);
}

} // namespace
