#pragma once

// To-dos made from items dropped on a to-do pane: mail messages and calendar events. Each new
// to-do links back to its item through its title and takes the item's text, tags and attachments
// (an event also its times and place). The to-dos are appended to the caller's list and not
// stored: the caller places and stores them. UI thread (the list's connection).

#include <QString>
#include <QStringList>

#include <optional>

class TToDoList;

// The messages of MessageIDs (a comma list; ids without a message are skipped), in the order the
// message list loads them. IDs becomes the new to-dos' ids.
void MakeToDosFromMessages(const QString &MessageIDs, std::optional<QStringList> &IDs, TToDoList &ToDos);
// The events of EventIDs; an event's end becomes the to-do's due date.
void MakeToDosFromEvents(const QString &EventIDs, std::optional<QStringList> &IDs, TToDoList &ToDos);
