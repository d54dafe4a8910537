#pragma once

// The tag explorer, reached from the main window's Tools command and from the tag strips of every
// module's items and editors.
void InstallTagExplorerServices();
