#pragma once

// Message boxes centred over their owner, icons that stay visible on dark backgrounds, pictures
// added to icon lists without duplicates, and moving toolbar contents. UI thread only.

#include <QString>

class QImage;
class QPainter;
class QToolBar;
class QWidget;
class TImageList;

// Flags and results of the message boxes, with the values stored formats and callers expect.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a message box centred over owner (restored first when minimised) and returns the ID of
// the pressed button; the owner is listed in ModalOwnerHandles while the box is open. Without an
// owner the box belongs to the active window.
int ShowWindowMessageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags);
int ShowAppMessageBox(const QString &text, const QString &caption, unsigned flags);

// Rounded mean distance of the image's opaque pixels from the colour (0x00BBGGRR); 0 when none.
int ImageAverageColorDistance(const TImageList &list, int index, unsigned color);
// Draws the icon, or a white silhouette of it when the background under it is not near white and
// the icon's colours lie close to that background (or when forceWhite).
void DrawImageAdaptive(QPainter &painter, const TImageList &list, int index, int x, int y, bool forceWhite);
// The white silhouette of an icon: colour white, alpha kept, light pixels fading out.
QImage WhiteSilhouette(const QImage &image);
// Adds the picture scaled to the list's size; with reuseDuplicates an identical earlier image i
// makes the result -(i + 2) and the new copy is dropped. -1 when the list refused it.
int AddPictureToImageList(TImageList &list, const QImage &picture, bool reuseDuplicates, bool isPng = true);
// The user's shortcut code of a command (low byte a virtual-key code, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt); 0 for none, and 0 when obeySwitch and user shortcuts are switched off.
int LookupShortcut(int command, bool obeySwitch);
// Stores the code's low 16 bits for the command; the settings file writes the list back.
void StoreShortcut(int command, int code);

// Moves every action and widget of source to the end of target, keeping their order.
void MoveToolbarItems(QToolBar *target, QToolBar *source);
