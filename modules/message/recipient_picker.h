#pragma once

// The contact picker the composer's To, Cc and Bcc buttons open. It lives with the contacts
// windows, which fill the hook at start-up; while it is empty the buttons and the
// select-recipients command are hidden. UI thread only.

#include <QString>

#include <functional>

class QWidget;

struct TRecipientPickerHooks
{
    // The three address texts in and, on OK (true), the chosen ones out.
    std::function<bool(QWidget *Owner, QString &To, QString &Cc, QString &Bcc)> ChooseRecipientsFromContacts;
};
TRecipientPickerHooks &RecipientPickerHooks();
