/*
 * Checks the functions that put links and check boxes into a rich-text document, find the link at
 * a selection, build link hints and collect hash tags. The document tests fill a TRVDocument,
 * mostly with AddText and a link style index from GetLinkTextStyle, then call the function under
 * test and read the result back from the items, the cursor or SaveText. runs() and describe()
 * flatten a document into one string, so the insertion tests compare text, target and link state
 * at once. The hint test also needs the frame fixture and its database; the others do without.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/rich_links.h"

#include "items/core/item_stream.h"
#include "items/core/item_url.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

struct Run
{
    QString Text;
    QString Tag;
    // IsLinkItem's answer, not inferred from a filled Tag; describe() leaves the tag out when this
    // is false.
    bool Link;
};

// Collects the text items in document order. Check boxes, other non-text items and items with
// empty text are skipped, so they never show up in a comparison.
QList<Run> runs(const TRVDocument &Doc)
{
    QList<Run> result;
    for (const TRVItem &item : Doc.Items())
        if (item.Kind == rvikText && !item.Text.isEmpty())
            result.append({item.Text, item.Tag, IsLinkItem(Doc, item)});
    return result;
}

// Writes a link as [text→target] and plain text bare, with | at each item border: plain "a "
// followed by a link "site" starts as "a |[site→".
QString describe(const QList<Run> &Runs)
{
    QStringList parts;
    for (const Run &r : Runs)
        parts << (r.Link ? QStringLiteral("[%1→%2]").arg(r.Text, r.Tag) : r.Text);
    return parts.join(u'|');
}

} // namespace

TEST(LinkStyles, TwinsAreFoundOrAddedOnce)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const int before = doc.Style().TextStyles.size();
    const int link = GetLinkTextStyle(doc, true, 0);
    // An index at or past the old count means the twin was appended, so the list grew by one. A
    // lower index means a style already in the list was reused, and the count must not change.
    EXPECT_EQ(doc.Style().TextStyles.size(), before + (link >= before ? 1 : 0));
    const int count = doc.Style().TextStyles.size();
    // The same twin again, and the link twin of a link style: no new style.
    EXPECT_EQ(GetLinkTextStyle(doc, true, 0), link);
    EXPECT_EQ(GetLinkTextStyle(doc, true, link), link);
    EXPECT_EQ(doc.Style().TextStyles.size(), count);
    const TFontInfo &f = doc.Style().TextStyles[link];
    EXPECT_TRUE(f.Jump);
    EXPECT_EQ(f.Color, QColor(0, 0, 255));
    EXPECT_TRUE(f.Style & fsUnderline);
    // Back to a non-link: the plain style itself.
    EXPECT_EQ(GetLinkTextStyle(doc, false, link), 0);
}

// The three targets cover an existing folder, a file that is not there and a web address, which
// must not be taken for a missing file. The colour of each link's style tells which state it is
// shown in.
TEST(LinkStyles, MissingFileLinksShowDisabledAndComeBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const int link = GetLinkTextStyle(doc, true, 0);
    doc.AddText(QStringLiteral("folder"), link, dir.path());
    doc.AddText(QStringLiteral(" "), 0);
    doc.AddText(QStringLiteral("gone"), link, dir.path() + QStringLiteral("/missing.txt"));
    doc.AddText(QStringLiteral(" "), 0);
    doc.AddText(QStringLiteral("web"), link, QStringLiteral("https://example.org/"));
    DisableMissingFileLinks(doc);
    QStringList colours;
    for (const TRVItem &item : doc.Items())
        if (IsLinkItem(doc, item))
            colours << doc.Style().TextStyles[item.StyleNo].Color.name();
    // In document order: the folder stays blue, the missing file turns red, the web link stays
    // blue.
    EXPECT_EQ(colours, QStringList({"#0000ff", "#ff0000", "#0000ff"}));
    // The file appears: the link is shown enabled again.
    QFile file(dir.path() + QStringLiteral("/missing.txt"));
    // Opening for writing is enough to create the file; it stays empty, so existence alone has to
    // bring the link back.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DisableMissingFileLinks(doc);
    // Items are fetched again because the call may have given them another StyleNo; a list taken
    // earlier could still hold the old one.
    for (const TRVItem &item : doc.Items()) {
        if (IsLinkItem(doc, item)) {
            EXPECT_EQ(doc.Style().TextStyles[item.StyleNo].Color, QColor(0, 0, 255)) << item.Text.toStdString();
        }
    }
}

TEST(LinkInsertion, TableOfTitlesAndTargets)
{
    struct Case
    {
        const char *titles;
        const char *urls;
        const char *expected;
    };
    // Two titles with two targets give two links joined by a plain ", ". In the second case the
    // commas belong to the title and to the single target, so one link with the whole title must
    // come out.
    const Case cases[] = {
        {"Anna,Ben", "qrvl://db/c/1, qrvl://db/c/2", "a [Anna→qrvl://db/c/1]|, |[Ben→qrvl://db/c/2] b"},
        {"Fees, taxes", "qrvl://db/n/5,6", "a [Fees, taxes→qrvl://db/n/5,6] b"},
        {"plain", "", "a plain b"},
        {"site", "https://example.org/", "a [site→https://example.org/] b"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.titles);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        doc.AddText(QStringLiteral("a  b"), 0);
        QTextCursor c(doc.Document());
        // Between the two blanks of "a  b", so the inserted text has a blank on either side.
        c.setPosition(2);
        InsertItemLinks(doc, c, QString::fromUtf8(t.titles), QString::fromUtf8(t.urls));
        // The replacements drop the | between the surrounding text and the insertion. "a |plain|
        // b" and an already merged "a plain b" both become "a plain b", so the table need not care
        // whether plain text joins its neighbours.
        EXPECT_EQ(describe(runs(doc)).replace(QLatin1String("a |"), QLatin1String("a ")).replace(
                      QLatin1String("| b"), QLatin1String(" b")),
                  QString::fromUtf8(t.expected));
        // One user action, one undo step.
        doc.Document()->undo();
        // For "Anna,Ben" a single undo has to take back both links and the comma between them.
        EXPECT_EQ(doc.SaveText(), QStringLiteral("a  b"));
    }
}

TEST(LinkInsertion, LinkRecordsFromAnotherProcess)
{
    // Records simply follow one another in the stream, with no separator; the ", " expected below
    // is added on insertion.
    QByteArray two = LinkRecordStream(QStringLiteral("qrvl://db/c/1"), QStringLiteral("Anna")) +
                     LinkRecordStream(QStringLiteral("https://example.org/"), QStringLiteral("Site"));
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    ASSERT_TRUE(InsertItemLinksFromStream(doc, c, two));
    EXPECT_EQ(describe(runs(doc)), QStringLiteral("[Anna→qrvl://db/c/1]|, |[Site→https://example.org/]"));

    // A count past the end, a cut-off record: nothing at all is inserted.
    QByteArray lying;
    QBuffer b(&lying);
    b.open(QIODevice::WriteOnly);
    WriteStreamInt32(b, 1000000);
    b.write("abc");
    // The shortened stream still begins with a whole record for Anna. The document must stay empty
    // all the same, so a good start may not leave text behind when a later record fails.
    for (const QByteArray &bad : {lying, two.left(two.size() - 3)}) {
        TRVDocument other(TRVStyle::NoteEditorStyle());
        QTextCursor oc(other.Document());
        EXPECT_FALSE(InsertItemLinksFromStream(other, oc, bad));
        EXPECT_TRUE(other.IsEmpty());
    }
}

TEST(LinkAtCaret, SelectsTheLinkBesideTheCaretAndTellsItsTarget)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    // Resulting positions: "see " 0..4, "docs" 4..8, " and " 8..13, "more" 13..17, " end" 17..21.
    const int link = GetLinkTextStyle(doc, true, 0);
    doc.AddText(QStringLiteral("see "), 0);
    doc.AddText(QStringLiteral("docs"), link, QStringLiteral("https://a.example/"));
    doc.AddText(QStringLiteral(" and "), 0);
    doc.AddText(QStringLiteral("more"), link, QStringLiteral("https://b.example/"));
    doc.AddText(QStringLiteral(" end"), 0);
    struct Case
    {
        // Equal values mean a bare caret, which must grow to the whole link. A real selection is
        // kept as it is: 5..7 stays "oc" and does not become "docs".
        int anchor, position;
        bool selected;
        const char *target;
        const char *text;
    };
    const Case cases[] = {
        {8, 8, true, "https://a.example/", "docs"},   // just after the link, same line
        {5, 5, true, "https://a.example/", "docs"},   // inside it
        {4, 4, true, "https://a.example/", "docs"},   // just before it
        {10, 10, false, "", ""},                      // in plain text, no link beside
        {5, 15, true, "", ""},                        // over two links: targets differ
        {5, 7, true, "https://a.example/", "oc"},     // part of one link
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.anchor);
        QTextCursor c(doc.Document());
        c.setPosition(t.anchor);
        c.setPosition(t.position, QTextCursor::KeepAnchor);
        // Filled beforehand so that a call which leaves the target untouched fails the comparison,
        // also when no link is found.
        QString target = QStringLiteral("stale");
        EXPECT_EQ(SelectLinkAtCaret(doc, c, target), t.selected);
        EXPECT_EQ(target, QString::fromUtf8(t.target));
        if (t.selected && QByteArray(t.target).size()) {
            EXPECT_EQ(c.selectedText(), QString::fromUtf8(t.text));
        }
    }
}

// A negative length is a selection made backwards, with start at its upper end. Each box is one
// character, and a first box lying before the selection moves it without lengthening it. Three
// boxes with the first ahead turn 0..10 into 1..13: forwards that is start 1, length 12, backwards
// start 13, length -12.
TEST(CheckBoxSelection, ArithmeticOfTheKeptSelection)
{
    struct Case
    {
        int start, length, count;
        bool first;
        int newStart, newLength;
    };
    const Case cases[] = {
        {0, 10, 3, true, 1, 12},   {10, -10, 3, true, 13, -12},
        {0, 10, 2, false, 0, 12},  {10, -10, 2, false, 12, -12},
        {4, 0, 1, true, 5, 0},     {4, 0, 0, false, 4, 0},
    };
    for (const Case &t : cases) {
        int s = t.start, l = t.length;
        WidenSelectionByBoxes(s, l, t.count, t.first);
        EXPECT_EQ(s, t.newStart) << t.start << ',' << t.length;
        EXPECT_EQ(l, t.newLength) << t.start << ',' << t.length;
    }
}

TEST(CheckBoxSelection, AddingKeepsTheTextSelectedAndAddsNoneTwice)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    doc.AddText(QStringLiteral("one"), 0);
    doc.AddNL(QStringLiteral("two"), 0, 0);
    doc.AddNL(QStringLiteral("three"), 0, 0);
    // The order matters: the forward pass adds the three boxes, and the backward pass finds them
    // there and must add none.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        QTextCursor c(doc.Document());
        // In the second pass the boxes already take one character per paragraph, so the same
        // offsets select from "one" to the "t" of "three".
        const int from = 1, to = doc.Document()->findBlockByNumber(2).position() + 2; // "ne" .. "th"
        c.setPosition(backwards ? to : from);
        c.setPosition(backwards ? from : to, QTextCursor::KeepAnchor);
        // Boxes appear in selectedText() as object replacement characters; they are removed before
        // and after so that just the words are compared.
        const QString selected = c.selectedText().remove(QChar::ObjectReplacementCharacter);
        EXPECT_EQ(AddCheckBoxes(doc, c), backwards ? 0 : 3);
        QString kept = c.selectedText();
        kept.remove(QChar::ObjectReplacementCharacter);
        EXPECT_EQ(kept, selected);
        EXPECT_TRUE(SelectionHasCheckBoxes(doc, c));
    }
    int boxes = 0;
    for (const TRVItem &item : doc.Items())
        boxes += item.Kind == rvikCheckBox;
    EXPECT_EQ(boxes, 3);

    // Removing the boxes of the last two paragraphs: the box before the selection moves it left.
    QTextCursor c(doc.Document());
    // Offset 0 is the paragraph's box and 1 its "t". That box lies outside the selection, yet its
    // paragraph is touched, so it is removed as well and the count is 2.
    const int from = doc.Document()->findBlockByNumber(1).position() + 2; // "wo"
    c.setPosition(from);
    c.setPosition(doc.Document()->findBlockByNumber(2).position() + 3, QTextCursor::KeepAnchor);
    const QString selected = c.selectedText().remove(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(RemoveCheckBoxes(doc, c), 2);
    EXPECT_EQ(c.selectedText(), selected);
    // Just one of the two removed boxes stood before the anchor, hence a shift of one.
    EXPECT_EQ(c.anchor(), from - 1);
    // The first paragraph was not touched and keeps its box; SaveText writes no characters for it.
    EXPECT_EQ(doc.SaveText(), QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_FALSE(SelectionHasCheckBoxes(doc, c));
}

// Hints of links: an item of the open database shows the start of its text, a missing item
// nothing, other links their target and how to open them; a check box its state.
TEST_F(EditorFrameTest, LinkHintsShowTheLinkedItemsText)
{
    const qint64 id = makeNote(QStringLiteral("Garden"), {QStringLiteral("Roses\r\nTulips")});
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const int link = GetLinkTextStyle(doc, true, 0);
    doc.AddText(QStringLiteral("note"), link, MakeItemURL(fresh.get(), itNote, id, 0));
    doc.AddText(QStringLiteral(" "), 0);
    // An id far above that of the note just made stands for an item that does not exist.
    doc.AddText(QStringLiteral("gone"), link, MakeItemURL(fresh.get(), itNote, id + 1000, 0));
    doc.AddText(QStringLiteral(" "), 0);
    doc.AddText(QStringLiteral("web"), link, QStringLiteral("https://example.org/"));
    QTextCursor c(doc.Document());
    c.movePosition(QTextCursor::End);
    doc.InsertCheckBox(c, true);
    QStringList hints;
    for (const TRVItem &item : doc.Items())
        if (!item.Tag.isEmpty())
            hints << LinkHintFor(fresh.get(), doc, item);
    // Three links and the check box, which carries a tag too. Stopping here on another count keeps
    // the indexing below within the list.
    ASSERT_EQ(hints.size(), 4);
    EXPECT_TRUE(hints[0].contains(QStringLiteral("Garden"))) << hints[0].toStdString();
    EXPECT_TRUE(hints[0].endsWith(QStringLiteral("\r\n\r\n  ") + LangText(587)));
    EXPECT_EQ(hints[1], QString());
    EXPECT_EQ(hints[2], QStringLiteral("https://example.org/\r\n\r\n  ") + LangText(416));
    EXPECT_EQ(hints[3], QStringLiteral("CHECKED"));

    // The hint under the mouse in the frame's editor.
    frame->LoadNote(loaded(id));
    QTextCursor at = frame->ActiveEditor()->textCursor();
    at.movePosition(QTextCursor::End);
    InsertItemLinks(frame->Document(), at, QStringLiteral("site"), QStringLiteral("https://example.org/"));
    frame->ActiveEditor()->setTextCursor(at);
    // Two characters back from the end is the middle of "site", so the point asked about lies well
    // inside the link.
    at.setPosition(at.position() - 2);
    const QRect r = frame->ActiveEditor()->cursorRect(at);
    EXPECT_EQ(LinkHintAt(frame->ActiveEditor(), frame->Document(), fresh.get(), r.center()),
              QStringLiteral("https://example.org/\r\n\r\n  ") + LangText(416));
}

TEST(LinkAtCaret, SelectedItemRangeLeavesItemsTouchedAtTheEdge)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const int link = GetLinkTextStyle(doc, true, 0);
    doc.AddText(QStringLiteral("abc"), 0);            // item 0: 0..3
    doc.AddText(QStringLiteral("def"), link, QStringLiteral("x")); // item 1: 3..6
    doc.AddText(QStringLiteral("ghi"), 0);            // item 2: 6..9
    struct Case
    {
        int from, to, first, last;
    };
    const Case cases[] = {{3, 6, 1, 1}, {2, 7, 0, 2}, {3, 9, 1, 2}, {0, 3, 0, 0}, {4, 4, -1, -1}};
    for (const Case &t : cases) {
        QTextCursor c(doc.Document());
        c.setPosition(t.from);
        c.setPosition(t.to, QTextCursor::KeepAnchor);
        // Starting at 0 shows that a bare caret, as in 4..4, really sets both to -1 besides
        // returning false.
        int first = 0, last = 0;
        EXPECT_EQ(SelectedItemRange(doc, c, first, last), t.first >= 0);
        EXPECT_EQ(first, t.first) << t.from << ".." << t.to;
        EXPECT_EQ(last, t.last) << t.from << ".." << t.to;
    }
}

// A tag starts at a # that opens the text or follows a separator, and is reported without the #.
// Blank, tab, comma, semicolon, full stop and line break end it. A # inside a word spoils the
// whole word, so "#one#two" does not even give "one", and a # with nothing behind it gives no tag.
TEST(HashTags, TagWordsOfAPastedText)
{
    struct Case
    {
        const char *text;
        bool dontDetect;
        QStringList tags;
    };
    const Case cases[] = {
        {"buy #milk and #bread.", false, {"milk", "bread"}},
        {"#first,#second;#third\r\n#fourth", false, {"first", "second", "third", "fourth"}},
        {"a#b c#", false, {}},
        {"#one#two", false, {}},
        {"# #tab\tend", false, {"tab"}},
        {"#milk", true, {}},
    };
    for (const Case &t : cases) {
        QStringList seen;
        CollectHashTags(QString::fromUtf8(t.text), t.dontDetect, [&](const QString &tag) { seen << tag; });
        EXPECT_EQ(seen, t.tags) << t.text;
    }
}
