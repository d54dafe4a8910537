#pragma once

// The notes of the item a preview pane shows (the calendar's and the to-do window's), typed into
// the pane's notes editor. UI thread only.

class TBaseTask;
class TTagEditFrame;

// Stores what Notes holds as Item's notes when it was edited and differs from them (a read-only
// item is left alone), and has Notes hold what was stored, so that it is no longer an edit of its
// own; Loading is set meanwhile, so that the editor's change notices do nothing. True when Item
// was stored.
bool StorePreviewNotes(TTagEditFrame &Notes, TBaseTask &Item, bool &Loading);
