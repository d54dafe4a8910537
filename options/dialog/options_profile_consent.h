#pragma once

// The new consent a Google or Microsoft profile asks for when it gains an item type: the
// provider's page in the system browser, the wait window for the redirect, the code exchange and,
// for Google, the check that the consent page kept every scope asked. User-interface thread only.

#include "items/core/item_types.h"

#include <QString>

#include <functional>

class TThreadParam;

// A message box of the options window (text, caption, MB_ flags; the pressed button's ID).
using TProfileMessage = std::function<int(const QString &text, const QString &caption, unsigned flags)>;

// Runs the consent for the profile's item types when ProfileConsentNeeded says so. True when none
// was needed or the new tokens are in the profile's "AccessToken" and "RefreshToken" (enciphered).
// False when no code came, the exchange failed or a scope is missing: the profile has oldTypes
// again, and message has told the user of a missing scope or a failed Microsoft sign-in. Codes and
// tokens are never shown or logged.
bool ConsentToNewItemTypes(TThreadParam &profile, TItemTypes oldTypes, const TProfileMessage &message);
