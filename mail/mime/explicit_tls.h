#pragma once

// How a mail client uses TLS, shared by the IMAP, POP3 and SMTP clients, and the failures of
// starting it.
//
// When a client was told to start TLS after connecting (utUseRequireTLS or utUseExplicitTLS) and
// the server does not offer it, the client stops before any login or envelope goes out: going on
// in clear would send the password to whoever sits between.

#include "platform/line_connection.h"

enum TIdUseTLS {
    utNoTLSSupport,   // clear text throughout
    utUseImplicitTLS, // TLS from the first byte
    utUseRequireTLS,  // the start-TLS command, TLS is a must
    utUseExplicitTLS, // the start-TLS command when offered; here also a must (see above)
};

// True for the two modes that start TLS with the protocol's command.
inline bool UsesStartTLS(TIdUseTLS AUseTLS)
{
    return AUseTLS == utUseRequireTLS || AUseTLS == utUseExplicitTLS;
}

// The server does not offer the start-TLS command.
class EIdTLSNotAvailable : public ETLSError
{
public:
    using ETLSError::ETLSError;
};
// The server refused the start-TLS command.
class EIdTLSNegotiationFailed : public ETLSError
{
public:
    using ETLSError::ETLSError;
};
