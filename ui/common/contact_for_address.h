#pragma once

// Opening or adding the contact of an e-mail address, for every window that shows addresses (the
// mail view's header buttons, the composer's address chips). UI thread only.

#include <QString>

class TContact;
class TContactList;

// The contact that holds the address: an existing one opens its editor (with OpenEditor) and
// gives null; otherwise a new contact named Name with the address in its e-mail field, stored and
// shown in the modal editor with OpenEditor (deleted again when that is cancelled), unstored
// without. Null for an empty address.
TContact *EnsureContactForAddress(TContactList &Contacts, const QString &Name, const QString &Address,
                                  bool OpenEditor);
