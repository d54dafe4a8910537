#pragma once

// The merge of the to-do module: the to-do lists (through the container merge the note trees use),
// the custom to-do field definitions, the to-dos of every list, the to-do view settings and the
// to-do attachments. Categories, contacts and messages are merged before; their records translate
// a to-do's category, assignees and follow-up.

#include "exchange/merge/merge_records.h"

class TToDo;
class TUserList;

// The records a to-do is copied through; all but ToDoRecords may be null (then nothing of that
// kind has a partner, and the reference is dropped).
struct TToDoCopy
{
    const TMergeRecords *ListRecords = nullptr;
    const TMergeRecords *FieldRecords = nullptr;
    const TMergeRecords *ToDoRecords = nullptr;
    const TMergeRecords *CategoryRecords = nullptr;
    const TMergeRecords *ContactRecords = nullptr;
    const TMergeRecords *MessageRecords = nullptr;
    const TUserList *SourceUsers = nullptr;
    const TUserList *TargetUsers = nullptr;
    bool FromFirst = true;
    QStringList *CopiedIds = nullptr;
};

// Same start, end and title, lists paired and parents paired (two top-level to-dos count as paired).
bool ToDosMatch(TToDo &B, TToDo &A, const TMergeRecords &ListRecords, const TMergeRecords &ToDoRecords);
// A read-only target is counted as skipped. A to-do whose list has no partner keeps the list of
// Target (a new one gets the default list when stored); a sub-to-do whose parent has no partner
// goes to the top; assignees and a follow-up without partner are dropped.
void CopyToDoAcross(TToDo &Source, TToDo &Target, const TToDoCopy &How);

// ListFilter: empty, or a comma list of first-database to-do list ids that take part.
bool DbMergeToDoLists(const TMergeArgs &Args, TMergeRecords &ListRecords, const TMergeRecords *AccountRecords,
                      const QString &ListFilter);

// CategoryRecords (8), ContactRecords (3), AccountRecords (23) and MessageRecords (14) may be null.
// False when the user cancelled.
bool DbMergeToDos(const TMergeArgs &Args, TMergeRecords &ToDoRecords, const TMergeRecords *CategoryRecords,
                  const TMergeRecords *ContactRecords, const TMergeRecords *AccountRecords,
                  const TMergeRecords *MessageRecords);
