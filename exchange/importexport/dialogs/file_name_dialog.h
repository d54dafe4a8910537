#pragma once

// The source of an iCalendar import: a local file or a web address, each with its history.
// UI thread only.

#include "app/widgets/base_forms.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TFileNameDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TFileNameDialog(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *LocalRB;
    QComboBox *LocalCB;
    QPushButton *BrowseBtn;
    QRadioButton *WebRB;
    QComboBox *WebCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void CBChange();
    void BrowseBtnClick();
};

// The file chosen for an import, starting in Folder; empty when none. The main window's shared
// file-open dialog by default; tests put their own in.
std::function<QString(QWidget *Parent, const QString &Folder)> &ImportFileChooser();

// Shows the dialog with the two histories; on OK Source is the chosen file or address, added to
// the top of its history.
bool InputImportSource(QStringList &LocalHistory, QStringList &WebHistory, QString &Source);
