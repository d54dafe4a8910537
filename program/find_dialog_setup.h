#pragma once

// The find and replace dialog for the tag-text frames: each frame gets a dialog of its own (a child
// of the frame) without the scope and option groups, shown modally; its buttons find, replace and
// replace all in the frame's text.
void InstallFindDialogHooks();
