#pragma once

// The tag property box and the tag pickers, reached from every module that carries tags, and the
// main window's shortcuts applied again after a hot key changed.
void InstallTagDialogServices();
