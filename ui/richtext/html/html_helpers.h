#pragma once

// Small stateless routines of the HTML view and editor that other parts of the program call too:
// colour texts of style sheets, comment stripping, the engine's version from its user agent, the
// page's dark look, and turning a link of a document into a file path. UI thread only.

#include "app/core/colors.h"

#include <QString>

// The version number a user agent text carries after "MSIE " or "rv:" (up to the next ";" or, when
// there is none, ")"); 0 when it has neither or the number does not read. The engine we embed
// answers 0: nothing in the program depends on an old engine's quirks any more.
double BrowserEngineVersion(const QString &UserAgent);

// "#RRGGBB" with upper-case digits; system colours are resolved first.
QString ColorToCssHex(TColor Color);
// "#" and a hexadecimal number whose low three bytes are red, green and blue; clNone for anything
// else (empty, colour names, bad digits). Three-digit shorthand is read as a plain number.
TColor CssHexToColor(const QString &Text);

// The text without its complete "<!--" … "-->" comments. Stops at the first comment that has no
// end, or whose first end lies before its start, and leaves the rest as it is.
QString StripHtmlComments(const QString &Text);

// The program's look is dark: its window colour is darker than half brightness (perceived
// brightness, as the tag texts' ColorBrightness counts it).
bool IsStyleDark();

// A link target as a file path: a "file:" URL becomes its local path (with backslashes when
// Backslashes is true); any other text comes back without a leading "about:blank", or else
// without a leading "about:", so "about:blank" gives an empty text.
QString UrlToFilePath(const QString &URL, bool Backslashes);
