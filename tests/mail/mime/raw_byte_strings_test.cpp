/*
 * Checks a list of byte lines that is filled from a text, a stream or a file and gives back the
 * joined text, its size and its change events. Expected values come either from literal tables or
 * from small split and join helpers that work out the same answer separately from the list. The
 * main path is SetText, then reads by count, by index or as a whole, then changes, with the joined
 * text compared again after them. Reads are made both before and after Items() is called, because
 * the list may answer from the kept text in one case and from separate strings in the other.
 */
#include "mail/mime/raw_byte_strings.h"

#include "app/core/exception.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    QByteArray text;
    QList<QByteArray> lines;
};

TEST(RawByteStringListTest, TextSplitsAtEveryKindOfLineEnd)
{
    // CR LF counts as one line end, but LF CR counts as two, so "a\n\rb" has an empty line between
    // a and b. A line end closes a line and does not open a new one: "one\r\n" is one line and
    // "\r\n\r\n" is two empty ones. The last row shows that bytes that are not valid UTF-8 pass
    // unchanged.
    const SplitCase cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"one\r\n", {"one"}},
        {"", {}},
        {"\r\n\r\n", {"", ""}},
        {"\xff\xfe\r\n\x80", {"\xff\xfe", "\x80"}},
    };
    for (const SplitCase &c : cases) {
        TRawByteStringList list;
        list.SetText(c.text);
        EXPECT_EQ(list.Items(), c.lines) << c.text.toHex().constData();
    }
}

// Text() is the lines joined, whether the text was set in that form (and is handed back as given)
// or not, and it follows every later change of a line.
TEST(RawByteStringListTest, TextFollowsTheLinesAfterEveryChange)
{
    // Every line gets a CR LF, the last one too, so a text set as "a\r\nb" is expected back as
    // "a\r\nb\r\n".
    const auto joined = [](const TRawByteStringList &list) {
        QByteArray out;
        for (const QByteArray &line : list.Items())
            out += line + "\r\n";
        return out;
    };
    // The NUL case passes its length, 5, because a QByteArray made from a plain literal would stop
    // at the NUL and hold only "a".
    const QByteArray texts[] = {
        "a\r\nb\r\n",   "a\r\nb", "a\nb\r\n", "a\rb\r\n", "\r\n", "x\r\n\r\n", QByteArray("a\0b\r\n", 5),
        "a\r\n\nb\r\n", ""};
    for (const QByteArray &text : texts) {
        TRawByteStringList list;
        list.SetText(text);
        EXPECT_EQ(list.Text(), joined(list)) << text.toHex().constData();
        EXPECT_EQ(list.Size(), joined(list).size()) << text.toHex().constData();
        // Put and Delete are guarded because the empty text gives no lines and index 0 would not
        // exist. Insert at 0 is valid even then.
        const std::function<void(TRawByteStringList &)> changes[] = {
            [](TRawByteStringList &l) { l.Add("more"); },
            [](TRawByteStringList &l) { l.Insert(0, "first"); },
            [](TRawByteStringList &l) {
                if (l.Count() > 0)
                    l.Put(0, "put");
            },
            [](TRawByteStringList &l) {
                if (l.Count() > 0)
                    l.Delete(l.Count() - 1);
            },
            [](TRawByteStringList &l) { l.Clear(); },
        };
        for (const auto &change : changes) {
            // Each change gets a fresh list, so it meets the text as SetText left it and not as an
            // earlier change or read left it.
            TRawByteStringList changed;
            changed.SetText(text);
            change(changed);
            EXPECT_EQ(changed.Text(), joined(changed)) << text.toHex().constData();
            EXPECT_EQ(changed.Size(), joined(changed).size()) << text.toHex().constData();
        }
    }
}

// The lines of set text are kept as places in it until they are asked for whole: counted, read
// one by one, joined and measured, they answer as the lines split one by one, before and after
// the list makes strings of them, and a change after either works on the right lines.
TEST(RawByteStringListTest, KeptTextAnswersAsItsLines)
{
    // The reference splitter goes byte by byte and shares no code with the list, so a mistake in
    // the list is not repeated in the expected lines.
    const auto split = [](const QByteArray &text) {
        QList<QByteArray> lines;
        QByteArray line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                lines << std::exchange(line, QByteArray());
                // The LF of a CR LF pair is skipped here. Without this "a\r\nb" would give a, an
                // empty line and b.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else {
                line += c == '\0' ? ' ' : c;
            }
        }
        // Only an unfinished last line is added. After "a\r\n" the line is empty again, so the
        // result stays at one line.
        if (!line.isEmpty())
            lines << line;
        return lines;
    };
    const auto joined = [](const QList<QByteArray> &lines) {
        QByteArray out;
        for (const QByteArray &line : lines)
            out += line + "\r\n";
        return out;
    };
    const auto expectLines = [&](const TRawByteStringList &list, const QList<QByteArray> &lines,
                                 const QByteArray &text) {
        // A fatal assertion leaves only this lambda, not the whole test. It keeps the loop below
        // from reading indexes the list does not have.
        ASSERT_EQ(list.Count(), lines.size()) << text.toHex().constData();
        EXPECT_EQ(list.IsEmpty(), lines.isEmpty());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(list.Get(i), lines[i]) << text.toHex().constData() << " line " << i;
            EXPECT_EQ(list.LineView(i), lines[i]) << text.toHex().constData() << " line " << i;
        }
        EXPECT_EQ(list.Text(), joined(lines)) << text.toHex().constData();
        EXPECT_EQ(list.Size(), joined(lines).size()) << text.toHex().constData();
    };
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '.', '\xC2', '\xA0'};
    // The fixed seed gives the same texts on every run, so a failing text, printed in hex, can be
    // met again.
    QRandomGenerator random(49);
    const auto next = [&random](quint32 bound) { return random.bounded(bound); };
    QList<QByteArray> texts = {"", "\r\n", "a", "a\r\nb\r\n", "a\rb\nc", "\n\n\r"};
    for (int round = 0; round < 400; ++round) {
        QByteArray text;
        const quint32 length = next(30);
        // Half the texts without NUL bytes and with CR LF ends only, the form most sources have.
        const bool plain = round % 2 == 0;
        for (quint32 k = 0; k < length; ++k) {
            const char c = alphabet[next(sizeof(alphabet))];
            // In a plain round NUL, CR and LF each become a whole CR LF, so a draw of 29 letters
            // can give up to 58 bytes.
            if (plain && (c == '\0' || c == '\r' || c == '\n'))
                text += "\r\n";
            else
                text += c;
        }
        texts << text;
    }
    for (const QByteArray &text : texts) {
        const QList<QByteArray> lines = split(text);
        TRawByteStringList list;
        list.SetText(text);
        expectLines(list, lines, text);
        // Items() stands between two equal rounds of checks on purpose: the first reads the lines
        // before they were asked for whole, the second after.
        EXPECT_EQ(list.Items(), lines) << text.toHex().constData();
        expectLines(list, lines, text);

        // A change made before the lines were asked for whole.
        TRawByteStringList changed;
        changed.SetText(text);
        // The same steps are applied to a plain QList. For the text "a" they give a, end; then
        // first, end; then first, second, end; and finally first, second.
        QList<QByteArray> expected = lines;
        changed.Add("end");
        expected << "end";
        if (!expected.isEmpty()) {
            changed.Put(0, "first");
            expected[0] = "first";
        }
        changed.Insert(1, "second");
        expected.insert(1, "second");
        // The index is taken from the expected list while it still holds the line to be removed,
        // so this must come before removeLast.
        changed.Delete(expected.size() - 1);
        expected.removeLast();
        expectLines(changed, expected, text);
        EXPECT_EQ(changed.Items(), expected) << text.toHex().constData();
    }
}

TEST(RawByteStringListTest, NulByteInsideLineIsKeptAsSpace)
{
    TRawByteStringList list;
    list.SetText(QByteArray("a\0b\r\n", 5));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], QByteArray("a b"));
}

TEST(RawByteStringListTest, SizeIsTheLengthOfText)
{
    TRawByteStringList list;
    list.Add("ab");
    list.Add("");
    // "ab" with its line end is 4 bytes and the empty line adds 2, which makes 6.
    EXPECT_EQ(list.Size(), 6);
    EXPECT_EQ(list.Text(), QByteArray("ab\r\n\r\n"));
    list.Add("\xe9t\xe9");
    EXPECT_EQ(list.Size(), list.Text().size());
}

TEST(RawByteStringListTest, LoadFromStreamReadsFromThePositionAndCanEmptyTheStream)
{
    QBuffer buffer;
    buffer.setData("0123456789line1\nline2");
    buffer.open(QIODevice::ReadWrite);
    // The ten digits lie before the position and must not show up in the first line. The whole
    // buffer is 10 + 5 + 1 + 5 = 21 bytes, and a plain load leaves it at that size.
    buffer.seek(10);
    TRawByteStringList list;
    list.LoadFromStream(buffer);
    EXPECT_EQ(list.Items(), (QList<QByteArray>{"line1", "line2"}));
    EXPECT_EQ(buffer.size(), 21);

    // The first load moved the position, so it is set back. The count of 2 afterwards shows that
    // loading replaces the old lines, and the size of 0 that the digits before the position go as
    // well.
    buffer.seek(10);
    list.LoadFromStream(buffer, true);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(buffer.size(), 0);
}

TEST(RawByteStringListTest, FileRoundTripKeepsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.eml"));
    TRawByteStringList list;
    list.SetText("Subject: \xe4\xf6\r\n\r\nbody\r\n");
    {
        // The inner block closes the file, which flushes it, before it is read again by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        list.SaveToStream(file);
    }
    TRawByteStringList again;
    again.LoadFromFile(path);
    EXPECT_EQ(again.Items(), list.Items());
    EXPECT_THROW(again.LoadFromFile(dir.filePath(QStringLiteral("missing"))), Exception);
}

TEST(RawByteStringListTest, EventsFireAroundChangesButNotInsideAnUpdate)
{
    TRawByteStringList list;
    QStringList events;
    list.OnChanging = [&](TRawByteStringList &) { events += QStringLiteral("changing"); };
    list.OnChange = [&](TRawByteStringList &) { events += QStringLiteral("change"); };

    list.Add("a");
    list.Put(0, "b");
    list.Delete(0);
    EXPECT_EQ(events, QStringList({"changing", "change", "changing", "change", "changing", "change"}));

    events.clear();
    list.Clear(); // empty: nothing happens
    EXPECT_TRUE(events.isEmpty());

    list.BeginUpdate();
    // Updates nest. Two Adds inside give a single "changing", and "change" waits for the EndUpdate
    // that matches the first BeginUpdate.
    list.BeginUpdate();
    list.Add("x");
    list.Add("y");
    list.EndUpdate();
    EXPECT_EQ(events, QStringList({"changing"}));
    list.EndUpdate();
    EXPECT_EQ(events, QStringList({"changing", "change"}));

    events.clear();
    // Replacing two lines with three is still one change, so one pair of events is expected.
    list.SetText("1\r\n2\r\n3");
    EXPECT_EQ(events, QStringList({"changing", "change"}));
}

TEST(RawByteStringListTest, FreeingTheListFiresNothing)
{
    int fired = 0;
    {
        TRawByteStringList list;
        // The line is added before the handlers are set, so the counter could only be raised by
        // the destruction of a list that still has content.
        list.Add("a");
        list.OnChanging = [&](TRawByteStringList &) { ++fired; };
        list.OnChange = [&](TRawByteStringList &) { ++fired; };
    }
    EXPECT_EQ(fired, 0);
}

} // namespace
