#pragma once

// The notes window's panels in the main status bar: the word counts, the note's dates and the
// text frame's zoom panel, placed after the status line while the notes window shows.
void InstallNotesStatusServices();
