// Auto-type of the passwords window: the focused entry's web address is opened, and its user
// name, Tab, password and Enter are typed into the window that came to the front for it.
//
// Typing blind into whatever window is in front would hand the password to any program that took
// the focus meanwhile, so the typing is tied to the one window that came to the front after the
// address was opened, never one of this program's own, and each step first checks that this window
// is still the active one; when it is not, the rest is not typed and the user is told. The waits
// run on timers, so the program stays responsive and nothing runs an event loop of its own. The
// keyboard layout stays the user's: characters the layout lacks are typed on borrowed keys.

#include "modules/passwords/passwords_form.h"

#include "app/core/language.h"
#include "app/widgets/link_opening.h"
#include "items/modules/pass_entries.h"
#include "platform/desktop/auto_type.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace {

enum : int {
    atTxtError = 80,
    atTxtBrowserNotFound = 6845,
    atTxtNeedsX11 = 6846,
    atTxtFocusMoved = 6847,
};
enum : qint32 { atUserNameField = 802, atPasswordField = 803, atURLField = 805 };
enum : int { atVkTab = 9, atVkReturn = 13 };

// How often and how long the front window is watched for the browser, and how long the browser
// gets to show the page before the typing starts.
constexpr int atWatchStepMs = 100;
constexpr int atWatchLimitMs = 5000;
constexpr int atSettleMs = 2000;

// The steps, each checked before it runs; the keymap is given back after the last.
enum : int { atStepUserName, atStepTab, atStepPassword, atStepEnter, atStepDone };

} // namespace

struct TPasswordsForm::TAutoTypeRun
{
    std::unique_ptr<TAutoTyper> Typer;
    qint64 EntryID = 0;
    // The window in front when the address was opened, with its process: a window that closed
    // meanwhile may hand its id on to the next one, which then is another window all the same.
    quint64 Before = 0;
    qint64 BeforeProcess = 0;
    quint64 Target = 0;
    QElapsedTimer Watched;
    // The context of every wait of the run: gone with the run, a late wait does nothing.
    QTimer Timer;
    int Step = atStepUserName;
};

void TPasswordsForm::TOwnDeleter::operator()(TAutoTypeRun *Run) const
{
    std::default_delete<TAutoTypeRun>()(Run);
}

bool TPasswordsForm::AutoTypeUpdate()
{
    if (FAutoType)
        return false;
    TPassEntry *entry = FocusedEntry();
    if (!entry || SelectedEntryIDs(false).split(u',', Qt::SkipEmptyParts).size() != 1)
        return false;
    return !entry->GetFieldByID(atPasswordField).isEmpty() &&
           !entry->GetFieldByID(atUserNameField).isEmpty() &&
           !entry->GetFieldByID(atURLField).trimmed().isEmpty();
}

void TPasswordsForm::AutoTypeExecute()
{
    if (!AutoTypeUpdate())
        return;
    TPassEntry *entry = FocusedEntry();
    TAutoTypeRefusal refusal = TAutoTypeRefusal::Allowed;
    std::unique_ptr<TAutoTyper> typer = CreateAutoTyper(refusal, AutoTypeDisplay);
    if (!typer) {
        // Refused before anything opens: on Wayland no key could reach the browser anyway.
        autoTypeStop(atTxtNeedsX11);
        return;
    }
    FAutoType.reset(new TAutoTypeRun);
    FAutoType->Typer = std::move(typer);
    FAutoType->EntryID = entry->idItem();
    FAutoType->Before = FAutoType->Typer->ActiveWindow();
    FAutoType->BeforeProcess = FAutoType->Before ? FAutoType->Typer->WindowProcess(FAutoType->Before) : 0;
    const QString url = entry->GetFieldByID(atURLField).trimmed();
    try {
        OpenLinkTarget(url);
    } catch (...) {
        FAutoType.reset();
        throw;
    }
    if (!FAutoType)
        return;
    FAutoType->Watched.start();
    FAutoType->Timer.setInterval(atWatchStepMs);
    connect(&FAutoType->Timer, &QTimer::timeout, this, [this] { autoTypeWaitForWindow(); });
    FAutoType->Timer.start();
}

void TPasswordsForm::autoTypeWaitForWindow()
{
    TAutoTypeRun &run = *FAutoType;
    const quint64 front = run.Typer->ActiveWindow();
    const qint64 process = front ? run.Typer->WindowProcess(front) : 0;
    bool ours = front && process == QCoreApplication::applicationPid();
    if (front && QGuiApplication::platformName() == QLatin1String("xcb")) {
        for (QWidget *window : QApplication::topLevelWidgets())
            ours =
                ours || (window->testAttribute(Qt::WA_WState_Created) && quint64(window->winId()) == front);
    }
    if (front && (front != run.Before || process != run.BeforeProcess) && !ours) {
        run.Target = front;
        run.Timer.stop();
        QTimer::singleShot(atSettleMs, &run.Timer, [this] { autoTypeStep(); });
        return;
    }
    if (run.Watched.elapsed() > atWatchLimitMs)
        autoTypeStop(atTxtBrowserNotFound);
}

void TPasswordsForm::autoTypeStep()
{
    if (FAutoType->Step == atStepDone) {
        FAutoType->Typer->RestoreKeymap([this] { FAutoType.reset(); });
        return;
    }
    if (AutoTypeBeforeStep)
        AutoTypeBeforeStep(FAutoType->Step);
    if (!FAutoType)
        return;
    TAutoTypeRun &run = *FAutoType;
    // The values are read now: the entry may have changed, or gone, while the page opened.
    auto *entry = dynamic_cast<TPassEntry *>(Entries().FindItem(run.EntryID));
    if (!entry) {
        autoTypeStop(0);
        return;
    }
    if (run.Typer->ActiveWindow() != run.Target) {
        autoTypeStop(atTxtFocusMoved);
        return;
    }
    auto next = [this] {
        ++FAutoType->Step;
        autoTypeStep();
    };
    switch (run.Step) {
    case atStepUserName:
        run.Typer->TypeText(entry->GetFieldByID(atUserNameField), next);
        break;
    case atStepTab:
        run.Typer->PressKey(atVkTab, next);
        break;
    case atStepPassword:
        run.Typer->TypeText(entry->GetFieldByID(atPasswordField), next);
        break;
    default:
        run.Typer->PressKey(atVkReturn, next);
        break;
    }
}

void TPasswordsForm::autoTypeStop(int TextID)
{
    // The typer's end gives the borrowed keys back at once.
    FAutoType.reset();
    if (!TextID)
        return;
    // Not modal to the whole program and without a loop of its own: the typing has ended already.
    auto *box =
        new QMessageBox(QMessageBox::Warning, LangText(atTxtError), LangText(TextID), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("AutoTypeMessage"));
    box->open();
}
