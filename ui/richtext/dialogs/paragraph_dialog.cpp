/*
 * Lets the user edit paragraph layout and writes the result either to the selected paragraphs of a
 * document or to one style; helpers to show such dialogs, add their buttons and build their
 * previews sit here too. Init loads a style into the controls, whose signals keep dependent
 * controls in step and refresh a half-scale preview. After OK, Values reads the controls and
 * ApplyParaDialogValues merges them into a TParaInfo. The m_updating flag silences the handlers
 * while Init fills the controls, so the preview is formatted from a complete set of values.
 */
#include "ui/richtext/dialogs/paragraph_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// The hook is a function-local static, created on the first call; the returned reference lets a
// caller install or clear it.
TRichDialogShow &RichDialogShowHook()
{
    static TRichDialogShow hook;
    return hook;
}

int ShowRichDialog(TParentModalForm &Dialog)
{
    // An installed hook replaces the modal run, and what it returns is taken as the dialog's
    // result, which the callers below compare with QDialog::Accepted.
    if (RichDialogShowHook())
        return RichDialogShowHook()(Dialog);
    return Dialog.ShowParentModal();
}

// With OkCloses false, OK gets the action role, which does not raise the box's accepted signal:
// the caller must then connect OK and close the dialog. Cancel rejects in both cases.
QDialogButtonBox *AddOkCancelButtons(TParentModalForm &Dialog, QPushButton *&OK, QPushButton *&Cancel,
                                     bool OkCloses)
{
    auto *buttons = new QDialogButtonBox(&Dialog);
    OK = buttons->addButton(QString(), OkCloses ? QDialogButtonBox::AcceptRole : QDialogButtonBox::ActionRole);
    OK->setObjectName(QStringLiteral("OKBtn"));
    // The caption starts empty and is found through the negated text number in the tag, so the
    // dialog has to be translated after the buttons are added.
    SetTag(OK, -10);
    OK->setDefault(true);
    Cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    Cancel->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(Cancel, -11);
    if (OkCloses)
        QObject::connect(buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    return buttons;
}

// The view shows Preview's own document, not a copy, so reformatting that document appears here
// without further calls.
QTextEdit *MakePreviewView(QWidget *Parent, TRVDocument &Preview, int MinimumHeight)
{
    auto *view = new QTextEdit(Parent);
    view->setObjectName(QStringLiteral("RV"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    view->setDocument(Preview.Document());
    view->setMinimumHeight(MinimumHeight);
    return view;
}

// Fields the dialog does not cover, such as colours, borders and the style name, keep their values
// in the style.
void ApplyParaDialogValues(TParaInfo &s, const TParaDialogValues &v)
{
    s.Alignment = v.Alignment;
    s.LeftIndent = v.LeftIndent;
    s.RightIndent = v.RightIndent;
    s.SpaceBefore = v.SpaceBefore;
    s.SpaceAfter = v.SpaceAfter;
    // One signed number carries both cases: a hanging amount of 20 is stored as -20, a first-line
    // indent of 20 as 20. Init splits it again by its sign.
    s.FirstIndent = v.Hanging ? -v.FirstAmount : v.FirstAmount;
    s.LineSpacing = v.LineSpacing;
    // The four offsets are left, top, right and bottom. Each distance is raised to at least the
    // offset plus the border width less one: with width 3 and a left offset of 5, a left indent of
    // 4 becomes 7, while one of 12 stays.
    if (s.BorderWidth > 0) {
        const int w = s.BorderWidth - 1;
        s.LeftIndent = std::max(s.LeftIndent, s.BorderOffsets[0] + w);
        s.SpaceBefore = std::max(s.SpaceBefore, s.BorderOffsets[1] + w);
        s.RightIndent = std::max(s.RightIndent, s.BorderOffsets[2] + w);
        s.SpaceAfter = std::max(s.SpaceAfter, s.BorderOffsets[3] + w);
    }
}

// The inverse of the formula in presetChanged; a percentage between the presets, such as 120,
// counts as custom.
int LineSpacingPreset(int Percent)
{
    switch (Percent) {
    case 100: return 0;
    case 150: return 1;
    case 200: return 2;
    default: return 3;
    }
}

void FillStylePreview(TRVDocument &Preview, int RepeatBefore, int RepeatMain, int RepeatAfter)
{
    Preview.Clear();
    const QString s = LangText(3615) + u' ';
    // Both numbers are style indexes, text and paragraph, so the document's style needs entries 0
    // and 1 in both lists before this runs.
    Preview.AddNL(s.repeated(RepeatBefore), 0, 0);
    Preview.AddNL(s.repeated(RepeatMain), 1, 1);
    Preview.AddNL(s.repeated(RepeatAfter), 0, 0);
}

namespace {

QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setRange(lo, hi);
    return b;
}

QLabel *label(QWidget *parent, const char *name, int textNo)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    SetTag(l, -textNo);
    return l;
}

// The preview's two styles: grey surrounding text and the paragraph being formatted on the
// information colours.
TRVStyle previewStyle(const QPalette &palette)
{
    TRVStyle st;
    st.TextStyles.clear();
    TFontInfo peripheral;
    peripheral.StyleName = QStringLiteral("Peripheral Text");
    // Small type suits the half-scale preview. The main style is copied from this one, so it
    // shares the size and differs in name and colour.
    peripheral.Size = 6;
    peripheral.Color = QColor(0x80, 0x80, 0x80);
    TFontInfo main = peripheral;
    main.StyleName = QStringLiteral("Main Text");
    main.Color = palette.color(QPalette::ToolTipText);
    st.TextStyles << peripheral << main;
    st.ParaStyles[0].StyleName = QStringLiteral("Peripheral");
    TParaInfo mainPara;
    mainPara.StyleName = QStringLiteral("Main");
    mainPara.BackgroundColor = palette.color(QPalette::ToolTipBase);
    // Appended after the peripheral style so that it becomes number 1, the entry UpdateParaPreview
    // rewrites and the middle sample paragraph uses.
    st.ParaStyles << mainPara;
    return st;
}

} // namespace

// The preview document is built in the initialiser list, before the widgets, because its view is
// attached to it in the body.
TRVParaDialog::TRVParaDialog(QWidget *Owner)
    : TParentModalForm(Owner), m_preview(std::make_unique<TRVDocument>(previewStyle(palette())))
{
    setObjectName(QStringLiteral("RVParaDlg"));
    SetTag(this, -3600);
    auto *root = new QVBoxLayout(this);

    auto *alignRow = new QHBoxLayout;
    AlignmentCB = new QComboBox(this);
    AlignmentCB->setObjectName(QStringLiteral("AlignmentCB"));
    SetTag(AlignmentCB, -3602);
    auto *label7 = label(this, "Label7", 3601);
    label7->setBuddy(AlignmentCB);
    alignRow->addWidget(label7);
    alignRow->addWidget(AlignmentCB, 1);
    root->addLayout(alignRow);

    auto *middle = new QHBoxLayout;
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    SetTag(GroupBox2, -3603);
    auto *indents = new QGridLayout(GroupBox2);
    IndLeftUD = spin(GroupBox2, "IndLeftUD", 0, 1000);
    IndRightUD = spin(GroupBox2, "IndRightUD", 0, 1000);
    FirstLineCB = new QComboBox(GroupBox2);
    FirstLineCB->setObjectName(QStringLiteral("FirstLineCB"));
    SetTag(FirstLineCB, -3607);
    FistLineUD = spin(GroupBox2, "FistLineUD", 0, 1000);
    indents->addWidget(label(GroupBox2, "Label1", 3604), 0, 0);
    indents->addWidget(IndLeftUD, 0, 1);
    indents->addWidget(label(GroupBox2, "Label2", 3605), 1, 0);
    indents->addWidget(IndRightUD, 1, 1);
    indents->addWidget(label(GroupBox2, "Label3", 3606), 2, 0);
    indents->addWidget(FirstLineCB, 2, 1);
    indents->addWidget(FistLineUD, 3, 1);
    middle->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    SetTag(GroupBox3, -3608);
    auto *spacing = new QGridLayout(GroupBox3);
    SpBeforeUD = spin(GroupBox3, "SpBeforeUD", 0, 1000);
    SpAfterUD = spin(GroupBox3, "SpAfterUD", 0, 1000);
    LineSpasingCB = new QComboBox(GroupBox3);
    LineSpasingCB->setObjectName(QStringLiteral("LineSpasingCB"));
    SetTag(LineSpasingCB, -3612);
    LineSpacingEd = new QLineEdit(GroupBox3);
    LineSpacingEd->setObjectName(QStringLiteral("LineSpacingEd"));
    LineSpacingUD = spin(GroupBox3, "LineSpacingUD", 0, 1000);
    LineSpacingUD->setSingleStep(10);
    spacing->addWidget(label(GroupBox3, "Label4", 3609), 0, 0);
    spacing->addWidget(SpBeforeUD, 0, 1, 1, 2);
    spacing->addWidget(label(GroupBox3, "Label5", 3610), 1, 0);
    spacing->addWidget(SpAfterUD, 1, 1, 1, 2);
    spacing->addWidget(label(GroupBox3, "Label6", 3611), 2, 0);
    spacing->addWidget(LineSpasingCB, 2, 1, 1, 2);
    spacing->addWidget(LineSpacingEd, 3, 1);
    spacing->addWidget(LineSpacingUD, 3, 2);
    middle->addWidget(GroupBox3);
    root->addLayout(middle);

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    SetTag(GroupBox4, -3614);
    auto *previewBox = new QVBoxLayout(GroupBox4);
    RV = MakePreviewView(GroupBox4, *m_preview, 110);
    previewBox->addWidget(RV);
    root->addWidget(GroupBox4, 1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));

    // Translation and sample text come before the connections, so no handler runs for what they
    // change in the controls.
    TranslateComponent(this);
    FillStylePreview(*m_preview, 5, 5, 5);

    connect(IndLeftUD, &QSpinBox::valueChanged, this, [this] { leftChanged(); });
    connect(FirstLineCB, &QComboBox::currentIndexChanged, this, [this] { firstLineChanged(); });
    connect(FistLineUD, &QSpinBox::valueChanged, this, [this] { firstLineChanged(); });
    connect(LineSpasingCB, &QComboBox::currentIndexChanged, this, [this] { presetChanged(); });
    connect(LineSpacingUD, &QSpinBox::valueChanged, this, [this] { spacingValueChanged(); });
    connect(LineSpacingEd, &QLineEdit::textEdited, this, [this] { spacingTextEdited(); });
    for (QSpinBox *b : {IndRightUD, SpBeforeUD, SpAfterUD})
        connect(b, &QSpinBox::valueChanged, this, [this] { UpdateParaPreview(); });
    connect(AlignmentCB, &QComboBox::currentIndexChanged, this, [this] { UpdateParaPreview(); });
    resize(460, 400);
}

// Defaulted here, where TRVDocument is a complete type, as the unique_ptr needs to delete it; the
// header merely declares the class.
TRVParaDialog::~TRVParaDialog() = default;

void TRVParaDialog::Init(const TParaInfo &s, int MinLeft, int MinRight)
{
    // Setting a control raises its signal at once. Without the flag, handlers would see a mix of
    // old and new values, and the hanging rules could alter an indent that has just been loaded.
    m_updating = true;
    AlignmentCB->setCurrentIndex(qBound(0, s.Alignment, AlignmentCB->count() - 1));
    // The lower limits must be set before the values: with a MinLeft of 40 an indent of -30 fits,
    // but under the limit of 0 it would be cut to 0. The handlers later read the margin back from
    // this minimum.
    IndLeftUD->setMinimum(-MinLeft);
    IndRightUD->setMinimum(-MinRight);
    IndLeftUD->setValue(s.LeftIndent);
    IndRightUD->setValue(s.RightIndent);
    FirstLineCB->setCurrentIndex(s.FirstIndent < 0 ? 1 : 0);
    FistLineUD->setValue(std::abs(s.FirstIndent));
    SpBeforeUD->setValue(s.SpaceBefore);
    SpAfterUD->setValue(s.SpaceAfter);
    LineSpacingUD->setValue(s.LineSpacing);
    m_updating = false;
    // The guarded handler skipped its work while the fields were filled, so it is called by hand
    // to choose the preset and write the factor text.
    spacingValueChanged();
    // Negative indents need room in the preview too. Margins of 40 and 20 give 40 / 2 + 2 = 22,
    // enough for an indent of -40, which is shown as -20.
    RV->document()->setDocumentMargin(std::max(MinLeft, MinRight) / 2.0 + 2);
    UpdateParaPreview();
}

TParaDialogValues TRVParaDialog::Values() const
{
    TParaDialogValues v;
    // The item index is used as the alignment number, so the order of the list's items must match
    // the alignment constants. No current item counts as 0.
    v.Alignment = AlignmentCB->currentIndex() < 0 ? 0 : AlignmentCB->currentIndex();
    v.LeftIndent = IndLeftUD->value();
    v.RightIndent = IndRightUD->value();
    v.Hanging = FirstLineCB->currentIndex() == 1;
    v.FirstAmount = FistLineUD->value();
    v.SpaceBefore = SpBeforeUD->value();
    v.SpaceAfter = SpAfterUD->value();
    v.LineSpacing = LineSpacingUD->value();
    return v;
}

void TRVParaDialog::UpdateParaPreview()
{
    if (m_updating)
        return;
    const TParaDialogValues v = Values();
    // Changes the preview's main style in place; RefreshFormats then brings the text in line with
    // it.
    TParaInfo &p = m_preview->Style().ParaStyles[1];
    p.Alignment = v.Alignment;
    p.SpaceBefore = v.SpaceBefore / 2;
    p.SpaceAfter = v.SpaceAfter / 2;
    p.LeftIndent = v.LeftIndent / 2;
    p.RightIndent = v.RightIndent / 2;
    // The amount is halved before the sign is applied: a hanging 25 is shown as -12. Line spacing
    // is a percentage and is therefore not halved; a value of 0 is shown as 100.
    p.FirstIndent = v.Hanging ? -(v.FirstAmount / 2) : v.FirstAmount / 2;
    p.LineSpacing = v.LineSpacing > 0 ? v.LineSpacing : 100;
    m_preview->RefreshFormats();
}

void TRVParaDialog::leftChanged()
{
    if (m_updating)
        return;
    const int minLeft = IndLeftUD->minimum() < 0 ? -IndLeftUD->minimum() : 0;
    const int left = IndLeftUD->value(), amount = FistLineUD->value();
    // A hanging first line cannot start left of the page: the amount gives way.
    if (FirstLineCB->currentIndex() == 1 && amount > 0 && left - amount + minLeft < 0) {
        // With a margin of 20, a left indent of 10 and a hanging amount of 40, the line would
        // start at -10, so the amount drops to 30. The blocker keeps firstLineChanged from
        // answering this change.
        const QSignalBlocker block(FistLineUD);
        FistLineUD->setValue(left + minLeft);
    }
    UpdateParaPreview();
}

void TRVParaDialog::firstLineChanged()
{
    if (m_updating)
        return;
    const int minLeft = IndLeftUD->minimum() < 0 ? -IndLeftUD->minimum() : 0;
    const int amount = FistLineUD->value();
    // Here the left indent gives way to the hanging amount the user chose.
    if (FirstLineCB->currentIndex() == 1 && IndLeftUD->value() - amount + minLeft < 0) {
        const QSignalBlocker block(IndLeftUD);
        // The same figures seen from the other side: an amount of 40 with a margin of 20 lifts the
        // left indent from 10 to 20, and the first line starts exactly at the margin.
        IndLeftUD->setValue(amount - minLeft);
    }
    UpdateParaPreview();
}

void TRVParaDialog::presetChanged()
{
    if (m_updating)
        return;
    const int preset = LineSpasingCB->currentIndex();
    // Indexes 0 to 2 give 100, 150 and 200; the custom entry leaves the number alone. A changed
    // number runs spacingValueChanged, which also updates the factor text.
    if (preset >= 0 && preset <= 2)
        LineSpacingUD->setValue(100 + 50 * preset);
    UpdateParaPreview();
}

void TRVParaDialog::spacingValueChanged()
{
    if (m_updating)
        return;
    const int value = LineSpacingUD->value();
    {
        // Blocked because the preset follows the number here; otherwise presetChanged would run
        // inside this handler and refresh the preview once more.
        const QSignalBlocker block(LineSpasingCB);
        LineSpasingCB->setCurrentIndex(LineSpacingPreset(value));
    }
    // While the user types a factor, the text is left alone so that it is not reformatted under
    // the cursor. Otherwise 150 is written as 1.5 with the locale's decimal sign.
    if (!LineSpacingEd->hasFocus())
        LineSpacingEd->setText(QLocale().toString(value / 100.0, 'g', 6));
    UpdateParaPreview();
}

void TRVParaDialog::spacingTextEdited()
{
    bool ok = false;
    const double factor = QLocale().toDouble(LineSpacingEd->text(), &ok);
    // Text that is not a number leaves the last value in place. Rounding matters: 1.15 * 100 falls
    // just below 115 in floating point and would be cut to 114. The spin box limits the result to
    // 0 to 1000.
    if (ok)
        LineSpacingUD->setValue(qRound(factor * 100));
}

bool ShowParagraphDialog(QWidget *Owner, TRVDocument &Doc, QTextCursor &Selection, int EditorLeftMargin,
                         int EditorRightMargin)
{
    TRVParaDialog dialog(Owner);
    // The first selected paragraph supplies the starting values. A block without the property
    // reads as 0, and the bound keeps a number outside the table from being used as an index.
    const int first = Doc.Document()->findBlock(Selection.selectionStart()).blockFormat().intProperty(rvpParaNo);
    const TParaInfos &styles = Doc.Style().ParaStyles;
    dialog.Init(styles.at(qBound(0, first, int(styles.size()) - 1)), EditorLeftMargin, EditorRightMargin);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    const TParaDialogValues values = dialog.Values();
    TParaInfos &table = Doc.Style().ParaStyles;
    // Maps a paragraph's style number to the one it gets. All dialog values are applied, so
    // paragraphs that differed in indents or spacing become alike in them, while colours and
    // borders stay those of each old style.
    Doc.ConvertParaStyles(Selection, [&](int no) {
        if (table.at(no).StyleProtect)
            return no;
        // Edited as a copy, so other paragraphs using the same style keep their look; the name is
        // cleared because the result is no longer that named style.
        TParaInfo copy = table.at(no);
        copy.StyleName.clear();
        ApplyParaDialogValues(copy, values);
        if (copy.SamePara(table.at(no)))
            return no;
        // May add an entry to the table, so no reference to an element should be held across this
        // call.
        return table.FindOrAdd(copy);
    });
    return true;
}

bool EditParagraphStyle(QWidget *Owner, TParaInfo &Style)
{
    TRVParaDialog dialog(Owner);
    // No margins are passed, so both indents have a lower limit of 0 here. The style is written
    // after OK alone and stays untouched on Cancel.
    dialog.Init(Style);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    ApplyParaDialogValues(Style, dialog.Values());
    return true;
}
