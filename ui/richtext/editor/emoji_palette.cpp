/*
 * Shows the shared emoji set as a grid in a toolbar menu and puts the clicked picture into the
 * note. AttachEmojiPalette builds the button, menu and palette and ties them together: a click
 * reaches OnCellClick, which closes the menu and calls InsertEmoji. Painting and hit testing share
 * the same cell arithmetic, so the cell under the pointer is the one drawn there. The set is a
 * single instance used by every frame, so loading starts from a page-load step and its completion
 * callback belongs to the frame that last showed a page.
 */
#include "ui/richtext/editor/emoji_palette.h"

#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "items/core/item_types.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/document/rv_document.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Used as it stands for width and height, not passed through ScaleToDPI as the palette's cells
// are, so the size written into a note does not depend on the screen.
constexpr int EmojiInsertSize = 21;
constexpr int EmojiCaption = 19770;

// Runs Changed whenever the watched editor turns read-only or writable.
class TReadOnlyWatch : public QObject
{
public:
    TReadOnlyWatch(std::function<void()> Changed, QObject *Parent) : QObject(Parent), m_changed(std::move(Changed)) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::ReadOnlyChange)
            m_changed();
        // The event is only observed: the base class returns false, so the editor still handles
        // its own change.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> m_changed;
};

} // namespace

TEmojiPalette::TEmojiPalette(TEmojiDialog &Emoji, QWidget *Parent) : QWidget(Parent), m_emoji(Emoji)
{
    setObjectName(QStringLiteral("EmojiTP"));
    setMouseTracking(true);
    setFixedSize(sizeHint());
}

int TEmojiPalette::CellSize()
{
    return ScaleToDPI(30);
}

int TEmojiPalette::PictureSize()
{
    return ScaleToDPI(20);
}

QRect TEmojiPalette::CellRect(int Index)
{
    const int s = CellSize();
    return QRect((Index % ColCount) * s, (Index / ColCount) * s, s, s);
}

int TEmojiPalette::RowCount() const
{
    // The rows of the full set, also before it is in, so the menu keeps its size.
    const int count = m_emoji.Loaded() ? m_emoji.Count() : 40;
    // Rounds up so that a partly filled last row counts: 40 emoji give 44 / 5 = 8 rows, 41 give 45
    // / 5 = 9.
    return (count + ColCount - 1) / ColCount;
}

QSize TEmojiPalette::sizeHint() const
{
    return QSize(ColCount * CellSize(), RowCount() * CellSize());
}

int TEmojiPalette::indexAt(const QPoint &Pos) const
{
    // Negative positions are refused before the division, because integer division rounds toward
    // zero and a point at -5 would land in column 0.
    if (!m_emoji.Loaded() || Pos.x() < 0 || Pos.y() < 0)
        return -1;
    const int c = Pos.x() / CellSize();
    const int r = Pos.y() / CellSize();
    const int index = r * ColCount + c;
    // The column needs its own test: a point to the right of the fifth column has c = 5, and row 0
    // would then give index 5, the first emoji of row 1. The count test rejects the blank cells
    // after the last emoji.
    return c < ColCount && index < m_emoji.Count() ? index : -1;
}

void TEmojiPalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!m_emoji.Loaded())
        return;
    const int side = PictureSize();
    for (int i = 0; i < m_emoji.Count(); ++i) {
        const QRect cell = CellRect(i);
        if (i == m_hover)
            p.fillRect(cell.adjusted(1, 1, -1, -1), palette().color(QPalette::Highlight));
        const QRect target(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2, side, side);
        DrawEmojiSmooth(p, m_emoji.Emoji(i).Picture, target);
    }
}

void TEmojiPalette::mouseMoveEvent(QMouseEvent *Event)
{
    const int index = indexAt(Event->position().toPoint());
    // Repaints only when the pointer enters another cell, not on each pixel of movement.
    if (index != m_hover) {
        m_hover = index;
        update();
    }
}

void TEmojiPalette::mouseReleaseEvent(QMouseEvent *Event)
{
    const int index = indexAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && index >= 0 && OnCellClick)
        OnCellClick(index);
}

void TEmojiPalette::leaveEvent(QEvent *)
{
    m_hover = -1;
    update();
}

void InsertEmoji(TRichEditFrame &Frame, int Index)
{
    const TEmojiDialog &emoji = TEmojiDialog::Instance();
    TRVEditor *e = Frame.ActiveEditor();
    // The index is checked again here because callers other than the palette may pass one that the
    // set does not hold.
    if (e->isReadOnly() || !emoji.Loaded() || Index < 0 || Index >= emoji.Count())
        return;
    QTextCursor cursor = e->textCursor();
    cursor.beginEditBlock();
    // The picture goes in at its fixed size with a tag of its own, by which a later fitting of
    // pictures to the page width can tell it to leave the emoji alone.
    const QString tag = QString::number(RandomPositiveInt64());
    Frame.Document().InsertPicture(cursor, emoji.Emoji(Index).PNGData, "png", EmojiInsertSize, EmojiInsertSize,
                                   tag);
    // Called while the edit block is still open, so whatever it changes in the document belongs to
    // the same undo step as the insertion.
    if (TPageView *view = PageViewOf(Frame))
        view->PictureResized(tag);
    cursor.endEditBlock();
    e->setTextCursor(cursor);
    e->viewport()->update();
}

void AttachEmojiPalette(TRichEditFrame &Frame)
{
    TEmojiDialog &emoji = TEmojiDialog::Instance();
    TRichEditFrame *f = &Frame;
    auto *button = new QToolButton(Frame.TBXToolbar1);
    button->setObjectName(QStringLiteral("EmojiSMI"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(QStringLiteral("☺"));
    button->setToolTip(LangText(EmojiCaption));
    SetTag(button, -EmojiCaption);
    auto *menu = new QMenu(&Frame);
    menu->setObjectName(QStringLiteral("EmojiSM"));
    auto *paletteAction = new QWidgetAction(menu);
    auto *palette = new TEmojiPalette(emoji, menu);
    // The palette handles the click itself and never triggers paletteAction, so the menu has to be
    // closed by hand.
    palette->OnCellClick = [f, menu](int Index) {
        menu->close();
        InsertEmoji(*f, Index);
        if (f->ActiveEditor()->focusPolicy() != Qt::NoFocus)
            f->ActiveEditor()->setFocus();
    };
    paletteAction->setDefaultWidget(palette);
    menu->addAction(paletteAction);
    button->setMenu(menu);
    Frame.TBXToolbar1->addWidget(button);
    // The button offers the set once it is in, and only on a page that can be written to.
    const auto refresh = [f, button] {
        button->setEnabled(TEmojiDialog::Instance().Loaded() && !f->ActiveEditor()->isReadOnly());
    };
    // The button is the watcher's parent, so both go together and refresh is not called for a
    // button that no longer exists.
    Frame.ActiveEditor()->installEventFilter(new TReadOnlyWatch(refresh, button));
    // Each shown page binds the shared set's completion to this frame and asks for the set.
    // The set outlives the frames, so its completion holds guarded pointers.
    Frame.AddPageLoadStep([button, palette, refresh](TRichEditFrame &, TNoteTab &) {
        TEmojiDialog &set = TEmojiDialog::Instance();
        // Set before StartLoading, so a load that ends quickly still finds its callback. Each page
        // shown replaces the callback of the page before, whichever frame that was in.
        set.OnLoaded = [button = QPointer<QToolButton>(button), palette = QPointer<TEmojiPalette>(palette),
                        refresh](TEmojiDialog &) {
            if (!button || !palette)
                return;
            refresh();
            palette->setFixedSize(palette->sizeHint());
            palette->update();
        };
        // Needed besides the callback: the set may already be in from an earlier page, and this
        // page may differ from the last one in being read-only.
        refresh();
        set.StartLoading();
    });
}
