#pragma once

// Whether a received message may load its remote pictures, and the preparation of its HTML for
// the preview and the editor with that answer. The allow-list of messages whose pictures the
// user asked to see lasts for the program run and is never stored. User-interface thread only.

#include <QString>

class TDB;

// The display HTML (see PrepareMessageHtml): remote pictures blocked when HideImages is set or
// the program is offline.
QString PrepareHTMLForView(const QString &HTML, bool HideImages);
// The body's inner HTML without scripts and STYLE elements, for the message editor.
QString PrepareHTMLNoStyles(const QString &HTML);

// True when the remote content of that message is to stay blocked: pictures are not downloaded
// by default, the sender is no known contact (when collected senders count), and the user has not
// allowed this message's pictures.
bool ImagesBlockedFor(TDB *DB, const QString &MessageID, const QString &FromAddress);
// Remembers the message's pictures as allowed for this program run; an empty id is ignored.
void AllowImagesForMessage(const QString &MessageID);
bool ImagesAllowedForMessage(const QString &MessageID);

// True when Address is an e-mail address that is an address of a contact or a collected address,
// letter case ignored. Answered from an index of all those addresses, built on first use and
// again after the database posted "CONTACT" or was closed, so a display costs no contact load.
bool AddressKnownAsContact(TDB *DB, const QString &Address);
// Drops the index; the next question builds it again. The "CONTACT" alert calls it.
void InvalidateContactAddressIndex();
// How often the index was built (for tests of the cost per display).
int ContactAddressIndexBuilds();
