#pragma once

// The mail activity window behind the mail engine's activity hooks.
void InstallMailActivityWindow();
