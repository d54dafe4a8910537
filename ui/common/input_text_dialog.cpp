/*
 * Builds a fixed-size box in code and runs it modally for the three Ask functions, which all end
 * in askInput. askInput sets the flags, fits the layout to the prompt, puts in the first text and
 * copies the text back on OK. Each change of the edit runs TextEdChange, which asks
 * InputTextOKEnabled whether OK may be pressed.
 */
#include "ui/common/input_text_dialog.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/language_form.h"
#include "ui/common/dialog_buttons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int txtFindPrompt = 501;
constexpr int txtFindCaption = 513;

constexpr int DesignWidth = 209;
constexpr int DesignHeight = 94;
constexpr int EmailWidth = 300;
constexpr int Margin = 8;
// The designed height of the one-line prompt.
constexpr int PromptHeight = 13;
constexpr int EditTop = 26;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

} // namespace

bool InputTextOKEnabled(bool NonBlank, bool EmailOnly, const QString &Text)
{
    // Without NonBlank, blanks alone are enough and EmailOnly is not looked at.
    if (!NonBlank)
        return !Text.isEmpty();
    const QString trimmed = Text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return !EmailOnly || LooksLikeEmailWithName(trimmed);
}

TInputTextDialog::TInputTextDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TInputTextDialog"));
    SubTitleLab = new QLabel(this);
    SubTitleLab->setObjectName(QStringLiteral("SubTitleLab"));
    SubTitleLab->setWordWrap(true);
    SubTitleLab->setTextFormat(Qt::PlainText);
    SubTitleLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SubTitleLab->setGeometry(Margin, Margin, DesignWidth - 2 * Margin, PromptHeight);
    TextEd = new QLineEdit(this);
    TextEd->setObjectName(QStringLiteral("TextEd"));
    TextEd->setGeometry(Margin, EditTop, DesignWidth - 2 * Margin, 21);
    SubTitleLab->setBuddy(TextEd);
    // Both buttons must exist before placeButtons moves them.
    CreateOKCancel(this, OKBtn, CancelBtn);
    connect(TextEd, &QLineEdit::textChanged, this, &TInputTextDialog::TextEdChange);
    setFixedSize(DesignWidth, DesignHeight);
    placeButtons();
    TranslateComponent(this);
}

void TInputTextDialog::SetPrompt(const QString &Prompt)
{
    SubTitleLab->setText(Prompt);
    // The prompt wraps at the edit's present width. An empty prompt gives 0, so grow is -13: the
    // edit moves up from 26 to 13 and the form shrinks from 94 to 81.
    const int labelHeight = Prompt.isEmpty() ? 0 : SubTitleLab->heightForWidth(TextEd->width());
    SubTitleLab->setGeometry(Margin, Margin, TextEd->width(), labelHeight);
    const int grow = labelHeight - PromptHeight;
    TextEd->move(Margin, EditTop + grow);
    // grow is added to the present height, so the method counts on finding the designed height, as
    // on its first call.
    setFixedSize(width(), height() + grow);
    placeButtons();
}

void TInputTextDialog::SetFormWidth(int Width)
{
    TextEd->resize(Width - 2 * Margin, TextEd->height());
    setFixedSize(Width, height());
    placeButtons();
}

void TInputTextDialog::placeButtons()
{
    const int top = height() - ButtonHeight - Margin;
    // At the designed width of 209, OK spans 47 to 122 and Cancel starts at 126, a gap of 4.
    OKBtn->setGeometry(width() - 2 * ButtonWidth - 2 * Margin + 4, top, ButtonWidth, ButtonHeight);
    CancelBtn->setGeometry(width() - ButtonWidth - Margin, top, ButtonWidth, ButtonHeight);
}

void TInputTextDialog::TextEdChange()
{
    OKBtn->setEnabled(InputTextOKEnabled(FNonBlank, FEmailOnly, TextEd->text()));
}

namespace {

bool askInput(QWidget *Control, const QString &Caption, const QString &Prompt, QString &Text, bool NonBlank,
              bool EmailOnly)
{
    QWidget *owner = Control;
    // A null Control skips the climb and leaves the box without an owner.
    while (owner && owner->parentWidget())
        owner = owner->parentWidget();
    TInputTextDialog dialog(owner);
    // The flags go in before setText, whose change signal already applies them.
    dialog.FNonBlank = NonBlank;
    dialog.FEmailOnly = EmailOnly;
    dialog.setWindowTitle(Caption);
    dialog.SetPrompt(Prompt);
    if (EmailOnly)
        dialog.SetFormWidth(EmailWidth);
    // OK starts enabled; the rule holds from the first change, and a first value is one.
    dialog.TextEd->setText(Text);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Text = dialog.TextEd->text();
    return true;
}

} // namespace

bool AskText(QWidget *Control, const QString &Caption, const QString &Prompt, QString &Text, bool NonBlank)
{
    return askInput(Control, Caption, Prompt, Text, NonBlank, false);
}

bool AskEmail(QWidget *Control, const QString &Caption, const QString &Prompt, QString &Text)
{
    // NonBlank must be true here, as InputTextOKEnabled tests the address only on that path.
    return askInput(Control, Caption, Prompt, Text, true, true);
}

bool AskFindText(QWidget *Control, QString &Text)
{
    return AskText(Control, LangText(txtFindCaption), LangText(txtFindPrompt), Text, true);
}
