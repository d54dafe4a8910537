#pragma once

// Definitions rather than items: the view settings of a module view (its list columns, sort order
// and selected item), carried from the master database to the slave with the ids they mention
// translated, and the custom field definitions of events, to-dos and password entries.

#include "exchange/merge/merge_records.h"

class TBaseField;
class TBaseFieldList;

// View numbers of the view settings.
inline constexpr qint32 ContactsViewNumber = 1;

// Copies the column rows (FieldEditView) and the sort and selection rows (ViewParamView) of View
// from Source into Target, replacing Target's, in one write transaction of Target. Column ids of
// 2000 and above are translated through ColumnRecords, containers through ContainerRecords (a row
// of a container without partner is dropped; container 0 is always copied), the selected item
// through ItemRecords (0 without partner). FromFirst: Source is the first database.
void CopyViewSettings(TDB &Source, TDB &Target, qint32 View, const TMergeRecords *ColumnRecords,
                      const TMergeRecords *ContainerRecords, const TMergeRecords *ItemRecords,
                      bool FromFirst);
// Mode 1 from the first to the second, Mode 2 back; a two-way merge leaves both as they are.
void DbMergeViewSettings(TDB &First, TDB &Second, qint32 View, const TMergeRecords *ColumnRecords,
                         const TMergeRecords *ContainerRecords, const TMergeRecords *ItemRecords,
                         quint8 Mode);
// A sort list ("~2005,-3": "~" descending, a sign possible) with its column ids translated.
QString TranslateSortFields(const QString &SortFields, const TMergeRecords *ColumnRecords, bool FromFirst);

// Built-in ids (below 1000) pair by id, user-defined ones by exact name.
bool FieldDefinitionsMatch(const TBaseField &B, const TBaseField &A);
void CopyFieldDefinitionAcross(TBaseField &Source, TBaseField &Target);
// Only the enabled definitions take part. Creating and deleting definitions needs the right to edit
// custom fields; without it only paired or matching definitions are updated.
void DbMergeFieldDefinitions(TDB &First, TDB &Second, TBaseFieldList &FirstFields,
                             TBaseFieldList &SecondFields, TMergeRecords &Records, quint8 Mode,
                             bool DeleteMissing);
