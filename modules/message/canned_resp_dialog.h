#pragma once

// The canned responses dialog: a list of the stored responses (templates of that kind) above an
// HTML editor showing the selected one. Responses are added, deleted, renamed in place and
// reordered; the database changes only on OK, in one transaction. Modal, one call of
// EditCannedResponses. UI thread only.

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class QSplitter;
class QWidget;
class TAttachmentList;
class TDB;
class TTemplate;
class TTemplateList;
class THTMLEditFrame;

class TCannedRespDialog : public QDialog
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

    // ---- controls (public for tests)
    QListWidget *ListSG = nullptr;
    QPushButton *AddBtn = nullptr, *DeleteBtn = nullptr, *MoveUpBtn = nullptr, *MoveDownBtn = nullptr,
                *OKBtn = nullptr, *CancelBtn = nullptr;
    THTMLEditFrame *HTMLEditFrame1 = nullptr;

private:
    TDB *FDB = nullptr;
};

// Opens the dialog modally over Owner on the open database; NewText (may be empty) becomes a new
// response, taking the inline parts of NewAttachments (may be null). The callers reload the
// responses when they need them.
void EditCannedResponses(TDB *DB, QWidget *Owner, const QString &NewText, TAttachmentList *NewAttachments);
