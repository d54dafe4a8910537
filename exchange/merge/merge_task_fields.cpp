/*
 * Carries custom field values and the category of a copied task by translating ids through the
 * merge records. The caller takes the target's values with TaskFieldValues before overwriting it
 * and passes them to CarryTaskFieldValues as the fallback.
 */
#include "exchange/merge/merge_task_fields.h"

#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"

QHash<qint32, QString> TaskFieldValues(TBaseTask &Item)
{
    QHash<qint32, QString> values;
    if (!Item.TaskList())
        return values;
    const TTaskFieldList &fields = Item.TaskList()->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i)
        values.insert(fields.Get(i)->idField(), Item.GetFieldHTML(i));
    return values;
}

void CarryTaskFieldValues(TBaseTask &Source, TBaseTask &Target, const QHash<qint32, QString> &Kept,
                          const TMergeRecords *FieldRecords, bool FromFirst)
{
    if (!Source.TaskList() || !Target.TaskList())
        return;
    const TTaskFieldList &sourceFields = Source.TaskList()->Fields();
    // Maps the target's field id to the position in the source. If source field 4 at position 1 is
    // paired with target field 9, the entry is 9 to 1; fields without a partner are left out.
    QHash<qint32, int> fromSource;
    for (int i = 0; i < sourceFields.EnabledCount(); ++i)
        if (const qint64 partner = MergePartner(sourceFields.Get(i)->idField(), FieldRecords, FromFirst))
            fromSource.insert(qint32(partner), i);
    const TTaskFieldList &targetFields = Target.TaskList()->Fields();
    for (int i = 0; i < targetFields.EnabledCount(); ++i) {
        const qint32 id = targetFields.Get(i)->idField();
        const auto at = fromSource.constFind(id);
        // A field found neither in the source nor in Kept is set to an empty string.
        Target.SetFieldHTML(i, at != fromSource.constEnd() ? Source.GetFieldHTML(*at) : Kept.value(id));
    }
}

void CarryTaskCategory(TBaseTask &Source, TBaseTask &Target, const TMergeRecords *CategoryRecords, bool FromFirst)
{
    Target.Category().SetidCategory(qint32(MergePartner(Source.Category().idCategory(), CategoryRecords, FromFirst)));
    Target.Category().SetModified(false);
}
