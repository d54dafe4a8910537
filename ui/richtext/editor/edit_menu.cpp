/*
 * Takes the frame's context menu apart and rebuilds it in groups, with a separator between two
 * groups that have entries. Names from a fixed table are looked up first among the menu's own
 * entries and then among the frame's actions, so the table can also bring in commands the menu did
 * not hold. A handler run whenever the menu opens then sets what depends on the editor's state at
 * that moment.
 */
#include "ui/richtext/editor/edit_menu.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <initializer_list>

namespace {

// Entries by the name of their action, of their submenu, or of the frame's command.
const std::initializer_list<const char *> EditMenuGroups[] = {
    {"Undo", "Redo"},
    {"Cut", "Copy", "CopyLinkMI", "AnchorMI", "Paste", "PastePlain", "SelectAll"},
    {"TableInsRow", "TableInsRowBelow"},
    {"TableInsCol", "TableInsColRight"},
    {"TableDelRow", "TableDelCol"},
    {"TableSplitCells", "TableMergeCells", "TableSort", "TablePropertMI"},
    {"ParagraphMI", "BulNumMI", "StyleSMI"},
    {"ImageMI"},
    {"FolowLinkMI", "InsertLinkMI", "RemoveLinkMI"},
    {"CreateMI"},
    {"SpellCheckSMI", "LineNumbers"},
};

// A submenu is found by the name of its QMenu, since its action need not carry one. The result can
// be null; callers test for it.
QAction *entry(TRichEditFrame &Frame, const QList<QAction *> &Present, const QString &Name)
{
    for (QAction *a : Present)
        if (a->objectName() == Name || (a->menu() && a->menu()->objectName() == Name))
            return a;
    return Frame.Action(Name);
}

QMenu *createMenu(TRichEditFrame &Frame)
{
    auto *menu = new QMenu(Frame.EditPM);
    menu->setObjectName(QStringLiteral("CreateMI"));
    SetTag(menu->menuAction(), -6121);
    menu->setTitle(LangText(6121));
    for (const char *name : {"CreateEvent", "CreateToDo"})
        if (QAction *a = Frame.Action(QLatin1String(name)))
            menu->addAction(a);
    return menu;
}

} // namespace

void ArrangeEditMenu(TRichEditFrame &Frame)
{
    QMenu *menu = Frame.EditPM;
    QMenu *create = createMenu(Frame);
    QList<QAction *> present = menu->actions();
    present.append(create->menuAction());

    QList<QList<QAction *>> groups;
    // Keeps an action in the first group that finds it, should a later name lead to it again.
    QList<QAction *> placed;
    for (const auto &names : EditMenuGroups) {
        QList<QAction *> group;
        for (const char *name : names)
            if (QAction *a = entry(Frame, present, QLatin1String(name)); a && !placed.contains(a)) {
                group << a;
                placed << a;
            }
        groups << group;
    }
    QList<QAction *> rest;
    for (QAction *a : present)
        if (!a->isSeparator() && !placed.contains(a))
            rest << a;
    groups << rest;

    // actions() returns a copy, so the loop may remove from the menu. removeAction deletes
    // nothing, hence the explicit end of the old separators.
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        if (a->isSeparator() && a->parent() == menu)
            a->deleteLater();
    }
    for (const QList<QAction *> &group : groups) {
        if (group.isEmpty())
            continue;
        // Asking the menu, not the group's index, keeps a separator off the top when the first
        // groups are empty.
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addActions(group);
    }

    TRichEditFrame *f = &Frame;
    QObject::connect(menu, &QMenu::aboutToShow, f, [f, create] {
        TRVEditor *e = f->ActiveEditor();
        bool offered = false;
        // Stays false for an empty submenu too, which is then hidden.
        for (QAction *a : create->actions())
            offered = offered || a->isEnabled();
        create->menuAction()->setVisible(e->hasFocus() && e->textCursor().hasSelection() && offered);
        const QList<QAction *> shown = f->EditPM->actions();
        for (const char *name : {"ParagraphMI", "BulNumMI"})
            if (QAction *a = entry(*f, shown, QLatin1String(name)))
                a->setEnabled(!e->isReadOnly());
        if (QAction *styles = entry(*f, shown, QStringLiteral("StyleSMI")))
            styles->setEnabled(f->StyleCB->isEnabled());
    });
}
