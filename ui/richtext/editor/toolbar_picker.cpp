/*
 * Turns the toolbar model into chooser entries and carries the user's picks back into the shared
 * notes settings. A context-menu request leads to the chooser, whose callback first edits the
 * hidden-id list and then asks the frame's layouter to lay out again. The settings change even if
 * the frame is gone by then.
 */
#include "ui/richtext/editor/toolbar_picker.h"

#include "ui/richtext/dialogs/toolbar_chooser.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/toolbar_layout.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QToolBar>

#include <algorithm>

QList<TToolbarChoice> ToolbarChoices(TRichEditFrame &Frame)
{
    QList<TToolbarChoice> choices;
    const TToolbarModel model = EditorToolbarModel({});
    for (const TToolbarModelItem &item : model.Items) {
        if (item.Class == tlcOverflow || item.Class == tlcLastMore) {
            // A separator needs a button before it, so groups that contributed nothing leave no
            // leading or doubled separators.
            if (!choices.isEmpty() && choices.last().Kind != TToolbarChoice::ckSeparator)
                choices.append({TToolbarChoice::ckSeparator, {}, {}, 0, true});
            continue;
        }
        if (item.Id == 0)
            continue; // a control holder that the user cannot hide
        // An item without an action stays in the list; just an existing but invisible action drops
        // it.
        const QAction *action = Frame.Action(item.Name);
        if (action && !action->isVisible())
            continue; // a command without a handler in this window
        choices.append({TToolbarChoice::ckButton, LangText(item.Id), {}, item.Id, item.Visible});
    }
    while (!choices.isEmpty() && choices.last().Kind == TToolbarChoice::ckSeparator)
        choices.removeLast();
    return choices;
}

void ToolbarItemsPicked(QStringList &HiddenIds, const QAbstractButton *Item)
{
    if (!Item)
        return;
    const QString id = QString::number(-Tag(Item));
    // Removing before appending keeps the id at most once, however often the button is toggled.
    HiddenIds.removeAll(id);
    if (!Item->isChecked())
        HiddenIds.append(id);
    // The ids are strings, so the order is textual: "10" comes before "9".
    std::sort(HiddenIds.begin(), HiddenIds.end());
}

TSelTBItemsDialog *TBXToolbar1MouseDown(TRichEditFrame &Frame, const QPoint &GlobalPos)
{
    // The callback may run after the frame is destroyed; the guarded pointer then reads as null
    // and the layout is skipped.
    QPointer<TRichEditFrame> frame(&Frame);
    auto changed = [frame](QAbstractButton *Item) {
        ToolbarItemsPicked(Settings::Notes.ToolbarHideItems, Item);
        if (frame)
            if (TToolbarLayouter *layouter = ToolbarLayouter(*frame))
                layouter->LayoutToolbar();
    };
    return PickToolbarButtons(GlobalPos + QPoint(8, 8), ToolbarChoices(Frame), changed,
                              &Settings::Notes.ToolbarMultiLine, &Settings::Notes.ToolbarHideItems);
}

void AttachToolbarPicker(TRichEditFrame &Frame)
{
    QToolBar *bar = Frame.TBXToolbar1;
    // The buttons leave the context-menu request to the toolbar, so a right click anywhere on it
    // opens the chooser.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // Frame is the connection's context, so its destruction ends the connection before the
    // captured reference can dangle.
    QObject::connect(bar, &QWidget::customContextMenuRequested, &Frame, [&Frame, bar](const QPoint &Pos) {
        TBXToolbar1MouseDown(Frame, bar->mapToGlobal(Pos));
    });
}
