#pragma once

// The order of the page editor's context menu. The editor's parts add their entries as they are
// attached; once all are there the menu is put into its reading order, group by group with a line
// between groups: undo, clipboard, table rows, table columns, deleting rows and columns, cells,
// paragraph, picture, links, items from the text, spelling and line numbers. Entries no group
// names follow at the end. User-interface thread.

class TRichEditFrame;

void ArrangeEditMenu(TRichEditFrame &Frame);
