#pragma once

// What a contact import does with the new contacts that seem to be in the database already: one
// question (skip them, import them as new, or update the stored contacts), and then the drops and
// merges. Shared by the vCard and the CSV import, which differ only in how they pair and merge and
// in what they keep track of for each merged pair.

#include <QtGlobal>

#include <functional>
#include <vector>

class TContact;
class TContactList;
class TDB;
struct TVCardPairs;

// Merges Source into Target; true when Target took anything.
using TContactMerge = std::function<bool(TContact &Source, TContact &Target)>;
// Runs for every similar pair under "update", after the merge, before Source leaves the import.
using TMergedContactPair = std::function<void(TContact *Source, TContact *Target, bool Merged)>;

// Pairs index New (first) and Existing (second); New's contacts belong to Fresh, Existing's to
// Stored. Without pairs nothing is asked. Skip: the new contact of every pair leaves Fresh.
// Import as new: nothing changes. Update: the equal pairs' new contacts leave Fresh; each similar
// pair, in the order of its "new=existing" id line, is merged, a stored contact that took anything
// leaves its merged state as a copy in the trash, and the new contact leaves Fresh; Stored is
// written. The question's caption is text CaptionText. False when the user cancelled: nothing was
// written then.
bool ResolveContactDuplicates(TDB &DB, TContactList &Fresh, TContactList &Stored,
                              const std::vector<TContact *> &New, const std::vector<TContact *> &Existing,
                              TVCardPairs Pairs, int CaptionText, const TContactMerge &Merge,
                              const TMergedContactPair &OnMergedPair);
