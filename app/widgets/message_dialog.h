#pragma once

// The program's own message box: a tag text with clickable links, one or two buttons, and an
// optional check box with which the user switches the message off for the future (the caller
// keeps that choice in its settings). Shown parent-modal over its owner.

#include "app/widgets/base_forms.h"

#include <functional>

class QCheckBox;
class QPushButton;
class TTagText;

// A link handler given by the caller: (dialog, URL).
using TOnURLClickEvent = std::function<void(QObject *sender, const QString &url)>;

class TMessageDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TMessageDialog(QWidget *owner = nullptr);

    TTagText *TagText1;
    QCheckBox *DontShowCB;
    QPushButton *OKBtn;
    QPushButton *YesBtn;
    QPushButton *NoBtn;
    TOnURLClickEvent OnURLClick;

public slots:
    void TagText1URLClick(QObject *sender, const QString &url);
};

// True when the dialog closed with OK (the OK or the Yes button). show is read and written back:
// the box starts ticked when it is false and it comes back false when the box was ticked.
// checkTextId < 0: no check box; 0: the standard text; > 0: that text. yesTextId/noTextId: both > 0
// show Yes and No with those texts, else OK alone.
bool ShowMessageDialogOwned(QWidget *owner, const QString &text, bool &show, int checkTextId, int yesTextId,
                            int noTextId, const TOnURLClickEvent &onURLClick);
bool ShowMessageDialogEx(const QString &text, bool &show, int checkTextId, int yesTextId, int noTextId,
                         const TOnURLClickEvent &onURLClick);
bool ShowMessageDialogCheck(const QString &text, bool &show, bool yesNo, int checkTextId);
bool ShowMessageDialog(const QString &text);
bool ShowMessageDialogButtons(const QString &text, int yesTextId, int noTextId);

// Called with each dialog just before it is shown (tests use it to answer the dialog).
extern std::function<void(TMessageDialog *)> MessageDialogShowingHook;
