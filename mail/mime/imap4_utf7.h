#pragma once

// Modified UTF-7 of IMAP mailbox names (RFC 3501, 5.1.3): printable ASCII stands for itself, "&"
// is written "&-", every other run of UTF-16 code units is "&", their big-endian bytes in base64
// with "," for "/" and no padding, and "-".

#include "app/core/exception.h"

#include <QString>

class EmUTF7Error : public Exception
{
public:
    using Exception::Exception;
};
class EmUTF7Decode : public EmUTF7Error
{
public:
    using EmUTF7Error::EmUTF7Error;
};

QString EncodeModifiedUTF7(const QString &AText);
// Throws EmUTF7Decode for text that is not valid modified UTF-7.
QString DecodeModifiedUTF7(const QString &AText);

// The same, giving the name unchanged when it cannot be converted.
QString EncodeMailBoxName(const QString &AName);
QString DecodeMailBoxName(const QString &AName);
