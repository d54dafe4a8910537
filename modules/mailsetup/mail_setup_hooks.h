#pragma once

// What the account set-up windows ask of the rest of the program. Start-up fills the hooks that
// higher layers own (the main window, the engine's mail checks); tests replace the questions and
// the nested editors. An empty hook does nothing.

#include "mail/discovery/mail_discovery.h"

#include <QMessageBox>

#include <functional>
#include <memory>

class QWidget;
class TDB;
class TMailAccount;
class TMailIdentity;
class TMailSMTPServer;
struct TProviderSection;

// The engine's restart of the automatic mail checks, and its check of one account's mail, the
// defaults of the hooks below.
void RestartEngineMailChecks(const TDB &Database);
void CheckEngineAccountMail(TMailAccount &Account);

struct TMailSetupHooks
{
    // A message box; returns the button pressed. Default: QMessageBox.
    std::function<QMessageBox::StandardButton(QWidget *Parent, const QString &Text, const QString &Caption,
                                              QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons)>
        Ask;
    // The nested editors, by default the dialogs of this module.
    std::function<bool(TMailSMTPServer &Server, QWidget *Parent)> EditSMTPServer;
    std::function<bool(TMailIdentity &Identity, QWidget *Parent)> EditIdentity;
    std::function<bool(TMailAccount &Account, QWidget *Parent)> EditAccount;
    std::function<bool(TMailAccount &Account, QWidget *Parent)> RunWizard;
    // The provider table's section of a domain (matched ignoring case).
    std::function<TProviderSection(const QString &Section)> ProviderSection;
    // The discovery's first step: who hosts the address (the resolver), and its outside steps.
    std::function<TMailProviderKind(const QString &Address, QString &MXHost)> DetectProvider;
    TDiscoveryHooks Discovery;
    // Called on the user-interface thread when a discovery starts, so it may read window state
    // (the offline switch); its hooks then run on the discovery's thread. Empty: Discovery.
    std::function<TDiscoveryHooks()> MakeDiscovery;
    // After a change of accounts: the mail module's view, the automatic checks (by default the
    // engine's restart, so a changed check interval takes effect), the jump list.
    std::function<void()> RefreshMailModule;
    std::function<void(const TDB &Database)> RestartAutoMailCheck = RestartEngineMailChecks;
    // The wizard's "check for new mail now" on the account it stored.
    std::function<void(TMailAccount &Account)> CheckAccountMail = CheckEngineAccountMail;
    std::function<void()> UpdateJumpList;
    std::function<void()> MailUnreadChanged;
    std::function<void(TDB *Database, QWidget *Parent)> ShowPGPWizard;
    std::function<void(QWidget *Parent)> ShowOptions;
};
TMailSetupHooks &MailSetupHooks();

// Buttons of a question named for what they do: a standard button and the language text it shows.
using TMailSetupButtonTexts = QList<QPair<QMessageBox::StandardButton, int>>;

// The set-up's message box, not shown yet: the caption is a language text, and the buttons that
// ButtonTexts names show those texts. Long texts wrap inside the box.
std::unique_ptr<QMessageBox> MailSetupMessageBox(QWidget *Parent, const QString &Text, int Caption,
                                                 QMessageBox::Icon Icon, QMessageBox::StandardButtons Buttons,
                                                 const TMailSetupButtonTexts &ButtonTexts = {});
// Shorthands that fall back to the defaults.
QMessageBox::StandardButton MailSetupAsk(QWidget *Parent, const QString &Text, int Caption,
                                         QMessageBox::Icon Icon,
                                         QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
                                         const TMailSetupButtonTexts &ButtonTexts = {});
void MailSetupCall(const std::function<void()> &Hook);
