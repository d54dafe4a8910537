#pragma once

// What a screen reader finds of our windows on the accessibility bus. A field is named by its own
// label: Qt reads the text of a QLabel whose buddy the field is. On Linux Qt names a combo box by its
// current entry instead, which says nothing about what the box is for, so the program puts its own
// combo-box interface in place: named like any other field (accessible name, else its label), read
// as its entry by its value. And Qt leaves pop-up windows out of the application's children, so a
// context menu that shows is listed there too. A window made of a plain widget is a frame (or a
// dialog) named by its title, not a part of nothing. A button that shows only a picture is named by
// its tip, a tool bar's overflow button as "More commands". User-interface thread only.

class QAbstractButton;
class QLabel;
class QString;
class QToolButton;
class QWidget;

// A caption as a screen reader reads it: without the "&" that marks the accelerator ("&&" is one "&").
QString AccessibleCaption(const QString &caption);

// The label names the field (and Alt with its underlined letter moves the focus there). Both must
// have the same parent widget: that is where the screen reader's side looks for the label.
void LabelField(QLabel *label, QWidget *field);

// Names a field after the button that stands as its label (the radio button that picks it), with
// the button's caption as it is now: call it again after the texts change.
void NameAfter(QWidget *field, const QAbstractButton *button);

// Puts the program's own accessible interfaces in place. They come in as the application starts;
// Qt asks the interface makers installed last first, so this puts them after Qt's own once a
// QApplication exists (it also runs by itself as the event loop starts). Later calls do nothing.
void InstallAccessibleFactories();

// A tool button got or lost its drop-down menu beside the command (QToolButton::MenuButtonPopup):
// the screen reader's side then offers the command and the menu both.
void SplitButtonChanged(QToolButton *button);
