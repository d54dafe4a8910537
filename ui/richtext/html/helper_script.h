#pragma once

// The script that does the document work of the HTML view and editor. It runs in a world of its
// own beside the page (whose own scripts never run), so the page can neither see nor call it.
extern const char HtmlHelperScript[];

// The editing additions of the message composer's body, spliced into the helper where it marks
// "QRVL-EDIT-EXTENSIONS", so they share its positions, state and reports: each adds functions to
// P (the names TWebBrowser::CallHelper runs) and may listen to the document's events, doing
// nothing until the owner switches its part on.
extern const char HtmlEditKeysScript[];   // keys, quote splitting, emoji, the first paragraph
extern const char HtmlEditFormatScript[]; // font clean-up of a selection
extern const char HtmlEditInsertScript[]; // links, pictures and their resizing

// The helper with its editing additions, as the view injects it.
const char *FullHtmlHelperScript();
