// The HTML body of the composer: the editor made on first use, what the composer adds to its own
// editing (keys, quotes, emoji, the first paragraph), its mouse and the plain body's text.
//
// The editing itself runs in the page (the helper's composer additions), so keys typed right after
// an Enter never overtake the quote split; the program side switches it on for every document the
// editor loads and follows the focus, the selection and the links under the mouse.

#include "modules/message/message_edit_form.h"

#include "app/widgets/active_edit.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "items/core/attachments.h"
#include "modules/mail/core/inline_content.h"
#include "modules/message/core/font_css.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace {
constexpr int htmlTxtMessageText = 6010;
constexpr int htmlTxtCtrlClickToOpen = 416;
// The colour emoji font the desktop ships; typed emoji are set in it.
const char htmlEmojiFace[] = "Noto Color Emoji";
// A picture file larger than this is not read to learn its size.
constexpr qint64 htmlMaxPictureBytes = 64 * 1024 * 1024;

// The first family of a CSS font-family list, without its quotes.
QString htmlFirstFamily(const QString &Families)
{
    QString first = Families.section(QLatin1Char(','), 0, 0).trimmed();
    if (first.size() >= 2 && (first.startsWith(u'"') || first.startsWith(u'\'')) &&
        first.back() == first.front())
        first = first.mid(1, first.size() - 2);
    return first;
}

// The widget lies on the format bar or one of its rows (the bar wraps onto toolbars of its own).
bool htmlOnFormatBar(const QWidget *Widget)
{
    for (const QWidget *w = Widget; w; w = w->parentWidget())
        if (qobject_cast<const QToolBar *>(w) && w->objectName().startsWith(QLatin1String("FormatTB")))
            return true;
    return false;
}

// The picture's natural size from its bytes; empty when they are no picture.
QSize htmlPictureSize(QIODevice &Device)
{
    QImageReader reader(&Device);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage image = reader.read();
        size = image.isNull() ? QSize() : image.size();
    }
    return size;
}

} // namespace

TWebBrowser *TMessageEditForm::GetHTMLEditor()
{
    if (HTMLEd || FPlainText)
        return HTMLEd;
    HTMLEd = new TWebBrowser(BodyPan);
    HTMLEd->setObjectName(QStringLiteral("HTMLEd"));
    SetComposerTexts(HTMLEd, {htmlTxtMessageText});
    HTMLEd->SetForcedBWColors(true);
    HTMLEd->SetBrowseMode(false);
    HTMLEd->SetCidResolver([this](const QString &ContentId, QByteArray &Data, QString &MimeType) {
        return ResolveInlineContent(this, ContentId, Data, MimeType);
    });
    static_cast<QStackedLayout *>(BodyPan->layout())->addWidget(HTMLEd);

    HTMLEd->OnChange = [this] { HTMLEdChange(); };
    HTMLEd->OnDisplayChanged = [this] { HTMLEdDisplayChanged(); };
    HTMLEd->OnKeyDown = [this](int &Key, Qt::KeyboardModifiers Modifiers) { HTMLEdKeyDown(Key, Modifiers); };
    HTMLEd->OnKeyUp = [this](int &Key, Qt::KeyboardModifiers Modifiers) {
        if (Key == Qt::Key_Control)
            HTMLEdLinkPointer(Modifiers & ~Qt::ControlModifier);
    };
    HTMLEd->OnMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                 const QPoint &Point) { HTMLEdMouseDown(Button, Modifiers, Point); };
    HTMLEd->OnMouseMove = [this](Qt::KeyboardModifiers Modifiers, const QPoint &Point) {
        HTMLEdMouseMove(Modifiers, Point);
    };
    HTMLEd->OnMouseUp = [this](Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPoint &Point) {
        HTMLEdMouseUp(Button, Modifiers, Point);
    };
    HTMLEd->OnHelperMessage = [this](const QString &Kind, const QVariant &Data) {
        // Every document the editor loads starts without the composer's editing and says so.
        if (Kind == QLatin1String("composerFresh")) {
            HTMLEdSwitchEditingOn();
        } else if (Kind == QLatin1String("composerLink")) {
            // The link under the pointer after the mouse moved: the pointer follows.
            FHoveredLink = Data.toString();
            HTMLEdLinkPointer(FLinkModifiers);
        }
    };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        const auto concerns = [this](QWidget *Widget) {
            return Widget && ((HTMLEd && (Widget == HTMLEd || HTMLEd->isAncestorOf(Widget))) ||
                              htmlOnFormatBar(Widget));
        };
        if (concerns(Old) || concerns(Now))
            HTMLEdEnter();
    });
    return HTMLEd;
}

void TMessageEditForm::HTMLEdSwitchEditingOn()
{
    if (!HTMLEd)
        return;
    const QString style = ComposerFont::FontToCSSStyle(
        Settings::MailDefFont, palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    QPointer<TMessageEditForm> self(this);
    HTMLEd->CallHelper(QStringLiteral("composerEditing"), {style, QLatin1String(htmlEmojiFace)},
                       [self](bool Ok, const QVariant &) {
                           if (self && Ok)
                               ++self->FEditingSwitchedOn;
                       });
}

bool TMessageEditForm::HTMLEditorFocused() const
{
    // While the menus are opened by keyboard the menu bar holds the focus: the editor before counts.
    QWidget *focused = ActiveEditFocusWidget();
    return HTMLEd && focused && (focused == HTMLEd || HTMLEd->isAncestorOf(focused));
}

QString TMessageEditForm::GetPlainBody() const
{
    QString text = TextEd->toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TMessageEditForm::SetPlainBody(const QString &Text)
{
    TRVDocument &doc = TextEd->RVDocument();
    doc.Clear();
    QTextCursor cursor(doc.Document());
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = Text.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            doc.InsertParagraph(cursor, 0);
        if (!lines.at(i).isEmpty())
            doc.InsertText(cursor, lines.at(i), 0);
    }
    LinkifyRichViewData(doc, true);
    TextEd->moveCursor(QTextCursor::Start);
}

QSize TMessageEditForm::MeasureImage(const QString &Source)
{
    QByteArray data;
    if (Source.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) {
        const QString id = Source.mid(4);
        TAttachmentList &list = Attachments();
        for (int i = list.Count() - 1; i >= 0 && data.isEmpty(); --i)
            if (list.Get(i)->CID().compare(id, Qt::CaseInsensitive) == 0 && list.Get(i)->HasData())
                data = list.Get(i)->Data();
        QString mime;
        if (data.isEmpty() && !ResolveInlineContent(this, id, data, mime))
            return {};
    } else if (Source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = Source.indexOf(QLatin1Char(','));
        if (comma < 0 || !Source.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return {};
        data = QByteArray::fromBase64(Source.mid(comma + 1).toLatin1());
    } else {
        // Only a plain file is read (a device or a pipe named in a body could block or never end).
        const QUrl url(Source);
        const QString path = url.isLocalFile() ? url.toLocalFile() : Source;
        const QFileInfo info(path);
        if (!info.isAbsolute() || !info.isFile() || info.size() > htmlMaxPictureBytes)
            return {};
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return htmlPictureSize(file);
    }
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return htmlPictureSize(buffer);
}

void TMessageEditForm::HTMLEdChange()
{
    // The changed mark the store and the close query read is the editor's own; what the program
    // keeps of a change is the window's: an edit ends a link's pending selection.
    FPendingSelStart = -1;
    FPendingSelLength = -1;
}

void TMessageEditForm::HTMLEdDisplayChanged()
{
    if (!HTMLEd)
        return;
    // A Ctrl+click on a link keeps the selection that was there.
    if (FPendingSelStart >= 0) {
        if (HTMLEd->SelStart() != FPendingSelStart || HTMLEd->SelLength() != FPendingSelLength)
            HTMLEd->SetSel(FPendingSelStart, FPendingSelStart + FPendingSelLength);
        FPendingSelStart = -1;
        FPendingSelLength = -1;
    }
    // A font just chosen is not overwritten by the display change it causes.
    if (QDateTime::currentMSecsSinceEpoch() - FontEditQuietUntil < 50)
        return;
    FUpdatingFontBoxes = true;
    const bool barOn = HTMLEditorFocused() || htmlOnFormatBar(ActiveEditFocusWidget());
    if (FontsCB) {
        const bool dragging = (QGuiApplication::mouseButtons() & Qt::LeftButton) && HTMLEd->underMouse();
        if (!dragging) {
            const QString name = htmlFirstFamily(HTMLEd->FontName());
            const int index = name.isEmpty() ? -1 : FontsCB->findText(name, Qt::MatchFixedString);
            if (index >= 0 || !FontsCB->isEditable())
                FontsCB->setCurrentIndex(index);
            else
                FontsCB->setEditText(name);
        }
        FontsCB->setEnabled(barOn && HTMLEd->CanSetFontName());
    }
    if (FontSizeCB) {
        FontSizeCB->setCurrentIndex(int(HTMLEd->FontHTMLSize()) - 1);
        FontSizeCB->setEnabled(barOn && HTMLEd->CanSetFontHTMLSize());
    }
    UpdateFormatStates();
    UpdateEditStates();
    FUpdatingFontBoxes = false;
}

void TMessageEditForm::HTMLEdEnter()
{
    SetFormatBarEnabled(HTMLEditorFocused() || htmlOnFormatBar(ActiveEditFocusWidget()));
    UpdateFormatStates();
}

void TMessageEditForm::HTMLEdKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // Shift+Tab leaves the HTML body for the subject, as it does the plain one (also for an editor
    // a mode switch made after the first show).
    if (Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && (Shift & Qt::ShiftModifier))) {
        SubjectCB->setFocus(Qt::BacktabFocusReason);
        Key = 0;
        return;
    }
    // Tab, Enter in a quote, Delete before a quote and typed emoji are the page's (see the helper's
    // composer additions); here only Ctrl over a link shows the hand, as a mouse move would.
    if (Key == Qt::Key_Control)
        HTMLEdLinkPointer(Shift | Qt::ControlModifier);
}

void TMessageEditForm::HTMLEdLinkPointer(Qt::KeyboardModifiers Shift)
{
    FLinkModifiers = Shift;
    if (!HTMLEd)
        return;
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool hand = ctrl && !FHoveredLink.isEmpty();
    if (hand != (HTMLEd->cursor().shape() == Qt::PointingHandCursor))
        HTMLEd->SetCursor(hand ? QCursor(Qt::PointingHandCursor) : QCursor(Qt::ArrowCursor));
    const QString tip = !ctrl && !FHoveredLink.isEmpty()
                            ? FHoveredLink + QStringLiteral("\r\n\r\n  ") + LangText(htmlTxtCtrlClickToOpen)
                            : QString();
    // A link's address is the message's text: a tip that would read it as markup shows it escaped.
    const QString shown =
        Qt::mightBeRichText(tip)
            ? QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(tip.toHtmlEscaped())
            : tip;
    if (HTMLEd->toolTip() != shown)
        HTMLEd->setToolTip(shown);
}

void TMessageEditForm::HTMLEdMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                       const QPoint &Point)
{
    if (!HTMLEd || Button != Qt::LeftButton || !(Shift & Qt::ControlModifier))
        return;
    // The page keeps the caret on a Ctrl+click over a link; should the engine move it all the same,
    // the next display change puts the selection back.
    const int start = HTMLEd->SelStart(), length = HTMLEd->SelLength();
    QPointer<TMessageEditForm> self(this);
    HTMLEd->HrefAtPoint(Point, [self, start, length](const QString &Link) {
        if (!self || Link.isEmpty() || !self->HTMLEd)
            return;
        if (start >= 0) {
            self->FPendingSelStart = start;
            self->FPendingSelLength = qMax(0, length);
            // Once the click has been handled, the selection is back (or never went) either way.
            self->HTMLEd->WhenIdle([self] {
                if (self && self->FPendingSelStart >= 0)
                    self->HTMLEdDisplayChanged();
            });
        }
        // Opened from the event loop: opening may ask the user first.
        QTimer::singleShot(0, self, [Link] { OpenLinkTarget(Link); });
    });
}

void TMessageEditForm::HTMLEdMouseMove(Qt::KeyboardModifiers Shift, const QPoint &)
{
    HTMLEdLinkPointer(Shift);
}

void TMessageEditForm::HTMLEdMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
    FontEditQuietUntil = QDateTime::currentMSecsSinceEpoch();
    if (FontsCB && !FontsCB->isEnabled() && HTMLEd && !HTMLEditorFocused())
        HTMLEd->setFocus(Qt::MouseFocusReason);
}
