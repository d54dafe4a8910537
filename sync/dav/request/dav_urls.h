#pragma once

// Text functions the DAV clients use on base URLs and hrefs. They work on the text as given: no
// decoding, no normalisation.

#include <QString>

// S without its last character when that is "/" or "\"; only one character goes.
QString RemoveTrailingSlash(const QString &S);
// The text after the first "://" up to the next "/" (user information and port stay); the whole
// rest when no "/" follows; empty without "://".
QString URLServer(const QString &URL);
// The text up to and including the first "://" followed by URLServer; empty without "://".
QString URLServerWithScheme(const QString &URL);
// S less its extension, which starts at the last "." after the last "\" or ":".
QString FileNameWithoutExt(const QString &S);
// Whether both absolute URLs name the same scheme, host and port (default ports filled in):
// only there may a client's credentials go.
bool SameOrigin(const QString &a, const QString &b);
