/*
 * Sorts a clicked link into one action and carries that action out. LinkActionFor only decides: it
 * reads the registered services and, when asked, looks on the disk, but shows nothing.
 * OpenLinkTarget runs the decision, including the questions to the user, and
 * OpenLinkTargetOrRemove turns its missing-file exceptions into a bool. The services and the
 * replaceable handlers live in function-local statics that the setters overwrite, so a change
 * takes effect from the next link on.
 */
#include "app/widgets/link_opening.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/mail_handoff.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// Texts: the missing-file question, its caption, and the question before opening other links.
constexpr int TextLinkCaption = 80;
constexpr int TextMissingFile = 2321;
constexpr int TextOpenOtherLink = 17100;

// A function-local static is built on first use, so a setter may run early in the program's start
// without finding it unconstructed.
TLinkOpeningServices &services()
{
    static TLinkOpeningServices s;
    return s;
}

std::function<void(const QString &)> &wholeHandler()
{
    static std::function<void(const QString &)> h;
    return h;
}

std::function<bool(const QString &)> &desktopOpener()
{
    static std::function<bool(const QString &)> h;
    return h;
}

std::function<bool(const QString &)> &questionHandler()
{
    static std::function<bool(const QString &)> h;
    return h;
}

bool startsWithCI(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

QString localPathOf(const QString &link)
{
    if (startsWithCI(link, "file:"))
        return QUrl(link).toLocalFile();
    // mid(1) drops the tilde and keeps the slash: with the home "/home/u", "~/a.txt" becomes
    // "/home/u/a.txt".
    if (link.startsWith(QLatin1String("~/")))
        return QDir::homePath() + link.mid(1);
    return link;
}

QUrl desktopUrlOf(const QString &link)
{
    // Paths go through fromLocalFile because a "#" or "?" in a file name would be read as fragment
    // or query if the text were parsed as a URL.
    if (IsLocalFileLink(link))
        return QUrl::fromLocalFile(localPathOf(link));
    return QUrl(link, QUrl::TolerantMode);
}

bool openWithDesktop(const QString &link)
{
    if (desktopOpener())
        return desktopOpener()(link);
    return QDesktopServices::openUrl(desktopUrlOf(link));
}

// Null when no window of the program has the focus or is active.
QWidget *activeForm()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->window() : QApplication::activeWindow();
}

bool askToOpen(const QString &link)
{
    if (questionHandler())
        return questionHandler()(link);
    // No is the default button, so pressing Enter at once does not open the link; every result but
    // IDYES counts as a refusal.
    return ShowWindowMessageBox(activeForm(), LangText(TextOpenOtherLink).replace(QLatin1String("%s"), link),
                                LangText(TextLinkCaption),
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

} // namespace

void SetLinkOpeningServices(TLinkOpeningServices Services)
{
    // Replaces the whole table: a service left empty in the new one switches off the action that
    // needs it.
    services() = std::move(Services);
}

void SetDesktopOpenHandler(std::function<bool(const QString &)> Handler)
{
    desktopOpener() = std::move(Handler);
}

void SetOpenLinkQuestionHandler(std::function<bool(const QString &)> Handler)
{
    questionHandler() = std::move(Handler);
}

void SetOpenLinkTargetHandler(std::function<void(const QString &)> h)
{
    wholeHandler() = std::move(h);
}

// The drive test wants the colon as second character, so "C:\a" passes and "http:" does not.
bool IsLocalFileLink(const QString &Link)
{
    if (Link.startsWith(u'/') || Link.startsWith(QLatin1String("~/")) || startsWithCI(Link, "file:"))
        return true;
    // Stored on another system: "C:\..." or "\\server\share".
    if (Link.size() >= 2 && Link[1] == u':' && Link[0].isLetter())
        return true;
    return Link.startsWith(QLatin1String("\\\\"));
}

TLinkAction LinkActionFor(const QString &Link, bool CheckFile, bool AltDown)
{
    if (Link.isEmpty())
        return TLinkAction::None;
    const TLinkOpeningServices &s = services();
    // Without a main window a mail link falls through to the desktop branch below.
    if (startsWithCI(Link, "mailto:") && s.MainWindowExists && s.MainWindowExists())
        return TLinkAction::ComposeMail;
    // Must stand before the local-file test: an item link such as "/notes/1" starts with a slash
    // too and would be taken for a path.
    if (s.MainDatabase && s.MainDatabase() && s.IsItemOfOpenDatabase && s.OpenItem &&
        s.IsItemOfOpenDatabase(Link))
        return AltDown ? TLinkAction::SelectItem : TLinkAction::OpenItem;
    if (IsLocalFileLink(Link)) {
        if (CheckFile && !QFileInfo::exists(localPathOf(Link)))
            return TLinkAction::AskMissingFile;
        return TLinkAction::AskThenOpen;
    }
    if (startsWithCI(Link, "http://") || startsWithCI(Link, "https://") || startsWithCI(Link, "mailto:"))
        return TLinkAction::OpenWithDesktop;
    return TLinkAction::AskThenOpen;
}

void OpenLinkTarget(const QString &Link, const QString &Params, bool CheckFile)
{
    Q_UNUSED(Params);
    // The replacement gets the link alone; no decision is made, no file is checked and no question
    // is asked here.
    if (wholeHandler()) {
        wholeHandler()(Link);
        return;
    }
    const bool alt = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    switch (LinkActionFor(Link, CheckFile, alt)) {
    case TLinkAction::None:
        return;
    case TLinkAction::ComposeMail:
        // The database may be null, since the mail action needs only a main window. mid(7) cuts
        // the seven characters of "mailto:".
        ComposeMail(services().MainDatabase ? services().MainDatabase() : nullptr, QString(), QString(), 0,
                    Link.mid(7));
        return;
    case TLinkAction::OpenItem:
    case TLinkAction::SelectItem:
        services().OpenItem(Link, alt);
        return;
    case TLinkAction::AskMissingFile: {
        const int answer =
            ShowWindowMessageBox(activeForm(), LangText(TextMissingFile).replace(QLatin1String("%s"), Link),
                                 LangText(TextLinkCaption), MB_YESNO | MB_ICONERROR);
        // Both answers leave by exception, so a caller that sets CheckFile has to catch it.
        throw Exception(answer == IDYES ? QStringLiteral("remove") : QStringLiteral("dontremove"));
    }
    case TLinkAction::OpenWithDesktop:
        openWithDesktop(Link);
        return;
    case TLinkAction::AskThenOpen:
        if (askToOpen(Link))
            openWithDesktop(Link);
        return;
    }
}

bool OpenLinkTargetOrRemove(const QString &Link)
{
    try {
        OpenLinkTarget(Link, QString(), true);
    } catch (const Exception &E) {
        if (E.message() == QLatin1String("remove"))
            return true;
        if (E.message() != QLatin1String("dontremove"))
            throw;
    }
    // Also reached for an empty link and when the user declined to open it.
    return false;
}
