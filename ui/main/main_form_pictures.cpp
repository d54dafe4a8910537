// Contact and sender pictures for list rows, the tag shortcuts, and the question whether the
// program should handle "mailto:" links.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/message_dialog.h"
#include "db/database.h"
#include "mail/model/mail_account_list.h"
#include "platform/desktop/default_mail_client.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_commands_logic.h"

#include <QAction>
#include <QApplication>

namespace {

enum : int { txtMakeDefaultClient = 2605, txtDontAskAgain = 2606 };

} // namespace

// Created on first use, so FDB has to be set before the first call. The one object serves all the
// picture methods below.
TContactPictures *TMainForm::ContactPictures()
{
    if (!FPictures) {
        FPictures = std::make_unique<TContactPictures>(*FDB);
        // A sender picture arrived: the mail module's lists show it.
        FPictures->OnIconLoaded = [this] {
            // Tested when the picture arrives, not when it was asked for: if the user has moved to
            // another module by then, nothing is repainted.
            if (FActiveForm && FViewMode == 5)
                FActiveForm->update();
        };
    }
    return FPictures.get();
}

TContact *TMainForm::ContactsWithText(const QString &Text)
{
    return ContactPictures()->ContactsWithText(Text);
}

bool TMainForm::DrawContactAva(QPainter &Canvas, const QRect &Rect, TContact *Contact, bool NoCache)
{
    return ContactPictures()->DrawContactAva(Canvas, Rect, Contact, NoCache);
}

// Null without a database connection; in that case the pictures object isn't even created.
TMailIcon *TMainForm::MailIconsFindIcon(const QString &EMail, const QString &Name)
{
    return FDB->Connected() ? ContactPictures()->MailIconsFindIcon(EMail, Name) : nullptr;
}

void TMainForm::DrawMailIcon(QPainter &Canvas, const QRect &Rect, const QString &EMail, const QString &Name)
{
    if (FDB->Connected())
        ContactPictures()->DrawMailIcon(Canvas, Rect, EMail, Name);
}

// Brings the tag actions in line with the configured lines by the difference alone. The action's
// text is the tag and serves as the key for matching, so it has to stay exactly the tag.
void TMainForm::UpdateTagShortcuts()
{
    QStringList captions;
    for (QAction *a : FTagActions)
        captions << a->text();
    const TTagShortcutPlan plan = PlanTagShortcuts(captions, TagShortcutLines());
    // erase gives the next position, so the iterator moves on only when nothing was removed.
    // Deleting the action also takes its shortcut off the window.
    for (auto it = FTagActions.begin(); it != FTagActions.end();) {
        if (plan.Removed.contains((*it)->text())) {
            delete *it;
            it = FTagActions.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto &[tag, key] : plan.Updated)
        for (QAction *a : FTagActions)
            if (a->text() == tag)
                a->setShortcut(ShortCutToKeySequence(key));
    for (const auto &[tag, key] : plan.Added) {
        auto *action = new QAction(tag, this);
        action->setObjectName(QStringLiteral("TagShortcut"));
        action->setShortcut(ShortCutToKeySequence(key));
        // The key works in every window of the program, which is why TagShortcutExecute has to
        // find out which window is meant.
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, [this, action] { TagShortcutExecute(action->text()); });
        QWidget::addAction(action);
        FTagActions.push_back(action);
    }
}

// Sends the tag to what the user is working in: the side bar's pane if it holds the focus,
// otherwise the active module, or else the separate window in front.
void TMainForm::TagShortcutExecute(const QString &Tag)
{
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this) {
        // The side bar's to-do pane takes the tag while its list has the focus.
        auto *pane = qobject_cast<TSyncForm *>(FSubForm.get());
        if (pane && pane->isVisible() && pane->isAncestorOf(QApplication::focusWidget()))
            pane->AddTag(Tag);
        else if (FActiveForm)
            FActiveForm->AddTag(Tag);
        return;
    }
    if (auto *itemWindow = qobject_cast<TSyncForm *>(active))
        itemWindow->AddTag(Tag);
    else if (active->metaObject()->indexOfMethod("AddTag(QString)") >= 0)
        QMetaObject::invokeMethod(active, "AddTag", Q_ARG(QString, Tag));
}

// The conditions run in order and stop at the first that settles it, so without a connection the
// account isn't read, and with no default account the desktop isn't asked.
void TMainForm::CheckDefaultMailClient()
{
    // The account is asked before the desktop: the database answers at once, xdg-mime takes a while.
    if (PortableMode || !FDB->Connected() || !Settings::Mail.CheckDefClient ||
        ReadDefaultMailAccountId(FDB.get()) == 0 || IsDefaultMailClient())
        return;
    bool ask = true;
    if (ShowMessageDialogCheck(LangText(txtMakeDefaultClient), ask, true, txtDontAskAgain))
        RegisterDefaultMailClient();
    // Stored whether the offer was accepted or declined.
    Settings::Mail.CheckDefClient = ask;
}
