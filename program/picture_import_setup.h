#pragma once

// What start-up registers for pictures pasted by web address into the rich-text editor: the main
// window's offline switch and the proxy settings for their downloads.
void InstallPictureImportServices();
