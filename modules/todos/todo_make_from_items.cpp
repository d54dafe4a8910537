#include "modules/todos/todo_make_from_items.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message_list.h"
#include "modules/todos/core/todo_pane_rules.h"

namespace {

// The item's link in the title; its subject goes in as plain text, so a subject that looks like
// markup stays the words it is.
TToDo *addLinkedToDo(TToDoList &ToDos, TQRVLItem &Item, const QString &Subject, QStringList &IDs)
{
    TToDo *toDo = ToDos.AddNew();
    toDo->SetTitleHTML(ToDos::PaneDroppedItemTitle(Item.Link(), Subject));
    toDo->SetTags(Item.Tags());
    if (Item.Attachments().Count() > 0)
        toDo->Attachments().Assign(Item.Attachments(), false);
    IDs << QString::number(toDo->idItem());
    return toDo;
}

} // namespace

void MakeToDosFromMessages(const QString &MessageIDs, std::optional<QStringList> &IDs, TToDoList &ToDos)
{
    TMessageList messages(ToDos.DB());
    messages.Load(MessageIDs);
    // With their bytes, so that the to-dos store attachments of their own.
    messages.LoadAttachments();
    QStringList made;
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage &message = *messages.Get(i);
        TToDo *toDo = addLinkedToDo(ToDos, message, message.Subject(), made);
        toDo->SetText(message.BodyText());
    }
    IDs = made;
}

void MakeToDosFromEvents(const QString &EventIDs, std::optional<QStringList> &IDs, TToDoList &ToDos)
{
    TTaskList events(ToDos.DB(), false);
    events.Load(EventIDs);
    QStringList made;
    for (int i = 0; i < events.Count(); ++i) {
        TTask &event = *events.Get(i);
        LoadAttachments(event.Attachments(), true);
        TToDo *toDo = addLinkedToDo(ToDos, event, event.Title(), made);
        toDo->SetStartTime(event.StartTime());
        toDo->SetEndTime(event.EndTime());
        toDo->SetLocation(event.Location());
        toDo->SetTextHTML(event.TextHTML());
    }
    IDs = made;
}
