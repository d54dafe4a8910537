/*
 * Draws, changes and shows the tags of calendar events for the tasks form. The Tags submenu and
 * AddTag work on the selected ids through Tasks(), while the preview strip's buttons work on
 * CurrentItem() alone. Changes from the submenu end in tagsStoreAndRepaint, which stores and then
 * refreshes whichever view is active; the other paths store and refresh for themselves or rebuild
 * the view. Dialogs come from CalendarServices() hooks that may be unset, so each hook is tested
 * before use. In the planners a box gets either tag chips or, when these do not fit, one icon
 * whose rectangle is kept on the display item.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tag_chips.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/planner_draw.h"
#include "controls/planner/planner_types.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "modules/calendar/core/preview_rules.h"
#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/tag_strip_buttons.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/editor/editor_services.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const int tagsTextAdd = 46;
const int tagsTextEdit = 8606;
const int tagsTextRemoveAll = 8607;
const int tagsTextMenu = 225;

// An event as the tags menu asks about it.
class TTagsMenuEvent : public TTaggedItem
{
public:
    // Keeps a bare pointer and owns nothing, so the task must outlive this wrapper; TagsMIPopup
    // builds the wrappers as locals for one filling of the menu.
    explicit TTagsMenuEvent(const TBaseTask *Event) : m_event(Event) {}
    qint64 idItem() const override { return m_event->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_event->HasTag(Tag); }

private:
    const TBaseTask *m_event;
};

// An item box needs this much free height for chips; they keep this margin from its right edge.
constexpr int tagsBoxMinHeight = 16;
// Sizes here are unscaled; DayViewDPDrawRestSpace passes them through ScaleToDPI before comparing
// them with the box.
constexpr int tagsBoxRightMargin = 5;
constexpr int tagsIconSize = 16;

// The tags icon of an item box: a tag with its eyelet, in an ink that reads on the box's colour.
void paintTagsIcon(QPainter &Canvas, const QRect &Box, bool OnDark)
{
    // The save and the restore at the end keep the hint, the scale and the pen from leaking into
    // the planner's further painting on the same canvas.
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.translate(Box.topLeft());
    // The shape below is laid out on a 16 by 16 grid. A 32 pixel box gives a factor of 2, so the
    // corner at 2.5 lands 5 pixels in and the pen of 1.3 becomes 2.6 wide.
    Canvas.scale(Box.width() / 16.0, Box.height() / 16.0);
    const QColor ink = OnDark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x3C, 0x3C, 0x3C);
    QPainterPath tag;
    tag.moveTo(2.5, 2.5);
    tag.lineTo(8.2, 2.5);
    tag.lineTo(14, 8.3);
    tag.lineTo(8.3, 14);
    tag.lineTo(2.5, 8.2);
    tag.closeSubpath();
    QColor fill = ink;
    fill.setAlpha(90);
    Canvas.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Canvas.setBrush(fill);
    Canvas.drawPath(tag);
    Canvas.setBrush(ink);
    Canvas.setPen(Qt::NoPen);
    Canvas.drawEllipse(QPointF(5.6, 5.6), 1.4, 1.4);
    Canvas.restore();
}

} // namespace

// Needs TaskPM and CalendarMI to exist already. The entries made here are permanent; TagsMIPopup
// finds them again by object name, so a name changed here must change there too.
void TTasksForm::createTagsMenu()
{
    TagsMI = new QMenu(LangText(tagsTextMenu), TaskPM);
    TagsMI->setObjectName(QStringLiteral("TagsMI"));
    SetTag(TagsMI, -tagsTextMenu);
    // Beside the calendar submenu, which also sorts the events.
    QAction *before = nullptr;
    const QList<QAction *> entries = TaskPM->actions();
    const qsizetype calendar = entries.indexOf(CalendarMI->menuAction());
    // When the calendar entry is absent or is the last one, before stays null and insertMenu then
    // appends the submenu at the end.
    if (calendar >= 0 && calendar + 1 < entries.size())
        before = entries.at(calendar + 1);
    TaskPM->insertMenu(before, TagsMI);
    // The table gives the order in the menu; a row with a null Name stands for a separator, so
    // Text and Click are not read there.
    const struct
    {
        const char *Name;
        int Text;
        void (TTasksForm::*Click)();
    } fixed[] = {
        {"TagsAddMI", tagsTextAdd, &TTasksForm::TagsAddMIClick},
        {"TagsEditMI", tagsTextEdit, &TTasksForm::TagsEditMIClick},
        {nullptr, 0, nullptr},
        {"TagsRemoveAllMI", tagsTextRemoveAll, &TTasksForm::TagsRemoveAllMIClick},
        {nullptr, 0, nullptr},
    };
    for (const auto &entry : fixed) {
        if (!entry.Name) {
            TagsMI->addSeparator();
            continue;
        }
        QAction *a = TagsMI->addAction(LangText(entry.Text));
        a->setObjectName(QString::fromLatin1(entry.Name));
        SetTag(a, -entry.Text);
        connect(a, &QAction::triggered, this, entry.Click);
    }
    connect(TagsMI, &QMenu::aboutToShow, this, &TTasksForm::TagsMIPopup);
}

// Runs each time the submenu is about to open, so checks and enabled states follow the selection
// of that moment.
void TTasksForm::TagsMIPopup()
{
    std::vector<TTagsMenuEvent> events;
    const QString selection = GetSelection(false);
    // Empty parts are dropped, so "12,,15" gives two ids. An id that finds no item, or an item
    // that is not a TBaseTask, is skipped by the cast.
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *e = dynamic_cast<TBaseTask *>(Tasks().FindItem(id.toLongLong())))
            events.emplace_back(e);
    // The pointers are taken only after events is complete: growing that vector moves its elements
    // and would leave earlier pointers dangling.
    std::vector<const TTaggedItem *> items;
    for (const TTagsMenuEvent &e : events)
        items.push_back(&e);
    const QStringList known =
        EditorFrameServices().KnownTagNames ? EditorFrameServices().KnownTagNames() : QStringList();
    BuildTagsMenu(
        TagsMI, [this](QAction *Entry) { TagMenuItemClick(Entry); }, known, items, selection);
    const bool any = !events.empty();
    // Without its dialog an entry stays in the menu, disabled.
    TagsMI->findChild<QAction *>(QStringLiteral("TagsAddMI"))
        ->setEnabled(any && bool(CalendarServices().EditTagProperties));
    TagsMI->findChild<QAction *>(QStringLiteral("TagsEditMI"))
        ->setEnabled(any && bool(CalendarServices().ChooseTags));
    TagsMI->findChild<QAction *>(QStringLiteral("TagsRemoveAllMI"))->setEnabled(any);
}

void TTasksForm::TagMenuItemClick(QAction *Entry)
{
    // The entry's check has already flipped: it was checked when it is no longer.
    const QString tag = Entry->text();
    // The ids are passed on as one comma-separated string, so a single click changes the tag for
    // the whole selection.
    const QString selection = GetSelection(false);
    if (Entry->isChecked())
        Tasks().AddTag(tag, selection);
    else
        Tasks().RemoveTag(tag, selection);
    tagsStoreAndRepaint();
}

void TTasksForm::TagsAddMIClick()
{
    if (!CalendarServices().EditTagProperties)
        return;
    QString tag;
    // Both a cancelled dialog and a blank name end here without a change; " work " goes on as
    // "work".
    if (!CalendarServices().EditTagProperties(this, tag) || tag.trimmed().isEmpty())
        return;
    Tasks().AddTag(tag.trimmed(), GetSelection(false));
    tagsStoreAndRepaint();
}

// The dialog starts from the current item's tags, but its answer is set on the whole selection:
// choosing "a" and "b" passes "a, b" for every selected id. Unchecking all tags passes an empty
// string, just as TagsRemoveAllMIClick does.
void TTasksForm::TagsEditMIClick()
{
    if (!CalendarServices().ChooseTags)
        return;
    TBaseTask *current = CurrentItem();
    QStringList tags = current ? CalendarView::TagsStripNames(current->Tags(), false) : QStringList();
    if (!CalendarServices().ChooseTags(this, QCursor::pos(), tags))
        return;
    Tasks().SetTags(tags.join(QStringLiteral(", ")), GetSelection(false));
    tagsStoreAndRepaint();
}

void TTasksForm::TagsRemoveAllMIClick()
{
    Tasks().SetTags(QString(), GetSelection(false));
    tagsStoreAndRepaint();
}

void TTasksForm::tagsStoreAndRepaint()
{
    Tasks().Store(false);
    // With a planner active only that planner is repainted; the table and the preview are
    // refreshed when there is none.
    if (FActivePlanner) {
        FActivePlanner->update();
        return;
    }
    if (TasksVT)
        TasksVT->viewport()->update();
    UpdatePreview(true);
}

void TTasksForm::AddTag(const QString &TagName)
{
    if (!CurrentItem())
        return;
    NotesMemExit(nullptr);
    Tasks().AddTag(TagName, GetSelection(true));
    Tasks().Store(false);
    RebuildView(true, false, QString(), true);
}

// Unlike AddTag, this changes the current item only and does not rebuild the view: it refills the
// tag strip and repaints the table.
void TTasksForm::NotesTagAdded(const QString &TagName)
{
    TBaseTask *current = CurrentItem();
    if (!current || current->ReadOnly())
        return;
    NotesMemExit(nullptr);
    current->AddTag(TagName);
    current->Store(false);
    UpdateTagButtons();
    if (TasksVT)
        TasksVT->viewport()->update();
}

void TTasksForm::TagButtonClick(const QString &Tag)
{
    TBaseTask *current = CurrentItem();
    if (current && CalendarServices().OpenTagExplorer)
        CalendarServices().OpenTagExplorer(CalendarView::TagsForExplorer(current->Tags()), Tag);
}

void TTasksForm::AddTagButtonClick()
{
    TBaseTask *current = CurrentItem();
    if (!current || !CalendarServices().ChooseItemTags)
        return;
    // Comes before the dialog, because the dialog is handed the item itself; the view is rebuilt
    // only if the dialog reports a change by returning true.
    NotesMemExit(nullptr);
    if (CalendarServices().ChooseItemTags(window(), QCursor::pos(), current))
        RebuildView(true, false, QString(), true);
}

void TTasksForm::TagRemoveClick(const QString &Tag)
{
    TBaseTask *current = CurrentItem();
    if (!current || current->ReadOnly())
        return;
    NotesMemExit(nullptr);
    current->RemoveTag(Tag);
    current->Store(false);
    RebuildView(true, false, QString(), true);
}

void TTasksForm::UpdateTagButtons()
{
    if (!TagsPnl)
        return;
    // Painting of the preview is held back while the strip is refilled. The guard turns it on
    // again however the method is left; without that the panel would stay frozen.
    PreviewPnl->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] {
        PreviewPnl->setUpdatesEnabled(true);
        PreviewPnl->update();
    });
    // Outside table mode the strip is filled as if there were no item, which clears the tags of
    // the one shown before.
    TBaseTask *current = tableMode() ? CurrentItem() : nullptr;
    TPreviewTagStripInput strip;
    strip.Bar = PrevTabBtnsPnl;
    strip.LastButton = ReferencesTabBtn;
    strip.HasItem = current != nullptr;
    if (current) {
        strip.Tags = current->Tags();
        strip.ReadOnly = current->ReadOnly();
    }
    strip.CanAdd = bool(CalendarServices().ChooseItemTags);
    // The callbacks hold the form, not the item: each handler asks CurrentItem() again when
    // clicked, so no item pointer can go stale inside the strip.
    strip.OnTagClick = [this](const QString &Tag) { TagButtonClick(Tag); };
    strip.OnTagRemove = [this](const QString &Tag) { TagRemoveClick(Tag); };
    strip.OnAdd = [this] { AddTagButtonClick(); };
    FillPreviewTagStrip(TagsPnl, strip);
}

// Gives the four planners the same drawing handler. They must have been created before this, since
// the loop writes through each pointer unchecked.
void TTasksForm::wireTagDrawing()
{
    const TSPRestSpaceEvent draw = [this](TSPBasePlanner *P, TSPDisplayItem *D, QPainter &C, int X, int Y,
                                          int W, int H) { DayViewDPDrawRestSpace(P, D, C, X, Y, W, H); };
    for (TSPBasePlanner *planner :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)})
        planner->OnDrawRestSpace = draw;
}

void TTasksForm::DayViewDPDrawRestSpace(TSPBasePlanner *, TSPDisplayItem *D, QPainter &Canvas, int X, int Y,
                                        int W, int H)
{
    TBaseTask *event = D ? PlanItemEvent(D->Item()) : nullptr;
    if (!event)
        return;
    // Cleared on every paint, so an event that lost its tags, or now has room for chips, does not
    // keep the rectangle of an earlier icon.
    D->TagsIconRect = QRect();
    const QString tags = event->Tags();
    if (tags.isEmpty())
        return;
    const int right = X + W, bottom = Y + H;
    const int minHeight = ScaleToDPI(tagsBoxMinHeight), margin = ScaleToDPI(tagsBoxRightMargin);
    const QString words = FindCB ? FindCB->text() : QString();
    const bool dark = UseDarkTheme();
    // The chips may start 4 scaled pixels above the free space and stop short of the right edge.
    // At 100% scale, X = 10 and W = 100 put their right end at 105. A height of 15 skips the
    // measuring pass and counts as width 0; 16 is measured.
    const QRect chips = RectLTRB(X, Y - ScaleToDPI(4), right - margin, bottom);
    // A low box is not measured: it never shows chips.
    const int chipsWidth = H < minHeight ? 0 : PaintTagChips(Canvas, chips, tags, false, words, true, dark);
    if (!CalendarView::TagBoxShowsIcon(H, minHeight, chipsWidth, W, margin)) {
        PaintTagChips(Canvas, chips, tags, false, words, false, dark);
        return;
    }
    const int side = ScaleToDPI(tagsIconSize);
    // The icon sits flush in the bottom right corner, without the chips' margin: for a right edge
    // of 110 and a side of 16 it starts at 94.
    const QRect icon(right - side, bottom - side, side, side);
    // A box without a colour of its own is judged as white and so gets the dark ink.
    const TColor back = D->Item()->Color() == clNone ? clWhite : D->Item()->Color();
    paintTagsIcon(Canvas, icon, Brightness(back) < 0.5);
    D->TagsIconRect = icon;
}
