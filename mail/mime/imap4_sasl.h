#pragma once

// The SASL login of the IMAP client: AUTHENTICATE under a tag, responses as plain lines, "+"
// continuations carrying the base64 challenge.

class TIdIMAP4;
class TIdSASLEntries;

// Logs in with the first of the entries' mechanisms the server offers (its "AUTH=" capabilities);
// raises the server's refusal as EIdReplyIMAP4Error, or the EIdSASL kind when nothing was tried.
void AuthenticateIMAP(const TIdSASLEntries &AEntries, TIdIMAP4 &AClient);
