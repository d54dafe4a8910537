// The switch between an HTML and a plain-text body, and the plain editor's typing aids. The
// conversions themselves are texts (core/text_mode.h); here the editors are read and written, and
// the signature is taken out before and put back after through the placeholder.

#include "modules/message/message_edit_form.h"

#include "modules/message/core/compose_setup.h"
#include "modules/message/core/font_css.h"
#include "modules/message/core/text_mode.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "ui/common/inplace_logic.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QToolBar>

namespace {

constexpr int txtRichText = 6220, txtPlainText = 6221;
// A switch not done after this long lost its answer (ms).
constexpr qint64 modeSwitchLostAfter = 15000;

// Where a typed character ends a word, and so the link style before it.
bool modeIsDelimiter(const QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        return true;
    const QString text = Key->text();
    return text.size() == 1 && QStringView(u" \t,;.:!?()[]{}<>\"").contains(text.at(0));
}

// The keys after which the word before the caret becomes a link when it is an address.
bool modeIsLinkEnder(const QKeyEvent *Key)
{
    const QString text = Key->text();
    return text == u"\t" || text == u" " || text == u"," || text == u";";
}

QString modeStyle(const QWidget *Form)
{
    return ComposerFont::FontToCSSStyle(Settings::MailDefFont,
                                        Form->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
}

// The editor's text with CR LF line breaks, as the body texts are written.
QString modePlainText(const TRVEditor *Editor)
{
    return Editor->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void modeSetPlainText(TRVEditor *Editor, const QString &Text, bool Modified)
{
    QString text = Text;
    Editor->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    LinkifyRichViewData(Editor->RVDocument(), true);
    Editor->moveCursor(QTextCursor::Start);
    Editor->document()->clearUndoRedoStacks();
    Editor->SetModified(Modified);
}

bool modeHolds(const QWidget *Widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return Widget && focus && (focus == Widget || Widget->isAncestorOf(focus));
}

// The mode items are checked as the body's mode is.
void modeShowChecks(TMessageEditForm &Form)
{
    Form.RichText->setChecked(!Form.FPlainText);
    Form.PlainText->setChecked(Form.FPlainText);
}

// Watches the window and the plain editor's page: once the window shows, its first show has chosen
// the mode the items show; a Ctrl+click on a link of the plain editor opens it (the editor places
// the caret first).
class TModeWatch : public QObject
{
public:
    explicit TModeWatch(TMessageEditForm *Form) : QObject(Form), FForm(Form) {}

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FForm) {
            // The window's own show handler, which sets the body up, runs after its filters.
            if (Event->type() == QEvent::Show)
                QMetaObject::invokeMethod(
                    FForm,
                    [form = QPointer<TMessageEditForm>(FForm)] {
                        if (form)
                            modeShowChecks(*form);
                    },
                    Qt::QueuedConnection);
            return false;
        }
        if (Event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier))
            return false;
        const QString text = linkTextAt(mouse->position().toPoint());
        if (text.isEmpty())
            return false;
        // The link may open a window or ask a question: after this event is done.
        QMetaObject::invokeMethod(
            FForm,
            [form = QPointer<TMessageEditForm>(FForm), text] {
                if (form)
                    form->TextEdJump(text);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // The text of the link run under a point of the viewport; empty off a link.
    QString linkTextAt(const QPoint &Point) const
    {
        TRVEditor *editor = FForm->TextEd;
        const QTextCursor at = editor->cursorForPosition(Point);
        // The character under the point lies before or after the caret position nearest to it.
        const QRect caret = editor->cursorRect(at);
        const int position = Point.x() < caret.center().x() ? at.position() - 1 : at.position();
        const QTextBlock block = editor->document()->findBlock(std::max(position, 0));
        // A link run may be stored in several pieces of the same target.
        QString run, href;
        bool hit = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref() != href || run.isEmpty()) {
                if (hit)
                    break;
                run.clear();
                href = format.isAnchor() ? format.anchorHref() : QString();
            }
            if (format.isAnchor())
                run += fragment.text();
            hit = hit || (format.isAnchor() && fragment.contains(position));
        }
        return hit ? run : QString();
    }

    TMessageEditForm *FForm;
};

} // namespace

void TMessageEditForm::CreateModeActions()
{
    QMenu *menu = findChild<QMenu *>(QStringLiteral("FormatMenu"));
    auto *group = new QActionGroup(this);
    const auto make = [this, group](const char *Name, int Text, bool ToPlain) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        item->setCheckable(true);
        group->addAction(item);
        addAction(item);
        connect(item, &QAction::triggered, this, [this, ToPlain] { TextModeClick(ToPlain); });
        return item;
    };
    RichText = make("RichText", txtRichText, false);
    PlainText = make("PlainText", txtPlainText, true);
    modeShowChecks(*this);
    if (menu) {
        QAction *first = menu->actions().value(0);
        menu->insertAction(first, RichText);
        menu->insertAction(first, PlainText);
        menu->insertSeparator(first);
        // The checks follow the mode the first show chose, or a switch made from code.
        connect(menu, &QMenu::aboutToShow, this, [this] { modeShowChecks(*this); });
    }
    auto *watch = new TModeWatch(this);
    installEventFilter(watch);
    TextEd->viewport()->installEventFilter(watch);
}

void TMessageEditForm::TextModeClick(bool ToPlainText)
{
    if (FModeSwitching && QDateTime::currentMSecsSinceEpoch() - FModeSwitchStarted < modeSwitchLostAfter) {
        FModeQueued = ToPlainText ? 1 : 0;
        return;
    }
    FModeSwitching = false;
    FModeQueued = -1;
    modeShowChecks(*this);
    // Before the first show the body is not there, and the show chooses the mode itself.
    if (ToPlainText == FPlainText || !FBodyReady || (!FPlainText && !HTMLEd))
        return;
    FModeSwitching = true;
    FModeSwitchStarted = QDateTime::currentMSecsSinceEpoch();
    const bool signs = IdentityHasSignature();
    const QPointer<TMessageEditForm> self(this);
    // False once the window is gone or a later switch took over from this one.
    const auto current = [self, started = FModeSwitchStarted] {
        return self && self->FModeSwitching && self->FModeSwitchStarted == started;
    };

    // Shows the editor of the new mode once its body is in, and makes a switch asked for meanwhile.
    const auto finish = [self, current](bool HadFocus) {
        if (!current())
            return;
        auto *stack = static_cast<QStackedLayout *>(self->BodyPan->layout());
        QWidget *editor = self->FPlainText ? static_cast<QWidget *>(self->TextEd) : self->HTMLEd;
        stack->setCurrentWidget(editor);
        // The formatting states follow the body's kind, the bar's visibility among them.
        self->UpdateFormatStates();
        if (self->FormatTB)
            self->FormatTB->setVisible(!self->FPlainText && Settings::MsgEdit.ShowFormBar);
        if (HadFocus)
            editor->setFocus();
        modeShowChecks(*self);
        self->FModeSwitching = false;
        const int queued = std::exchange(self->FModeQueued, -1);
        if (queued >= 0)
            self->TextModeClick(queued == 1);
    };

    if (ToPlainText) {
        const auto toPlain = [self, current, signs, finish] {
            if (!current())
                return;
            // The rendered text is read once the body without its signature is in the mirror.
            self->HTMLEd->WhenIdle([self, current, signs, finish] {
                if (!current())
                    return;
                QString text = TextMode::RenderedTextToPlain(self->HTMLEd->Text(), signs, self->FQuoteHeader);
                const bool hadFocus = modeHolds(self->HTMLEd);
                self->FPlainText = true;
                if (signs)
                    text = ComposeSetup::PlaceholderToSignature(
                        text, true, true, self->BuildSignatureBlock(true), self->FQuoteHeader);
                modeSetPlainText(self->TextEd, text, self->HTMLEd->Modified());
                finish(hadFocus);
            });
        };
        if (signs)
            SignatureToPlaceholder(toPlain);
        else
            toPlain();
        return;
    }

    if (signs)
        SignatureToPlaceholder();
    const QString style = modeStyle(this);
    QString html = TextMode::PlainToHTMLBody(style, modePlainText(TextEd), signs, FQuoteHeader);
    if (signs)
        html =
            ComposeSetup::PlaceholderToSignature(html, false, true, BuildSignatureBlock(false), FQuoteHeader);
    const bool hadFocus = modeHolds(TextEd);
    const bool modified = TextEd->Modified();
    // The body gets the text; a document the editor kept while hidden keeps its page colours.
    const auto load = [self, current, modified, hadFocus, finish](const QString &Document) {
        if (!current())
            return;
        // The HTML editor is made only for an HTML body.
        self->FPlainText = false;
        TWebBrowser *editor = self->GetHTMLEditor();
        editor->SetSource(Document);
        editor->SetSelStart(0);
        editor->WhenIdle([self, current, modified, hadFocus, finish] {
            if (!current())
                return;
            self->HTMLEd->ClearUndo();
            self->HTMLEd->SetModified(modified);
            finish(hadFocus);
        });
    };
    if (HTMLEd && !HTMLEd->Busy()) {
        HTMLEd->Source([load, html](const QString &Document) {
            const ComposeSetup::THTMLBodyParts parts = ComposeSetup::SplitHTMLBody(Document);
            load(parts.Prefix + html + parts.Suffix);
        });
    } else {
        load(ComposeSetup::HTMLDocument(html, style));
    }
}

bool TMessageEditForm::TextEdKeyDown(QKeyEvent *Event)
{
    if (Event->key() != Qt::Key_Return && Event->key() != Qt::Key_Enter)
        return false;
    QTextCursor cursor = TextEd->textCursor();
    if (LinkifyWordAtCaret(TextEd->RVDocument(), cursor, true, false))
        TextEd->setTextCursor(cursor);
    return false;
}

bool TMessageEditForm::TextEdKeyPress(QKeyEvent *Event)
{
    const QString text = Event->text();
    if (Event->key() == Qt::Key_Delete || (text.isEmpty() && Event->key() != Qt::Key_Backspace))
        return false;
    if (text == u"\t" && !TextEd->hasFocus())
        return true;
    TRVDocument &doc = TextEd->RVDocument();
    QTextCursor cursor = TextEd->textCursor();
    // The link is made first: ending the link style afterwards keeps what is typed next out of it.
    bool changed = modeIsLinkEnder(Event) && LinkifyWordAtCaret(doc, cursor, true, false);
    changed = EndLinkStyleAtCaret(doc, cursor, modeIsDelimiter(Event)) || changed;
    if (changed)
        TextEd->setTextCursor(cursor);
    if (Event->key() == Qt::Key_Backspace) {
        FJustDeleted = true;
        return false;
    }
    bool taken = false;
    if (Settings::Options.CapitalizeFirstLetter && !FJustDeleted && text.size() == 1 &&
        text.at(0).isLower() && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        cursor = TextEd->textCursor();
        if (!cursor.hasSelection() && IsSentenceStart(cursor.block().text().left(cursor.positionInBlock()))) {
            cursor.insertText(text.toUpper());
            TextEd->setTextCursor(cursor);
            taken = true;
        }
    }
    FJustDeleted = false;
    return taken;
}

void TMessageEditForm::TextEdKeyUp(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Delete)
        FJustDeleted = true;
}

void TMessageEditForm::TextEdJump(const QString &Link)
{
    const QString url = AddressToURL(Link);
    if (!url.isEmpty())
        OpenLinkTarget(url);
}
