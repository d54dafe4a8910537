#pragma once

// The place the composer and the message window share: both open where the last of them was
// ("MsgEdit" of the screen-size section), maximised when that one was. UI thread only.

class QWidget;

// Puts the window at the saved rectangle fitted to the desktop (the first time 760 x 570 where
// it stands), maximised when the saved state says so.
void RestoreMessageWindowBounds(QWidget &Window);
// Keeps the window's rectangle for the next one, unless it is maximised or minimised or has grown
// more than 6 pixels beyond the desktop (it would open so again).
void KeepMessageWindowBounds(QWidget &Window);
