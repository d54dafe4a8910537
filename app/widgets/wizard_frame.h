#pragma once

// The frame the program's wizards share: the list of steps at the left, the pages' headings, and
// the row of Back, Next and Cancel under the pages. UI thread only; what is made here is owned
// by its Qt parent.

#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The step list at a wizard's left, Width wide: not focusable or clickable, light and frameless,
// with no painter of its own (the wizard sets one).
QListWidget *NewWizardStepList(QWidget *Parent, int Width);
// The same with each entry painted by DrawWizardStepItem, CurrentPage() being the current step.
QListWidget *NewWizardStepList(QWidget *Parent, int Width, std::function<int()> CurrentPage);

// A page's heading: bold, 1.3 times the size of the normal font.
QLabel *NewWizardHeading(const QString &Text, QWidget *Parent);

// Lays the wizard out: the step list at the left; at the right the pages above a row of Back and
// Next and, a little apart, Cancel, all at the right end.
void LayOutWizard(QDialog *Wizard, QListWidget *Steps, QWidget *Pages, QPushButton *Back, QPushButton *Next,
                  QPushButton *Cancel);
