#include "modules/message/chip_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int ChipEditTopMargin = 1;
constexpr int ChipEditRightMargin = 1;
// A chip keeps one pixel of space on every side; a line is two pixels taller than that.
constexpr int ChipEditSpacing = 1;
constexpr int ChipEditLineExtra = 4;

// A screen reader reads the field's text as the editor's text and value.
class ChipEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ChipEditAccessible(TChipEdit *Edit) : QAccessibleWidget(Edit, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(Type);
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return value();
        return QAccessibleWidget::text(Kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->ReadOnly();
        s.readOnly = edit()->ReadOnly();
        return s;
    }

    void selection(int, int *Start, int *End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return int(value().size()); }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override
    {
        const QString v = value();
        if (End < 0 || End > v.size())
            End = int(v.size());
        return Start >= 0 && Start < End ? v.mid(Start, End - Start) : QString();
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *Start, int *End) const override
    {
        *Start = *End = 0;
        return {};
    }

private:
    TChipEdit *edit() const { return static_cast<TChipEdit *>(widget()); }
    QString value() const
    {
        const TChipEdit *e = edit();
        if (e->AccessibleValue)
            return e->AccessibleValue();
        QStringList parts;
        for (int i = 0; i < e->ItemCount(); ++i)
            parts.append(e->ItemText(i));
        return parts.join(u',');
    }
};

QAccessibleInterface *chipEditAccessibleFactory(const QString &ClassName, QObject *Object)
{
    if (ClassName == QLatin1String("TChipEdit") && Object && Object->isWidgetType())
        return new ChipEditAccessible(static_cast<TChipEdit *>(Object));
    return nullptr;
}

} // namespace

TChipEdit::TChipEdit(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(chipEditAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(2);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    setAcceptDrops(true);
    m_chipFont = font();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

TChipEdit::~TChipEdit() = default;

bool TChipEdit::IsChip(int Item) const
{
    return Item >= 0 && Item < m_items.size() && m_items.at(Item).Chip;
}

QString TChipEdit::ItemText(int Item) const
{
    return Item >= 0 && Item < m_items.size() ? m_items.at(Item).Text : QString();
}

int TChipEdit::FindChip(const QString &Name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).Chip && m_items.at(i).Text == Name)
            return i;
    return -1;
}

void TChipEdit::Clear()
{
    const int oldAnchor = m_anchor, oldCaret = m_caret;
    m_items.clear();
    m_anchor = m_caret = 0;
    m_hotChip = -1;
    layout();
    caretMoved(oldAnchor, oldCaret);
}

void TChipEdit::AppendChip(const QString &Name, int Width)
{
    m_items.append({true, Name, Width});
    layout();
}

void TChipEdit::AppendText(const QString &Text)
{
    if (Text.isEmpty())
        return;
    if (!m_items.isEmpty() && !m_items.constLast().Chip)
        m_items.last().Text += Text;
    else
        m_items.append({false, Text, 0});
    layout();
}

// Positions are kept as unit counts (a chip is one unit, a character one); an (item, offset) pair
// is derived from them so that typing and deleting never has to reconcile both forms.
int TChipEdit::unitsBefore(int Item) const
{
    int units = 0;
    for (int i = 0; i < Item && i < m_items.size(); ++i)
        units += unitsOf(i);
    return units;
}

int TChipEdit::unitsOf(int Item) const
{
    const auto &item = m_items.at(Item);
    return item.Chip ? 1 : int(item.Text.size());
}

int TChipEdit::totalUnits() const
{
    return unitsBefore(int(m_items.size()));
}

int TChipEdit::toLinear(TChipPos Pos) const
{
    if (Pos.Item >= m_items.size())
        return totalUnits();
    if (Pos.Item < 0)
        return 0;
    return unitsBefore(Pos.Item) + std::clamp(Pos.Offset, 0, unitsOf(Pos.Item));
}

// A text item that holds the position wins, so the caret stays in typed text at its edges.
TChipPos TChipEdit::fromLinear(int Linear) const
{
    TChipPos chip{-1, 0};
    int start = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const int units = unitsOf(i);
        if (!m_items.at(i).Chip) {
            if (Linear >= start && Linear <= start + units)
                return {i, Linear - start};
        } else if (Linear == start + 1) {
            chip = {i, 1};
        } else if (Linear == start && chip.Item < 0) {
            chip = {i, 0};
        }
        start += units;
    }
    if (chip.Item >= 0)
        return chip;
    return {int(m_items.size()), 0};
}

TChipPos TChipEdit::Anchor() const
{
    return fromLinear(m_anchor);
}

TChipPos TChipEdit::Caret() const
{
    return fromLinear(m_caret);
}

int TChipEdit::CaretItem() const
{
    return Caret().Item;
}

bool TChipEdit::CaretOnChip() const
{
    return IsChip(CaretItem());
}

void TChipEdit::SetSelection(TChipPos Anchor, TChipPos Caret)
{
    setLinearSelection(toLinear(Anchor), toLinear(Caret));
}

void TChipEdit::setLinearSelection(int Anchor, int Caret)
{
    const int oldAnchor = m_anchor, oldCaret = m_caret;
    const int total = totalUnits();
    m_anchor = std::clamp(Anchor, 0, total);
    m_caret = std::clamp(Caret, 0, total);
    ensureCaretVisible();
    viewport()->update();
    caretMoved(oldAnchor, oldCaret);
}

void TChipEdit::GetSelectionBounds(TChipPos &Start, TChipPos &End, bool Normalize) const
{
    int a = m_anchor, c = m_caret;
    if (Normalize && c < a)
        std::swap(a, c);
    Start = fromLinear(a);
    End = fromLinear(c);
    // A chip that is selected whole is named by its own item at both ends.
    if (a != c) {
        const int first = std::min(a, c), last = std::max(a, c);
        const TChipPos firstPos = fromLinear(first), lastPos = fromLinear(last);
        TChipPos from = firstPos, to = lastPos;
        for (int i = 0, s = 0; i < m_items.size(); s += unitsOf(i), ++i) {
            if (m_items.at(i).Chip && s == first)
                from = {i, 0};
            if (m_items.at(i).Chip && s + 1 == last)
                to = {i, 1};
        }
        if (a <= c) {
            Start = from;
            End = to;
        } else {
            Start = to;
            End = from;
        }
    }
}

void TChipEdit::DeleteSelection()
{
    if (m_readOnly || !HasSelection())
        return;
    pushUndo(false);
    removeLinear(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret));
    changed();
}

void TChipEdit::SelectAll()
{
    setLinearSelection(0, totalUnits());
}

void TChipEdit::SelectChip(int Item)
{
    if (!IsChip(Item))
        return;
    const int start = unitsBefore(Item);
    setLinearSelection(start, start + 1);
}

bool TChipEdit::IsChipInSelection(int Item) const
{
    if (!IsChip(Item))
        return false;
    const int start = unitsBefore(Item);
    return start >= std::min(m_anchor, m_caret) && start + 1 <= std::max(m_anchor, m_caret);
}

void TChipEdit::forSelection(const std::function<void(bool Chip, const QString &Part)> &Piece) const
{
    const int first = std::min(m_anchor, m_caret), last = std::max(m_anchor, m_caret);
    for (int i = 0, s = 0; i < m_items.size(); s += unitsOf(i), ++i) {
        const int e = s + unitsOf(i);
        if (e <= first || s >= last)
            continue;
        const auto &item = m_items.at(i);
        if (item.Chip)
            Piece(true, item.Text);
        else
            Piece(false, item.Text.mid(std::max(first - s, 0), std::min(last, e) - std::max(first, s)));
    }
}

QStringList TChipEdit::SelectedParts() const
{
    QStringList parts;
    forSelection([&parts](bool, const QString &Part) { parts.append(Part); });
    return parts;
}

QString TChipEdit::DragText() const
{
    QString text;
    forSelection([&text](bool Chip, const QString &Part) { text += Chip ? Part + u',' : Part; });
    return text;
}

void TChipEdit::InsertText(const QString &Text, bool CaretBefore)
{
    if (m_readOnly)
        return;
    const int from = std::min(m_anchor, m_caret);
    if (HasSelection())
        removeLinear(from, std::max(m_anchor, m_caret));
    if (!Text.isEmpty()) {
        const TChipPos at = fromLinear(from);
        if (at.Item < m_items.size() && !m_items.at(at.Item).Chip) {
            m_items[at.Item].Text.insert(at.Offset, Text);
        } else {
            // Next to a chip, or in an empty field: a new run of typed text.
            const int index = at.Item >= m_items.size() ? int(m_items.size()) : at.Item + at.Offset;
            m_items.insert(index, {false, Text, 0});
        }
    }
    const int oldAnchor = m_anchor, oldCaret = m_caret;
    m_anchor = m_caret = CaretBefore ? from : from + int(Text.size());
    layout();
    ensureCaretVisible();
    caretMoved(oldAnchor, oldCaret);
}

void TChipEdit::removeLinear(int From, int To)
{
    QList<Item> kept;
    for (int i = 0, s = 0; i < m_items.size(); s += unitsOf(i), ++i) {
        Item item = m_items.at(i);
        const int e = s + unitsOf(i);
        if (e <= From || s >= To) {
            kept.append(item);
            continue;
        }
        if (item.Chip)
            continue;
        const int a = std::max(From, s) - s, b = std::min(To, e) - s;
        item.Text.remove(a, b - a);
        if (!item.Text.isEmpty())
            kept.append(item);
    }
    m_items.clear();
    for (const Item &item : kept) {
        if (!item.Chip && !m_items.isEmpty() && !m_items.constLast().Chip)
            m_items.last().Text += item.Text;
        else
            m_items.append(item);
    }
    m_anchor = m_caret = From;
    m_hotChip = -1;
    layout();
}

void TChipEdit::pushUndo(bool Typing)
{
    if (Typing && m_typing && !m_undo.isEmpty())
        return;
    m_undo.append({m_items, m_anchor, m_caret});
    if (m_undo.size() > 100)
        m_undo.removeFirst();
    m_redo.clear();
    m_typing = Typing;
}

void TChipEdit::restore(const UndoStep &Step)
{
    const int oldAnchor = m_anchor, oldCaret = m_caret;
    m_items = Step.Items;
    m_anchor = Step.Anchor;
    m_caret = Step.Caret;
    m_typing = false;
    layout();
    ensureCaretVisible();
    changed();
    caretMoved(oldAnchor, oldCaret);
}

bool TChipEdit::CanUndo() const
{
    return !m_undo.isEmpty() && !m_readOnly;
}

bool TChipEdit::CanRedo() const
{
    return !m_redo.isEmpty() && !m_readOnly;
}

void TChipEdit::Undo()
{
    if (CanUndo())
        swapStep(m_undo, m_redo);
}

void TChipEdit::Redo()
{
    if (CanRedo())
        swapStep(m_redo, m_undo);
}

// Takes the last step of From back and keeps the present state on To.
void TChipEdit::swapStep(QList<UndoStep> &From, QList<UndoStep> &To)
{
    To.append({m_items, m_anchor, m_caret});
    const UndoStep step = From.takeLast();
    restore(step);
}

void TChipEdit::ClearUndo()
{
    m_undo.clear();
    m_redo.clear();
    m_typing = false;
}

bool TChipEdit::CanPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return !m_readOnly && data && data->hasText();
}

void TChipEdit::Copy()
{
    if (HasSelection() && OnCopy)
        OnCopy();
}

void TChipEdit::Cut()
{
    if (!HasSelection())
        return;
    Copy();
    DeleteSelection();
}

void TChipEdit::Paste()
{
    if (m_readOnly)
        return;
    m_typing = false;
    if (OnPaste)
        OnPaste();
}

void TChipEdit::SetLeftMargin(int Margin)
{
    if (m_leftMargin == Margin)
        return;
    m_leftMargin = Margin;
    layout();
}

void TChipEdit::SetLineHeight(int Height)
{
    m_lineHeight = Height;
    layout();
}

void TChipEdit::SetReadOnly(bool ReadOnly)
{
    m_readOnly = ReadOnly;
    viewport()->update();
}

void TChipEdit::SetScrollBarShown(bool Shown)
{
    m_scrollBarShown = Shown;
    setVerticalScrollBarPolicy(Shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (!Shown)
        verticalScrollBar()->setValue(0);
}

void TChipEdit::Format()
{
    layout();
}

void TChipEdit::EndUpdate()
{
    if (m_updateLevel > 0 && --m_updateLevel == 0)
        layout();
}

int TChipEdit::textWidth(const QString &Text) const
{
    return QFontMetrics(font()).horizontalAdvance(Text);
}

int TChipEdit::linePitch() const
{
    return m_lineHeight + ChipEditLineExtra;
}

void TChipEdit::layout()
{
    if (m_updateLevel > 0)
        return;
    m_pieces.clear();
    const int pitch = linePitch();
    const int right = std::max(viewport()->width() - ChipEditRightMargin, m_leftMargin + 20);
    int x = m_leftMargin, line = 0;
    const auto top = [&](int Line) { return ChipEditTopMargin + Line * pitch; };
    const auto newLine = [&] {
        ++line;
        x = m_leftMargin;
    };
    const QFontMetrics fm(font());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        if (item.Chip) {
            const int w = item.Width + 2 * ChipEditSpacing;
            if (x > m_leftMargin && x + w > right)
                newLine();
            m_pieces.append(
                {i, 0, 1, QRect(x + ChipEditSpacing, top(line) + 2, item.Width, m_lineHeight), line});
            x += w;
            continue;
        }
        // Typed text wraps at blanks; a word wider than a line is broken anywhere.
        int from = 0;
        while (from < item.Text.size()) {
            int to = from, lastBreak = -1;
            while (to < item.Text.size() &&
                   x + fm.horizontalAdvance(item.Text.mid(from, to - from + 1)) <= right) {
                ++to;
                if (item.Text.at(to - 1) == u' ')
                    lastBreak = to;
            }
            if (to < item.Text.size()) {
                if (lastBreak > from)
                    to = lastBreak;
                else if (x > m_leftMargin) {
                    newLine();
                    continue;
                } else if (to == from)
                    to = from + 1;
            }
            const int w = fm.horizontalAdvance(item.Text.mid(from, to - from));
            m_pieces.append({i, from, int(to), QRect(x, top(line) + 2, w, m_lineHeight), line});
            x += w;
            from = to;
            if (from < item.Text.size())
                newLine();
        }
    }
    m_lines = line + 1;
    const int docHeight = top(m_lines) + 1;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, docHeight - viewport()->height()));
    viewport()->update();
}

int TChipEdit::LineOfItem(int Item) const
{
    int line = 0;
    for (const Piece &p : m_pieces)
        if (p.Item == Item)
            line = p.Line + 1;
    return line;
}

int TChipEdit::LineCount() const
{
    return m_lines;
}

QPoint TChipEdit::docOffset() const
{
    return QPoint(0, -verticalScrollBar()->value());
}

QRect TChipEdit::ItemRect(int Item) const
{
    for (const Piece &p : m_pieces)
        if (p.Item == Item)
            return p.Rect.translated(docOffset());
    return {};
}

int TChipEdit::ChipAt(QPoint ClientPoint) const
{
    const QPoint doc = ClientPoint - docOffset();
    for (const Piece &p : m_pieces)
        if (m_items.at(p.Item).Chip && p.Rect.contains(doc))
            return p.Item;
    return -1;
}

QPoint TChipEdit::caretPoint(int Linear) const
{
    const TChipPos pos = fromLinear(Linear);
    for (const Piece &p : m_pieces) {
        if (p.Item != pos.Item)
            continue;
        if (m_items.at(p.Item).Chip)
            return QPoint(pos.Offset ? p.Rect.right() + 1 + ChipEditSpacing : p.Rect.left() - ChipEditSpacing,
                          p.Rect.top());
        if (pos.Offset >= p.From && pos.Offset <= p.To)
            return QPoint(p.Rect.left() + textWidth(m_items.at(p.Item).Text.mid(p.From, pos.Offset - p.From)),
                          p.Rect.top());
    }
    return QPoint(m_leftMargin, ChipEditTopMargin + 2);
}

int TChipEdit::posAt(QPoint DocPoint) const
{
    if (m_pieces.isEmpty())
        return 0;
    const int line = std::clamp((DocPoint.y() - ChipEditTopMargin) / linePitch(), 0, m_lines - 1);
    int best = -1;
    for (const Piece &p : m_pieces) {
        if (p.Line != line)
            continue;
        const int start = unitsBefore(p.Item);
        if (m_items.at(p.Item).Chip) {
            if (DocPoint.x() < p.Rect.center().x())
                return start;
            best = start + 1;
            continue;
        }
        const QString &text = m_items.at(p.Item).Text;
        for (int k = p.From; k < p.To; ++k) {
            const int left = p.Rect.left() + textWidth(text.mid(p.From, k - p.From));
            const int w = textWidth(text.mid(k, 1));
            if (DocPoint.x() < left + w / 2)
                return start + k;
        }
        best = start + p.To;
    }
    return best >= 0 ? best : totalUnits();
}

void TChipEdit::ensureCaretVisible()
{
    if (m_updateLevel > 0)
        return;
    const QPoint at = caretPoint(m_caret);
    QScrollBar *bar = verticalScrollBar();
    if (at.y() - 2 < bar->value())
        bar->setValue(at.y() - 2 - ChipEditTopMargin);
    else if (at.y() + m_lineHeight + 2 > bar->value() + viewport()->height())
        bar->setValue(at.y() + m_lineHeight + 2 - viewport()->height());
}

void TChipEdit::changed()
{
    viewport()->update();
    if (!m_eventsBlocked && OnChange)
        OnChange();
}

void TChipEdit::caretMoved(int OldAnchor, int OldCaret)
{
    m_caretVisible = true;
    viewport()->update();
    if ((OldAnchor != m_anchor || OldCaret != m_caret) && !m_eventsBlocked && OnCaretMove)
        OnCaretMove();
}

int TChipEdit::lineEdge(int Linear, bool End) const
{
    const QPoint at = caretPoint(Linear);
    const int line = (at.y() - ChipEditTopMargin) / linePitch();
    int result = Linear;
    bool found = false;
    for (const Piece &p : m_pieces) {
        if (p.Line != line)
            continue;
        const int start = unitsBefore(p.Item);
        const int from = m_items.at(p.Item).Chip ? start : start + p.From;
        const int to = m_items.at(p.Item).Chip ? start + 1 : start + p.To;
        if (!found) {
            result = End ? to : from;
            found = true;
        } else if (End) {
            result = std::max(result, to);
        } else {
            result = std::min(result, from);
        }
    }
    return result;
}

void TChipEdit::moveCaret(int To, bool Extend)
{
    m_typing = false;
    setLinearSelection(Extend ? m_anchor : To, To);
}

void TChipEdit::keyPressEvent(QKeyEvent *Event)
{
    if (OnKeyDown && OnKeyDown(Event))
        return;
    const bool extend = Event->modifiers().testFlag(Qt::ShiftModifier);
    if (Event == QKeySequence::SelectAll) {
        SelectAll();
    } else if (Event == QKeySequence::Copy) {
        Copy();
    } else if (Event == QKeySequence::Cut) {
        if (!m_readOnly)
            Cut();
    } else if (Event == QKeySequence::Paste) {
        Paste();
    } else if (Event == QKeySequence::Undo) {
        Undo();
    } else if (Event == QKeySequence::Redo) {
        Redo();
    } else {
        switch (Event->key()) {
        case Qt::Key_Left:
            moveCaret(!extend && HasSelection() ? std::min(m_anchor, m_caret) : std::max(m_caret - 1, 0),
                      extend);
            return;
        case Qt::Key_Right:
            moveCaret(!extend && HasSelection() ? std::max(m_anchor, m_caret)
                                                : std::min(m_caret + 1, totalUnits()),
                      extend);
            return;
        case Qt::Key_Home:
            moveCaret(Event->modifiers() & Qt::ControlModifier ? 0 : lineEdge(m_caret, false), extend);
            return;
        case Qt::Key_End:
            moveCaret(Event->modifiers() & Qt::ControlModifier ? totalUnits() : lineEdge(m_caret, true),
                      extend);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const QPoint at = caretPoint(m_caret);
            const int dy = Event->key() == Qt::Key_Up ? -linePitch() : linePitch();
            moveCaret(posAt(QPoint(at.x(), at.y() + dy + m_lineHeight / 2)), extend);
            return;
        }
        case Qt::Key_Backspace:
        case Qt::Key_Delete: {
            if (m_readOnly)
                return;
            if (HasSelection()) {
                DeleteSelection();
                return;
            }
            const bool back = Event->key() == Qt::Key_Backspace;
            const int other = back ? m_caret - 1 : m_caret + 1;
            if (other < 0 || other > totalUnits())
                return;
            pushUndo(false);
            removeLinear(std::min(other, m_caret), std::max(other, m_caret));
            changed();
            caretMoved(-1, -1);
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            Event->ignore();
            return;
        default:
            break;
        }
        const QString text = Event->text();
        if (m_readOnly || text.isEmpty() || !text.at(0).isPrint() ||
            (Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            Event->ignore();
            return;
        }
        pushUndo(true);
        InsertText(text);
        changed();
    }
}

void TChipEdit::inputMethodEvent(QInputMethodEvent *Event)
{
    if (!m_readOnly && !Event->commitString().isEmpty()) {
        pushUndo(true);
        InsertText(Event->commitString());
        changed();
    }
    Event->accept();
}

void TChipEdit::mousePressEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    m_mouseChip = ChipAt(pos);
    m_typing = false;
    if (m_mouseChip >= 0) {
        if (OnChipMouseDown)
            OnChipMouseDown(m_mouseChip, Event);
        return;
    }
    if (Event->button() == Qt::RightButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const int at = posAt(pos - docOffset());
    if (Event->button() == Qt::LeftButton) {
        m_selecting = true;
        moveCaret(at, Event->modifiers().testFlag(Qt::ShiftModifier));
    }
}

void TChipEdit::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const int hot = Event->buttons() == Qt::NoButton ? ChipAt(pos) : m_hotChip;
    if (hot != m_hotChip) {
        m_hotChip = hot;
        viewport()->setCursor(hot >= 0 ? Qt::ArrowCursor : Qt::IBeamCursor);
        viewport()->update();
    }
    if (m_mouseChip >= 0) {
        if (OnChipMouseMove)
            OnChipMouseMove(m_mouseChip, Event);
        return;
    }
    if (m_selecting && (Event->buttons() & Qt::LeftButton))
        moveCaret(posAt(pos - docOffset()), true);
}

void TChipEdit::mouseReleaseEvent(QMouseEvent *Event)
{
    m_selecting = false;
    const int chip = m_mouseChip;
    m_mouseChip = -1;
    if (chip < 0)
        return;
    if (OnChipMouseUp)
        OnChipMouseUp(chip, Event);
    if (Event->button() == Qt::LeftButton && chip < m_items.size() &&
        ChipAt(Event->position().toPoint()) == chip && OnChipClick)
        OnChipClick(chip);
}

void TChipEdit::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const int chip = ChipAt(Event->position().toPoint());
    if (chip >= 0 && Event->button() == Qt::LeftButton && OnChipDblClick) {
        OnChipDblClick(chip);
        return;
    }
    mousePressEvent(Event);
}

void TChipEdit::leaveEvent(QEvent *Event)
{
    if (m_hotChip >= 0) {
        m_hotChip = -1;
        viewport()->update();
    }
    QAbstractScrollArea::leaveEvent(Event);
}

void TChipEdit::contextMenuEvent(QContextMenuEvent *Event)
{
    // A right-click comes through the viewport, in its coordinates; the menu key names no chip.
    if (OnContextMenu)
        OnContextMenu(Event->reason() == QContextMenuEvent::Mouse ? ChipAt(Event->pos()) : -1,
                      Event->globalPos());
}

void TChipEdit::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    if (!m_caretTimer)
        m_caretTimer =
            startTimer(QApplication::cursorFlashTime() > 0 ? QApplication::cursorFlashTime() / 2 : 500);
    viewport()->update();
    if (OnEnter)
        OnEnter();
}

void TChipEdit::focusOutEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    if (m_caretTimer) {
        killTimer(m_caretTimer);
        m_caretTimer = 0;
    }
    m_typing = false;
    viewport()->update();
    // A pop-up (the suggestion list, a menu) takes no part in leaving the field, nor does a
    // window that never takes the keyboard but is activated when shown on some platforms.
    const QWidget *active = QApplication::activeWindow();
    const bool toPassiveWindow =
        active && active != window() && active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    if (Event->reason() != Qt::PopupFocusReason && !toPassiveWindow && !m_eventsBlocked && OnExit)
        OnExit();
}

void TChipEdit::dragEnterEvent(QDragEnterEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    bool files = false;
    for (const QUrl &url : data->urls())
        files = files || url.isLocalFile();
    if (files) {
        Event->acceptProposedAction();
    } else if (data->hasText() && AcceptTextDrops && !m_readOnly && Event->source() != this) {
        Event->setDropAction(Qt::MoveAction);
        Event->accept();
    } else {
        Event->ignore();
        return;
    }
    if (OnDragEnter)
        OnDragEnter();
}

void TChipEdit::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Event->mimeData()->hasUrls() || Event->mimeData()->hasText())
        Event->accept();
}

void TChipEdit::dropEvent(QDropEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    QStringList files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    if (!files.isEmpty()) {
        Event->acceptProposedAction();
        if (OnDropFiles)
            OnDropFiles(files);
        return;
    }
    if (!data->hasText() || m_readOnly) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Qt::MoveAction);
    Event->accept();
    setFocus(Qt::OtherFocusReason);
    if (OnDrop)
        OnDrop();
    m_anchor = m_caret = posAt(Event->position().toPoint() - docOffset());
    pushUndo(false);
    InsertText(data->text());
    changed();
    if (OnAfterDrop)
        OnAfterDrop();
}

void TChipEdit::StartDrag()
{
    if (!HasSelection())
        return;
    auto *data = new QMimeData;
    data->setText(DragText());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    m_mouseChip = -1;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Moved into another field: the chips leave this one.
    if (action == Qt::MoveAction && drag->target() && drag->target() != this &&
        !isAncestorOf(qobject_cast<QWidget *>(drag->target())))
        DeleteSelection();
}

void TChipEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const QPoint offset = docOffset();
    const int first = std::min(m_anchor, m_caret), last = std::max(m_anchor, m_caret);
    const QPalette pal = palette();
    for (const Piece &p : m_pieces) {
        const QRect rect = p.Rect.translated(offset);
        if (!rect.intersects(viewport()->rect()))
            continue;
        const Item &item = m_items.at(p.Item);
        if (item.Chip) {
            if (OnChipPaint) {
                painter.save();
                painter.setFont(m_chipFont);
                OnChipPaint(painter, p.Item, rect, p.Item == m_hotChip);
                painter.restore();
            }
            continue;
        }
        const int start = unitsBefore(p.Item);
        const int selFrom = std::clamp(first - start, p.From, p.To);
        const int selTo = std::clamp(last - start, p.From, p.To);
        if (selFrom < selTo) {
            const int x1 = rect.left() + textWidth(item.Text.mid(p.From, selFrom - p.From));
            const int x2 = rect.left() + textWidth(item.Text.mid(p.From, selTo - p.From));
            painter.fillRect(QRect(x1, rect.top(), x2 - x1, rect.height()), pal.color(QPalette::Highlight));
        }
        painter.setPen(pal.color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, item.Text.mid(p.From, p.To - p.From));
        if (selFrom < selTo) {
            const int x1 = rect.left() + textWidth(item.Text.mid(p.From, selFrom - p.From));
            painter.save();
            painter.setClipRect(
                QRect(x1, rect.top(), textWidth(item.Text.mid(selFrom, selTo - selFrom)), rect.height()));
            painter.setPen(pal.color(QPalette::HighlightedText));
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, item.Text.mid(p.From, p.To - p.From));
            painter.restore();
        }
    }
    if (hasFocus() && m_caretVisible && !m_readOnly) {
        const QPoint at = caretPoint(m_caret) + offset;
        painter.fillRect(QRect(at.x(), at.y() + 1, 1, m_lineHeight - 2), pal.color(QPalette::Text));
    }
}

void TChipEdit::timerEvent(QTimerEvent *Event)
{
    if (Event->timerId() == m_caretTimer) {
        m_caretVisible = !m_caretVisible;
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(Event);
}

void TChipEdit::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    layout();
}

bool TChipEdit::event(QEvent *Event)
{
    // Tab leaves the field as in any edit box; Enter goes to the owner through the key handler.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key == QKeySequence::Copy || key == QKeySequence::Cut || key == QKeySequence::Paste ||
            key == QKeySequence::SelectAll || key == QKeySequence::Undo || key == QKeySequence::Redo ||
            key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

QSize TChipEdit::sizeHint() const
{
    return QSize(200, linePitch() + 2 * ChipEditTopMargin);
}

QSize TChipEdit::minimumSizeHint() const
{
    return QSize(40, m_lineHeight);
}
