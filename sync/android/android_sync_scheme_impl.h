/*
 * Pairs the program's items with the phone's records through stored mappings, then copies, adds or
 * deletes on either side as the rules' direction allows. AnSSinglePass settles a small kind in one
 * sweep. TAnSItemMerge takes more steps: SetLocal, then Pass1, which settles what it can and lists
 * the phone ids to ask for, then Pass2, which finishes from the answer, then ApplyConflicts and
 * TakeSentIds. Slots, work list and mappings carry state from step to step, so the order is fixed.
 * A stopped pass returns false and leaves the undoing to its caller.
 */
#pragma once

// The passes of android_sync_scheme.h; included there only.

template <class Local, class Record>
bool AnSSinglePass(TSyncInfoList &Map, const std::vector<Local *> &Items, const std::vector<Record *> &Phone,
                   const TAnSSmallKind<Local, Record> &Kind, const TAnSRules &Rules,
                   TAnSMadeRecords<Record> &Made)
{
    TPhoneItemList work;
    for (Record *record : Phone)
        work.Add(record->ID, record, psMapped);
    // The items still open, by id. One taken out below is neither copied nor sent to the phone as
    // new.
    QHash<qint64, Local *> local;
    for (Local *item : Items)
        local.insert(Kind.Id(*item), item);
    // A kind's deletion may free its item: Items still holds it, and nothing may look at it again.
    QSet<const Local *> deleted;
    const auto phoneOf = [](const TPhoneItemInfo *Info) { return static_cast<Record *>(Info->PhoneItem); };

    // Backwards, so that deleting mapping m leaves the indexes still to come valid.
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        const int p = IndexOfPhoneItem(work, info->idRecord());
        Local *item = local.value(info->idLocalRecord(), nullptr);
        if (p < 0) {
            if (!item) {
                Map.Delete(m, true);
            } else if (Rules.Direction == sdFromQRVL) {
                // Goes to the phone again as new.
                Map.Delete(m, true);
            } else if (Rules.DeleteItems) {
                // Everything that needs the item or its id comes before DeleteLocal; deleted keeps
                // only the address, for the test below.
                Rules.log(Kind.DeleteWord + QString::number(info->idLocalRecord()));
                local.remove(info->idLocalRecord());
                deleted.insert(item);
                Kind.DeleteLocal(*item);
                Map.Delete(m, true);
            } else {
                // Left alone on both sides: the stored mapping stays.
                local.remove(info->idLocalRecord());
            }
        } else if (info->idLocalRecord() != 0 && !item) {
            // The phone still has a record whose item the program lost. In an sdToQRVL run it
            // stays in work and, without its mapping, counts as new. Otherwise it leaves work,
            // deleted or not, so the main loop passes over it.
            TPhoneItemInfo *phone = work.Get(p);
            if (Rules.Direction == sdToQRVL) {
                // Made here again as new.
                Map.Delete(m, true);
            } else {
                if (Rules.DeleteItems) {
                    Rules.log(Kind.PhoneDeleteWord + QString::number(info->idRecord()));
                    phoneOf(phone)->Delete(true);
                    Map.Delete(m, true);
                }
                work.Drop(phone);
            }
        }
        if (Rules.stopped())
            return false;
    }

    // New program items, in list order; taken ones are cleared.
    std::vector<Local *> fresh;
    // The test of deleted must stand first: && stops there, so Kind.Id is not called on an item
    // that may be freed. Items whose mapping was just deleted to send them again pass all three
    // tests.
    for (Local *item : Items)
        if (!deleted.contains(item) && local.contains(Kind.Id(*item)) &&
            Map.IndexOfSyncInfo(Kind.Id(*item), true) < 0)
            fresh.push_back(item);
    Rules.log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    for (int i = 0; i < work.Count(); ++i) {
        TPhoneItemInfo *phone = work.Get(i);
        if (phone->Dropped)
            continue;
        Record &record = *phoneOf(phone);
        const int m = Map.IndexOfSyncInfo(phone->Key, false);
        if (m < 0) {
            Local *same = nullptr;
            // From the end, so of several equal items the last is paired. Clearing its entry keeps
            // a second equal record from taking it and the last loop from sending it.
            for (size_t n = fresh.size(); n-- > 0;)
                if (fresh[n] && Kind.Same(record, *fresh[n])) {
                    same = fresh[n];
                    fresh[n] = nullptr;
                    break;
                }
            if (!same) {
                if (Rules.Direction != sdFromQRVL) {
                    // AddLocalFor goes first, as it can look at the record and refuse with null.
                    // Then nothing is mapped and the record stays as it is.
                    Local *made = Kind.AddLocalFor ? Kind.AddLocalFor(record)
                                  : Kind.AddLocal  ? Kind.AddLocal()
                                                   : nullptr;
                    if (made) {
                        Rules.log(QStringLiteral("Add2 %1 %2").arg(phone->Key).arg(Kind.Id(*made)));
                        Kind.FromPhone(record, *made);
                        Map.Add(phone->Key, Kind.Id(*made), QString(), QString());
                    }
                } else if (Rules.DeleteItems) {
                    record.Delete(true);
                }
            } else {
                // Equal but not mapped yet: a two-way run keeps the later change. An item changed
                // at 10:05 against a record of 10:00 goes to the phone; with both at 10:00 the
                // record is taken, as the test is strict.
                const bool toPhone =
                    Rules.Direction == sdFromQRVL ||
                    (Rules.Direction == sd2Way && Kind.LastChanged(*same) > record.LastChanged);
                if (toPhone) {
                    Rules.log(QStringLiteral("Add11 %1 %2").arg(Kind.Id(*same)).arg(phone->Key));
                    Kind.ToPhone(*same, record);
                } else {
                    Rules.log(QStringLiteral("Add12 %1 %2").arg(phone->Key).arg(Kind.Id(*same)));
                    Kind.FromPhone(record, *same);
                }
                Map.Add(phone->Key, Kind.Id(*same), QString(), QString());
            }
        } else {
            TSyncInfo *info = Map.Get(m);
            Local *item = local.value(info->idLocalRecord(), nullptr);
            // An item that sits out counts as absent here: nothing is copied, and its mapping
            // stays.
            if (item && Kind.SitsOut && Kind.SitsOut(*item))
                item = nullptr;
            const bool phoneChanged = AnSChangedOnPhone(record.LastChanged, info->LastChanged());
            const bool localChanged =
                item && AnSChangedInProgram(Kind.LastChanged(*item), info->LastChanged());
            if (item && (phoneChanged || localChanged)) {
                // When both sides changed, a two-way run lets the program's version win; this pass
                // raises no conflicts. An sdToQRVL run takes the phone's version even when only
                // the item changed.
                if (Rules.Direction == sdFromQRVL || (Rules.Direction == sd2Way && localChanged)) {
                    Rules.log(QStringLiteral("Copy1 %1 %2").arg(Kind.Id(*item)).arg(phone->Key));
                    Kind.ToPhone(*item, record);
                } else {
                    Rules.log(QStringLiteral("Copy2 %1 %2").arg(phone->Key).arg(Kind.Id(*item)));
                    Kind.FromPhone(record, *item);
                }
                info->SetChanged(true);
            }
        }
        if (Rules.stopped())
            return false;
    }

    int left = 0;
    for (Local *item : fresh)
        left += item ? 1 : 0;
    Rules.log(QStringLiteral("NewItems.Count %1").arg(left));
    for (Local *item : fresh) {
        if (!item)
            continue;
        if (Rules.Direction != sdToQRVL) {
            Rules.log(QStringLiteral("Add3 %1").arg(Kind.Id(*item)));
            Record *record = Kind.AddPhone();
            Kind.ToPhone(*item, *record);
            // The mapping is made with the id the new record has now. Made keeps the two together
            // for a caller that has to adjust the id after the send.
            Made.push_back({Map.Get(Map.Add(record->ID, Kind.Id(*item), QString(), QString())), record});
        } else if (Rules.DeleteItems) {
            Rules.log(Kind.DeleteWord + QString::number(Kind.Id(*item)));
            Kind.DeleteLocal(*item);
        }
        if (Rules.stopped())
            return false;
    }
    return true;
}

// Starts the merge afresh. The order of Items becomes the slot order, in which Pass2 sends new
// items. The slots point at the caller's items, which must live until ApplyConflicts is done.
template <class Local, class Record>
void TAnSItemMerge<Local, Record>::SetLocal(const std::vector<Local *> &Items)
{
    FSlots.clear();
    FById.clear();
    FSlots.reserve(Items.size());
    for (Local *item : Items)
        addSlot(item);
}

// Goes over the phone's records, then the mappings, then the slots, because each step reads what
// the one before left: PRecord on a mapping, Info on a slot. Ask receives the phone ids whose
// records Pass2 needs.
template <class Local, class Record>
bool TAnSItemMerge<Local, Record>::Pass1(const std::vector<Record *> &Phone, QStringList &Ask)
{
    const TAnSRules &rules = FRules;
    rules.log(FKind.Word + QStringLiteral("Sync1"));
    rules.log(FKind.Word + QStringLiteral("Count=%1").arg(FSlots.size()));
    rules.log(QStringLiteral("SyncInfoCount=%1").arg(FMap.Count()));
    rules.log(FKind.PhoneWord + QStringLiteral("Count=%1").arg(Phone.size()));
    // Cleared first, so that a null PRecord below means that no phone record was matched in this
    // run.
    for (int m = 0; m < FMap.Count(); ++m)
        FMap.Get(m)->PRecord = nullptr;
    for (Record *record : Phone) {
        const int m = FMap.IndexOfSyncInfo(record->ID, false);
        if (m < 0) {
            // In a run towards the phone a new record never enters FWork: it is deleted or left
            // alone, and Pass2 does not see it.
            if (rules.Direction == sdFromQRVL) {
                if (rules.DeleteItems) {
                    rules.log(QStringLiteral("Delete1 %1").arg(record->ID));
                    record->Delete(true);
                }
            } else {
                FWork.Add(record->ID, record, psNew);
                Ask << QString::number(record->ID);
            }
        } else {
            // Only the mapping that IndexOfSyncInfo returns gets the work entry; another mapping
            // of the same phone id keeps null.
            FMap.Get(m)->PRecord = FWork.Add(record->ID, record, psMapped);
        }
        if (rules.stopped())
            return false;
    }
    rules.log(QStringLiteral("ItemInfoCount=%1").arg(FWork.LiveCount()));

    for (int m = FMap.Count() - 1; m >= 0; --m) {
        SetStatusProgress(FMap.Count() - m, FMap.Count());
        TSyncInfo *info = FMap.Get(m);
        auto *work = static_cast<TPhoneItemInfo *>(info->PRecord);
        TSlot *slot = slotOf(info->idLocalRecord());
        // A slot can be dropped before its turn, as when a kind deletes an item's children with
        // it. It then counts as no item, though slotOf still finds it.
        if (slot && slot->Dropped)
            slot = nullptr;
        // A null work alone does not prove the record gone. If mappings 3 and 8 both name phone id
        // 40 and 8 got the entry, 3 has none, yet FWork holds 40: 3 is the duplicate.
        const bool phoneHolds = work || FWork.IndexOf(info->idRecord()) >= 0;
        if (!work && phoneHolds) {
            // A second mapping of a phone id that a later one maps again: the later one is the
            // pair. This one goes, and its item, when it has one, counts as new.
            FMap.Delete(m, true);
        } else if (work && slot && slot->Info) {
            // A second mapping of the item: the later one is the pair; this phone record counts
            // as new.
            FMap.Delete(m, true);
            work->State = psNew;
            Ask << QString::number(work->Key);
        } else if (work && slot) {
            // Info is set only where work exists; the slot loop relies on this when it uses
            // PRecord without a test.
            slot->Info = info;
        } else if (work) {
            // Deleted in the program.
            if (rules.Direction == sdToQRVL) {
                // The record outlives its item, so it turns into a new one and Pass2 makes the
                // item again.
                FMap.Delete(m, true);
                work->State = psNew;
                Ask << QString::number(work->Key);
            } else {
                if (rules.DeleteItems) {
                    rules.log(QStringLiteral("Delete3 %1").arg(work->Key));
                    work->PhoneItem->Delete(true);
                    FMap.Delete(m, true);
                } else {
                    info->PRecord = nullptr;
                }
                FWork.Drop(work);
            }
        } else if (!slot) {
            // Neither side holds it any more, or the item is out of this run's reach: a mapping
            // whose item is stored but not loaded stays.
            if (!slotOf(info->idLocalRecord()))
                FMap.Delete(m, true);
        } else if (rules.Direction == sdFromQRVL) {
            // Goes to the phone again as new.
            FMap.Delete(m, true);
        } else if (FKind.CanExport(*slot->Item) && rules.DeleteItems && FKind.InRange(*slot->Item)) {
            // Gone from the phone. The log reads info before its mapping is deleted, and the slot
            // is dropped before DeleteLocal, after which the item must not be touched. The false
            // tells the kind that the item had a mapping; the slot loop passes true for one
            // without a pair.
            rules.log(QStringLiteral("Delete2 %1").arg(info->idLocalRecord()));
            Local *item = slot->Item;
            slot->Dropped = true;
            FMap.Delete(m, true);
            FKind.DeleteLocal(*item, false);
        } else {
            // Nothing happens to either side; the stored mapping stays.
            slot->Dropped = true;
        }
        if (rules.stopped())
            return false;
    }
    rules.log(QStringLiteral("SyncInfoCount=%1").arg(FMap.Count()));
    StatusStep();

    for (int i = int(FSlots.size()) - 1; i >= 0; --i) {
        SetStatusProgress(int(FSlots.size()) - i, int(FSlots.size()));
        TSlot &slot = FSlots[size_t(i)];
        // A paired item skipped here leaves its work entry at psMapped, which Pass2 passes over,
        // so neither side changes.
        if (slot.Dropped || !FKind.CanExport(*slot.Item) || !FKind.InRange(*slot.Item))
            continue;
        const qint64 id = FKind.Id(*slot.Item);
        if (slot.Info) {
            auto *work = static_cast<TPhoneItemInfo *>(slot.Info->PRecord);
            work->LocalItem = slot.Item;
            const Record &record = *static_cast<Record *>(work->PhoneItem);
            const TDateTime mapTime = slot.Info->LastChanged();
            const bool phoneChanged = AnSChangedOnPhone(record.LastChanged, mapTime) ||
                                      (FKind.PhoneUnsettled && FKind.PhoneUnsettled(record, *slot.Item));
            const bool localChanged = AnSChangedInProgram(FKind.LastChanged(*slot.Item), mapTime);
            if (phoneChanged && localChanged && rules.Direction == sd2Way) {
                // Nothing is copied yet, and the mapping stays unmarked until Pass2 or
                // ApplyConflicts settles the conflict.
                work->State = psBoth;
                Ask << QString::number(work->Key);
            } else if (phoneChanged || localChanged) {
                // The program's version can be copied at once; the phone's has to wait for the
                // answer by ids. If only the item changed, a two-way run copies it to the phone
                // now, while an sdToQRVL run sets psTakePhone and the phone's version will
                // overwrite it.
                if (rules.Direction == sdFromQRVL || (localChanged && rules.Direction == sd2Way)) {
                    rules.log(QStringLiteral("%1 %2  %3")
                                  .arg(phoneChanged ? QStringLiteral("Copy2") : QStringLiteral("Copy3"))
                                  .arg(id)
                                  .arg(work->Key));
                    toPhone(*slot.Item, *static_cast<Record *>(work->PhoneItem));
                    slot.Dropped = true;
                    FWork.Drop(work);
                } else {
                    work->State = psTakePhone;
                    Ask << QString::number(work->Key);
                }
                slot.Info->SetChanged(true);
            } else {
                slot.Dropped = true;
                FWork.Drop(work);
            }
        } else if (rules.Direction == sdToQRVL) {
            if (rules.DeleteItems) {
                rules.log(QStringLiteral("Delete4 %1").arg(id));
                FKind.DeleteLocal(*slot.Item, true);
            }
            // Dropped whether deleted or not, since the last loop of Pass2 sends free slots
            // without looking at the direction.
            slot.Dropped = true;
        }
        if (rules.stopped())
            return false;
    }
    rules.log(FKind.Word + QStringLiteral("Sync1 OK"));
    return true;
}

// Needs the answer to the ids Pass1 collected. The work entries come first and the free items
// last, so that an item equal to a new phone record is paired with it instead of being sent as a
// second copy.
template <class Local, class Record>
bool TAnSItemMerge<Local, Record>::Pass2(std::vector<TSyncItems> &Conflicts,
                                         std::vector<Record *> &ConflictRecords)
{
    const TAnSRules &rules = FRules;
    rules.log(FKind.Word + QStringLiteral("Sync2"));
    StatusStep();
    if (rules.stopped())
        return false;
    for (int i = 0; i < FWork.Count(); ++i) {
        SetStatusProgress(i + 1, FWork.Count());
        TPhoneItemInfo *work = FWork.Get(i);
        if (work->Dropped || work->State == psMapped)
            continue;
        // An answer by ids renews the records: the work record takes the current one.
        Record *record = FKind.FindPhone(work->Key);
        // Set even when null, so the entry does not hold on to a record that the answer replaced.
        work->PhoneItem = record;
        if (!record || !FKind.PhoneInRange(*record))
            continue;
        auto *item = static_cast<Local *>(work->LocalItem);
        if (work->State == psNew) {
            TSlot *same = nullptr;
            // Only a free slot can match: not dropped, taken or paired. The last equal one wins,
            // and the mark it gets below keeps a second record from matching it.
            for (size_t n = FSlots.size(); n-- > 0;) {
                TSlot &slot = FSlots[n];
                if (!slot.Dropped && !slot.Taken && !slot.Info && FKind.CanExport(*slot.Item) &&
                    FKind.Same(*record, *slot.Item)) {
                    same = &slot;
                    break;
                }
            }
            if (!same) {
                if (rules.Direction != sdFromQRVL) {
                    Local *made = FKind.AddLocal();
                    const int at = addSlot(made);
                    // Taken, or the last loop would send the item back to the phone it came from.
                    FSlots[size_t(at)].Taken = true;
                    fromPhone(*record, *made);
                    rules.log(QStringLiteral("Copy4 %1  %2").arg(work->Key).arg(FKind.Id(*made)));
                    addMapping(work->Key, FKind.Id(*made), nullptr);
                } else if (rules.DeleteItems) {
                    rules.log(QStringLiteral("Delete5 %1").arg(work->Key));
                    record->Delete(true);
                }
            } else {
                const qint64 id = FKind.Id(*same->Item);
                if (rules.Direction == sdFromQRVL ||
                    (rules.Direction == sd2Way && FKind.LastChanged(*same->Item) > record->LastChanged)) {
                    rules.log(QStringLiteral("Add11 %1 %2").arg(work->Key).arg(id));
                    toPhone(*same->Item, *record);
                    same->Dropped = true;
                } else {
                    rules.log(QStringLiteral("Add12 %1 %2").arg(work->Key).arg(id));
                    fromPhone(*record, *same->Item);
                    same->Taken = true;
                }
                // Null, because this record came from the phone with its own id; only a record
                // made by AddPhone below is passed along.
                addMapping(work->Key, id, nullptr);
            }
        } else if (work->State == psTakePhone && item) {
            rules.log(QStringLiteral("Copy5 %1  %2").arg(work->Key).arg(FKind.Id(*item)));
            fromPhone(*record, *item);
        } else if (work->State == psBoth && item) {
            const qint64 id = FKind.Id(*item);
            if (!rules.ConflictReplace) {
                rules.log(QStringLiteral("Copy0 %1 %2").arg(id).arg(work->Key));
                // Both lists grow together: ConflictRecords[i] belongs to Conflicts[i], and
                // ApplyConflicts depends on it.
                TSyncItems entry;
                entry.Item = static_cast<TQRVLItem *>(item);
                entry.ChangeTime = record->LastChanged;
                // The proposed answer. A record of 9:30 against an item of 9:00 gives saTakePhone;
                // equal times give saKeepLocal.
                entry.Action = record->LastChanged > FKind.LastChanged(*item) ? saTakePhone : saKeepLocal;
                if (FKind.PhoneTexts)
                    FKind.PhoneTexts(*record, entry.ShortText, entry.FullText);
                Conflicts.push_back(std::move(entry));
                ConflictRecords.push_back(record);
            } else {
                // The later change wins; the pair is synced from now on, or the next run would
                // find both sides changed again.
                const bool localLater = FKind.LastChanged(*item) > record->LastChanged;
                const QString line = localLater ? QStringLiteral("Copy01 %1 %2").arg(id).arg(work->Key)
                                                : QStringLiteral("Copy02 %1 %2").arg(work->Key).arg(id);
                if (rules.LogFile)
                    rules.LogFile(line);
                if (localLater)
                    toPhone(*item, *record);
                else
                    fromPhone(*record, *item);
                if (const int m = FMap.IndexOfSyncInfo(work->Key, false); m >= 0)
                    FMap.Get(m)->SetChanged(true);
            }
        }
        if (rules.stopped())
            return false;
    }

    StatusStep();
    const int count = int(FSlots.size());
    for (int i = 0; i < count; ++i) {
        SetStatusProgress(i + 1, count);
        TSlot &slot = FSlots[size_t(i)];
        if (slot.Dropped || slot.Taken || slot.Info || !FKind.CanExport(*slot.Item) ||
            !FKind.InRange(*slot.Item))
            continue;
        // The direction needs no test: in an sdToQRVL run Pass1 has dropped the slots that would
        // get here.
        Record *record = FKind.AddPhone();
        rules.log(QStringLiteral("Copy6 %1  %2").arg(FKind.Id(*slot.Item)).arg(record->ID));
        // The mapping first: the copy finds the phone ids of what the item refers to (a series'
        // head listed before its occurrences) through it.
        addMapping(record->ID, FKind.Id(*slot.Item), record);
        slot.Taken = true;
        toPhone(*slot.Item, *record);
        if (rules.stopped())
            return false;
    }
    rules.log(FKind.Word + QStringLiteral("Sync2 OK"));
    return true;
}

// Carries out the chosen actions in memory and marks the pairs. An entry that is skipped, or whose
// mapping is gone, leaves both sides and the mapping as they are.
template <class Local, class Record>
void TAnSItemMerge<Local, Record>::ApplyConflicts(const std::vector<TSyncItems> &Conflicts,
                                                  const std::vector<Record *> &ConflictRecords)
{
    for (size_t i = 0; i < Conflicts.size() && i < ConflictRecords.size(); ++i) {
        const TSyncItems &entry = Conflicts[i];
        Record *record = ConflictRecords[i];
        // Null when the entry holds another type. The cast back to Local below is valid because
        // Pass2 stored a Local there.
        const auto *local = std::get_if<TQRVLItem *>(&entry.Item);
        if (entry.Action == saSkip || !record || !local || !*local)
            continue;
        const int m = FMap.IndexOfSyncInfo(record->ID, false);
        if (m < 0)
            continue;
        auto *item = static_cast<Local *>(*local);
        if (entry.Action == saKeepLocal)
            toPhone(*item, *record);
        else
            fromPhone(*record, *item);
        FMap.Get(m)->SetChanged(true);
    }
}

// Belongs between the send and the storing of the mappings, so that these are stored with the ids
// the new records have after the send.
template <class Local, class Record> void TAnSItemMerge<Local, Record>::TakeSentIds()
{
    AnSTakeSentIds(FAdded);
}
