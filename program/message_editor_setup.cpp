/*
 * Routes the different ways of opening the composer to a few editor functions, adapting the
 * arguments of each hook on the way. The hooks that open it fetch the database when called and
 * return quietly if there is none. Those that start a message for the user also choose an owner
 * window and turn a missing account into the default one. The remaining hooks serve drops on the
 * composer, canned responses and usage events.
 */
#include "program/message_editor_setup.h"

#include "program/mail_accounts_setup.h"
#include "program/program_services.h"

#include "app/utils/usage_stats.h"
#include "app/widgets/mail_handoff.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "items/core/templates.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/message/canned_resp_dialog.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/html_edit_format.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

#include <QApplication>

namespace {

TDB *editorDatabase()
{
    // The hook may itself be unset, so it is tested before the call. Either way a missing database
    // comes out as null, which callers have to check.
    return MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
}

QWidget *editorOwner()
{
    // The active window may be a dialog, and the composer then belongs to that dialog instead of
    // the main window behind it. The fallback can be null too, when there is no main window.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return MainForm();
}

// Account 0 stands for the default one.
qint32 editorAccount(TDB *DB, qint64 Account)
{
    // Negative ids count as unset as well: 0 and -1 both read the default from the database, while
    // 7 stays 7.
    return Account > 0 ? qint32(Account) : ReadDefaultMailAccountId(DB);
}

} // namespace

void InstallMessageEditorServices()
{
    // The mail view and the engine: for a reply or forward the message given is the source.
    MailServices::ShowMessageEditor = [](int Account, QObject *Owner, qint64 Message, int Mode,
                                         const QString &Params) {
        TDB *db = editorDatabase();
        if (!db)
            return;
        const auto mode = MessageEditMode(Mode);
        // One id arrives and the mode decides its role. With memNew, message 42 is the draft to
        // edit and the source is 0; with any other mode the draft is 0 and 42 is the source.
        const bool edits = mode == memNew;
        // Only the mail view forwards a list of its own messages; ShowMessageEditor still checks
        // that the call is such a forward.
        ShowMessageEditor(db, qobject_cast<QWidget *>(Owner), Account, edits ? Message : 0,
                          edits ? 0 : Message, mode, Params, true);
    };
    MailRuleHooks().ShowMessageEditor = [](qint32 Account, qint64 Draft, qint64 Message, int Mode,
                                           const QString &Params) {
        if (TDB *db = editorDatabase())
            ShowMessageEditor(db, nullptr, Account, Draft, Message, MessageEditMode(Mode), Params);
    };
    // A "mailto:" link, the command line or another program: a mailto tail at most.
    ItemEditorHooks().ShowMessageEditor = [](const QString &Params, qint64 Account) {
        // Params can come from outside the program, so they pass through OutsideMailtoTail before
        // the composer gets them, and the last argument is false where the mail engine's hook
        // passes true.
        if (TDB *db = editorDatabase())
            ShowMessageEditor(db, editorOwner(), editorAccount(db, Account), 0, 0, memNew,
                              ComposerParams::OutsideMailtoTail(Params), false);
    };
    MailModuleHooks().NewMessage = [](qint32 Account) {
        if (TDB *db = editorDatabase())
            ShowMessageEditor(db, editorOwner(), editorAccount(db, Account), 0, 0, memNew, QString());
    };

    // Starts from the services of the mail accounts and replaces two members, so that the others
    // keep what was set there. This is a local value: nothing takes effect until
    // SetMailHandoffServices receives it below.
    TMailHandoffServices handoff = MailAccountHandoffServices();
    handoff.NewMessageWithItemAttachments = [](qint64 Account, const QString &Subject, const QString &Body,
                                               qint64 Item, const QString &Recipients) {
        if (TDB *db = editorDatabase())
            NewMessageWithItemAttachments(db, editorOwner(), editorAccount(db, Account), Subject, Body, Item,
                                          Recipients);
    };
    handoff.ShowNewMessageEditor = [](qint64 Account, const QString &Subject, const QString &Body,
                                      const TMailAttachmentFiles *Attachments, const QString &Recipients,
                                      bool SendAtOnce, bool BodyIsHTML) {
        TDB *db = editorDatabase();
        if (!db)
            return;
        // Converts the files to the composer's own type. A null Attachments stays null in the call
        // below, so the editor can tell "no list" from an empty one.
        QList<TEditorAttachment> files;
        if (Attachments)
            for (const TMailAttachmentFile &file : *Attachments)
                files.append({file.FileName, file.Data, file.ContentID});
        // The last two flags change places here: the hook takes SendAtOnce before BodyIsHTML, the
        // editor the reverse. Both are bool, so the compiler would not notice a mix-up.
        ShowNewMessageEditor(db, editorOwner(), editorAccount(db, Account), Subject, Body,
                             Attachments ? &files : nullptr, Recipients, BodyIsHTML, SendAtOnce);
    };
    SetMailHandoffServices(handoff);

    AttachmentsFrameHooks.ComposerDropEvent = [](QWidget *Frame, QEvent *Event) {
        // The frame can sit in other windows too. The cast succeeds only if its top-level window
        // is a composer; otherwise the result is false and the event is not passed on.
        auto *composer = Frame ? qobject_cast<TMessageEditForm *>(Frame->window()) : nullptr;
        return composer && composer->ComposerDropEvent(Event);
    };
    // The tag-text editor offers the composer's canned responses and their dialog.
    TagEditServices().Database = [] { return editorDatabase(); };
    TagEditServices().CannedResponses = [] {
        std::vector<TTagCannedResponse> responses;
        TDB *db = editorDatabase();
        if (!db)
            return responses;
        TTemplateList templates(db);
        templates.Load(ttCannedResponse);
        for (int i = 0; i < templates.Count(); ++i) {
            const TTemplate *response = templates.Get(i);
            // The stored lines become one string: "Hello" and "Bye" give "Hello\r\nBye".
            responses.push_back(
                {response->idTemplate(), response->Name(), response->Text().join(QStringLiteral("\r\n"))});
        }
        return responses;
    };
    TagEditServices().EditCannedResponses = [](QWidget *Owner, const QString &Html) {
        if (TDB *db = editorDatabase())
            EditCannedResponses(db, Owner, Html, nullptr);
    };
    // The usage settings are fetched for each event, not captured once at installation.
    ComposerUsageEvent() = [](const QString &Name, const QString &Value) {
        PostUsageEvent(Name, Value, QString(), ProgramUsageSettings());
    };
}
