#pragma once

// The window that tells of a newer release: the history of the newer versions, shown as rich text
// that loads nothing (no images, style sheets, files or remote content) and runs no script; a
// link opens in the desktop's browser on a click, and only an http or https one. At most one such
// window exists; it frees itself when closed. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QTextBrowser>
#include <QTextDocument>

class QPushButton;

// The history's document: every resource the text asks for (images, style sheets) comes back
// empty. The override sits on the document itself, because a document whose view answers nothing
// would read a local file by itself.
class THistoryDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    // Resources the text asked for, for tests.
    int ResourcesAsked() const { return FAsked; }

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int FAsked = 0;
};

// The history view: its document loads nothing, links open only on a click (HistoryLinkOpens).
class THistoryBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit THistoryBrowser(QWidget *parent = nullptr);
    int ResourcesAsked() const { return FDocument->ResourcesAsked(); }
    QVariant loadResource(int type, const QUrl &name) override;

private:
    THistoryDocument *FDocument;
};

// Links of the history that open: http and https only.
bool HistoryLinkOpens(const QUrl &Url);

class TAutoUpdateForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TAutoUpdateForm(QWidget *owner = nullptr);
    ~TAutoUpdateForm() override;

    THistoryBrowser *WebBrowser1;
    QPushButton *CancelBtn;

    void CancelBtnClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The one update window, null while none exists.
TAutoUpdateForm *UpdateWindow();

// The window's size asked by the history's first "<!--": three digits of width right after it and
// three of height eight characters after its "<". Raises Exception when they are no numbers. Each
// is limited to 80 % of the desktop's.
QSize HistoryWindowSize(const QString &History, const QSize &Desktop);

// Creates the window with History, or brings back the one that exists (keeping its history).
void ShowUpdateWindow(const QString &History);
