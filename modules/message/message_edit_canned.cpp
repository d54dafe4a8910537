// Canned responses in the composer (menus, inserting, saving the body as one) and the emoji palette.
//
// Colour emoji in the subject box need nothing here: the box's standard painting draws them in
// colour through the system's font fallback.

#include "modules/message/message_edit_form.h"

#include "app/widgets/font_families.h"
#include "modules/message/canned_resp_dialog.h"
#include "modules/message/core/canned_logic.h"
#include "modules/message/core/compose_setup.h"
#include "modules/message/inline_images.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/templates.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int txtCannedMenu = 6224, txtCannedSaveAs = 6225, txtCannedManage = 6226;
const QLatin1StringView cannedEmojiFace("Noto Color Emoji");

} // namespace

void TMessageEditForm::CreateCannedActions()
{
    const auto command = [this](const char *Name, int Text, void (TMessageEditForm::*Run)()) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        addAction(item);
        connect(item, &QAction::triggered, this, Run);
        return item;
    };
    SaveAsResponse = command("SaveAsResponse", txtCannedSaveAs, &TMessageEditForm::SaveAsResponseExecute);
    ManageCannedResponses =
        command("ManageCannedResponses", txtCannedManage, &TMessageEditForm::ManageCannedResponsesExecute);
    const auto fixedEntries = [this](QMenu *Menu) {
        Menu->addSeparator();
        Menu->addAction(SaveAsResponse);
        Menu->addAction(ManageCannedResponses);
        connect(Menu, &QMenu::aboutToShow, this, [this, Menu] { CannedRespSMIPopup(Menu); });
    };
    if (auto *insertMenu = findChild<QMenu *>(QStringLiteral("InsertMenu"))) {
        insertMenu->addSeparator();
        CannedRespSMI = insertMenu->addMenu(LangText(txtCannedMenu));
        CannedRespSMI->setObjectName(QStringLiteral("CannedRespSMI"));
        SetTag(CannedRespSMI->menuAction(), -txtCannedMenu);
        fixedEntries(CannedRespSMI);
    }
    if (StdBB) {
        CannedRespTBI = new QToolButton(StdBB);
        CannedRespTBI->setObjectName(QStringLiteral("CannedRespTBI"));
        // Its drop-down arrow shows that it holds a menu; either part opens it.
        CannedRespTBI->setPopupMode(QToolButton::MenuButtonPopup);
        connect(CannedRespTBI, &QToolButton::clicked, CannedRespTBI, &QToolButton::showMenu);
        CannedRespTBI->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        CannedRespTBI->setToolTip(LangText(txtCannedMenu));
        SetComposerTexts(CannedRespTBI, {txtCannedMenu});
        auto *menu = new QMenu(CannedRespTBI);
        menu->setObjectName(QStringLiteral("CannedRespTBIMenu"));
        fixedEntries(menu);
        CannedRespTBI->setMenu(menu);
        StdBB->addSeparator();
        QAction *placed = StdBB->addWidget(CannedRespTBI);
        placed->setObjectName(QStringLiteral("CannedRespTBIItem"));
        SetTag(placed, -txtCannedMenu);
        placed->setText(LangText(txtCannedMenu));
    }

    // The emoji palette follows the focus, and the set as soon as it is in.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEmojiMenu(); });
    if (TEmojiDialog &set = TEmojiDialog::Instance(); EmojiSMI && !set.Loaded()) {
        // The set has one completion handler: the one another editor set runs too.
        set.OnLoaded = [self = QPointer<TMessageEditForm>(this), before = set.OnLoaded](TEmojiDialog &Set) {
            if (before)
                before(Set);
            if (self)
                self->UpdateEmojiMenu();
        };
        set.StartLoading();
    }
    UpdateEmojiMenu();
}

void TMessageEditForm::CannedRespSMIPopup(QMenu *Menu)
{
    // Everything above the three fixed entries goes; the stored responses take their place.
    const QList<QAction *> entries = Menu->actions();
    for (qsizetype i = 0; i + 3 < entries.size(); ++i) {
        Menu->removeAction(entries[i]);
        if (entries[i]->parent() == Menu)
            delete entries[i];
    }
    QAction *separator = Menu->actions().value(0);
    TTemplateList responses(FDB);
    responses.Load(ttCannedResponse);
    QList<QAction *> added;
    for (int i = 0; i < responses.Count(); ++i) {
        const TTemplate *response = responses.Get(i);
        auto *entry = new QAction(Menu);
        // "&" in a name is a letter, not a mnemonic.
        entry->setText(QString(response->Name()).replace(u'&', QStringLiteral("&&")));
        entry->setData(response->idTemplate());
        const qint32 id = response->idTemplate();
        connect(entry, &QAction::triggered, this, [this, id] { InsertCannedResponse(id); });
        added.append(entry);
    }
    Menu->insertActions(separator, added);
}

void TMessageEditForm::InsertCannedResponse(qint32 idTemplate)
{
    TTemplateList responses(FDB);
    responses.Load(ttCannedResponse);
    const TTemplate *response = responses.FindTemplate(idTemplate);
    if (!response)
        return;
    const QString html = response->Text().join(QStringLiteral("\r\n"));
    if (FPlainText) {
        // One undo step; the response stands on lines of its own.
        QTextCursor cursor = TextEd->textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        if (!cursor.atBlockStart())
            cursor.insertText(QStringLiteral("\n"));
        cursor.insertText(CannedResponses::ResponseForPlainBody(html));
        if (!cursor.atBlockEnd())
            cursor.insertText(QStringLiteral("\n"));
        cursor.endEditBlock();
        TextEd->setTextCursor(cursor);
        TextEd->ensureCursorVisible();
        return;
    }
    // The response's pictures join the message unless it has them already.
    TAttachmentList parts(FDB, idTemplate);
    LoadAttachments(parts, true);
    TAttachmentList &mine = Attachments();
    bool added = false;
    for (int i = 0; i < parts.Count(); ++i) {
        const TAttachment *part = parts.Get(i);
        if (part->CID().isEmpty())
            continue;
        bool present = false;
        for (int j = 0; j < mine.Count() && !present; ++j)
            present = mine.Get(j)->CID() == part->CID();
        if (present)
            continue;
        mine.AddNew()->Assign(*part, false);
        added = true;
    }
    if (added) {
        AttachmFrame->UpdateAttachments();
        AttachmFilesFrame1->UpdateAttachments();
    }
    TWebBrowser *editor = GetHTMLEditor();
    QPointer<TWebBrowser> shown(editor);
    editor->InsertHTML(CannedResponses::ResponseForHTMLBody(html), [shown](bool Inserted) {
        if (shown && Inserted)
            shown->CenterSelection();
    });
}

void TMessageEditForm::SaveAsResponseExecute()
{
    if (FPlainText) {
        // A plain body has no pictures: parts left from an HTML body stay with the message.
        const QString html = CannedResponses::PlainBodyAsResponse(GetPlainBody(), Settings::MailDefFont.Size,
                                                                  Settings::MailDefFont.Name);
        EditCannedResponses(FDB, this, html, nullptr);
        return;
    }
    QPointer<TMessageEditForm> self(this);
    StoreInlineImagesOf(
        *GetHTMLEditor(), this,
        [self]() -> TAttachmentList * { return self ? &self->Attachments() : nullptr; },
        [self](const QString &Html, int, bool) {
            if (!self)
                return;
            const QString inner = ComposeSetup::SplitHTMLBody(Html).Inner;
            // The dialog runs its own loop: not from inside the editor's answer.
            QTimer::singleShot(0, self, [self, inner] {
                if (self)
                    EditCannedResponses(self->FDB, self, inner, &self->Attachments());
            });
        });
}

void TMessageEditForm::ManageCannedResponsesExecute()
{
    EditCannedResponses(FDB, this, QString(), nullptr);
}

void TMessageEditForm::UpdateEmojiMenu()
{
    // The palette's own menu takes the focus while it is open: nothing changes then.
    if (!EmojiSMI || QApplication::activePopupWidget())
        return;
    const QStringList families = FontFamilies ? FontFamilies() : EditorFontFamilies();
    const bool font = families.contains(cannedEmojiFace);
    EmojiSMI->setEnabled(font && !FPlainText && HTMLEditorFocused() && TEmojiDialog::Instance().Loaded());
    if (EmojiSMI->isVisible() != font) {
        EmojiSMI->setVisible(font);
        ArrangeFormatBar();
    }
}

void TMessageEditForm::EmojiTPCellClick(int Index)
{
    const TEmojiDialog &set = TEmojiDialog::Instance();
    if (FUpdatingFontBoxes || FPlainText || !HTMLEd || !set.Loaded() || Index < 0 || Index >= set.Count())
        return;
    const QString html = CannedResponses::EmojiHTML(set.Emoji(Index).Name, cannedEmojiFace);
    if (html.isEmpty())
        return;
    // Typing goes on in the font the box showed, not in the emoji font.
    const QString font = FontsCB ? FontsCB->currentText() : QString();
    QPointer<TMessageEditForm> self(this);
    HTMLEd->InsertHTML(html, [self, font](bool) {
        if (!self || !self->FontsCB || font.isEmpty())
            return;
        if (const int index = self->FontsCB->findText(font, Qt::MatchFixedString); index >= 0)
            self->FontsCB->setCurrentIndex(index);
        else
            self->FontsCB->setEditText(font);
        self->FontsCBChange();
    });
}
