/*
 * Supplies the default answers to the requests of the options pages and holds the one set of hooks
 * they share. The choosers use the standard Qt dialogs, while online check and sound go to
 * services that are looked up at each call, so services filled in later still take effect.
 */
#include "options/dialog/options_page_hooks.h"

#include "app/widgets/colors.h"
#include "mail/model/mail_services.h"
#include "ui/common/main_window_services.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QUrl>

namespace {

TOptionsPageHooks desktopPageHooks()
{
    TOptionsPageHooks hooks;
    hooks.ChooseColor = [](QWidget *parent, TColor &color) {
        const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
        // Cancelling returns an invalid colour; the caller's value then stays untouched.
        if (!chosen.isValid())
            return false;
        color = FromQColor(chosen);
        return true;
    };
    hooks.ChooseFont = [](QWidget *parent, QFont &font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    };
    hooks.ChooseFolder = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start);
    };
    hooks.ChooseFile = [](QWidget *parent, const QString &start, const QString &filter) {
        // Qt reads the patterns from the brackets, so "*.wav *.mp3" becomes "*.wav *.mp3 (*.wav
        // *.mp3)".
        return QFileDialog::getOpenFileName(parent, QString(), start,
                                            filter + QStringLiteral(" (") + filter + u')');
    };
    hooks.OpenURL = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
    // The main window fills these services for every window; the pages ask through them.
    hooks.CheckOnline = [](QWidget *parent) {
        // Without a service the answer is true, so the command goes ahead.
        return !MainWindowServices().CheckOnline || MainWindowServices().CheckOnline(parent);
    };
    hooks.PlaySound = [](const QString &fileName) {
        if (MailServices::PlaySomeSound)
            MailServices::PlaySomeSound(fileName);
    };
    return hooks;
}

} // namespace

// Built on the first call and returned by reference, so a replaced member is seen by all later
// callers.
TOptionsPageHooks &OptionsPageHooks()
{
    static TOptionsPageHooks hooks = desktopPageHooks();
    return hooks;
}
