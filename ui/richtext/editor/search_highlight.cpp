#include "ui/richtext/editor/search_highlight.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/editor_logic.h"
#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/utils/tag_filter.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <limits>
#include <tuple>

namespace {

// The text styles are kept out of the undo order: a highlight is no edit of the user's. When the
// stacks hold steps already (the page was edited while highlighted), the change becomes a step
// of its own rather than wiping them.
class TNoUndoScope
{
public:
    explicit TNoUndoScope(QTextDocument *Doc)
        : m_doc(Doc), m_off(!Doc->isUndoAvailable() && !Doc->isRedoAvailable())
    {
        if (m_off)
            m_doc->setUndoRedoEnabled(false);
    }
    ~TNoUndoScope()
    {
        if (m_off)
            m_doc->setUndoRedoEnabled(true);
    }
    TNoUndoScope(const TNoUndoScope &) = delete;
    TNoUndoScope &operator=(const TNoUndoScope &) = delete;

private:
    QTextDocument *m_doc;
    bool m_off;
};

// The top of the line that holds Position, in document coordinates.
qreal lineTop(QTextDocument *Doc, int Position)
{
    const QTextBlock block = Doc->findBlock(Position);
    const qreal blockTop = Doc->documentLayout()->blockBoundingRect(block).top();
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(Position - block.position()) : QTextLine();
    return blockTop + (line.isValid() ? line.y() : 0);
}

} // namespace

TSearchHighlight::TSearchHighlight(TRichEditFrame &Frame, TFrameSpelling *Spelling)
    : QObject(&Frame), F(Frame), m_spelling(Spelling)
{
    setObjectName(QStringLiteral("SearchHighlight"));
    // The document was rebuilt by the load: nothing of an earlier page is marked any more.
    F.AddPageLoadStep([this](TRichEditFrame &, TNoteTab &) {
        FSearchHighlighted = false;
        HighlightSearchWords();
    });
    F.AddPageSaveStep([this](TRichEditFrame &, TNoteTab &) { RemoveSearchHighlights(); });
    F.ActiveEditor()->installEventFilter(this);
    if (m_spelling)
        m_spelling->LiveSpell().OnSpellingCheck = [this](TREHunSpell *, const QString &word, bool &misspelt) {
            RichViewEditSpellingCheck(word, misspelt);
        };
}

void TSearchHighlight::HighlightSearchWords()
{
    TRVEditor *editor = F.ActiveEditor();
    const QStringList words = SearchWordsFromQuery(F.GetSearchWords());
    TFormatCommands *formats = FormatCommands(F);
    if (words.isEmpty() || editor->hasFocus() || !formats)
        return;
    TRVDocument &doc = F.Document();
    QTextDocument *text = doc.Document();
    const bool modified = editor->Modified();
    const auto restore = qScopeGuard([&] { editor->SetModified(modified); });
    const auto highlight = [&](int no) { return formats->RichViewEditStyleConversion(no, fcSearchHighlight); };
    QString best;
    qreal bestTop = std::numeric_limits<qreal>::max();
    {
        TNoUndoScope noUndo(text);
        int count = 0;
        for (const QString &word : words) {
            // Downwards from the start, across runs, without regard to case, parts of words too.
            for (QTextCursor hit = text->find(word, 0); !hit.isNull(); hit = text->find(word, hit)) {
                doc.ConvertTextStyles(hit, highlight);
                if (++count >= MaxMarkedHits)
                    break;
            }
            const QTextCursor first = text->find(word, 0);
            if (first.isNull())
                continue;
            FSearchHighlighted = true;
            const qreal top = lineTop(text, first.selectionStart());
            if (top < bestTop) {
                bestTop = top;
                best = word;
            }
        }
    }
    if (!best.isEmpty())
        F.SetPendingCaret(text->find(best, 0).selectionEnd());
    editor->viewport()->update();
}

void UnmarkSearchHits(TRVDocument &Doc)
{
    const TFontInfos &styles = Doc.Style().TextStyles;
    QList<std::tuple<int, int, QTextCharFormat, int>> runs;
    // Every block of the document, those of table cells included.
    for (QTextBlock b = Doc.Document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject ||
                !format.hasProperty(rvpStyleNo))
                continue;
            const int no = format.intProperty(rvpStyleNo);
            if (no < 0 || no >= styles.size() || !styles.at(no).StyleName.startsWith(QLatin1String("MS_")))
                continue;
            // A highlight whose own style was lost falls back to the default text style rather
            // than keeping the highlight colours for good.
            const int next = styles.at(no).NextStyleNo;
            runs.append({fragment.position(), fragment.position() + fragment.length(), format,
                         next >= 0 && next < styles.size() ? next : 0});
        }
    for (const auto &[from, to, format, next] : runs)
        Doc.SetRunStyle(from, to, format, next);
}

void TSearchHighlight::RemoveSearchHighlights()
{
    if (!FSearchHighlighted)
        return;
    TRVEditor *editor = F.ActiveEditor();
    TRVDocument &doc = F.Document();
    int selStart = 0;
    int selLength = 0;
    RVGetSelection(editor->textCursor(), selStart, selLength);
    const bool modified = editor->Modified();
    const int scroll = editor->verticalScrollBar()->value();
    editor->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([&] {
        QTextCursor cursor = editor->textCursor();
        RVSetSelection(cursor, selStart, selLength);
        editor->setTextCursor(cursor);
        editor->verticalScrollBar()->setValue(scroll);
        editor->SetModified(modified);
        FSearchHighlighted = false;
        editor->setUpdatesEnabled(true);
    });
    TNoUndoScope noUndo(doc.Document());
    UnmarkSearchHits(doc);
    doc.DeleteUnusedStyles();
}

void TSearchHighlight::RichViewEditSpellingCheck(const QString &AWord, bool &AMisspelled) const
{
    AMisspelled = AMisspelled && AWord.size() >= 2 && !qrvl::ContainsEmoji(AWord) && F.GetSearchWords().isEmpty();
}

bool TSearchHighlight::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Entering the page to edit it takes the hits away: edits go into the page's own styles.
    if (AWatched == F.ActiveEditor() && AEvent->type() == QEvent::FocusIn)
        RemoveSearchHighlights();
    return QObject::eventFilter(AWatched, AEvent);
}

void AttachSearchHighlight(TRichEditFrame &Frame, TFrameSpelling *Spelling)
{
    new TSearchHighlight(Frame, Spelling);
}

TSearchHighlight *SearchHighlight(TRichEditFrame &Frame)
{
    return Frame.findChild<TSearchHighlight *>(QStringLiteral("SearchHighlight"), Qt::FindDirectChildrenOnly);
}
