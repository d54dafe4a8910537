#pragma once

// International domain names in the SMTP envelope: servers expect envelope addresses in ASCII, so
// every domain label that holds other characters is sent in its ASCII-compatible form, "xn--"
// followed by the label's Punycode (RFC 3492). Addresses in the message's own header lines are
// left as they are.
//
// The mailbox name before the "@" is never encoded: Punycode of a local part names another
// mailbox on the receiving server, so such an address is refused with a clear error instead.

#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

// The address names a mailbox with characters other than ASCII; no ASCII form exists for it.
class EInternationalMailbox : public Exception
{
public:
    using Exception::Exception;
};

enum TPunycodeStatus : int { pcSuccess = 0, pcBigOutput = 2, pcOverflow = 3 };

// The RFC 3492 encoder (base 36, tmin 1, tmax 26, skew 38, damp 700, initial bias 72, initial n
// 128, delimiter "-") over UTF-16 code units: a character outside the Basic Multilingual Plane
// counts as its two surrogate units. OutputLength holds the capacity on entry and the length
// written on return. Without Output only the length is computed, without a capacity test.
// CaseFlags (one per input unit, or null) gives the mixed-case annotation; basic characters then
// take the case of their flag.
int EncodePunycode(int InputLength, const char16_t *Input, int &OutputLength, char *Output,
                   const unsigned char *CaseFlags);

// One label as it goes into the envelope: unchanged (as ANSI bytes) when it holds only ASCII or
// cannot be encoded, else "xn--" and its Punycode. An empty label stays empty.
QByteArray EncodeAddressLabel(const QString &Label);

// The address with every domain label in its ASCII-compatible form; empty labels (two dots in a
// row, a trailing dot) stay empty. A text without "@" is all domain. Raises EInternationalMailbox
// when the mailbox name before the last "@" holds characters other than ASCII.
QByteArray EncodeInternationalAddress(const QString &Text);
