#pragma once

// The completion lists of the page editor: "@" at a word start offers the program's items (and the
// anchors of the open page) and the chosen one becomes a link to it; "#" at a word start offers the
// tag names in use and the chosen one is typed and reported to the frame's OnHashTag. The list never
// takes the focus: the editor hands it its keys first (TRVEditor::BeforeKey) and tells it what was
// typed (TRVEditor::AfterKey). One per frame, user-interface thread only.

#include "ui/common/pop_list_state.h"

#include <QPointer>
#include <QString>

#include <memory>

class QKeyEvent;
class TLinkTargetSearch;
class TPopListForm;
class TQRVLSearchInfoList;
class TRichEditFrame;

class TLinkPopList
{
public:
    explicit TLinkPopList(TRichEditFrame &Frame);
    ~TLinkPopList();
    TLinkPopList(const TLinkPopList &) = delete;
    TLinkPopList &operator=(const TLinkPopList &) = delete;

    // The "@" list's lines for the text typed after "@": the hits of the item search, an anchor of
    // the open page only when its name begins with the typed text (then without its page path).
    // Hits that give no line are dropped, so that line N is always hit N.
    void LinkPopListFilter(const QString &Typed, QVector<TPopListState::Entry> &Lines);
    // Index: the chosen line, -1 for none. "#": the typed text or the chosen tag replaces what was
    // typed and goes to OnHashTag. "@": the "@" and the typed text become a link to the chosen hit.
    void LinkPopListChoose(int Index, const QString &Typed);
    // Forgets the list and its hits.
    void LinkPopListClosed();

    // The editor's key, before it handles it: true when the list took it.
    bool KeyBefore(QKeyEvent *Event);
    // After the editor typed the key: opens a list at a word start or feeds the open one.
    void KeyAfter(QKeyEvent *Event);

    TPopListForm *PopList() const;
    const TQRVLSearchInfoList *LinkSearchResults() const { return FLinkSearchResults.get(); }

private:
    void open(char16_t Trigger);
    QPoint caretPoint(int &LineHeight) const;

    TRichEditFrame &FFrame;
    QPointer<TPopListForm> FPopList;
    std::unique_ptr<TQRVLSearchInfoList> FLinkSearchResults;
    std::unique_ptr<TLinkTargetSearch> FLinkSearch;
    // "#" was typed while tag detection is off: a second "#" right after it opens the list.
    bool FAutoTextPending = false;
};
