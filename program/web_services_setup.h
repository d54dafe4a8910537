#pragma once

// What start-up registers for the web services: the forecast download behind the weather
// displays, the device and network position and the place names of the main window's weather
// place, and the place suggestions of the location fields. Their downloads follow the main
// window's offline switch and the proxy settings.
void InstallWebServices();
