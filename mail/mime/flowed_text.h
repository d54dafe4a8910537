#pragma once

// Plain text sent as "format=flowed" (RFC 3676): senders break long lines softly, ending each
// piece with a space, so that the reader can join them again and wrap the paragraph to its own
// width. QtCore only; keeps no state.

#include <QString>

// The text with its soft breaks joined: a line that ends in a space goes on with the next line of
// the same quote depth (with DelSp the space itself goes too). Quote marks (">" at the start) are
// counted and written again as one ">" per level and a space; one space that stuffs a line
// (after its quote marks) is removed. The signature separator "-- " always stands on a line of
// its own, and a soft break before a line of another quote depth ends its line too. Lines are
// separated by CR LF.
QString DecodeFlowedText(const QString &AText, bool ADelSp);

// Whether a Content-Type value (its media type text/plain) asks for the reading above; ADelSp
// tells whether its "delsp" parameter is "yes".
bool IsFlowedContentType(const QString &AContentType, bool &ADelSp);
