// The composer's Edit and Insert commands: undo, the clipboard, find and the insert commands. A
// command goes to the body's editor when it has the focus, else to the focused edit control.

#include "modules/message/html_edit_commands.h"
#include "modules/message/message_edit_form.h"

#include "modules/message/core/insert_logic.h"

#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "items/core/attachments.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/input_text_dialog.h"
#include "ui/richtext/editor/edit_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The plain body holds the keyboard (also while the menus, opened by keyboard, hold it).
bool pasteTextEdFocused(const QWidget *TextEd)
{
    // A null focus widget gives false. Focus on a widget inside the text edit counts too, so the
    // test asks for an ancestor as well as for the edit itself.
    const QWidget *focus = ActiveEditFocusWidget();
    return focus && (focus == TextEd || TextEd->isAncestorOf(focus));
}

// These numbers do double duty in CreateEditActions: LangText turns them into captions and,
// negated, they become the actions' tags. Paste as quote is the exception, with tag 499 and
// caption 6269.
constexpr int txtUndo = 111, txtRedo = 112, txtCut = 113, txtCopy = 114, txtPaste = 115, txtSelectAll = 116,
              txtPastePlain = 444, txtFind = 513, txtPasteQuoteTag = 499, txtPasteQuote = 6269,
              txtAttach = 6204, txtInsPictureCmd = 467, txtInsTableCmd = 468, txtInsLink = 470,
              txtDateTime = 476, txtInsDateTime = 19309, txtSymbol = 477;

// The last text searched for, offered again by the next find.
QString &pasteLastFind()
{
    // Being static, the text is shared by the composer windows and lasts until the program ends;
    // it starts empty. The reference lets FindClick store a new value through the call.
    static QString text;
    return text;
}

// Tells UpdateEditStates that Paste has something to offer the HTML body beyond what the editor
// itself accepts. A null clipboard content counts as nothing.
bool pasteClipboardHasFilesOrBitmap()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    // One local file among the addresses is enough; a copied web address alone gives false.
    if (data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                return true;
    return false;
}

} // namespace

// Builds the actions, hangs them in the menus and wires the signals that keep their states
// current. The form is both parent and owner of the shortcuts, so commands work by key even when a
// menu is not found. TextEd, BodyPan and the attachment frames are used here or by the commands,
// so they have to exist by the time these run.
void TMessageEditForm::CreateEditActions()
{
    auto *editMenu = findChild<QMenu *>(QStringLiteral("EditMenu"));
    auto *insertMenu = findChild<QMenu *>(QStringLiteral("InsertMenu"));
    // Name is the key by which UpdateEditStates finds the action again, so renaming one here means
    // renaming it there. Tag and Caption are separate because Paste as quote needs them to differ.
    const auto command = [this](const char *Name, int Tag, int Caption, std::function<void()> Run) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Tag);
        item->setText(LangText(Caption));
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
        // Run is captured by value, since the parameter is gone by the time the action fires.
        // Updating the states first does not hold Run back if the item turns out disabled:
        // commands such as undo therefore test mode and focus themselves.
        connect(item, &QAction::triggered, this, [this, Run] {
            // A shortcut may come before the states were brought up to date.
            UpdateEditStates();
            Run();
        });
        return item;
    };
    // Unlike cut and copy, undo has no fallback to another focused edit control: with the focus
    // outside the body it does nothing.
    QAction *undo = command("Undo", txtUndo, txtUndo, [this] {
        if (FPlainText) {
            if (pasteTextEdFocused(TextEd))
                TextEd->undo();
        } else if (HTMLEditorFocused()) {
            HTMLEd->Undo();
        }
    });
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *redo = command("Redo", txtRedo, txtRedo, [this] {
        if (FPlainText) {
            if (pasteTextEdFocused(TextEd))
                TextEd->redo();
        } else if (HTMLEditorFocused()) {
            HTMLEd->Redo();
        }
    });
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QAction *cut = command("Cut", txtCut, txtCut, [this] {
        if (HTMLEditorFocused())
            HTMLEd->CutToClipboard();
        else
            ActiveEditCut();
    });
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction *copy = command("Copy", txtCopy, txtCopy, [this] {
        if (HTMLEditorFocused())
            HTMLEd->CopyToClipboard();
        else
            ActiveEditCopy();
    });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = command("Paste", txtPaste, txtPaste, [this] {
        if (!HTMLEditorFocused()) {
            ActiveEditPaste();
            return;
        }
        // Pasting into the HTML body can add attachments, for example files or pictures. Comparing
        // the count, say 2 before and 3 after, shows whether both attachment views need refreshing
        // and the message counts as modified.
        const int before = Attachments().Count();
        PasteIntoHTMLEditor(*HTMLEd, LocateAttachmentsFrame(this));
        if (Attachments().Count() != before) {
            AttachmFrame->UpdateAttachments();
            AttachmFilesFrame1->UpdateAttachments();
            FModified = true;
        }
    });
    paste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    // Acts in the HTML body only; the plain body's ordinary paste already takes just the text.
    QAction *pastePlain = command("PastePlain", txtPastePlain, txtPastePlain, [this] {
        if (HTMLEditorFocused() && HTMLEd->CanPaste())
            HTMLEd->SetSelText(GetClipboardText());
    });
    QAction *pasteQuote =
        command("PasteAsQuote", txtPasteQuoteTag, txtPasteQuote, [this] { PasteAsQuote(); });
    pasteQuote->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    // Its tag's text names another command: the language change's captions by tag would rename it.
    connect(pasteQuote, &QAction::changed, this, [pasteQuote] {
        // The comparison ends a recursion: setText emits changed again and re-enters this handler,
        // which then finds the caption equal and stops. Without it the handler would keep calling
        // itself.
        if (const QString caption = LangText(txtPasteQuote); pasteQuote->text() != caption) {
            pasteQuote->setText(caption);
            pasteQuote->setToolTip(caption);
        }
    });
    QAction *selectAll = command("SelectAll", txtSelectAll, txtSelectAll, [this] {
        if (HTMLEditorFocused())
            HTMLEd->SelectAll();
        else
            ActiveEditSelectAll();
    });
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction *find = command("Find", txtFind, txtFind, [this] { FindClick(); });
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // Attaching works in both body modes and whatever has the focus, so UpdateEditStates leaves
    // this action alone.
    QAction *attach =
        command("InsertAttachmMI", txtAttach, txtAttach, [this] { AttachmFrame->AddBtnClick(); });
    QAction *picture = command("InsImage", txtInsPictureCmd, txtInsPictureCmd, [this] { InsImageClick(); });
    QAction *table = command("InsTable", txtInsTableCmd, txtInsTableCmd, [this] { InsTableClick(); });
    QAction *link = command("InsHyperlink", txtInsLink, txtInsLink, [this] {
        if (!FPlainText && HTMLEd && HTMLEd->CanInsertImage())
            EditHyperlinkInHTMLEditor(*HTMLEd);
    });
    QAction *dateTime =
        command("InsDateTime", txtInsDateTime, txtInsDateTime, [this] { InsDateTimeClick(false); });
    QAction *dateTimeDialog =
        command("InsDateTimeDialog", txtDateTime, txtDateTime, [this] { InsDateTimeClick(true); });
    QAction *symbol = command("InsSymbol", txtSymbol, txtSymbol, [this] { InsSymbolClick(); });

    if (editMenu) {
        editMenu->addActions({undo, redo});
        editMenu->addSeparator();
        editMenu->addActions({cut, copy, paste, pastePlain, pasteQuote});
        editMenu->addSeparator();
        editMenu->addAction(selectAll);
        editMenu->addSeparator();
        editMenu->addAction(find);
        connect(editMenu, &QMenu::aboutToShow, this, [this] { UpdateEditStates(); });
    }
    if (insertMenu) {
        insertMenu->addAction(attach);
        insertMenu->addSeparator();
        insertMenu->addActions({picture, table, link});
        insertMenu->addSeparator();
        insertMenu->addActions({dateTime, dateTimeDialog, symbol});
        connect(insertMenu, &QMenu::aboutToShow, this, [this] { UpdateEditStates(); });
    }

    // The plain body's paste makes links of addresses and takes the text only.
    TextEd->PasteMimeData = [this](const QMimeData *Source) {
        // textCursor() returns a copy, so the visible caret moves only when the cursor is set back
        // after the paste.
        QTextCursor cursor = TextEd->textCursor();
        const bool done = PasteLinkified(TextEd->RVDocument(), cursor, *Source, true);
        TextEd->setTextCursor(cursor);
        return done;
    };
    // The states follow the focus, the clipboard and the plain body's own changes; the HTML body
    // reports its changes through its display-change handling.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditStates(); });
    // The clipboard and the application outlive the form; passing this as context drops the
    // connections when the form is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEditStates(); });
    for (auto signal : {&QTextEdit::undoAvailable, &QTextEdit::redoAvailable, &QTextEdit::copyAvailable})
        connect(TextEd, signal, this, [this] { UpdateEditStates(); });
    // The body's editor of the other mode comes to the front.
    if (auto *bodies = qobject_cast<QStackedLayout *>(BodyPan->layout()))
        connect(bodies, &QStackedLayout::currentChanged, this, [this] { UpdateEditStates(); });
    CreateDropPanels();
    // Comes last because the actions are looked up by name and must exist; until this call they
    // are all enabled, as new actions are.
    UpdateEditStates();
}

// Recomputes the states from scratch out of body mode, focus and clipboard, so it can be called at
// any time and in any order by the signals connected above.
void TMessageEditForm::UpdateEditStates()
{
    // Only direct children of the form are searched, and a name that matches none is skipped
    // silently.
    const auto set = [this](const char *Name, bool Enabled) {
        if (auto *item = findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
            item->setEnabled(Enabled);
    };
    const bool html = HTMLEditorFocused();
    const bool text = pasteTextEdFocused(TextEd) && !TextEd->isReadOnly();
    // This asks for the mode, not the focus: table, picture, link and symbol stay available while,
    // say, an address field has the keyboard.
    const bool htmlMode = !FPlainText && HTMLEd;
    set("Undo",
        text ? TextEd->document()->isUndoAvailable() : html && HTMLEd->CanUndo() && HTMLEd->Modified());
    set("Redo", text ? TextEd->document()->isRedoAvailable() : html && HTMLEd->CanRedo());
    set("Cut", html ? HTMLEd->CanCut() : ActiveEditCanDelete());
    set("Copy", html ? HTMLEd->CanCopy() : ActiveEditCanCopy());
    set("Paste", html ? pasteClipboardHasFilesOrBitmap() || HTMLEd->CanPaste() : ActiveEditCanPaste());
    set("PastePlain", html && HTMLEd->CanPaste());
    set("PasteAsQuote", html ? HTMLEd->CanPaste() : text && TextEd->canPaste());
    set("SelectAll", html ? HTMLEd->CanSelectAll() : ActiveEditCanSelectAll());
    set("Find", FPlainText || (HTMLEd && HTMLEd->CanFind()));
    set("InsTable", htmlMode && HTMLEd->CanInsertHTML());
    for (const char *name : {"InsImage", "InsHyperlink", "InsSymbol"})
        set(name, htmlMode && HTMLEd->CanInsertImage());
    // Date and time work in both modes but, unlike the table, need the body to hold the focus.
    const bool dateTime = (FPlainText && text) || (htmlMode && html && HTMLEd->CanInsertHTML());
    set("InsDateTime", dateTime);
    set("InsDateTimeDialog", dateTime);
    for (const char *name : {"InsTable", "InsImage", "InsHyperlink", "InsSymbol"})
        if (auto *item = findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            item->setVisible(!FPlainText);
}

// Quotes the clipboard into whichever body is active. It repeats the focus and paste checks
// because the command can run although its item has just been disabled.
void TMessageEditForm::PasteAsQuote()
{
    if (FPlainText) {
        if (!pasteTextEdFocused(TextEd) || TextEd->isReadOnly())
            return;
        const QString quoted = ComposerInsert::QuotePlainText(GetClipboardText());
        if (quoted.isEmpty())
            return;
        // The editor holds lines as paragraphs; the body's text joins them with CR LF again.
        QTextCursor cursor = TextEd->textCursor();
        // The inner QString is a copy, as replace() changes its string in place and quoted is
        // const. Selected text is replaced by the insertion.
        cursor.insertText(QString(quoted).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        TextEd->setTextCursor(cursor);
        TextEd->ensureCursorVisible();
        return;
    }
    if (!HTMLEditorFocused() || !HTMLEd->CanPaste())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // HTML is preferred; an empty fragment falls back to the text. There the order matters:
    // escaping after the replacements would turn the breaks into visible text, and replacing LF
    // before CR LF would leave stray CRs. So "a<b", CR LF, "c" becomes "a&lt;b<br>c".
    QString inner = data && data->hasHtml() ? GetClipboardHTMLFragment() : QString();
    // Plain text is text, not markup: its "<" stays a character, its lines stay lines.
    if (inner.isEmpty())
        inner = GetClipboardText()
                    .toHtmlEscaped()
                    .replace(QLatin1String("\r\n"), QLatin1String("<br>"))
                    .replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // With nothing on the clipboard no empty quote is inserted.
    if (!inner.isEmpty())
        HTMLEd->SetSelHTML(ComposerInsert::QuoteHTML(inner));
}

void TMessageEditForm::FindClick()
{
    if (!FPlainText && !HTMLEd)
        return;
    // A copy, so cancelling the dialog or clearing the text leaves the remembered search as it
    // was.
    QString text = pasteLastFind();
    if (!AskFindText(this, text) || text.isEmpty())
        return;
    pasteLastFind() = text;
    // A match becomes the selection, so finding the same text again goes on behind it. The search
    // stops at the end of the text without wrapping, and a miss leaves the caret in place.
    if (FPlainText) {
        // Forward from the caret, letter case ignored, not as a whole word.
        if (TextEd->find(text))
            TextEd->ensureCursorVisible();
        return;
    }
    // The HTML body is searched by the editor's own helper, called by name. HTMLEd is not null
    // here: plain mode has returned, and the first check covered the rest.
    HTMLEd->CallHelper(QStringLiteral("findText"), {text});
}
