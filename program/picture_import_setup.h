#pragma once

// What start-up registers for pictures pasted by web address into the rich-text editor: the main
// window's offline switch and the proxy settings for their downloads, and its status panel for the
// line that says they are downloading.
void InstallPictureImportServices();
