/*
 * Shows one message's body in a stack of three pages: an empty one, a text view and a web browser
 * that is created on the first HTML body. ShowMessage clears the old state, registers the
 * attachments under this view's pointer and picks showText or showHtml; Reshow repeats that with
 * the remembered message and options. m_shown records what is on display, and highlighting,
 * selection and the blocked-pictures bar depend on it. Decryption and signature results reach the
 * bars above the body through UnwrapText, blocked pictures through the browser's callbacks. Find
 * words outlive a change of message and are marked again after each display.
 */
#include "modules/mail/message_body_view.h"

#include "app/core/datetime_format.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "modules/mail/core/inline_content.h"
#include "modules/mail/core/message_html.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/preview_commands.h"
#include "modules/mail/core/preview_logic.h"
#include "ui/richtext/html/html_helpers.h"

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int FolderDrafts = 4;
constexpr int FolderTemplates = 5;
// Stands for "nothing selected" in the answer of SelectionHTML, so a caller can tell it from
// selected HTML.
const QString EmptySelection = QStringLiteral("$$$empty$$$");
constexpr int txtSignedBy = 6074;
constexpr int txtSignatureNotValid = 6075;
constexpr int txtSignerUnknown = 6076;
constexpr int txtMessageText = 6010;

// The text view shows nothing but what the body view added to its document: no local files.
class TBodyTextView : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Pictures added with addResource still show: QTextDocument looks through its own resources
    // before it asks this method, so an empty answer stops just the names that were not added.
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

} // namespace

// Builds the bars, the pages of the stack and the default PGP unwrapping. The browser is not made
// here, so m_browser stays null until showHtml needs it.
TMessageBodyView::TMessageBodyView(TDB *DB, QWidget *Parent) : QWidget(Parent), m_db(DB)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_decryption = new QLabel(this);
    m_decryption->setObjectName(QStringLiteral("DecrPan"));
    m_decryption->setContentsMargins(8, 4, 8, 4);
    m_decryption->setAutoFillBackground(true);
    m_decryption->hide();
    layout->addWidget(m_decryption);

    m_sign = new QLabel(this);
    m_sign->setObjectName(QStringLiteral("SignPan"));
    m_sign->setContentsMargins(11, 4, 11, 4);
    m_sign->setWordWrap(true);
    m_sign->setAutoFillBackground(true);
    m_sign->hide();
    // Index 0 puts the signature bar above the decryption bar although it is created after it.
    layout->insertWidget(0, m_sign);

    m_imagesBar = new QPushButton(LangText(6275), this);
    m_imagesBar->setObjectName(QStringLiteral("ShowImagesPan"));
    m_imagesBar->setFlat(true);
    m_imagesBar->setAutoFillBackground(true);
    m_imagesBar->setCursor(Qt::PointingHandCursor);
    m_imagesBar->hide();
    connect(m_imagesBar, &QPushButton::clicked, this, [this] { ImagesBarClicked(); });
    layout->addWidget(m_imagesBar);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // The page shown at first and while an HTML body is still waiting to be loaded.
    m_empty = new QWidget(m_stack);
    m_stack->addWidget(m_empty);

    m_text = new TBodyTextView(m_stack);
    m_text->setObjectName(QStringLiteral("TextMem"));
    // Both views read as the message's text to a screen reader, in the preview and the message
    // window alike.
    m_text->setAccessibleName(LangText(txtMessageText));
    m_text->setReadOnly(true);
    // With both switches off QTextBrowser does not navigate on a click but still emits
    // anchorClicked, so a click leaves the message on display and the target goes to
    // OpenLinkTarget.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->document()->setDocumentMargin(10);
    connect(m_text, &QTextBrowser::anchorClicked, this,
            [](const QUrl &Url) { OpenLinkTarget(Url.toString()); });
    // Qt emits highlighted with an empty URL when the pointer leaves a link, so the same handler
    // also passes on the empty text that ends the display.
    connect(m_text, qOverload<const QUrl &>(&QTextBrowser::highlighted), this, [this](const QUrl &Url) {
        if (OnStatusText)
            OnStatusText(Url.toString());
    });
    m_stack->addWidget(m_text);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Point) { popContextMenu(TextTargetAt(Point)); });
    m_text->setUndoRedoEnabled(false);
    // Without tracking, Qt sends move events just while a button is held down.
    m_text->setMouseTracking(true);
    // The filter sits on both objects because key events go to the text view itself, while mouse
    // and wheel events are delivered to its viewport.
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    // Starting a running timer restarts it, so a run of starts less than 50 ms apart ends in a
    // single refitPictures call.
    m_imageResizeTimer = new QTimer(this);
    m_imageResizeTimer->setSingleShot(true);
    m_imageResizeTimer->setInterval(50);
    connect(m_imageResizeTimer, &QTimer::timeout, this, &TMessageBodyView::refitPictures);
    buildCommands();

    // A replaceable step: showText calls whatever is set here and uses the raw body text when it
    // is empty. This default asks the PGP code and lets it report signature checks to
    // ShowSignatureResult.
    UnwrapText = [this](const QString &Text, bool &Decrypted) {
        return UnwrapPGPText(m_db, this, Text, Decrypted,
                             [this](const TPGPKeyring &Keyring, const QList<TPGPSignatureCheck> &Checks) {
                                 ShowSignatureResult(Keyring, Checks);
                             });
    };
    m_stack->setCurrentWidget(m_empty);
    // Needs the pictures bar and the decryption bar to exist, so it comes after both were built.
    UpdateColors();
}

// Colours the bars for the current look. Besides a change of look, it must run whenever
// m_decrypted changes, since the decryption bar's colour depends on it: blue-grey for a decrypted
// body, red for one that could not be decrypted.
void TMessageBodyView::UpdateColors()
{
    const bool dark = IsStyleDark();
    // Black text on yellow in either look: the bar must stand out from the page below it.
    m_imagesBar->setStyleSheet(
        QStringLiteral("background:%1;color:black;border:none;text-align:left;padding:4px")
            .arg(dark ? QStringLiteral("#EED067") : QStringLiteral("#FFFFC9")));
    QPalette palette = m_decryption->palette();
    if (m_decrypted) {
        palette.setColor(QPalette::Window, dark ? QColor(50, 73, 96) : QColor(217, 226, 235));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::Text));
    } else {
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    m_decryption->setPalette(palette);
}

// The browser engine starts a renderer of its own: only the first HTML body pays for it.
void TMessageBodyView::ensureBrowser()
{
    if (m_browser)
        return;
    m_browser = new TWebBrowser(m_stack);
    m_browser->setObjectName(QStringLiteral("HTML"));
    m_browser->setAccessibleName(LangText(txtMessageText));
    m_stack->addWidget(m_browser);
    // The page asks only this view, and this view answers only from its own message's parts.
    m_browser->SetCidResolver([this](const QString &ContentId, QByteArray &Data, QString &MimeType) {
        return ResolveInlineContent(this, ContentId, Data, MimeType);
    });
    m_browser->OnRemoteRefused = [this](int) { updateImagesBar(); };
    m_browser->OnHelperMessage = [this](const QString &Kind, const QVariant &Data) {
        const int key = Data.toInt();
        // 18 is Alt and 27 is Escape, as key codes of the page; other keys are not passed on.
        if (Kind == QLatin1String("key") && (key == 18 || key == 27) && OnKey)
            OnKey(key);
    };
    m_browser->OnContextMenu = [this](const TWebBrowser::TContextTarget &Target) {
        if (OnContextMenu)
            OnContextMenu(Target);
        popContextMenu(Target);
    };
    m_browser->OnMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint &Point) {
        if (Button != Qt::LeftButton)
            return;
        // The helper's answer may come after this view was destroyed, so the callback holds a
        // QPointer and tests it before use. An empty answer is not reported to OnPictureToggled.
        QPointer<TMessageBodyView> guard(this);
        m_browser->CallHelper(QStringLiteral("togglePicture"), {Point.x(), Point.y()},
                              [guard](bool Ok, const QVariant &Value) {
                                  const QString state = Value.toString();
                                  if (guard && Ok && !state.isEmpty() && guard->OnPictureToggled)
                                      guard->OnPictureToggled(state);
                              });
    };
    // Key is a reference: it is set to zero when zoomKey has used the key, which tells the
    // browser's side that the key is taken.
    m_browser->OnKeyDown = [this](int &Key, Qt::KeyboardModifiers Modifiers) {
        if (zoomKey(Key, Modifiers))
            Key = 0;
    };
    m_browser->OnLinkHovered = [this](const QString &Link) {
        if (OnStatusText)
            OnStatusText(Link);
    };
}

TMessageBodyView::~TMessageBodyView()
{
    // The inline parts are registered under this pointer, so they must be taken out before the
    // address becomes invalid.
    RemoveInlineAttachmentsOf(this);
}

// Forgets the message, its options and its inline parts and hides the bars. m_findWords is kept on
// purpose of the next display, which marks the same words again.
void TMessageBodyView::Clear()
{
    RemoveInlineAttachmentsOf(this);
    m_message = nullptr;
    m_options = TShowOptions();
    m_shown = TShown::Nothing;
    m_shownHTML.clear();
    m_remoteBlocked = false;
    m_blockedInHtml = 0;
    m_decryption->hide();
    m_sign->hide();
    m_imagesBar->hide();
    m_text->clear();
    m_stack->setCurrentWidget(m_text);
}

// Keeps the address of Message, not a copy, so the message must live until the next Clear or
// ShowMessage. Clear has to come first: it removes the parts registered for this view, and would
// otherwise remove the new ones too.
void TMessageBodyView::ShowMessage(TMessage &Message, const TShowOptions &Options)
{
    Clear();
    m_message = &Message;
    m_options = Options;
    AddInlineAttachments(this, Options.Attachments);
    const bool encrypted = Message.PGPFlags() & (1u << pfEncrypted);
    // An encrypted message shows as text even if it has HTML. Otherwise text is used just when
    // there is no HTML: a message with both shows its HTML, and one with neither goes to showHtml,
    // which can ask for the body to be loaded.
    if (encrypted || (Message.BodyHTML().isEmpty() && !Message.BodyText().isEmpty()))
        showText(Message, Options);
    else
        showHtml(Message, Options);
}

void TMessageBodyView::Reshow()
{
    if (!m_message)
        return;
    // Message and options are taken out first because ShowMessage calls Clear, which resets both
    // members; passing m_options itself would hand over a reference to options that are emptied
    // before use.
    TMessage &message = *m_message;
    const TShowOptions options = m_options;
    ShowMessage(message, options);
}

void TMessageBodyView::ShowTextLines(const QStringList &Lines)
{
    m_text->clear();
    m_text->setPlainText(Lines.join(u'\n'));
    m_stack->setCurrentWidget(m_text);
    m_shown = TShown::Text;
    ApplyPreviewZoom();
}

// Builds one HTML document from the plain text, with links made clickable, and the readable
// picture attachments below it. The pre-wrap style keeps the line breaks and runs of spaces of the
// text.
void TMessageBodyView::showText(TMessage &Message, const TShowOptions &Options)
{
    bool decrypted = false;
    const QString text = UnwrapText ? UnwrapText(Message.BodyText(), decrypted) : Message.BodyText();
    QString html =
        QStringLiteral("<div style=\"font-family:'Courier New',monospace;white-space:pre-wrap\">") +
        PlainTextToLinkedHtml(text) + QStringLiteral("</div>");
    QTextDocument *doc = m_text->document();
    QList<QPair<QUrl, QImage>> pictures;
    if (Options.ShowImagesInline && Options.Attachments) {
        // Width left for a picture. With a viewport of 600 and a margin of 10 it is 600 - 20 - 5 =
        // 575: a picture 800 wide gets width="575", one 400 wide keeps its own size. When no room
        // is left, no width is set.
        const int room = m_text->viewport()->width() - 2 * int(doc->documentMargin()) - 5;
        bool first = true;
        for (int i = 0; i < Options.Attachments->Count(); ++i) {
            TAttachment *a = Options.Attachments->Get(i);
            if (!IsInlinePictureFile(a->FileName(), a->CID()))
                continue;
            QImage image;
            try {
                image.loadFromData(AttachmentData(*a));
            } catch (const Exception &) {
            }
            if (image.isNull())
                continue; // a picture that cannot be read is left out
            // The same name goes into the img tag and to addResource below; attachment 42 becomes
            // "att:42". The two must match or the picture is not found.
            const QUrl name(QStringLiteral("att:%1").arg(a->idAttachment()));
            pictures.append({name, image});
            // The rule is written before the first picture that could be read, so a message with
            // none gets no rule.
            if (first)
                html += QStringLiteral("<p></p><hr>");
            first = false;
            const QString width =
                room > 0 && image.width() > room ? QStringLiteral(" width=\"%1\"").arg(room) : QString();
            html += QStringLiteral("<p>%1</p><p><img src=\"%2\"%3></p><p></p>")
                        .arg(a->FileName().toHtmlEscaped(), name.toString(), width);
        }
    }
    m_text->setHtml(html);
    for (const auto &[name, image] : pictures)
        doc->addResource(QTextDocument::ImageResource, name, QVariant::fromValue(image));
    // The pictures arrived after the text was laid out: lay it out again with their sizes.
    doc->markContentsDirty(0, doc->characterCount());
    m_stack->setCurrentWidget(m_text);
    m_shown = TShown::Text;
    if (Message.PGPFlags() & (1u << pfEncrypted)) {
        // Must be set before UpdateColors, which picks the bar's colour from it.
        m_decrypted = decrypted;
        m_decryption->setText(LangText(decrypted ? 6072 : 6073));
        UpdateColors();
        m_decryption->show();
    }
    ApplyPreviewZoom();
    if (!m_findWords.isEmpty())
        HighlightFindWords(m_findWords);
}

// Shows the HTML body in the browser with the picture attachments at its end. Remote content is
// decided once per display and applied twice: in the prepared HTML and at the browser's gate.
void TMessageBodyView::showHtml(TMessage &Message, const TShowOptions &Options)
{
    // Nothing is rendered yet, and no browser is created. m_message and m_options are already set,
    // so a Reshow after the load displays the same message with the same options.
    if (!Message.FullLoaded()) {
        m_shown = TShown::Waiting;
        m_stack->setCurrentWidget(m_empty);
        if (QueueBodyLoad)
            QueueBodyLoad(Message);
        return;
    }
    QString tail;
    if (Options.ShowImagesInline && Options.Attachments) {
        for (int i = 0; i < Options.Attachments->Count(); ++i) {
            TAttachment *a = Options.Attachments->Get(i);
            if (!IsInlinePictureFile(a->FileName(), a->CID()))
                continue;
            if (tail.isEmpty())
                tail = QStringLiteral("<br><hr>");
            // The attachment's id serves as content id here; the browser's resolver is asked for
            // it like for the message's own inline parts.
            tail += a->FileName().toHtmlEscaped() +
                    QStringLiteral("<br><img style=\"max-width:100%;height:auto\" src=\"cid:%1\"><br><br>")
                        .arg(a->idAttachment());
        }
    }
    // Drafts and templates are the user's own: their pictures show unless the program is offline.
    const bool draft = Options.FolderType == FolderDrafts || Options.FolderType == FolderTemplates;
    // Offline blocks in all cases. Online, a draft (folder type 4) is shown without asking
    // ImagesBlockedFor, while for other folders its answer for this message and sender decides.
    const bool blocked = MailServices::OfflineMode ||
                         (!draft && ImagesBlockedFor(m_db, Message.MessageID(), Message.FromAddress()));
    TPreparedHtml prepared;
    try {
        prepared = PrepareMessageHtml(Message.BodyHTML(), blocked);
    } catch (const Exception &) {
        // The pane keeps what it has; header and attachments stay shown.
    }
    QString html = prepared.Html;
    if (!tail.isEmpty()) {
        // The pictures go before the last closing body tag to stay inside the page; HTML without
        // such a tag gets them appended.
        const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
        if (end >= 0)
            html.insert(end, tail);
        else
            html += tail;
    }
    m_shownHTML = html;
    m_remoteBlocked = blocked;
    ensureBrowser();
    m_blockedInHtml = prepared.BlockedImages;
    // The gate follows the same answer, so what the preparation cannot see (style sheets, fonts,
    // backgrounds, picture sets) stays away too.
    m_browser->SetAllowRemoteContent(!blocked);
    m_browser->SetSource(m_shownHTML);
    m_stack->setCurrentWidget(m_browser);
    m_shown = TShown::Html;
    // Needs m_shown set to Html, or HasBlockedImages would say no. This first answer rests mainly
    // on the pictures counted in the preparation; it is asked again once loading has settled and
    // refused loads are known.
    updateImagesBar();
    ApplyPreviewZoom();
    QPointer<TMessageBodyView> guard(this);
    // Used for comparison alone and never dereferenced, since the message may be gone by then. If
    // another message was shown or the view cleared meanwhile, the late callback does nothing.
    const TMessage *shown = m_message;
    m_browser->WhenIdle([guard, shown] {
        if (!guard || guard->m_message != shown)
            return;
        if (!guard->m_findWords.isEmpty())
            guard->m_browser->HighlightWords(guard->m_findWords);
        guard->updateImagesBar();
        if (guard->OnPageLoaded)
            guard->OnPageLoaded();
    });
}

// Either source is enough: three pictures held back by the preparation, or none there but one load
// refused by the browser, both give true. When remote content is allowed the answer is false
// whatever the counts.
bool TMessageBodyView::HasBlockedImages() const
{
    return m_shown == TShown::Html && m_remoteBlocked && m_browser &&
           (m_blockedInHtml > 0 || m_browser->RefusedRemoteLoads() > 0);
}

void TMessageBodyView::updateImagesBar()
{
    m_imagesBar->setVisible(HasBlockedImages());
}

void TMessageBodyView::ShowBlockedImages()
{
    if (!m_message)
        return;
    // The permission must be recorded before Reshow, because showHtml asks ImagesBlockedFor again.
    // While the program is offline the pictures stay blocked all the same.
    AllowImagesForMessage(m_message->MessageID());
    Reshow();
}

// Gives the answer through Done, not as a return value. EmptySelection is passed when no HTML page
// is shown as well as when nothing is selected in it.
void TMessageBodyView::SelectionHTML(std::function<void(const QString &)> Done)
{
    if (m_shown != TShown::Html) {
        if (Done)
            Done(EmptySelection);
        return;
    }
    m_browser->SelHTML([Done](const QString &HTML) {
        if (Done)
            Done(HTML.isEmpty() ? EmptySelection : HTML);
    });
}

void TMessageBodyView::HighlightFindWords(const QStringList &Words)
{
    // Stored before the view is checked, so words set while a body is still waiting are marked
    // when it is displayed.
    m_findWords = Words;
    if (m_shown == TShown::Html) {
        m_browser->HighlightWords(Words);
        return;
    }
    if (m_shown != TShown::Text)
        return;
    // Every hit marked; the caret goes to the first hit that lies highest, so the view shows it.
    const QPalette &look = m_text->palette();
    const TSearchHitColours colours = SearchHitColours(
        IsStyleDark(), look.color(QPalette::Base).rgba(), look.color(QPalette::Text).rgba(),
        look.color(QPalette::Highlight).rgba(), look.color(QPalette::HighlightedText).rgba());
    QList<QTextEdit::ExtraSelection> marks;
    QTextCursor highest;
    int highestTop = 0;
    for (const QString &word : Words) {
        if (word.isEmpty())
            continue;
        QTextCursor first;
        // Each search goes on from the end of the previous hit. QTextDocument::find ignores case
        // without further flags, so "Mail" is also found for "mail".
        for (QTextCursor c = m_text->document()->find(word); !c.isNull();
             c = m_text->document()->find(word, c)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = c;
            mark.format.setBackground(QColor::fromRgba(colours.Background));
            mark.format.setForeground(QColor::fromRgba(colours.Text));
            marks.append(mark);
            if (first.isNull())
                first = c;
        }
        // Another word wins only from a line above: on the same line the earlier word keeps it.
        const int top = first.isNull() ? 0 : m_text->cursorRect(first).top();
        // With the first word at top 120 and the second at 40, the second takes over; at 120 for
        // both, the first stays.
        if (!first.isNull() && (highest.isNull() || top < highestTop)) {
            highest = first;
            highestTop = top;
        }
    }
    // Replaces the former marks as a whole, so an empty word list removes them. The document
    // itself is not changed.
    m_text->setExtraSelections(marks);
    if (!highest.isNull()) {
        QTextCursor caret(m_text->document());
        // The caret is placed without a selection, so the hit keeps its mark colours and is not
        // painted as selected text.
        caret.setPosition(highest.selectionStart());
        m_text->setTextCursor(caret);
        m_text->ensureCursorVisible();
    }
}

// Reports just the first check, in the bar that Clear hides. An unknown signer is handled before
// the status is looked at, as there is no key to take a name from; it gets the same colour as a
// signature that is not valid.
void TMessageBodyView::ShowSignatureResult(const TPGPKeyring &Keyring,
                                           const QList<TPGPSignatureCheck> &Checks)
{
    if (Checks.isEmpty())
        return;
    const TPGPSignatureCheck &first = Checks.first();
    const TPGPKeyPart *key = Keyring.FindPart(first.SignerKeyID);
    QString text;
    bool valid = false;
    if (!key) {
        text = LangText(txtSignerUnknown);
    } else if (first.Status == pssValid) {
        valid = true;
        // Created counts seconds since 1970 in UTC; the date and time shown are the user's local
        // ones.
        const QDateTime signedAt = QDateTime::fromSecsSinceEpoch(first.Created, Qt::UTC).toLocalTime();
        const QString when = qrvl::FormatDateText(signedAt.date(), qrvl::GlobalFormatSettings()) + u' ' +
                             QLocale().toString(signedAt.time(), QLocale::ShortFormat);
        // The translated text must take three %s in this order: signer's name, key id, time.
        // asprintf reads them as UTF-8, hence the conversions.
        text = QString::asprintf(LangText(txtSignedBy).toUtf8().constData(),
                                 qUtf8Printable(PGPKeyDisplayName(key)), qUtf8Printable(first.SignerKeyID),
                                 qUtf8Printable(when));
    } else {
        text = QString::asprintf(LangText(txtSignatureNotValid).toUtf8().constData(),
                                 qUtf8Printable(PGPKeyDisplayName(key)));
    }
    m_sign->setText(text);
    // Dark text on the pale bar in either look: the colours say valid or not, not the theme.
    m_sign->setStyleSheet(QStringLiteral("background:%1;color:black")
                              .arg(valid ? QStringLiteral("#CCFFCC") : QStringLiteral("#CCCCFF")));
    m_sign->show();
}
