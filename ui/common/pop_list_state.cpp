/*
 * Decides what the choice list shows, where, and which keys it takes, without touching a widget:
 * measurements come in through Metrics and results go out through callbacks. Every change of the
 * typed text ends in RefreshList, which picks the matching entries, sizes the list and opens or
 * closes it. Clearing the text and refreshing is thus the usual way to close.
 */
#include "ui/common/pop_list_state.h"

#include "app/widgets/colors.h"

#include <algorithm>

void TPopListState::SetSelected(int index)
{
    // std::clamp needs an upper bound not below the lower one, which an empty list would not give.
    // Otherwise the ends hold: with 5 rows, 5 becomes 4 and -1 becomes 0.
    if (m_items.isEmpty())
        return;
    m_selected = std::clamp(index, 0, int(m_items.size()) - 1);
}

void TPopListState::AddTypedChar(QChar ch, QPoint screenPoint, int lineHeight)
{
    if (ch.unicode() > 31) {
        FTypedText += ch;
        if (FTypedText.size() == 1)
            FAnchor = screenPoint;
    }
    FLineHeight = lineHeight;
    // Character 8 is Backspace. With one character typed, the first Backspace empties the text and
    // closes the list; a second one finds no text and drops the trigger.
    if (ch.unicode() == 8) {
        if (FTypedText.isEmpty())
            FTrigger = 0;
        else
            FTypedText.chop(1);
    }
    RefreshList();
}

void TPopListState::SetTypedText(const QString &text, QPoint screenPoint, int lineHeight)
{
    FTypedText = text;
    // A visible list stays where it opened while the text grows.
    if (!m_shown)
        FAnchor = screenPoint;
    FLineHeight = lineHeight;
    RefreshList();
}

bool TPopListState::ProcessKey(TPopKey key)
{
    const bool keepsTrigger = FTrigger == 1 || FTrigger == 2;
    if (m_shown) {
        switch (key) {
        case TPopKey::Down:
            SetSelected(m_selected + 1);
            return true;
        case TPopKey::Up:
            SetSelected(m_selected - 1);
            return true;
        case TPopKey::Tab:
        case TPopKey::Enter:
        case TPopKey::Alt:
        case TPopKey::Escape:
        case TPopKey::Left:
        case TPopKey::Right:
        case TPopKey::Delete:
        case TPopKey::Comma:
            // Reported before the text is cleared and the list closed, as the arguments come from
            // both.
            if (key == TPopKey::Enter && OnSelect && m_selected >= 0)
                OnSelect(m_selected, m_items[m_selected].Picture, FTypedText);
            FTypedText.clear();
            if (!keepsTrigger)
                FTrigger = 0;
            RefreshList();
            // The other keys close the list but still do their normal work in the editor.
            return key == TPopKey::Enter || key == TPopKey::Escape;
        default:
            return false;
        }
    }
    switch (key) {
    case TPopKey::Tab:
    case TPopKey::Enter:
    case TPopKey::Space:
    case TPopKey::Left:
    case TPopKey::Up:
    case TPopKey::Right:
    case TPopKey::Down:
    case TPopKey::Delete:
    case TPopKey::Comma:
        if (FReportUnmatched && !FTypedText.isEmpty() && OnSelect)
            OnSelect(-1, -1, FTypedText);
        // With trigger 2 a space leaves the text in place, so typing can go on over several words.
        if (!(key == TPopKey::Space && FTrigger == 2))
            FTypedText.clear();
        if (!keepsTrigger)
            FTrigger = 0;
        RefreshList();
        return false;
    default:
        return false;
    }
}

void TPopListState::RefreshList()
{
    if (FTypedText.isEmpty()) {
        Close();
        return;
    }
    m_items.clear();
    if (OnGetItems) {
        OnGetItems(FTypedText, FCandidates);
        m_items = FCandidates;
    } else {
        // Without a callback the text must begin the entry, whatever the case of the letters: "ap"
        // finds "Apple" but not "Snap".
        const QString typed = FTypedText.toLower();
        for (const Entry &e : FCandidates)
            if (FShowAll || e.Text.toLower().startsWith(typed))
                m_items.append(e);
    }
    if (m_items.isEmpty()) {
        Close();
        return;
    }
    int w = 0;
    for (const Entry &e : m_items)
        w = std::max(w, Metrics.TextWidth ? Metrics.TextWidth(e.Text) : 0);
    if (m_items.size() > PopListMaxRows)
        w += Metrics.ScrollBarWidth;
    const bool pictures = !Metrics.Picture.isEmpty();
    if (pictures)
        w += Metrics.Picture.width() + 6;
    w = std::min(w, ScaleToDPI(PopListMaxWidth));
    m_itemHeight = pictures ? Metrics.Picture.height() + 6 : Metrics.ZeroTextHeight + 3;
    m_selected = 0;
    const QSize size(ScaleToDPI(12) + w,
                     ScaleToDPI(7) + m_itemHeight * std::min<int>(int(m_items.size()), PopListMaxRows));
    if (!m_shown) {
        QPoint at = FAnchor;
        // Opens above the line when it would pass the desktop's bottom. Anchor 1000 and height 120
        // overrun a limit of 1040, so with a line height of 20 the top goes to 860.
        if (at.y() + size.height() > Metrics.DesktopHeight)
            at.setY(FAnchor.y() - FLineHeight - size.height());
        m_geometry = QRect(at, size);
    } else {
        m_geometry.setSize(size);
    }
    m_shown = true;
    if (OnShow)
        OnShow(m_geometry);
}

void TPopListState::CheckClickOutside(QPoint screenPoint)
{
    if (m_shown && !m_geometry.contains(screenPoint)) {
        FTypedText.clear();
        RefreshList();
    }
}

void TPopListState::Close()
{
    // Keeps OnHide to one call for each showing, though RefreshList comes here whenever the text
    // is empty.
    if (!m_shown)
        return;
    m_shown = false;
    m_items.clear();
    m_selected = -1;
    if (OnHide)
        OnHide();
}
