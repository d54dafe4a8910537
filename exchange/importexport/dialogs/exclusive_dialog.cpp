/*
 * Builds the modal question shown when an imported event overlaps busy ones, and connects the
 * iCalendar engine to it. The engine calls AskBusyConflict through the hook that
 * InstallICalImportHooks sets, so the hooks have to be in place before an import can ask anything.
 * Each question gets a new dialog: SetEvent fills it, a button stores its code in m_answer and
 * closes it, and the code goes back to the engine. Nothing is kept between two questions, so an
 * answer meant for all later events has to be remembered by the caller.
 */
#include "exchange/importexport/dialogs/exclusive_dialog.h"

#include "exchange/importexport/icalendar/ical_import.h"

#include "items/modules/default_calendars.h"
#include "items/modules/event.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int txtOverlaps = 2701;
constexpr int txtImportAnyway = 2702;
constexpr int txtCancel = 11;

// Each button and the answer it gives.
struct AnswerButton
{
    // A pointer to member lets the constructor's loop store each new button in its own public
    // field.
    QPushButton *TExclusiveDialog::*Button;
    const char *Name;
    int Text;
    int Answer;
};
constexpr AnswerButton AnswerButtons[] = {
    {&TExclusiveDialog::SkipBtn, "SkipBtn", 2703, bcaSkip},
    {&TExclusiveDialog::SkipAllBtn, "SkipAllBtn", 2704, bcaSkipAll},
    {&TExclusiveDialog::ImportBtn, "ImportBtn", 2705, bcaImport},
    {&TExclusiveDialog::ImportAllBtn, "ImportAllBtn", 2706, bcaImportAll},
};

} // namespace

// Texts are given as negative tags, so TranslateComponent runs last, when all the tagged controls
// exist.
TExclusiveDialog::TExclusiveDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TExclusiveDialog"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto *layout = new QVBoxLayout(this);
    TaskLab = new QLabel(this);
    TaskLab->setObjectName(QStringLiteral("TaskLab"));
    TaskLab->setWordWrap(true);
    // Event titles come from the imported data; as plain text, a title such as <b>x</b> is shown
    // literally and not rendered as markup.
    TaskLab->setTextFormat(Qt::PlainText);
    TasksLB = new QListWidget(this);
    TasksLB->setObjectName(QStringLiteral("TasksLB"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    SetTag(Label1, -txtImportAnyway);
    layout->addWidget(TaskLab);
    layout->addWidget(TasksLB);
    layout->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    for (const AnswerButton &entry : AnswerButtons) {
        QPushButton *button = new QPushButton(this);
        button->setObjectName(QLatin1String(entry.Name));
        SetTag(button, -entry.Text);
        // The code is copied so that the lambda holds its own value, since the loop variable is
        // gone by the time of the click.
        const int answer = entry.Answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { answerWith(answer); });
        buttons->addWidget(button);
        this->*entry.Button = button;
    }
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtCancel);
    // Closing the window in another way sets no answer, so m_answer keeps its initial -1, the same
    // value as Cancel.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        m_answer = bcaCancel;
        reject();
    });
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    SkipBtn->setDefault(true);
    TranslateComponent(this);
    resize(520, 300);
}

// Clears the list first, so a second call replaces the earlier conflicts instead of adding to
// them.
void TExclusiveDialog::SetEvent(TTask &Event, const std::vector<TTask *> &Conflicts)
{
    TaskLab->setText(LangText(txtOverlaps).replace(QLatin1String("%s"), Event.Title()));
    TasksLB->clear();
    for (TTask *busy : Conflicts)
        TasksLB->addItem(FormatItemPeriod(busy->StartTime(), busy->EndTime()) + QStringLiteral("  ") +
                         busy->Title());
}

void TExclusiveDialog::answerWith(int Answer)
{
    m_answer = Answer;
    accept();
}

int AskBusyConflict(TTask &Event, const std::vector<TTask *> &Conflicts)
{
    TExclusiveDialog dialog(QApplication::activeWindow());
    dialog.SetEvent(Event, Conflicts);
    dialog.ShowParentModal();
    return dialog.Answer();
}

void InstallICalImportHooks()
{
    BusyConflictQuestion() = &AskBusyConflict;
    iCalImportMessage() = [](TiCalNotice Kind, const QString &Text, int Caption) {
        unsigned flags = MB_OK | MB_ICONINFORMATION;
        if (Kind == TiCalNotice::Error)
            flags = MB_OK | MB_ICONERROR;
        else if (Kind == TiCalNotice::Question)
            flags = MB_YESNO | MB_ICONQUESTION;
        // Only Yes gives true. Errors and plain notices have just an OK button, so they return
        // false.
        return ShowAppMessageBox(Text, LangText(Caption), flags) == IDYES;
    };
}
