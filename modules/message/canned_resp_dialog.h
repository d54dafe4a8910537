#pragma once

// The canned responses dialog: a list of the stored responses (templates of that kind) above an
// HTML editor showing the selected one. Responses are added, deleted, renamed in place and
// reordered; the database changes only on OK, in one transaction. Modal, one call of
// EditCannedResponses. UI thread only.
//
// The editor answers asynchronously: a response's text is taken from it after every change and
// once more when OK is pressed, so OK stores and closes when that last reading has come.

#include "app/widgets/base_forms.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QWidget;
class TAttachmentList;
class TDB;
class TTemplate;
class TTemplateList;
class THTMLEditFrame;

class TCannedRespDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TCannedRespDialog(TDB *DB, QWidget *Owner);
    ~TCannedRespDialog() override;

    // A response to create when the dialog opens (empty: none) and the list whose inline parts
    // it takes over (may be null).
    QString FNewText;
    TAttachmentList *FNewAttachments = nullptr;

    // The first line of Html's plain text, at most 27 characters and "...".
    static QString ResponseTitle(const QString &Html);

    // Fills the dialog (once; the first show calls it).
    void FormShow();
    // The template a row holds (null for none).
    TTemplate *RowTemplate(int Row) const;
    // The inline parts of a template, made (and read from the database) on first use.
    TAttachmentList &AttachmentsOfTemplate(qint32 idTemplate);
    // The templates the dialog holds (loaded and added; deleted rows stay until OK).
    TTemplateList &Templates() const { return *FTemplates; }

    void AddBtnClick();
    void DeleteBtnClick();
    void MoveBtnClick(bool Up);
    // Takes the editor's last text, then writes everything in one transaction and closes with OK.
    void OKBtnClick();
    void UpdateButtons();

    // The delete question (text, caption); true for Yes. Unset: a message box.
    std::function<bool(const QString &Text, const QString &Caption)> AskDelete;
    // A failed write (the error's text); unset: a message box.
    std::function<void(const QString &Text)> ShowError;

    // ---- controls (public for tests)
    QWidget *TopPan = nullptr, *BottomPan = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QListWidget *ListSG = nullptr;
    QPushButton *AddBtn = nullptr, *DeleteBtn = nullptr, *MoveUpBtn = nullptr, *MoveDownBtn = nullptr,
                *OKBtn = nullptr, *CancelBtn = nullptr;
    QSplitter *Splitter1 = nullptr;
    THTMLEditFrame *HTMLEditFrame1 = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void done(int Result) override;

private:
    // Binds the editor to the row's template and loads its text; Shown runs once it stands there.
    void ShowResponse(int Row, std::function<void()> Shown = {});
    void EditorChanged();
    void ListSGChanged(QListWidgetItem *Item);
    // The text a row shows for its template: the name, else the title of its text, else "new".
    QString RowText(const TTemplate &Template) const;
    int RowOf(qint32 idTemplate) const;
    void SetRow(int Row, TTemplate *Template);
    void PrepareEditor();
    bool StoreAll();

    TDB *FDB = nullptr;
    std::unique_ptr<TTemplateList> FTemplates;
    std::vector<std::unique_ptr<TAttachmentList>> FAttachmentLists;
    qint32 FShownId = 0; // the template the editor holds (0: none)
    bool FShownOnce = false;
    bool FFilling = false; // rows are being written by the dialog, not renamed by the user
    bool FStoring = false;
    int FPendingReads = 0; // the editor's texts asked for after changes and not come yet
};

// Opens the dialog modally over Owner on the open database; NewText (may be empty) becomes a new
// response, taking the inline parts of NewAttachments (may be null). The callers reload the
// responses when they need them.
void EditCannedResponses(TDB *DB, QWidget *Owner, const QString &NewText, TAttachmentList *NewAttachments);

// Tests play the user here: the hook gets the dialog, shown and filled, and answers its result.
// Unset: the dialog runs modally.
std::function<int(TCannedRespDialog &Dialog)> &CannedRespDialogShowHook();
