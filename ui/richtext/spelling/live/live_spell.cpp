/*
 * Keeps the underlines of an attached text edit in step with its text and serves the word pop-up
 * and the dialog check. An edit arrives through contentsChange; each changed block passes through
 * checkBlockText and misspeltWords, where the parsing engine cuts out the words and isMisspelt
 * judges them, and apply writes the result into the block's layout and cache. A word that ends at
 * the caret waits in m_pendingBlocks until recheckPending finds the caret elsewhere. updateActive
 * decides whether there are marks at all, and m_verdicts saves repeated look-ups until a full
 * recheck. With m_html set, MisspellingAt, ContextMenu and CheckSpelling hand over to that
 * adapter.
 */
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/core/language.h"
#include "ui/richtext/spelling/parsing_engine.h"
#include "ui/richtext/spelling/spell.h"
#include "ui/richtext/spelling/live/dialog_check.h"
#include "ui/richtext/spelling/live/html_spelling.h"
#include "ui/richtext/spelling/live/spell_adapter.h"
#include "ui/richtext/spelling/live/spell_form.h"
#include "ui/richtext/spelling/live/frame_spelling.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// What the last pass found in a block; kept with the block so unchanged blocks are not checked again.
class TLineCache : public QTextBlockUserData
{
public:
    QList<TMisspelling> Ranges;
    // The text the marks were laid over: the same offsets in a changed text are new marks.
    QString Text;
    bool TextChanged(const QTextBlock &ABlock) const { return ABlock.text() != Text; }
};

// Runs AWork on the editor as the kind it is; both kinds offer the same calls under the same names.
template <class Work> auto onEditor(QWidget *AEditor, Work &&AWork)
{
    if (auto *e = qobject_cast<QTextEdit *>(AEditor))
        return AWork(e);
    // The cast is unchecked, so the caller must know that AEditor is one of the two kinds. AWork
    // is compiled for both and has to return the same type for each.
    return AWork(static_cast<QPlainTextEdit *>(AEditor));
}

} // namespace

// Lays the spell-check underline over the misspelt words of the blocks that change. A clean block
// that was clean before is left quite alone: its layout is neither made nor touched, so a long
// page's layouts are made by the text layout in one sweep (close together in memory, which keeps
// moving them after each key cheap), and a key relays only the block it changed.
class TSpellHighlighter : public QObject
{
public:
    // As a child of the document it is deleted along with it; AttachControl deletes it earlier
    // when the checker lets go of the editor.
    TSpellHighlighter(TREHunSpell *AOwner, QTextDocument *ADocument)
        : QObject(ADocument), m_owner(AOwner), m_document(ADocument)
    {
        m_format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        m_format.setUnderlineColor(Qt::red);
        connect(ADocument, &QTextDocument::contentsChange, this, &TSpellHighlighter::contentsChange);
    }

    // Also takes the marks off: while Active() is false, rehighlightBlock hands apply an empty
    // list for every block.
    void rehighlight()
    {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            rehighlightBlock(block);
    }

    // Takes the marks away again (the checker lets go of the document).
    void clear()
    {
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            apply(block, {});
    }

    void rehighlightBlock(const QTextBlock &ABlock)
    {
        QList<TMisspelling> ranges;
        if (m_owner->Active()) {
            bool typed = false;
            m_owner->checkBlockText(ABlock.text(), ABlock.position(), ranges, typed);
            // The block is noted by number, and once at most, so that recheckPending can judge the
            // held-back word later.
            if (typed && !m_owner->m_pendingBlocks.contains(ABlock.blockNumber()))
                m_owner->m_pendingBlocks << ABlock.blockNumber();
        }
        apply(ABlock, std::move(ranges));
    }

private:
    void contentsChange(int AFrom, int, int AAdded)
    {
        // The removed count is not needed: after a deletion the text that closed up lies in the
        // block at AFrom. If AFrom + AAdded lies past the last block, last is invalid, matches
        // nothing, and the loop runs to the end of the document.
        QTextBlock block = m_document->findBlock(AFrom);
        const QTextBlock last = m_document->findBlock(AFrom + AAdded);
        for (; block.isValid(); block = block.next()) {
            rehighlightBlock(block);
            if (block == last)
                break;
        }
    }

    // The block's marks become ARanges; its layout changes only when they differ from before.
    void apply(QTextBlock ABlock, QList<TMisspelling> ARanges)
    {
        // Null both for a block without marks and for one whose user data is of another class.
        auto *cache = dynamic_cast<TLineCache *>(ABlock.userData());
        if (cache && cache->Ranges == ARanges && !cache->TextChanged(ABlock))
            return;
        if (!cache && ARanges.isEmpty())
            return; // clean before and after
        QTextLayout *layout = ABlock.layout();
        // Text typed through an input method and not yet committed sits in the layout only; the
        // marks after it move along.
        const int preeditAt = layout->preeditAreaPosition();
        const int preeditLength = int(layout->preeditAreaText().size());
        QList<QTextLayout::FormatRange> formats;
        for (const TMisspelling &r : std::as_const(ARanges)) {
            QTextLayout::FormatRange f;
            f.start = r.Start;
            f.length = r.End - r.Start;
            // With two uncommitted characters at offset 4, a word found at 6 is drawn at 8. The
            // cache keeps the unshifted offsets, which belong to the block's text.
            if (preeditLength > 0 && f.start >= preeditAt)
                f.start += preeditLength;
            f.format = m_format;
            formats << f;
        }
        layout->setFormats(formats);
        if (ARanges.isEmpty()) {
            // This deletes the old cache, so the pointer must not be used afterwards. A block has
            // a cache just while it has marks, which the early return for clean blocks relies on.
            ABlock.setUserData(nullptr);
        } else {
            if (!cache) {
                // The block owns the cache from setUserData on and deletes it when the block goes.
                cache = new TLineCache;
                ABlock.setUserData(cache);
            }
            cache->Ranges = std::move(ARanges);
            cache->Text = ABlock.text();
        }
        // Formats set on the layout do not show by themselves; this has the document lay out and
        // repaint the block. The early returns above spare unchanged blocks that cost.
        m_document->markContentsDirty(ABlock.position(), ABlock.length());
    }

    // Borrowed: the owner's destructor runs AttachControl(nullptr), which deletes this highlighter
    // before the owner is gone.
    TREHunSpell *m_owner;
    QTextDocument *m_document;
    QTextCharFormat m_format;
};

TREHunSpell::TREHunSpell(QObject *AParent) : QObject(AParent)
{
}

TREHunSpell::~TREHunSpell()
{
    // Takes the underlines off an editor that outlives the checker, while the members that this
    // needs still exist.
    AttachControl(nullptr);
}

TMainParsingEngine &TREHunSpell::Engine()
{
    if (!m_engine)
        m_engine = std::make_unique<TMainParsingEngine>();
    return *m_engine;
}

TSpell *TREHunSpell::Checker() const
{
    return m_checker ? m_checker : SpellChecker();
}

void TREHunSpell::SetChecker(TSpell *AChecker)
{
    // Set before attaching again, because AttachControl connects to the SpellDictChanged signal of
    // whatever Checker() returns. The checker is not owned here and has to outlive its use.
    m_checker = AChecker;
    if (QWidget *control = m_control) {
        // Attaching the same control again would return at once, so it is let go first. For a text
        // edit in force this also drops the old checker's verdicts, since m_active falls to false
        // and updateActive then sees a change.
        AttachControl(nullptr);
        AttachControl(control);
    }
}

QTextDocument *TREHunSpell::document() const
{
    return m_control ? onEditor(m_control, [](auto *e) { return e->document(); }) : nullptr;
}

bool TREHunSpell::isReadOnly() const
{
    // The adapter has to be asked first: onEditor would treat an editor that is no QTextEdit as a
    // QPlainTextEdit. With nothing attached the answer is true, which keeps live spelling off.
    if (m_html)
        return m_html->ReadOnly();
    return !m_control || onEditor(m_control, [](auto *e) { return e->isReadOnly(); });
}

bool TREHunSpell::hasFocus() const
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == m_control || f == m_viewport);
}

int TREHunSpell::caretPosition() const
{
    // -1 stands for no editor; checkBlockText uses the same value for a caret that does not
    // matter.
    return m_control ? onEditor(m_control, [](auto *e) { return e->textCursor().position(); }) : -1;
}

void TREHunSpell::AttachControl(QWidget *AControl)
{
    if (AControl == m_control)
        return;
    // Everything tied to the old editor goes before the new one is looked at, so a control that is
    // then refused leaves the checker plainly detached.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_control)
        m_control->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    // The underlines go with the highlighter.
    if (m_highlighter) {
        // Deleting the highlighter alone would leave the marks behind, since they lie in the block
        // layouts and caches.
        m_highlighter->clear();
        delete m_highlighter;
        m_highlighter = nullptr;
    }
    m_control = nullptr;
    m_viewport = nullptr;
    m_active = false;
    m_pendingBlocks.clear();
    m_html.reset();
    if (!AControl || attachHtml(AControl))
        return;
    auto *area = qobject_cast<QAbstractScrollArea *>(AControl);
    if (!qobject_cast<QTextEdit *>(AControl) && !qobject_cast<QPlainTextEdit *>(AControl))
        return;
    Engine();
    m_control = AControl;
    // area is not null here, as both accepted classes derive from QAbstractScrollArea.
    m_viewport = area->viewport();
    // Focus changes, read-only changes and the keyboard's menu request are handled on the editor,
    // right clicks on its viewport.
    m_control->installEventFilter(this);
    m_viewport->installEventFilter(this);
    // The pointers are merely dropped, as the objects behind them are gone or going. Pending
    // blocks may stay: recheckPending does nothing without a highlighter.
    m_connections << connect(m_control, &QObject::destroyed, this, [this] {
        m_control = nullptr;
        m_viewport = nullptr;
        m_highlighter = nullptr; // a child of the document, which goes with the editor
        m_active = false;
    });
    // Each class has its own cursorPositionChanged signal, so the actual type of e has to name it.
    m_connections << onEditor(AControl, [this](auto *e) {
        return connect(e, &std::remove_pointer_t<decltype(e)>::cursorPositionChanged, this,
                       [this] { recheckPending(); });
    });
    m_connections << connect(Checker(), &TSpell::SpellDictChanged, this, &TREHunSpell::RecheckAll);
    // Runs while there is no highlighter yet and so just sets m_active, which rehighlightBlock
    // reads. The first pass over the text then happens once, below.
    updateActive();
    m_highlighter = new TSpellHighlighter(this, document());
    m_highlighter->rehighlight();
}

void TREHunSpell::SetLiveSpelling(bool AValue)
{
    m_liveSpelling = AValue;
    updateActive();
}

void TREHunSpell::SetCheckReadOnly(bool AValue)
{
    m_checkReadOnly = AValue;
    updateActive();
}

void TREHunSpell::updateActive()
{
    const bool active = m_liveSpelling && m_control && (m_checkReadOnly || !isReadOnly());
    // Without this, each call that changes nothing, such as switching on what is on already, would
    // check the whole text again.
    if (active == m_active)
        return;
    m_active = active;
    m_pendingBlocks.clear();
    m_verdicts.clear();
    // Serves both directions: switched on it lays the marks, switched off it lays empty lists and
    // so removes them.
    if (m_highlighter)
        m_highlighter->rehighlight();
    if (m_html)
        m_html->Refresh(true);
}

void TREHunSpell::RecheckAll()
{
    // The full pass below notes afresh any block whose word is still being typed.
    m_pendingBlocks.clear();
    m_verdicts.clear(); // the word lists or dictionaries changed
    if (m_html)
        m_html->Refresh(true);
    if (m_active && m_highlighter)
        m_highlighter->rehighlight();
}

QList<TMisspelling> TREHunSpell::misspeltWords(const QString &AText)
{
    // The parser keeps a pointer to the string it reads and may edit it, so it gets a local copy
    // that lives as long as the parser.
    QString text = AText;
    TStringParser parser;
    parser.Initialize(text);
    TMainParsingEngine &engine = Engine();
    engine.Initialize(&parser, 2);
    QList<TMisspelling> words;
    for (QString word = engine.NextWord(&parser); !word.isEmpty(); word = engine.NextWord(&parser)) {
        if (!isMisspelt(word))
            continue;
        int p = 0, line = 0;
        parser.GetPosition(p, line);
        // The parser counts from 1 and stands just past the word. In "a teh b" it stands at 6
        // after "teh", so the end is 5 and the start 5 - 3 = 2.
        const int end = p - 1;
        words << TMisspelling{end - int(word.size()), end};
    }
    return words;
}

void TREHunSpell::checkBlockText(const QString &AText, int ABlockPosition, QList<TMisspelling> &ARanges,
                                 bool &ATypedWordSkipped)
{
    // Without the focus no word counts as being typed, and all misspelt words are marked.
    const int caret = hasFocus() ? caretPosition() : -1;
    for (const TMisspelling &word : misspeltWords(AText)) {
        // The word just being typed is judged once the caret leaves it.
        if (caret >= 0 && ABlockPosition + word.End == caret) {
            ATypedWordSkipped = true;
            m_pendingCaret = caret;
            continue;
        }
        ARanges << word;
    }
}

void TREHunSpell::recheckPending(bool AForce)
{
    if (m_pendingBlocks.isEmpty() || !m_highlighter)
        return;
    // Typing moves the caret too, and that signal comes here; as long as the caret is where the
    // word was held back, the word is not finished. AForce skips just this test: checkBlockText
    // still asks hasFocus().
    if (!AForce && hasFocus() && caretPosition() == m_pendingCaret)
        return;
    // The list is emptied first because rehighlightBlock may add the same block again while the
    // loop runs.
    const QList<int> blocks = std::exchange(m_pendingBlocks, {});
    for (int n : blocks) {
        const QTextBlock block = document()->findBlockByNumber(n);
        // The number may lie past the end once paragraphs have been deleted.
        if (block.isValid())
            m_highlighter->rehighlightBlock(block);
    }
}

bool TREHunSpell::isMisspelt(const QString &AWord)
{
    auto known = m_verdicts.constFind(AWord);
    if (known == m_verdicts.constEnd()) {
        constexpr int MaxVerdicts = 50000;
        // Bounds the memory by dropping everything at once; words met later are simply looked up
        // again.
        if (m_verdicts.size() >= MaxVerdicts)
            m_verdicts.clear();
        known = m_verdicts.insert(AWord, Checker()->CheckWord(AWord));
    }
    // The verdict is copied out before the handler runs, so a handler that empties m_verdicts
    // cannot leave a dangling iterator in use. The handler's own answer is not cached; it is asked
    // for every word each time.
    bool misspelt = !known.value();
    if (OnSpellingCheck)
        OnSpellingCheck(this, AWord, misspelt);
    return misspelt;
}

QList<TMisspelling> TREHunSpell::Misspellings(const QTextBlock &ABlock) const
{
    // A word held back while it is typed is not in this list, though MisspellingAt does find it.
    if (auto *cache = dynamic_cast<TLineCache *>(ABlock.userData()))
        return cache->Ranges;
    return {};
}

bool TREHunSpell::MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord)
{
    if (m_html)
        return m_html->MisspellingAt(APosition, AStart, AEnd, AWord);
    if (!m_active)
        return false;
    const QTextBlock block = document()->findBlock(APosition);
    if (!block.isValid())
        return false;
    const int column = APosition - block.position();
    // Judged afresh: the block may hold the word being typed, which carries no mark yet.
    QString text = block.text();
    TStringParser parser;
    parser.Initialize(text);
    Engine().Initialize(&parser, 2);
    for (QString word = Engine().NextWord(&parser); !word.isEmpty(); word = Engine().NextWord(&parser)) {
        if (!isMisspelt(word))
            continue;
        int p = 0, line = 0;
        parser.GetPosition(p, line);
        const int start = p - 1 - int(word.size());
        // Both ends count, so a click at the right edge still hits. For "a teh b" in a block at
        // position 100, positions 102 to 105 all give the word.
        if (column >= start && column <= p - 1) {
            AStart = block.position() + start;
            AEnd = block.position() + p - 1;
            AWord = block.text().mid(start, p - 1 - start);
            return true;
        }
        // Later words start further right, so none of them can hold the column.
        if (column < p)
            break;
    }
    return false;
}

bool TREHunSpell::ContextMenu(QPoint AViewportPos)
{
    if (m_html)
        return m_html->ContextMenu(AViewportPos, false);
    if (!m_active || !m_viewport->rect().contains(AViewportPos))
        return false;
    const QTextCursor at = onEditor(m_control, [&](auto *e) { return e->cursorForPosition(AViewportPos); });
    int start = 0, end = 0;
    QString word;
    if (!MisspellingAt(at.position(), start, end, word))
        return false;
    // A cursor without a selection at the word's start gives the left edge of the word; the
    // selection is stretched to its end once an answer comes.
    QTextCursor range(document());
    range.setPosition(start);
    const QRect rect = onEditor(m_control, [&](auto *e) { return e->cursorRect(range); });
    const QPoint global = m_viewport->mapToGlobal(QPoint(rect.left(), rect.bottom()));
    QWidget *editor = m_control;
    // The handler may delete this object, so no member may be touched after this call. The lambda
    // holds the editor and the cursor instead of this, and RunWordPopup calls it just while the
    // editor exists.
    RunWordPopup(*this, editor, global, word, [editor, range, end](const QString &AAnswer) mutable {
        range.setPosition(end, QTextCursor::KeepAnchor);
        range.insertText(AAnswer);
        onEditor(editor, [&](auto *e) { e->setTextCursor(range); });
    });
    // True whatever the handler answered, which keeps the editor's own menu from opening on top of
    // the pop-up.
    return true;
}

bool TREHunSpell::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == m_control) {
        switch (AEvent->type()) {
        case QEvent::FocusOut:
            // The word at the caret gets its mark once the user leaves the editor.
            recheckPending(true);
            break;
        case QEvent::ReadOnlyChange:
            updateActive();
            break;
        case QEvent::ContextMenu: {
            auto *menu = static_cast<QContextMenuEvent *>(AEvent);
            // A request by mouse is left to the viewport branch below, whose event carries a point
            // in viewport coordinates.
            if (menu->reason() != QContextMenuEvent::Keyboard)
                break;
            const QRect caret = onEditor(m_control, [](auto *e) { return e->cursorRect(); });
            if (ContextMenu(caret.topLeft() + QPoint(1, 1)))
                return true;
            break;
        }
        default:
            break;
        }
    } else if (AWatched == m_viewport && AEvent->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(AEvent);
        if (ContextMenu(menu->pos()))
            return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

bool TREHunSpell::CheckSpelling()
{
    if (m_html)
        return m_html->CheckSpelling();
    Cancelled = false;
    QTextDocument *doc = document();
    if (!doc)
        return true;
    // A snapshot: positions and texts are copied before the first replacement and do not follow
    // later edits.
    QList<TCheckLine> lines;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        lines << TCheckLine{block.position(), block.text()};
    // Both functions capture locals by reference, so they must not be kept beyond RunDialogCheck.
    TCheckTarget target;
    target.Select = [&](int AStart, int AEnd) {
        QTextCursor selection(doc);
        selection.setPosition(AStart);
        selection.setPosition(AEnd, QTextCursor::KeepAnchor);
        onEditor(m_control, [&](auto *e) {
            e->setTextCursor(selection);
            e->ensureCursorVisible();
        });
    };
    target.Replace = [&](int AStart, int AEnd, const QString &AText) {
        QTextCursor c(doc);
        c.setPosition(AStart);
        c.setPosition(AEnd, QTextCursor::KeepAnchor);
        // Inserting over a selection replaces it in a single edit. The cursor is a separate one,
        // so the editor's own selection is not set here.
        c.insertText(AText);
    };
    return RunDialogCheck(*this, m_control->window(), lines, target);
}

void RunWordPopup(TREHunSpell &AOwner, QWidget *AControl, QPoint AAt, const QString &AWord,
                  const std::function<void(const QString &AReplacement)> &AReplace)
{
    if (!AOwner.OnWordPopup || AWord.isEmpty())
        return;
    const QPointer<TREHunSpell> owner(&AOwner);
    const QPointer<QWidget> control(AControl);
    // A copy: a handler that drops the checker (or sets another handler) frees the function it
    // runs in, captures and all.
    const auto handler = AOwner.OnWordPopup;
    int result = 0;
    // The handler starts with the word itself and result 0, so one that sets neither changes
    // nothing.
    QString answer = AWord;
    handler(AControl, AAt, answer, result);
    if (result == 1 && owner)
        owner->RecheckAll();
    else if (result == 2 && control)
        AReplace(answer);
}

void SpellingWordPopup(TSpell *AChecker, QWidget *AControl, QPoint AAt, QString &AWord, int &AResult,
                       const std::function<QAction *(QMenu &)> &AChoose)
{
    QStringList suggestions;
    AChecker->GetDictionaries().GetSuggestions(AWord, suggestions);
    // The editor's child, so it opens on the editor's screen; an editor closed while the menu is up
    // takes the menu along, and the menu's answer with it.
    const QPointer<QMenu> menu = new QMenu(AControl);
    // Reads the guarded pointer at the end of the function: if the editor has already taken the
    // menu along, it is null and the delete does nothing.
    const auto dropMenu = qScopeGuard([&menu] { delete menu.data(); });
    for (const QString &s : std::as_const(suggestions))
        menu->addAction(s);
    menu->addSeparator();
    QAction *add = menu->addAction(LangText(442));
    QAction *ignore = menu->addAction(LangText(443));
    QAction *chosen = AChoose ? AChoose(*menu) : menu->exec(AAt);
    // The actions died with the menu, so the returned pointer must not be read.
    if (!menu)
        chosen = nullptr;
    if (!chosen) {
        AResult = 0;
    } else if (chosen == add) {
        AChecker->GetUserWords().Add(AWord);
        AResult = 1;
    } else if (chosen == ignore) {
        AChecker->IgnoreList().Add(AWord);
        // As with an added word, 1 makes RunWordPopup check everything again, which removes the
        // marks on the word's other occurrences too.
        AResult = 1;
    } else if (chosen->text() != AWord) {
        // A suggestion equal to the word leaves AResult as the caller set it. The text is copied
        // before the guard deletes the menu and its actions.
        AWord = chosen->text();
        AResult = 2;
    }
}
