/*
 * Puts the current page of an editor frame on the clipboard as a note stream and as text, cuts it
 * by copying and then deleting, or copies a link to it, and adds these commands to the page tab
 * menu. A copy works on a second instance of the note read from the database, so the frame's own
 * note keeps its pages while the others are dropped from that instance. Cut goes on to the delete
 * command after a successful copy.
 */
#include "ui/richtext/editor/page_copy.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/language_form.h"
#include "items/core/anchors.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QScopeGuard>

QString PageLinkTarget(TNote &Note, const TNoteTab &Page)
{
    return Note.Link() + u'/' + QString::number(Page.idItem());
}

QString PageLinkTitle(const TNote &Note, const TNoteTab &Page)
{
    return Note.Subject() + QStringLiteral(" (") + Page.Name() + u')';
}

bool TabCopyMIClick(TRichEditFrame &Frame)
{
    TNote *note = Frame.Note();
    TNoteTab *page = Frame.CurrentPage();
    if (!note || !page || !note->List())
        return false;
    // The copy is read from the database below, so the editor's unsaved text has to be stored
    // first.
    Frame.SaveNote();
    const qint64 pageID = page->idItem();
    TNoteList list(note->List()->DB(), false);
    list.Load(QString::number(note->idItem()));
    if (list.Count() != 1)
        return false;
    TNote *copy = list.Items(0);
    copy->LoadTabs(true);
    // The page by its id: with search words the strip may show fewer pages than the note has.
    TNoteTabList &pages = copy->Tabs();
    // Runs from the end, so that a deletion does not shift the indexes still to be visited.
    for (int i = pages.Count() - 1; i >= 0; --i)
        if (pages.Items(i)->idItem() != pageID)
            pages.Delete(i);
    if (pages.Count() != 1)
        return false;
    // The first put passes true and the second false; the link command does the same with the
    // formats swapped, so the flag goes with the order and not with the format.
    PutTextOnClipboard(list.FullText(), true);
    pages.Items(0)->Anchors().Load();
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    list.StoreToStream(buffer);
    return PutStreamOnClipboard(stream, NoteClipboardFormat, false);
}

void TabCutMIClick(TRichEditFrame &Frame)
{
    // A cut page waits in the trash for the paste; with the trash off a cut would lose it.
    if (!ItemModelSettings().TrashEnabled || !TabCopyMIClick(Frame))
        return;
    // The delete command with its question, but never for good: Shift held means nothing here.
    TEditorFrameServices &services = EditorFrameServices();
    const auto shiftHeld = services.ShiftHeld;
    // The guard is made before the handler is replaced, so the saved one comes back whichever way
    // the delete command ends.
    const auto restore = qScopeGuard([&services, shiftHeld] { services.ShiftHeld = shiftHeld; });
    services.ShiftHeld = [] { return false; };
    Frame.TabDeleteMIClick();
}

void TabCopyLinkClick(TRichEditFrame &Frame)
{
    TNote *note = Frame.Note();
    TNoteTab *page = Frame.CurrentPage();
    if (!note || !page)
        return;
    const QString target = PageLinkTarget(*note, *page);
    PutStreamOnClipboard(LinkRecordStream(target, PageLinkTitle(*note, *page)), LinkClipboardFormat, true);
    PutTextOnClipboard(target, false);
}

void AttachPageCopyCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *f = &Frame;
    QMenu *menu = Frame.TabPM;
    const struct
    {
        const char *name;
        int textNo;
        void (*handler)(TRichEditFrame &);
    } items[] = {
        {"TabCutMI", 19711, &TabCutMIClick},
        {"TabCopyMI", 19710, [](TRichEditFrame &Fr) { TabCopyMIClick(Fr); }},
        {"TabCopyLink", 19712, &TabCopyLinkClick},
    };
    QList<QAction *> added;
    for (const auto &item : items) {
        auto *a = new QAction(menu);
        a->setObjectName(QLatin1String(item.name));
        SetTag(a, -item.textNo);
        a->setText(LangText(item.textNo));
        QObject::connect(a, &QAction::triggered, f, [f, handler = item.handler] { handler(*f); });
        // Each action goes in front of Paste, which leaves the table's order: cut, copy, link,
        // paste.
        menu->insertAction(Frame.TabPasteMI, a);
        added << a;
    }
    // Cut follows the delete command's rule and needs the trash, the others need a page.
    QObject::connect(menu, &QMenu::aboutToShow, f, [f, added] {
        TNoteTab *page = f->CurrentPage();
        for (QAction *a : added)
            a->setEnabled(page != nullptr);
        // Index 0 is Cut because it is the first row of the table; reordering the rows would move
        // this rule to another command.
        added[0]->setEnabled(f->TabDeleteMI->isEnabled() && ItemModelSettings().TrashEnabled);
    });
}
