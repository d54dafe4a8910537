#pragma once

// The hyperlink dialog: the text of a link and its target, one of three kinds (items of this
// program, an Internet address, a file or folder). Callers insert or change the link themselves.
// User-interface thread.

#include "app/widgets/base_forms.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

enum THyperlinkKind { hkItem = 0, hkInternet = 1, hkFile = 2 };

// The page a given URL opens on: no URL form → file, an item URL → items, else Internet.
THyperlinkKind HyperlinkKindOf(const QString &URL);
// The file link kept for a chosen path: the full path, except that in portable mode a path inside
// the program's folder is kept relative to it (the folder moves with its data). A chosen name that
// is no file is cut to its folder.
QString FileLinkForProgram(const QString &Chosen, const QString &ProgramFolder, bool Portable);
// The URL given back: an address made a URL where it is one, double quotes removed.
QString HyperlinkURLResult(const QString &LinkText);

// Picks items to link to: Preselect is the current link; answers their names (comma text) and
// URLs (one a line). Installed by the cross-module views; empty: the button does nothing.
using THyperlinkItemPicker =
    std::function<bool(QWidget *Owner, const QString &Preselect, QString &Names, QString &URLs)>;
THyperlinkItemPicker &HyperlinkItemPicker();
// The page of the last confirmed dialog of this run (not stored).
extern int LastHyperlinkKind;

class THyperlinkDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit THyperlinkDialog(QWidget *Owner = nullptr);

    // Fills the dialog as it opens (the text, the URL sorted by its kind).
    void Init(const QString &Text, const QString &URL, bool InternetOnly);
    // What OK gives back.
    void Results(QString &Text, QString &URL) const;
    QString ActiveLinkText() const;
    int ActivePage() const;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QRadioButton *ItemRB, *InternetRB, *FileRB;
    QLineEdit *TextEd, *ItemLinkEd, *IntLinkEd, *FileNameEd;
    QPushButton *BrowseBtn, *TestBtn, *FileBrowseBtn, *OKBtn, *CancelBtn;
    QStackedWidget *PageControl1;

    // The file chooser (a test answers it); empty: the desktop's file dialog.
    std::function<QString(QWidget *Owner, const QString &Start)> ChooseFile;

    void RBClick();
    void TextChange();
    void BrowseBtnClick();
    void TestBtnClick();
    void FileBrowseBtnClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void setItemsLocked(bool Locked);

    bool m_autoText = false;
    QString m_lastLink;
    QString m_pickedNames;
};

// Asks for a link; true on OK with Text and URL changed.
bool ShowHyperlinkDialog(QWidget *Owner, QString &Text, QString &URL, bool InternetOnly);
