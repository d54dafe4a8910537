#pragma once

// The language choice at the program's first start. Its own texts are fixed English: no language
// has been chosen yet. User-interface thread only.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TLanguagesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TLanguagesDialog(QWidget *owner = nullptr);

    QLabel *Label1;
    // Sorted by name; each entry's data is its index in Languages.
    QComboBox *LanguagesCB;
    QPushButton *OKBtn;
};

// Offers the languages found when there are at least two; OK activates the chosen one, closing the
// window otherwise keeps the current one. True when the dialog was shown and confirmed.
bool AskProgramLanguage(QWidget *Owner = nullptr);
