/*
 * Checks how the words of a search are marked on a loaded page and how the marks come off again.
 * The words are set on the frame before the page is loaded; a hit then gets a temporary entry in
 * the page's own style table, which holds the number of the style it replaces. Focus entering the
 * editor, or a save, puts the former styles back. The tests find marks through the style numbers
 * of the document's fragments. The last two cover the spelling check, which stays silent while a
 * search is in force.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "tests/common/screenshot.h"

#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/search_highlight.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/spell.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextTable>

namespace {

// A highlight style is known by its name prefix alone. The range test comes first because the
// number is read from a text format and at() must not be called with an index outside the table.
bool isHighlightStyle(const TRVDocument &Doc, int StyleNo)
{
    return StyleNo >= 0 && StyleNo < Doc.Style().TextStyles.size() &&
           Doc.Style().TextStyles.at(StyleNo).StyleName.startsWith(QLatin1String("MS_"));
}

// The highlighted runs of the page (table cells included), as their text.
QStringList highlightedRuns(TRVDocument &Doc)
{
    QStringList runs;
    // Stepping from block to block also passes through table cells, in document order.
    // Neighbouring characters of one format form one fragment, so a hit in plain text comes out as
    // one entry.
    for (QTextBlock b = Doc.Document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isHighlightStyle(Doc, it.fragment().charFormat().intProperty(rvpStyleNo)))
                runs << it.fragment().text();
    return runs;
}

// Counts entries of the style table whether or not text uses them, so it also finds marks that
// were taken off the text but left in the table.
int highlightStyleCount(const TRVDocument &Doc)
{
    int n = 0;
    for (int i = 0; i < Doc.Style().TextStyles.size(); ++i)
        n += isHighlightStyle(Doc, i);
    return n;
}

class SearchHighlightTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        // Something other than the page editor holds the focus, as when the search box is in use.
        searchBox = new QLineEdit(frame.get());
        searchBox->move(0, frame->height() - searchBox->sizeHint().height());
        searchBox->show();
        frame->activateWindow();
        // Focus changes take effect only in an active window, so a test that moves the focus would
        // mean nothing if this failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        // With the focus here, a later setFocus() on the editor is a real change. Setting it on a
        // widget that already has it sends no focus event.
        searchBox->setFocus();
    }
    // Loads the note with Query as the notes module's search.
    void loadWithSearch(qint64 ID, const QString &Query)
    {
        // The words must be in place before the load, as the tests expect the marks as soon as
        // LoadNote returns.
        frame->SetSearchWords(Query);
        frame->LoadNote(loaded(ID), true);
    }
    int caret() const { return frame->ActiveEditor()->textCursor().position(); }
    TSearchHighlight &highlight() { return *SearchHighlight(*frame); }

    // Owned by the frame as its Qt parent, so it is not deleted here.
    QLineEdit *searchBox = nullptr;
};

} // namespace

TEST_F(SearchHighlightTest, EveryWordIsMarkedAndTheCaretFollowsTheHitNearestTheTop)
{
    // "beta" stands above "alpha" although "alpha" comes first in the query; case does not count
    // and parts of words are found.
    const qint64 id = makeNote(QStringLiteral("greek"), {QStringLiteral("Heading\r\nthe Beta line\r\n"
                                                                        "alphabet and alpha\r\nbeta again")});
    loadWithSearch(id, QStringLiteral("alpha beta"));
    TRVDocument &doc = frame->Document();
    // The runs come in page order, not query order. "alphabet" gives just "alpha", as only the
    // matching part of a word is marked.
    EXPECT_EQ(highlightedRuns(doc), QStringList({"Beta", "alpha", "alpha", "beta"}));
    EXPECT_TRUE(highlight().FSearchHighlighted);
    const QString text = doc.Document()->toPlainText();
    // The caret stands behind the hit, not before it: "Heading" and its line break take 8
    // positions and "the " 4, so "Beta" starts at 12 and the caret is at 16.
    EXPECT_EQ(caret(), text.indexOf(QLatin1String("Beta")) + 4);
    EXPECT_FALSE(frame->ActiveEditor()->textCursor().hasSelection());
    // Highlighting is no edit: not modified and nothing to undo.
    EXPECT_FALSE(frame->ActiveEditor()->Modified());
    EXPECT_FALSE(doc.Document()->isUndoAvailable());
    // Each highlight style names and points back to the style it stands in for, whose font it has.
    for (int i = 0; i < doc.Style().TextStyles.size(); ++i) {
        if (!isHighlightStyle(doc, i))
            continue;
        const TFontInfo &mark = doc.Style().TextStyles.at(i);
        // These two are assertions because the number is used as an index just below.
        ASSERT_GE(mark.NextStyleNo, 0);
        ASSERT_LT(mark.NextStyleNo, doc.Style().TextStyles.size());
        const TFontInfo &own = doc.Style().TextStyles.at(mark.NextStyleNo);
        EXPECT_EQ(mark.StyleName, QStringLiteral("MS_%1").arg(mark.NextStyleNo));
        EXPECT_EQ(mark.FontName, own.FontName);
        EXPECT_EQ(mark.Size, own.Size);
        EXPECT_NE(mark.BackColor, own.BackColor);
    }

    const QString path = qrvltest::saveScreenshot(frame.get(), QStringLiteral("search_highlight_page"));
    EXPECT_FALSE(QImage(path).isNull());

    // A query none of whose words occur marks nothing and leaves the stored caret alone.
    loadWithSearch(id, QStringLiteral("gamma"));
    EXPECT_TRUE(highlightedRuns(frame->Document()).isEmpty());
    EXPECT_FALSE(highlight().FSearchHighlighted);
}

TEST_F(SearchHighlightTest, AtMostTwentyHitsAreMarkedAndALaterWordStillGetsItsFirst)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1 with word").arg(i);
    // These three stand after the 30 lines with "word", so the limit is used up long before the
    // first of them is reached.
    lines << QStringLiteral("other other other");
    const qint64 id = makeNote(QStringLiteral("many"), {lines.join(QStringLiteral("\r\n"))});
    loadWithSearch(id, QStringLiteral("word other"));
    const QStringList runs = highlightedRuns(frame->Document());
    // The limit does not cap the total: 20 marks for "word" and one for the first "other" make 21.
    // The second and third "other" stay plain.
    EXPECT_EQ(runs.count(QStringLiteral("word")), TSearchHighlight::MaxMarkedHits);
    EXPECT_EQ(runs.count(QStringLiteral("other")), 1);
    // The first twenty lines carry the marks.
    const QTextBlock twentieth = frame->Document().Document()->findBlockByNumber(19);
    const QTextBlock twentyFirst = frame->Document().Document()->findBlockByNumber(20);
    const auto marked = [&](const QTextBlock &b) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isHighlightStyle(frame->Document(), it.fragment().charFormat().intProperty(rvpStyleNo)))
                return true;
        return false;
    };
    EXPECT_TRUE(marked(twentieth));
    EXPECT_FALSE(marked(twentyFirst));
}

TEST_F(SearchHighlightTest, EnteringTheEditorRestoresTheStylesAndLeavesThePageUnmodified)
{
    // The first line is bold: its hit must come back bold.
    const qint64 id = makeNote(QStringLiteral("enter"), {QStringLiteral("Bold key here\r\nplain key there")});
    loadWithSearch(id, QStringLiteral("key"));
    TRVDocument &doc = frame->Document();
    ASSERT_EQ(highlightedRuns(doc).size(), 2);
    // This count includes the highlight styles, so it must fall once they are removed from the
    // table.
    const int stylesBefore = int(doc.Style().TextStyles.size());
    QTextCursor select(doc.Document());
    // Start 2 and length 3 cover "ld " and end at position 5, exactly where the marked "key"
    // begins. Restyling that hit must not shift or stretch the selection.
    RVSetSelection(select, 2, 3);
    frame->ActiveEditor()->setTextCursor(select);

    // The focus change alone triggers the clean-up; the checks below all look at its result.
    frame->ActiveEditor()->setFocus();
    EXPECT_TRUE(highlightedRuns(doc).isEmpty());
    EXPECT_EQ(highlightStyleCount(doc), 0);
    EXPECT_LT(doc.Style().TextStyles.size(), stylesBefore);
    EXPECT_FALSE(highlight().FSearchHighlighted);
    EXPECT_FALSE(frame->ActiveEditor()->Modified());
    EXPECT_FALSE(doc.Document()->isUndoAvailable());
    int start = 0;
    int length = 0;
    RVGetSelection(frame->ActiveEditor()->textCursor(), start, length);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    // Each word has its own style again: bold in the first line, plain in the second.
    const QList<TRVItem> items = doc.Items();
    for (const TRVItem &item : items) {
        if (item.Kind != rvikText || item.Text.isEmpty())
            continue;
        const bool bold = (doc.Style().TextStyles.at(item.StyleNo).Style & fsBold) != 0;
        // The second line starts at position 14, after the 13 characters of the first and its
        // break. An item is therefore expected to be bold exactly when its position is below 14.
        EXPECT_EQ(bold, item.Position < doc.Document()->findBlockByNumber(1).position()) << item.Text.toStdString();
    }
    // While marked, the line was split into "Bold ", "key" and " here". With the style restored it
    // must be one item again.
    EXPECT_EQ(items.first().Text, QStringLiteral("Bold key here"));
}

TEST_F(SearchHighlightTest, APageSavedWhileHighlightedIsStoredWithoutTheMarks)
{
    const qint64 id = makeNote(QStringLiteral("save"), {QStringLiteral("Title\r\nfind me here")});
    loadWithSearch(id, QStringLiteral("find"));
    ASSERT_EQ(highlightedRuns(frame->Document()).size(), 1);
    // An edit that does not pass through the editor's focus (a command of another window).
    QTextCursor end(frame->Document().Document());
    end.movePosition(QTextCursor::End);
    frame->Document().InsertText(end, QStringLiteral(" now"), 0);
    // The marks alone leave a page unmodified, so this makes sure that the insertion counts as an
    // edit before the save is tried.
    ASSERT_TRUE(frame->ActiveEditor()->Modified());
    frame->SaveNote();
    EXPECT_TRUE(highlightedRuns(frame->Document()).isEmpty());

    auto stored = storedNote(id);
    // The stored text is parsed into a separate document, so the checks below see what was written
    // and not the page on screen.
    TRVDocument reread(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(reread, stored->Items(0)->Tabs().Items(0)->FormatedText()), rvrtfOK);
    EXPECT_EQ(reread.SaveText(), QStringLiteral("Title\r\nfind me here now"));
    // No style of the stored page has the highlight's colours.
    const QColor highlightBack = FormatCommands(*frame)->State.Highlight;
    // Looks through the whole style table, so a highlight style that was stored without any text
    // using it would be found too.
    for (const TFontInfo &style : reread.Style().TextStyles)
        EXPECT_NE(style.BackColor, highlightBack) << style.StyleName.toStdString();
}

// Needs no frame: the marks are built by hand in a bare document and UnmarkSearchHits is called
// directly.
TEST(SearchHighlightUnmark, HitsInsideTableCellsGoBackToTheirStyles)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    TFontInfos &styles = doc.Style().TextStyles;
    TFontInfo italic = styles[0];
    italic.Style = fsItalic;
    // Styles are kept by number from here on, because appending to the list may move its entries.
    const int italicNo = styles.FindOrAdd(italic, 0);
    TFontInfo mark = italic;
    mark.BackColor = QColor(0, 120, 215);
    mark.StyleName = QStringLiteral("MS_%1").arg(italicNo);
    mark.NextStyleNo = italicNo;
    styles.append(mark);
    const int markNo = int(styles.size()) - 1;
    // A mark whose own style is gone falls back to the default style.
    TFontInfo orphan = mark;
    // The name still has the highlight prefix, but NextStyleNo points to no style. The text must
    // end up with style 0, not with the 99 in the name.
    orphan.StyleName = QStringLiteral("MS_99");
    orphan.NextStyleNo = -1;
    styles.append(orphan);
    const int orphanNo = int(styles.size()) - 1;

    QTextCursor cursor(doc.Document());
    doc.InsertText(cursor, QStringLiteral("before "), 0);
    doc.InsertText(cursor, QStringLiteral("hit"), markNo);
    QTextTable *table = cursor.insertTable(1, 2);
    // The right cell is filled before the left one. The expected list below still has "lost"
    // before "cell ", as blocks are visited by position in the document.
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    doc.InsertText(cell, QStringLiteral("cell "), 0);
    doc.InsertText(cell, QStringLiteral("hit"), markNo);
    QTextCursor other = table->cellAt(0, 0).firstCursorPosition();
    doc.InsertText(other, QStringLiteral("lost"), orphanNo);

    UnmarkSearchHits(doc);
    QStringList seen;
    for (QTextBlock b = doc.Document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            seen << it.fragment().text() + u'=' + QString::number(it.fragment().charFormat().intProperty(rvpStyleNo));
    // The empty paragraph after the table has no fragments and so adds nothing to the list.
    EXPECT_EQ(seen, QStringList({QStringLiteral("before =0"), QStringLiteral("hit=%1").arg(italicNo),
                                 QStringLiteral("lost=0"), QStringLiteral("cell =0"),
                                 QStringLiteral("hit=%1").arg(italicNo)}));
}

TEST_F(SearchHighlightTest, TheSpellingVerdictKeepsQuietForShortWordsEmojiAndWhileSearching)
{
    // One verdict: the word in UTF-8, what the checker said, the search in force, and whether the
    // word is to be marked in the end. "x" against "xq" shows that one letter is too short and two
    // are enough; the same "mispeled" is marked without a search and left alone during one.
    struct Case
    {
        const char *word;
        bool checkerRejects;
        const char *search;
        bool marked;
    } cases[] = {
        {"mispeled", true, "", true},   {"mispeled", true, "alpha", false}, {"x", true, "", false},
        {"xq", true, "", true},          {"ab\xF0\x9F\x98\x80", true, "", false}, {"fine", false, "", false},
    };
    for (const Case &c : cases) {
        // Set for each case, so that a search from the row before does not carry over.
        frame->SetSearchWords(QString::fromUtf8(c.search));
        // Passed in as the checker's verdict and changed in place by the handler, which can clear
        // it.
        bool misspelt = c.checkerRejects;
        highlight().RichViewEditSpellingCheck(QString::fromUtf8(c.word), misspelt);
        EXPECT_EQ(misspelt, c.marked) << c.word << " / " << c.search;
    }
}

TEST_F(SearchHighlightTest, MisspeltWordsAreUnderlinedOnlyWhenNoSearchIsInForce)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic"))) << "hunspell-en-us is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSpell checker(dir.path() + QStringLiteral("/Dict/"));
    const int savedModules = std::exchange(Settings::Options.SpellCheckModules, 0x7FFF);
    const QString savedOff = std::exchange(Settings::Options.SpellNotActiveDict, QString());
    // Runs on each way out of the test, including the early return of a failed assertion, so the
    // global settings do not leak into other tests.
    const auto restore = qScopeGuard([&] {
        Settings::Options.SpellCheckModules = savedModules;
        Settings::Options.SpellNotActiveDict = savedOff;
    });
    TFrameSpelling *spelling = highlight().Spelling();
    ASSERT_NE(spelling, nullptr);
    spelling->LiveSpell().SetChecker(&checker);
    spelling->RestartLiveSpelling();

    const qint64 id = makeNote(QStringLiteral("spell"), {QStringLiteral("Title\r\nthis word is mispeled here")});
    // Fetches the block anew at each call, since the page is loaded again between calls.
    const auto marks = [&] {
        return spelling->LiveSpell().Misspellings(frame->Document().Document()->findBlockByNumber(1)).size();
    };
    loadWithSearch(id, QStringLiteral("word"));
    EXPECT_EQ(marks(), 0);
    // Entering the editor drops the hits, but the search is still in force.
    frame->ActiveEditor()->setFocus();
    // Forces a fresh check, so that the zero below is a new verdict and not a leftover from the
    // load.
    spelling->LiveSpell().RecheckAll();
    EXPECT_EQ(marks(), 0);
    searchBox->setFocus();
    loadWithSearch(id, QString());
    EXPECT_EQ(marks(), 1);
    // Offsets count from the start of the block, and the second is the end: "this word is " takes
    // 13 characters and "mispeled" 8, giving 13 and 21.
    EXPECT_EQ(spelling->LiveSpell().Misspellings(frame->Document().Document()->findBlockByNumber(1)).first(),
              (TMisspelling{13, 21}));
}
