#pragma once

// Random passwords from character classes: upper-case letters, lower-case letters, digits and the
// user's special characters. Every character is drawn from a cryptographic random source, never a
// seeded generator, so a password cannot be guessed from the time it was made.

#include "app/core/exception.h"

#include <QString>

#include <functional>

// The random source delivered no bytes; no password is made rather than a guessable one.
class ERandomSourceError : public Exception
{
public:
    using Exception::Exception;
};

// Fills Count bytes at Buffer with random bytes; false when it cannot. Tests put a scripted one in.
using TRandomBytes = std::function<bool(unsigned char *Buffer, int Count)>;

// The system's source: OpenSSL's RAND_bytes. Any thread.
bool SystemRandomBytes(unsigned char *Buffer, int Count);

// Length characters, each drawn uniformly from the pool: the selected classes in the order upper,
// lower, digits, special (Specials as given, a repeated character stays repeated, so it is drawn
// more often), with every character of Excluded taken out (case-sensitive). Empty when Length <= 0
// or the pool is empty. When Length reaches the number of selected classes (an emptied class still
// counts), a result missing a character of each non-empty class is drawn again in full.
// RandomBytes empty: SystemRandomBytes. Throws ERandomSourceError when the source fails. Any thread.
QString MakeRandomPassword(bool Upper, bool Lower, bool Digits, bool Special, int Length,
                           const QString &Specials, const QString &Excluded,
                           const TRandomBytes &RandomBytes = {});

// MakeRandomPassword with the generator's settings: Settings::PassGen's classes and length, the
// special characters of Settings::Passwords and its excluded characters when Exclude is on.
// User-interface thread (it reads the settings). Throws ERandomSourceError.
QString MakeDefaultPassword();
