/*
 * Connects the agenda's item view to the pane: painting and row heights are forwarded to
 * TTasksSubForm, and titles and chips are measured here. TAgendaFontMeasurer lays text out with
 * the given font on an off-screen image. The delegate keeps one measurer for the current font and
 * a layout counter that outlives it. When the viewport's width changes, eventFilter has the pane
 * measure its rows again.
 */
#include "modules/calendar/agenda/agenda_delegate.h"

#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Wide and tall enough that nothing is cut while measuring.
constexpr int measureExtent = 100000;

} // namespace

// LayoutCounter must not be null and must outlive the measurer, since each measuring method
// increments it through the stored pointer.
TAgendaFontMeasurer::TAgendaFontMeasurer(const QFont &Font, int *LayoutCounter)
    : m_font(Font), m_counter(LayoutCounter)
{
}

TAgendaFontMeasurer::~TAgendaFontMeasurer()
{
    // The painter has to finish before its image is destroyed. Declaring m_image ahead of
    // m_painter keeps that order too, as members are destroyed in reverse.
    if (m_painter)
        m_painter->end();
}

QPainter &TAgendaFontMeasurer::painter() const
{
    // Made on the first measurement and then reused, which is why both members are mutable. One
    // pixel is enough because only the computed sizes are used, not the picture.
    if (!m_painter) {
        m_image = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_painter = std::make_unique<QPainter>(m_image.get());
        m_painter->setFont(m_font);
    }
    return *m_painter;
}

int TAgendaFontMeasurer::TextHeight(const QString &Text, int Width, bool WordWrap) const
{
    ++*m_counter;
    const int format = DT_CALCRECT | DT_NOPREFIX | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    // The width is raised to at least 1, so a column squeezed to nothing still gives a valid
    // rectangle to wrap in. The result is a height in pixels, not a number of lines.
    const int lines = PaintTagText(painter(), Text, QRect(0, 0, std::max(1, Width), measureExtent), format);
    // The spacing under the last line is not text: a one-line title fits the default row.
    return lines - TDrawText().FLineSpacing;
}

int TAgendaFontMeasurer::LineWidth(const QString &Text) const
{
    ++*m_counter;
    return MeasureTagText(painter(), Text, QRect(0, 0, measureExtent, measureExtent),
                          DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
}

int TAgendaFontMeasurer::ChipsWidth(const QStringList &Tags) const
{
    ++*m_counter;
    return PaintTagChips(painter(), QRect(0, 0, measureExtent, measureExtent), Tags.join(u','), false,
                         QString(), true);
}

TAgendaDelegate::TAgendaDelegate(TTasksSubForm *Form) : QStyledItemDelegate(Form), m_form(Form)
{
}

TAgendaDelegate::~TAgendaDelegate() = default;

void TAgendaDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                            const QModelIndex &Index) const
{
    m_form->TasksVTBeforeCellPaint(*Painter, Option, Index);
    m_form->TasksVTDrawNode(*Painter, Option, Index);
}

QSize TAgendaDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &Index) const
{
    return QSize(0, m_form->RowHeight(m_form->RowOfIndex(Index)));
}

bool TAgendaDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model,
                                  const QStyleOptionViewItem &Option, const QModelIndex &Index)
{
    QStyleOptionViewItem firstLine = Option;
    // In a row 60 high with a default height of 20, the base class looks for the check box within
    // the top 20 only.
    firstLine.rect.setHeight(std::min(Option.rect.height(), m_form->DefaultRowHeight()));
    return QStyledItemDelegate::editorEvent(Event, Model, firstLine, Index);
}

const TAgendaFontMeasurer &TAgendaDelegate::Measurer(const QFont &Font)
{
    // The returned reference lasts until a call with a different font replaces the measurer. The
    // new one gets the same counter, so the count carries on.
    if (!m_measurer || m_measurer->Font() != Font)
        m_measurer = std::make_unique<TAgendaFontMeasurer>(Font, &m_layouts);
    return *m_measurer;
}

bool TAgendaDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    // A scroll bar that comes or goes narrows the titles without resizing the list itself. The
    // viewport is no editor: the base filter's editor handling must not see its events.
    if (m_form->TasksVT && Watched == m_form->TasksVT->viewport()) {
        if (Event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(Event);
            // A change of height alone wraps no title differently, so it costs no measuring.
            if (resize->size().width() != resize->oldSize().width())
                m_form->MeasureRows();
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(Watched, Event);
}
