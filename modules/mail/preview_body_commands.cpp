// The body view's commands: its context menu, the blocked-pictures bar's menu, picture clicks in
// the text view and the zoom keys.

#include "modules/mail/message_body_view.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/web_download.h"
#include "app/widgets/cursors.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/preview_commands.h"
#include "modules/mail/mail_form.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/main_window_services.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextImageFormat>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Pictures in the text view whose name starts with this come from the message's attachments;
// TextTargetAt reports no others to the context menu.
const QString AttachmentPrefix = QStringLiteral("att:");
constexpr int txtPictureNotSaved = 19866;
// Whether a text view picture is shown fitted or at its own size; fitted when not set.
constexpr int PictureFitProperty = QTextFormat::UserProperty + 1;

// The choice lives in the picture's own character format, written there by TogglePictureInText, so
// it goes when the document is replaced.
TTextPictureFit bodyPictureFit(const QTextImageFormat &Format)
{
    return Format.hasProperty(PictureFitProperty) ? TTextPictureFit(Format.intProperty(PictureFitProperty))
                                                  : TTextPictureFit::Fitted;
}

// The width a picture may take in the text view: its viewport less both margins and 5 pixels.
int bodyPictureRoom(const QTextBrowser *View)
{
    // With a viewport 600 wide and a document margin of 4 this gives 600 - 8 - 5 = 587. A very
    // narrow view can make it negative, which refitPictures catches through its width test.
    return View->viewport()->width() - 2 * int(View->document()->documentMargin()) - 5;
}

// Gives the picture at its own size from the document's resources. The image is null, with width
// 0, when the document holds none under that name.
QImage bodyNaturalPicture(const QTextBrowser *View, const QTextImageFormat &Format)
{
    return View->document()->resource(QTextDocument::ImageResource, QUrl(Format.name())).value<QImage>();
}

// A format without a width reports 0, and the picture is then drawn at its natural width.
int bodyShownWidth(const QTextImageFormat &Format, const QImage &Natural)
{
    return Format.width() > 0 ? qRound(Format.width()) : Natural.width();
}

// The position of the picture character under a viewport point of the text view, -1 when none.
int bodyTextImageAt(const QTextBrowser *View, const QPoint &Point, QTextImageFormat &Format)
{
    // The point counts from the viewport's corner, the layout from the document's. Scrolled down
    // by 200, a click at y 30 is looked up at 230.
    const QPointF at =
        QPointF(Point) + QPointF(View->horizontalScrollBar()->value(), View->verticalScrollBar()->value());
    QTextDocument *doc = View->document();
    const int hit = doc->documentLayout()->hitTest(at, Qt::ExactHit);
    if (hit < 0)
        return -1;
    // A click on a picture's right half lands after it.
    for (const int position : {hit, hit - 1}) {
        // The last character of a document is its closing paragraph mark, so with a count of 5 the
        // positions 0 to 3 are tried.
        if (position < 0 || position + 1 >= doc->characterCount())
            continue;
        QTextCursor c(doc);
        // A cursor's charFormat describes the character before it. Moving to position + 1
        // therefore reads the character at position, not its neighbour.
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = c.charFormat();
        if (format.isImageFormat()) {
            // Format is written only on a hit; after -1 the caller's value is unchanged.
            Format = format.toImageFormat();
            return position;
        }
    }
    return -1;
}

void copyToClipboard(const QString &Text)
{
    QGuiApplication::clipboard()->setText(Text);
}

bool isPictureWebAddress(const QString &Text)
{
    return Text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           Text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

int currentBodyZoom()
{
    // A stored value of 0 or less means no zoom has been chosen, and steps then start from 100.
    return Settings::MainForm.MailZoomScale > 0 ? Settings::MainForm.MailZoomScale : 100;
}

// Put together anew for each download, so a change of the proxy or of the offline mode counts from
// the next picture on.
TWebAccess bodyWebAccess()
{
    TWebAccess access;
    access.Offline = MailServices::OfflineMode;
    access.Proxy = TProxySettings{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                                  Settings::Proxy.Username, Settings::Proxy.Password};
    return access;
}

} // namespace

void TMessageBodyView::buildCommands()
{
    // Built once and kept, unlike the context menu; ImagesBarClicked pops it up. Each row of the
    // table names the method its entry runs, so a new entry needs only a row.
    m_imagesMenu = new QMenu(this);
    m_imagesMenu->setObjectName(QStringLiteral("ShowImagesPM"));
    const struct
    {
        const char *Name;
        int Text;
        void (TMessageBodyView::*Run)();
    } entries[] = {
        {"ShowImNowMI", 6188, &TMessageBodyView::ShowBlockedImages},
        {"ShowImThisMI", 6189, &TMessageBodyView::ShowImagesAlwaysForSender},
        {"ShowImAlwaysMI", 6197, &TMessageBodyView::ShowImagesAlways},
    };
    for (const auto &e : entries) {
        QAction *action = m_imagesMenu->addAction(LangText(e.Text));
        action->setObjectName(QLatin1String(e.Name));
        connect(action, &QAction::triggered, this, e.Run);
    }
}

// One flat list over the attachments, for telling whether a picture belongs to the message at all.
// Without a list it is empty.
QStringList TMessageBodyView::attachmentKeys() const
{
    QStringList keys;
    TAttachmentList *list = m_options.Attachments;
    for (int i = 0; list && i < list->Count(); ++i) {
        TAttachment *a = list->Get(i);
        keys << QString::number(a->idAttachment()) << a->CID() << a->FileName();
    }
    // Attachments lacking a content id or a file name leave empty strings, which are no use as
    // keys.
    keys.removeAll(QString());
    return keys;
}

// Asks PreviewPictureKey about one attachment at a time, since a match against the flat list would
// not tell which attachment it was. The first match wins when two share a name.
TAttachment *TMessageBodyView::pictureAttachment(const QString &Picture) const
{
    TAttachmentList *list = m_options.Attachments;
    for (int i = 0; list && i < list->Count(); ++i) {
        TAttachment *a = list->Get(i);
        const QStringList keys{QString::number(a->idAttachment()), a->CID(), a->FileName()};
        if (!PreviewPictureKey(Picture, keys).isEmpty())
            return a;
    }
    return nullptr;
}

// Looks among the attachments first and turns to the network only for a web address. An empty
// result stands for failure of either kind, so callers need a single test.
QByteArray TMessageBodyView::pictureBytes(const QString &Picture) const
{
    if (TAttachment *a = pictureAttachment(Picture)) {
        try {
            return AttachmentData(*a);
        } catch (const Exception &) {
            return {};
        }
    }
    if (!isPictureWebAddress(Picture))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // On failure the buffer may hold part of the picture, so an empty array is returned instead of
    // those bytes.
    if (!DownloadToStream(Picture, buffer, bodyWebAccess()))
        return {};
    return bytes;
}

void TMessageBodyView::copyPicture(const QString &Picture)
{
    const QImage image = QImage::fromData(pictureBytes(Picture));
    if (!image.isNull()) // a failed download leaves the clipboard as it was
        QGuiApplication::clipboard()->setImage(image);
}

// An attachment is handed to ExportAttachment, which takes over from there; the rest of the method
// deals with web pictures.
void TMessageBodyView::savePicture(const QString &Picture)
{
    if (TAttachment *a = pictureAttachment(Picture)) {
        ExportAttachment(*a, false, this);
        return;
    }
    if (!isPictureWebAddress(Picture))
        return;
    // The query is cut off before the last slash is looked for, as it may contain slashes itself:
    // "pics/a.png?back=/x" gives "a.png", where the other order would give "x".
    QString name = Picture.section(u'?', 0, 0);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const QString file = AskSaveFileName ? AskSaveFileName(name)
                                         : QFileDialog::getSaveFileName(this, QString(), name, QString());
    if (file.isEmpty())
        return;
    // The file appears only with the whole picture: a broken download keeps what was there before.
    QSaveFile out(file);
    // The chain stops at its first failure, so commit is reached only after a complete download.
    // The file taking its final name depends on that commit.
    if (out.open(QIODevice::WriteOnly) && DownloadToStream(Picture, out, bodyWebAccess()) && out.commit())
        return;
    out.cancelWriting();
    say(LangText(txtPictureNotSaved).replace(QLatin1String("%s"), QDir::toNativeSeparators(file)));
}

// A caller that sets ShowInfoBox receives the text itself and no message box opens.
void TMessageBodyView::say(const QString &Text)
{
    if (ShowInfoBox)
        ShowInfoBox(Text);
    else
        QMessageBox::warning(this, LangText(81), Text);
}

void TMessageBodyView::copyText(bool Html)
{
    // Without a browser the command falls back to the text view, even when the menu was made for
    // HTML.
    if (Html && m_browser)
        m_browser->CopyToClipboard();
    else
        m_text->copy();
}

void TMessageBodyView::selectAllText(bool Html)
{
    if (Html && m_browser)
        m_browser->SelectAll();
    else
        m_text->selectAll();
}

// OnAddAddress replaces the default work completely. Without it the contacts are loaded into a
// local list that lasts for this one call.
void TMessageBodyView::addAddress(const QString &Address)
{
    if (OnAddAddress) {
        OnAddAddress(Address);
        return;
    }
    TContactList contacts(m_db, false, true, false);
    contacts.LoadAll();
    TMailForm::EnsureContactForAddress(contacts, QString(), Address, true);
}

void TMessageBodyView::composeTo(const QString &Address)
{
    if (OnCompose) {
        OnCompose(Address);
        return;
    }
    // Reading the default account stands inside the try as well, so its failure is also swallowed
    // and no composer opens.
    try {
        if (MailServices::ShowMessageEditor)
            MailServices::ShowMessageEditor(ReadDefaultMailAccountId(m_db), this, 0, 0, Address);
    } catch (const Exception &) {
        // A program without the composer: the command does nothing.
    }
}

// Collects for the text view the same kind of target the browser gives for HTML, so both can share
// CreateContextMenu. Point is in viewport coordinates.
TWebBrowser::TContextTarget TMessageBodyView::TextTargetAt(const QPoint &Point) const
{
    TWebBrowser::TContextTarget target;
    target.Point = Point;
    target.GlobalPoint = m_text->viewport()->mapToGlobal(Point);
    target.HasSelection = m_text->textCursor().hasSelection();
    target.Link = m_text->anchorAt(Point);
    QTextImageFormat format;
    if (bodyTextImageAt(m_text, Point, format) >= 0 && format.name().startsWith(AttachmentPrefix))
        target.ImageSource = format.name();
    return target;
}

QMenu *TMessageBodyView::CreateContextMenu(const TWebBrowser::TContextTarget &Target)
{
    TPreviewMenuInput input;
    input.HoverLink = Target.Link;
    // Whatever is not HTML counts as the text view. The flag also decides which of two fields
    // receives the picture under the pointer, and the other stays empty.
    input.TextView = m_shown != TShown::Html;
    (input.TextView ? input.TextPicture : input.ImageSource) = Target.ImageSource;
    input.HasHiddenImages = HasBlockedImages();
    input.HasSelection = Target.HasSelection;
    input.AttachmentKeys = attachmentKeys();
    // What is offered is decided by PreviewMenuFor from the input alone; the code below only turns
    // its answer into entries.
    const TPreviewMenuState state = PreviewMenuFor(input);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditPM"));
    // The entries run after this method has returned, so they capture these strings by value. Copy
    // and save work on the picture the state names, while showing a blocked one needs the source
    // exactly as it came from the target.
    const QString link = state.MenuLink, picture = state.MenuPicture, image = Target.ImageSource;
    const bool html = !input.TextView;
    QPointer<TMessageBodyView> guard(this);
    const struct
    {
        const char *Name; // empty: a separator
        int Text;
        bool Visible;
        bool Enabled;
        QKeySequence Keys;
        std::function<void()> Run;
    } entries[] = {
        {"CopyTextMI", 114, true, state.Copy, QKeySequence::Copy, [this, html] { copyText(html); }},
        {"SelectAllTextMI", 19302, true, true, QKeySequence::SelectAll,
         [this, html] { selectAllText(html); }},
        {"", 0, true, true, {}, {}},
        {"CopyLink2MI", 431, state.CopyLink, true, {}, [link] { copyToClipboard(link); }},
        {"CopyEmailMI", 19672, state.CopyAddress, true, {}, [link] { copyToClipboard(link); }},
        {"AddAdrMI", 6103, state.AddAddress, true, {}, [this, link] { addAddress(link); }},
        {"ComposeMailMI", 6200, state.Compose, true, {}, [this, link] { composeTo(link); }},
        {"", 0, true, true, {}, {}},
        {"CopyImageMI", 6186, state.CopyImage, true, {}, [this, picture] { copyPicture(picture); }},
        {"SavePictMI", 143, state.SavePicture, true, {}, [this, picture] { savePicture(picture); }},
        {"ShowImageMI", 6187, state.ShowImage, true, {}, [this, image] { ShowImage(image); }},
        {"ShowAllImagesMI", 6188, state.ShowAllImages, true, {}, [this] { ShowBlockedImages(); }},
        {"", 0, true, true, {}, {}},
        {"ZoomInMI", 8909, true, true, QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ZoomIn(); }},
        {"ZoomOutMI", 8908, true, true, QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { ZoomOut(); }},
        {"ZoomResetMI", 6199, true, true, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
         [this] { ZoomReset(); }},
    };
    for (const auto &e : entries) {
        // Separators are added even if the entries around them are hidden. QMenu folds
        // neighbouring separators into one by default, so an unused group leaves no double line.
        if (!*e.Name) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(LangText(e.Text));
        action->setObjectName(QLatin1String(e.Name));
        // Entries that do not apply are hidden, not left out, so a lookup by object name finds
        // them in every menu made here.
        action->setVisible(e.Visible);
        action->setEnabled(e.Enabled);
        action->setShortcut(e.Keys);
        action->setShortcutContext(Qt::WidgetShortcut); // the keys themselves are the view's
        const std::function<void()> run = e.Run;
        // The entry's own function holds a bare pointer to the view, so the guard is tested before
        // it runs.
        connect(action, &QAction::triggered, this, [guard, run] {
            if (guard)
                run();
        });
    }
    return menu;
}

void TMessageBodyView::popContextMenu(const TWebBrowser::TContextTarget &Target)
{
    // popup returns at once, so the menu cannot be a local object. It deletes itself on closing,
    // and one is built for each request.
    QMenu *menu = CreateContextMenu(Target);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Target.GlobalPoint);
}

void TMessageBodyView::ImagesBarClicked()
{
    if (MailServices::OfflineMode) {
        // The main window asks (and switches the program online) unless a caller answers itself.
        const std::function<bool(QWidget *)> &mainAsks = MainWindowServices().CheckOnline;
        // The caller's CheckOnline comes first, then the main window's. With neither set the
        // answer is no and the menu stays closed.
        const bool online = CheckOnline ? CheckOnline() : mainAsks && mainAsks(window());
        if (!online || MailServices::OfflineMode)
            return;
    }
    // Reached only when the program is online. A yes above is not enough by itself: OfflineMode is
    // read again, because it has to be switched off for pictures to load.
    m_imagesMenu->popup(QCursor::pos());
}

void TMessageBodyView::ShowImage(const QString &BlockedSource)
{
    if (m_shown != TShown::Html || !m_browser || BlockedSource.trimmed().isEmpty())
        return;
    // The user asked for this picture: its load may pass the gate. The others keep their mark.
    m_browser->SetAllowRemoteContent(true);
    QPointer<TMessageBodyView> guard(this);
    // The script answers later. The pointer is kept only for comparison: if another message is on
    // show by then, the count belongs to the old page and is dropped.
    const TMessage *shown = m_message;
    m_browser->CallHelper(QStringLiteral("showImages"), {BlockedSource.trimmed()},
                          [guard, shown](bool Ok, const QVariant &Left) {
                              if (!guard || guard->m_message != shown || !Ok)
                                  return;
                              // The script returns how many pictures are still blocked, and the
                              // bar is brought in line with that number.
                              guard->m_blockedInHtml = Left.toInt();
                              guard->updateImagesBar();
                          });
}

void TMessageBodyView::ShowImagesAlwaysForSender()
{
    if (!m_message)
        return;
    // Remembering a sender relies on collected addresses. If that is off the user is asked first,
    // and a refusal returns before a setting or address has changed.
    if (!Settings::Contacts.CollectEmails) {
        const bool agreed = ConfirmCollecting ? ConfirmCollecting()
                                              : QMessageBox::warning(this, LangText(81), LangText(6120),
                                                                     QMessageBox::Ok | QMessageBox::Cancel) ==
                                                    QMessageBox::Ok;
        if (!agreed)
            return;
    }
    Settings::Contacts.CollectEmails = true;
    Settings::Mail.ImagesCollected = true;
    TMailForm::AddToCollectedAddresses(m_db, m_message->idAccount(), m_message->From(),
                                       m_message->FromAddress());
    // The index is dropped after the address is added and before the pictures are shown, so a
    // later lookup does not work from the list without this sender.
    InvalidateContactAddressIndex();
    ShowBlockedImages();
}

// Lifts the blocking for all senders, so the rule that depends on collected addresses is switched
// off with it.
void TMessageBodyView::ShowImagesAlways()
{
    Settings::Mail.DontDownloadImages = false;
    Settings::Mail.ImagesCollected = false;
    ShowBlockedImages();
}

void TMessageBodyView::SetZoom(int Percent)
{
    // The limited value is what gets stored, so a later step starts from a percentage within the
    // range.
    Settings::MainForm.MailZoomScale = qBound(PreviewZoomMin, Percent, PreviewZoomMax);
    ApplyPreviewZoom();
}

void TMessageBodyView::ApplyPreviewZoom()
{
    // Read raw, not through currentBodyZoom: with no zoom chosen the view keeps the size it has
    // and is not set to 100.
    const int percent = Settings::MainForm.MailZoomScale;
    if (percent <= 0)
        return;
    if (m_shown == TShown::Html && m_browser) {
        const int scale = qRound(PreviewZoomFactor(percent) * 100);
        // Setting the scale already in force is skipped, which saves the browser a needless
        // layout.
        if (m_browser->GetCurrentScale() != scale)
            m_browser->ScaleSet(scale);
    } else {
        ZoomRichView(m_text, percent);
    }
}

// Zooms the text view through the document's default font and line height. Pictures keep their
// size here; ZoomRichViewImage changes those.
void TMessageBodyView::ZoomRichView(QTextBrowser *View, int Percent)
{
    const int base = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : 10;
    const TRichViewZoom zoom = RichViewZoomFor(Percent, base);
    QTextDocument *doc = View->document();
    QFont font = doc->defaultFont();
    if (font.pointSize() != zoom.FontSize) {
        font.setPointSize(zoom.FontSize);
        doc->setDefaultFont(font);
    }
    // The spacing is in points like the letters; the layout counts pixels of the view.
    QTextBlockFormat lines;
    // A point is 1/72 inch, so a spacing of 15 at 96 dpi becomes 15 * 96 / 72 = 20 pixels. As a
    // minimum height it still lets a line grow around a picture, where a fixed height would cut it
    // off.
    lines.setLineHeight(zoom.LineSpacing * View->logicalDpiY() / 72.0, QTextBlockFormat::MinimumHeight);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    // Merging changes the line height alone and leaves alignment, indents and margins of the
    // paragraphs as they are.
    all.mergeBlockFormat(lines);
}

// Position must be that of the picture's character; at a plain letter the format is not a valid
// image format and nothing happens.
void TMessageBodyView::ZoomRichViewImage(QTextBrowser *View, int Position, int Width)
{
    QTextDocument *doc = View->document();
    QTextCursor c(doc);
    c.setPosition(Position);
    c.setPosition(Position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat format = c.charFormat().toImageFormat();
    if (!format.isValid())
        return;
    const QImage natural = bodyNaturalPicture(View, format);
    format.setWidth(Width);
    // The height follows from the natural size, not from the size shown now, so rounding does not
    // add up over repeated changes.
    format.setHeight(RichViewImageHeight(Width, natural.width(), natural.height()));
    // This replaces the whole format. As it started from the existing one, the picture's name and
    // its fitted or natural mark are kept.
    c.setCharFormat(format);
}

void TMessageBodyView::ZoomIn()
{
    SetZoom(PreviewZoomIn(currentBodyZoom()));
}

void TMessageBodyView::ZoomOut()
{
    SetZoom(PreviewZoomOut(currentBodyZoom()));
}

void TMessageBodyView::ZoomReset()
{
    SetZoom(100);
}

bool TMessageBodyView::zoomKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // A negative answer means the key is not a zoom key, and the caller learns from false that it
    // was not used.
    const int next = PreviewZoomForKey(currentBodyZoom(), Key, Modifiers & Qt::ControlModifier,
                                       Modifiers & Qt::ShiftModifier);
    if (next < 0)
        return false;
    SetZoom(next);
    return true;
}

// Switches a picture between fitted and natural size and returns whether it did. The decision
// comes from the same TextPictureCursor call that sets the pointer in eventFilter, so the click
// does what the pointer announced.
bool TMessageBodyView::TogglePictureInText(const QPoint &Point)
{
    QTextImageFormat format;
    const int position = bodyTextImageAt(m_text, Point, format);
    if (position < 0)
        return false;
    const QImage natural = bodyNaturalPicture(m_text, format);
    const int room = bodyPictureRoom(m_text);
    TTextPictureFit fit = TTextPictureFit::Fitted;
    int width = 0;
    switch (
        TextPictureCursor(bodyPictureFit(format), bodyShownWidth(format, natural), natural.width(), room)) {
    case TTextPictureCursor::ZoomIn:
        // A picture 1000 wide and shown at 587 goes to 1000 here and is marked Natural, so
        // refitPictures will leave it alone.
        fit = TTextPictureFit::Natural;
        width = natural.width();
        break;
    case TTextPictureCursor::ZoomOut:
        // The fit stays at its initial Fitted, and from now on the picture follows the width of
        // the view again.
        width = FittedPictureWidth(natural.width(), room);
        break;
    case TTextPictureCursor::None:
        // False lets the mouse press continue to the text view, where it can start a selection.
        return false;
    }
    // The size goes first and the mark is merged in afterwards. Neither step changes the number of
    // characters, so position still points at the picture.
    ZoomRichViewImage(m_text, position, width);
    QTextCursor c(m_text->document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    QTextCharFormat state;
    state.setProperty(PictureFitProperty, int(fit));
    c.mergeCharFormat(state);
    return true;
}

// Brings the fitted pictures to the present width of the text view; those the user set to natural
// size are skipped.
void TMessageBodyView::refitPictures()
{
    if (m_shown != TShown::Text)
        return;
    const int room = bodyPictureRoom(m_text);
    QTextDocument *doc = m_text->document();
    // Positions first: changing a format while walking the fragments would split them under us.
    QList<int> fitted;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Neighbouring pictures with equal formats share one fragment, so every character in
            // it is listed: position 10 with length 3 gives 10, 11 and 12.
            if (format.isImageFormat() && bodyPictureFit(format.toImageFormat()) == TTextPictureFit::Fitted)
                for (int i = 0; i < it.fragment().length(); ++i)
                    fitted << it.fragment().position() + i;
        }
    for (const int position : fitted) {
        QTextCursor c(doc);
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        const QTextImageFormat format = c.charFormat().toImageFormat();
        const QImage natural = bodyNaturalPicture(m_text, format);
        const int width = FittedPictureWidth(natural.width(), room);
        // Left alone are pictures the document does not hold, a view too narrow for a positive
        // width, and pictures that already fit. The last test spares a new layout when nothing
        // changed.
        if (!natural.isNull() && width > 0 && width != bodyShownWidth(format, natural))
            ZoomRichViewImage(m_text, position, width);
    }
}

// Returning true keeps the event from the watched widget. Cases that break go on to the base
// class, and the widget handles them as usual.
bool TMessageBodyView::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // The 100 is just a probe to learn whether this is a zoom key; the real step is computed
        // from the current zoom in zoomKey.
        if (PreviewZoomForKey(100, key->key(), ctrl, key->modifiers() & Qt::ShiftModifier) < 0)
            break;
        // The window's own shortcuts do not take the zoom keys from the preview.
        if (Event->type() == QEvent::ShortcutOverride) {
            // An accepted override makes Qt send the key as an ordinary press instead of firing a
            // shortcut. That press comes through here again and does the zooming.
            Event->accept();
            return true;
        }
        zoomKey(key->key(), key->modifiers());
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(Event);
        // Without Ctrl, or with a purely sideways turn, the wheel is left to the view for
        // scrolling.
        if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0)
            break;
        if (wheel->angleDelta().y() > 0)
            ZoomIn();
        else
            ZoomOut();
        return true;
    }
    case QEvent::Resize:
        // Each resize starts the timer afresh, so while the user drags the window edge its work
        // waits for a pause. The event itself still reaches the view.
        if (Watched == m_text->viewport())
            m_imageResizeTimer->start();
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // With a button held the user is dragging a selection, and the pointer is left to the
        // view.
        if (Watched != m_text->viewport() || mouse->buttons() != Qt::NoButton)
            break;
        // The pointer says what a click on the picture under it would do.
        QTextImageFormat format;
        int cursor = 0;
        if (bodyTextImageAt(m_text, mouse->position().toPoint(), format) >= 0) {
            const QImage natural = bodyNaturalPicture(m_text, format);
            const TTextPictureCursor zoom =
                TextPictureCursor(bodyPictureFit(format), bodyShownWidth(format, natural), natural.width(),
                                  bodyPictureRoom(m_text));
            cursor = zoom == TTextPictureCursor::ZoomIn    ? crZoomIn
                     : zoom == TTextPictureCursor::ZoomOut ? crZoomOut
                                                           : 0;
        }
        if (!cursor) {
            // Off the picture: the view's own pointer again (it keeps whatever it finds set).
            if (m_zoomCursor)
                m_text->viewport()->setCursor(Qt::IBeamCursor);
            // The flag records that the pointer was set here. Without it each move over text or
            // links would override the pointer the view chose itself.
            m_zoomCursor = false;
            break;
        }
        m_zoomCursor = true;
        m_text->viewport()->setCursor(ProgramCursor(cursor));
        // The move stops here, or the text view would go on to set its own pointer over the zoom
        // one.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // The toggle is tried last, as it changes the document: other buttons and other widgets
        // must be ruled out first.
        if (Watched == m_text->viewport() && mouse->button() == Qt::LeftButton &&
            TogglePictureInText(mouse->position().toPoint()))
            return true; // no selection starts on a picture click
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}
