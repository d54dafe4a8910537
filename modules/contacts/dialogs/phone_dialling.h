#pragma once

// Dialling a phone number: the number goes to the desktop's handler of "tel:" links (a softphone
// or the phone link of the desktop), which places the call. Every dial button of the program ends
// here. User-interface thread only.

#include <QString>

class QUrl;

// The "tel:" link of a stored number, or an empty link when nothing in it can be dialled. Only
// what a telephone number may hold is kept, in order: digits, a leading "+", "*", "#" (written
// "%23") and the visual separators "-", ".", "(", ")"; anything else is dropped, so a stored value
// can add no parameter, query or second link to what the handler receives.
QUrl PhoneNumberTelUrl(const QString &Number);

// Hands the number to the "tel:" handler. CalledParty and Comment name the call for a handler that
// could log it; the desktop's handler takes the number only. Silent when nothing handles the link
// or the number holds nothing to dial.
void DialPhoneNumber(const QString &CalledParty, const QString &DestAddress, const QString &Comment);

// The dial command of a contact's phone value: Name is the contact's subject. Nothing happens for
// an empty number.
void DialContactNumber(const QString &Name, const QString &Number);
