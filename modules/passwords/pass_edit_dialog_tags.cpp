// The password entry editor's tags (the strip of chips, the picker, tags typed anywhere) and its
// icon (the picker and the site icon fetched from the entry's web address).

#include "modules/passwords/pass_edit_dialog.h"

#include "modules/contacts/item_editor_window.h"
#include "modules/passwords/core/fetch_icon_thread.h"
#include "modules/passwords/passwords_services.h"

#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "items/modules/note_icons.h"
#include "items/modules/pass_entries.h"
#include "ui/common/icon_picker.h"
#include "ui/common/note_icon_images.h"

#include <QAction>
#include <QCheckBox>
#include <QPainter>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>

// ---- tags

void TPassEditDialog::AddTag(const QString &TagName)
{
    if (!FEntry || ReadOnlyCB->isChecked())
        return;
    FEntry->AddTag(TagName);
    EntryTagsChanged();
}

// Also reached through FEntries->OnTagsChange, which FormShow sets. During loading it only marks
// the entry as modified, and FormShow clears that mark afterwards.
void TPassEditDialog::EntryTagsChanged()
{
    EntryModified = true;
    BuildTagButtons();
    PersonalSG->viewport()->update();
}

void TPassEditDialog::BuildTagButtons()
{
    if (FLoading || !FEntry)
        return;
    // findChildren returns a list of its own, so deleting does not disturb the loop. Direct
    // children are enough, as each takes its nested widgets with it.
    for (QWidget *child : TagsPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    TagsPnl->setFixedWidth(0);
    // The panel's visibility is settled before the early return, so an entry without tags hides it
    // and leaves the strip at width 0.
    const QStringList tags = TagStripTags(FEntry->Tags(), Settings::Tags.Sort);
    ForTagsPan->setVisible(!tags.isEmpty());
    LimitGridHeight();
    if (tags.isEmpty())
        return;
    TTagChipActions actions;
    actions.Remove = [this](const QString &Tag) {
        // The chip goes once its button's handler has returned.
        QMetaObject::invokeMethod(
            this, [this, Tag] { TagRemoveClick(Tag); }, Qt::QueuedConnection);
    };
    if (PasswordsServices().OpenTagExplorer)
        actions.Click = [this](const QString &Tag) {
            if (FEntry)
                PasswordsServices().OpenTagExplorer(FEntry->Tags(), Tag);
        };
    FillEditorTagStrip(TagsPnl, tags, ReadOnlyCB->isChecked(), PersonalSG->width() - ScaleToDPI(8), actions);
}

void TPassEditDialog::TagRemoveClick(const QString &Tag)
{
    if (!FEntry || ReadOnlyCB->isChecked())
        return;
    FEntry->RemoveTag(Tag);
    EntryModified = true;
    BuildTagButtons();
}

void TPassEditDialog::SelectTagsClick()
{
    if (!FEntry || ReadOnlyCB->isChecked() || !PasswordsServices().ChooseEditorTags)
        return;
    // A picker that returns false leaves the entry unmarked and the strip as it is.
    if (PasswordsServices().ChooseEditorTags(this, *FDB, *FEntry))
        EntryTagsChanged();
}

// ---- icon

void TPassEditDialog::IconPBPaint(QPainter &Painter)
{
    Painter.fillRect(IconPB->rect(), palette().color(QPalette::Base));
    // Below 0 there is no icon and only the background shows. A 16 pixel picture in a 20 pixel
    // high box lands at (20 - 16) / 2 + 1 = 3.
    if (EntryIcon >= 0) {
        const QPixmap pixmap = NoteIconPixmap(EntryIcon, IconPB->width(), UseDarkTheme());
        Painter.drawPixmap(0, (IconPB->height() - pixmap.height()) / 2 + 1, pixmap);
    }
}

void TPassEditDialog::PickIconBtnClick()
{
    if (!IconList || !FEntry)
        return;
    // Read from the row, because the entry gets the typed address only when storeValues runs.
    const QString url = FRows.URLRow != Passwords::passNoRow ? RowValue(FRows.URLRow).trimmed() : QString();
    if (!PickIcon(*IconList, EntryIcon, false, true, LooksLikeURL(url), this))
        return;
    EntryModified = true;
    PlaceRowControls();
    IconPB->update();
    if (FaviconRequested())
        FetchIconBtnClick();
}

// The timer doubles as the state of the fetch: FetchIconBtnClick starts it and FetchIconDone stops
// it.
bool TPassEditDialog::FetchRunning() const
{
    return FetchIconTimer->isActive();
}

void TPassEditDialog::AutoFetchIcon()
{
    // Only an entry without an icon gets one unasked; a chosen icon is not replaced here.
    if (URLChanged && EntryIcon == -1)
        FetchIconBtnClick();
}

void TPassEditDialog::FetchIconBtnClick()
{
    // Cleared ahead of the checks, so a missing row or an address that is no URL also uses up the
    // change.
    URLChanged = false;
    if (FetchRunning() || FRows.URLRow == Passwords::passNoRow)
        return;
    const QString url = RowValue(FRows.URLRow).trimmed();
    if (!LooksLikeURL(url))
        return;
    FSavedCaption = windowTitle();
    // Started before the thread is made, so FetchRunning already holds when the result arrives.
    FetchIconTimer->start();
    FFetchThread = new TFetchIconThread(
        url, this, [this](TFetchIconThread &Thread) { FetchIconDone(Thread.Picture()); }, false, TWebAccess{},
        FetchReach);
}

void TPassEditDialog::FetchIconDone(const QByteArray &Picture)
{
    // Stopped first: OKBtnClick below would otherwise see a running fetch and wait again.
    FetchIconTimer->stop();
    FFetchThread = nullptr;
    setWindowTitle(FSavedCaption);
    // No picture or no list gives -1, and then the entry keeps the icon it had.
    const qint32 icon = Picture.isEmpty() || !IconList ? -1 : StoreSiteIcon(*IconList, Picture);
    if (icon >= 0) {
        TNoteIconImages::Shared().Refresh(*IconList);
        EntryIcon = icon;
        EntryModified = true;
        PlaceRowControls();
        IconPB->update();
    }
    // The OK that was put off is resumed with the new icon already in EntryIcon. The flag is
    // cleared before the call so that it serves one OK only.
    if (FOKAfterFetch) {
        FOKAfterFetch = false;
        OKBtnClick();
    }
}
