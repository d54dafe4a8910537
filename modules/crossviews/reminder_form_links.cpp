// The reminders window's subjects of events and to-dos: painted as tag text with their links, the
// link under a click opened, and the cursor and the popup hint following the mouse over the rows.

#include "modules/crossviews/reminder_form.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "db/db_connection.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "ui/common/popup_hints.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

// The scheduler's record; the item model has a TSchedReminder of its own.
using TSchedReminder = RemSched::TReminder;

namespace {

constexpr int remLinksTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
// A subject shows two lines at most; the row grows to them.
constexpr int remLinksMaxLines = 2;

// Laying out needs a painter; a tiny image stands in for the screen.
class RemLinksScratchCanvas
{
public:
    explicit RemLinksScratchCanvas(const QFont &Font) : FImage(1, 1, QImage::Format_ARGB32_Premultiplied)
    {
        FCanvas.begin(&FImage);
        FCanvas.setFont(Font);
    }
    QPainter &canvas() { return FCanvas; }

private:
    QImage FImage;
    QPainter FCanvas;
};

// The cells holding a subject's tag text are painted here; every other cell as the list paints it.
class RemLinksSubjectDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QString text = Index.data(TReminderForm::SubjectTagTextRole).toString();
        if (text.isEmpty()) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        QStyleOptionViewItem option(Option);
        initStyleOption(&option, Index);
        // The background, selection and focus as for every cell; the text is ours.
        option.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QPalette::ColorGroup group =
            option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        Painter->save();
        Painter->setFont(option.font);
        Painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // The link colour is kept readable against what the text lies on.
        const TColor background =
            FromQColor(option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
        PaintTagText(*Painter, text, TReminderForm::SubjectTextRect(option.rect), remLinksTextFormat,
                     QString(), false, remLinksMaxLines, background);
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QSize plain = QStyledItemDelegate::sizeHint(Option, Index);
        const QString text = Index.data(TReminderForm::SubjectTagTextRole).toString();
        const auto *view = qobject_cast<const QTreeView *>(Option.widget);
        if (text.isEmpty() || !view)
            return plain;
        const int width = view->columnWidth(Index.column());
        RemLinksScratchCanvas scratch(Option.font);
        const int height =
            RenderTagText(scratch.canvas(), text, TReminderForm::SubjectTextRect(QRect(0, 0, width, 0)),
                          remLinksTextFormat | DT_CALCRECT, false, remLinksMaxLines);
        const int lineHeight = QFontMetrics(Option.font).height() + 2;
        return {plain.width(),
                std::min(remLinksMaxLines * lineHeight + 6, std::max(height + 6, plain.height()))};
    }
};

} // namespace

QRect TReminderForm::SubjectTextRect(const QRect &Cell)
{
    return Cell.adjusted(6, 3, -1, 0);
}

void TReminderForm::installSubjectPainting()
{
    RemindersVT->setItemDelegate(new RemLinksSubjectDelegate(RemindersVT));
    RemindersVT->viewport()->setMouseTracking(true);
    RemindersVT->viewport()->installEventFilter(this);
}

bool TReminderForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == RemindersVT->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseMove:
            RemindersVTMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(Event);
            // The list still selects the row as it always does; the link opens besides.
            if (mouse->button() == Qt::LeftButton)
                RemindersVTClick(mouse->position().toPoint());
            break;
        }
        case QEvent::Leave:
            RemindersVT->viewport()->unsetCursor();
            showHint(QPoint(), QString());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

QString TReminderForm::SubjectLinkAt(QPoint Pos) const
{
    const QModelIndex index = RemindersVT->indexAt(Pos);
    if (!index.isValid() || columnKind(index.column()) != 3)
        return QString();
    const QString text = index.data(SubjectTagTextRole).toString();
    if (text.isEmpty())
        return QString();
    RemLinksScratchCanvas scratch(RemindersVT->font());
    // The cell lays its text out in this rectangle as it paints it, so the point needs no shift.
    return FindTagTextLink(scratch.canvas(), text, SubjectTextRect(RemindersVT->visualRect(index)),
                           remLinksTextFormat, Pos.x(), Pos.y(), 2);
}

bool TReminderForm::RemindersVTClick(QPoint Pos)
{
    const QString link = SubjectLinkAt(Pos);
    if (link.isEmpty())
        return false;
    OpenLinkTarget(link);
    return true;
}

void TReminderForm::showHint(QPoint Global, const QString &Text)
{
    ShowOrHidePopupHint(PopupHintHook, Global, Text);
}

void TReminderForm::RemindersVTMouseMove(QPoint Pos)
{
    const QPoint hintAt = RemindersVT->viewport()->mapToGlobal(Pos + QPoint(8, 16));
    const TSchedReminder *record = recordOf(RemindersVT->itemAt(Pos));
    if (!record) {
        RemindersVT->viewport()->unsetCursor();
        showHint(hintAt, QString());
        return;
    }
    const QString link = SubjectLinkAt(Pos);
    if (link.isEmpty())
        RemindersVT->viewport()->unsetCursor();
    else
        RemindersVT->viewport()->setCursor(Qt::PointingHandCursor);
    TDB *db = FScheduler.ReminderDB();
    if (Settings::Options.DisableTooltips || !db) {
        showHint(hintAt, QString());
        return;
    }
    // A link into this database shows what it points at; any other place shows the reminder's item.
    QString hint;
    if (!link.isEmpty() && IsItemURL(link) &&
        ItemURLDatabaseName(link).compare(db->DatabaseName(), Qt::CaseInsensitive) == 0)
        hint = ItemFullTextByURL(*db, link);
    else
        hint = ItemFullTextByID(*db, record->idTask, -1, 0, false);
    showHint(hintAt, hint);
}
