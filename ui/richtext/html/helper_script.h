#pragma once

// The script that does the document work of the HTML view and editor. It runs in a world of its
// own beside the page (whose own scripts never run), so the page can neither see nor call it.
extern const char HtmlHelperScript[];
