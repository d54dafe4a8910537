/*
 * Decides when the mail activity window opens or closes by itself, and turns thread data into what
 * its rows and columns display. Only TMailThreadsWindowState remembers anything between calls:
 * Tick, UserClosed and the header's inline setters share its three flags. The free functions keep
 * no state of their own.
 */
#include "mail/widgets/mail_threads_logic.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"

#include <algorithm>

TMailThreadsWindowState::TAction TMailThreadsWindowState::Tick(bool Visible, int Errors, int Working,
                                                               bool StatusBarVisible, bool Terminating)
{
    // A remaining error keeps Errors + Working above 0, so an open window closes by itself only
    // once nothing fails or works. FKeepOpen holds it open even then, unless the program is
    // terminating.
    if (Visible) {
        if (Errors + Working == 0 && (!FKeepOpen || Terminating)) {
            FClosedOnError = false;
            FKeepOpen = false;
            return taClose;
        }
        return taNone;
    }
    if (Errors == 0) {
        FErrorShown = false;
        return taNone;
    }
    if (FErrorShown || FClosedOnError)
        return taNone;
    // Set even when a visible status bar suppresses taShow, so hiding the bar later does not open
    // the window for the same errors.
    FErrorShown = true;
    return StatusBarVisible ? taNone : taShow;
}

void TMailThreadsWindowState::UserClosed()
{
    if (FErrorShown)
        FClosedOnError = true;
    FKeepOpen = false;
}

int ThreadImageIndex(const TMailActivityThread &Thread)
{
    if (Thread.HasError())
        return 4;
    if (Thread.Finished())
        return Thread.Cancelled() ? 0 : 2;
    if (Thread.Kind() == mtkReceive || Thread.Kind() == mtkSend)
        return int(Thread.Kind());
    const double progress = Thread.Progress();
    return progress >= 0 && progress < 1 ? 0 : 2;
}

QString ThreadStateTagText(const QString &State, bool Selected)
{
    QString text = WrapURLsInLinks(State);
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0 && text.endsWith(u')')) {
        const QString colour = Selected ? QStringLiteral("#DDDDDD") : QStringLiteral("#999999");
        text = text.left(open) + QStringLiteral("<font color=\"") + colour + QStringLiteral("\">") +
               text.mid(open) + QStringLiteral("</font>");
    }
    return text;
}

int ThreadRowHeight(int TextHeight, int DefaultHeight, int Margin, bool First)
{
    // With a default height of 20 and a margin of 2, a text 300 high asks for 304 and gets 12 * 20
    // = 240, or 242 in the first row.
    return std::clamp(TextHeight + 2 * Margin, DefaultHeight, MaxStateRows * DefaultHeight) + (First ? 2 : 0);
}

QString ThreadColumnText(int Column)
{
    return LangTextPart(6301, Column).toUpper();
}

std::array<int, 4> UnpackThreadColumnWidths(qint64 Value)
{
    if (Value == 0)
        return DefaultThreadColumnWidths;
    std::array<int, 4> widths{};
    for (int i = 0; i < 4; ++i)
        widths[size_t(i)] = int((quint64(Value) >> (16 * i)) & 0xFFFF);
    return widths;
}

qint64 PackThreadColumnWidths(const std::array<int, 4> &Widths)
{
    quint64 value = 0;
    // Clamping comes before the cast to 16 bits: 70000 becomes 65535 instead of wrapping to 4464,
    // and a negative width becomes 0.
    for (int i = 0; i < 4; ++i)
        value |= quint64(quint16(std::clamp(Widths[size_t(i)], 0, 0xFFFF))) << (16 * i);
    return qint64(value);
}
