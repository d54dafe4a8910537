#pragma once

// The TLS mode of a stored mail server setting (accounts' InSSL, SMTP servers' SSL): 1 by the
// protocol's start-TLS command, 2 and above from the first byte, else none.

#include "mail/mime/explicit_tls.h"

inline TIdUseTLS MailTLSMode(int SSL)
{
    if (SSL == 1)
        return utUseExplicitTLS;
    return SSL > 1 ? utUseImplicitTLS : utNoTLSSupport;
}
