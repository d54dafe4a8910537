/*
 * Builds the find and replace window in code, lays it out with fixed pixel positions and turns its
 * buttons and F3 into calls of the owner's handler. Control changes run through FindCBChange and
 * OnChange, which apply the rules of the logic functions and set FChanged. Each non-spontaneous
 * show loads the settings through FormShow, and each such hide stores them through FormHide, so
 * instances exchange their state through Settings::Notes and LastReplaceText. An owner sets
 * FOnFind and the visible groups before showing the dialog.
 */
#include "ui/common/find_dialog.h"

#include "ui/common/find_dialog_logic.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <memory>

// One variable for all instances: whichever dialog hides last decides the replace text that the
// next one to show starts with.
QString LastReplaceText;

namespace {

// Numbers of language texts. The controls carry them negated as tags, while LangText and
// LangTextPart take them as they are.
constexpr int txtCaption = 3241;
constexpr int txtFindLabel = 501;
constexpr int txtAll = 502;
constexpr int txtSubNotes = 503;
constexpr int txtReplaceLabel = 504;
constexpr int txtScope = 505;
constexpr int txtFindPrev = 506;
constexpr int txtOptionsGroup = 507;
constexpr int txtOptions = 508;
constexpr int txtFindNext = 509;
constexpr int txtReplace = 510;
constexpr int txtReplaceAll = 511;
constexpr int txtFindTab = 514;
constexpr int txtReplaceTab = 515;
constexpr int txtMatchWord = 522;
constexpr int txtMatchCase = 523;
constexpr int txtDisplayed = 1751;
constexpr int txtSelected = 1765;
constexpr int txtSelLeaf = 1775;
constexpr int findTxtCancel = 11;

// Pixel sizes that depend on each other: the tab control ends at 8 + 366 = 374 and the button
// column starts at 472 - 8 - 82 = 382. ButtonStep is the button height plus a gap of 4.
constexpr int ClientWidth = 472;
constexpr int FullHeight = 268;
constexpr int CompactHeight = 140;
constexpr int findMargin = 8;
constexpr int TabsWidth = 366;
constexpr int LabelWidth = 96;
constexpr int RowHeight = 22;
constexpr int ButtonWidth = 82;
constexpr int ButtonHeight = 24;
constexpr int ButtonStep = 28;
constexpr int ButtonsTop = 30;
constexpr int GroupRow = 20;
constexpr int ScopeWidth = 212;
constexpr int OptionsWidth = 138;

// The pointer lives inside the function, so it exists from the first call on, whichever of
// NotesFindDialog and FreeNotesFindDialog comes first.
std::unique_ptr<TFindDialog> &sharedNotesDialog()
{
    static std::unique_ptr<TFindDialog> dialog;
    return dialog;
}

// TextNo 0 leaves the button without a tag; the three option buttons are made that way because
// FormShow gives them their texts.
QRadioButton *newRadio(QWidget *Parent, const char *Name, int TextNo)
{
    auto *button = new QRadioButton(Parent);
    button->setObjectName(QLatin1String(Name));
    if (TextNo)
        SetTag(button, -TextNo);
    return button;
}

QPushButton *newButton(QWidget *Parent, const char *Name, int TextNo)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    SetTag(button, -TextNo);
    // Without this, a focused button would become the dialog's default and take the Enter key; so
    // Enter in the input fields stays with FindBtn.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFindDialog::TFindDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TFindDialog"));
    SetTag(this, -txtCaption);
    // A tool window: it stays above the window it serves and takes no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The tab control only switches between finding and replacing; one set of controls lies over
    // its page and the tab decides which of them show.
    SearchTC = new QTabWidget(this);
    SearchTC->setObjectName(QStringLiteral("SearchTC"));
    for (const int textNo : {txtFindTab, txtReplaceTab}) {
        auto *page = new QWidget;
        SetTag(page, -textNo);
        SearchTC->addTab(page, LangText(textNo));
    }

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtFindLabel);
    FindCB = new QComboBox(this);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->setEditable(true);
    FindCB->setInsertPolicy(QComboBox::NoInsert);
    Label1->setBuddy(FindCB);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -txtReplaceLabel);
    ReplaceCB = new QComboBox(this);
    ReplaceCB->setObjectName(QStringLiteral("ReplaceCB"));
    ReplaceCB->setEditable(true);
    ReplaceCB->setInsertPolicy(QComboBox::NoInsert);
    Label2->setBuddy(ReplaceCB);
    MatchWordCB = new QCheckBox(this);
    MatchWordCB->setObjectName(QStringLiteral("MatchWordCB"));
    SetTag(MatchWordCB, -txtMatchWord);
    MatchCaseCB = new QCheckBox(this);
    MatchCaseCB->setObjectName(QStringLiteral("MatchCaseCB"));
    SetTag(MatchCaseCB, -txtMatchCase);

    ScopeGB = new QGroupBox(this);
    ScopeGB->setObjectName(QStringLiteral("ScopeGB"));
    SetTag(ScopeGB, -txtScope);
    AllRB = newRadio(ScopeGB, "AllRB", txtAll);
    AllRB->setChecked(true);
    DisplayedRB = newRadio(ScopeGB, "DisplayedRB", txtDisplayed);
    SelectedRB = newRadio(ScopeGB, "SelectedRB", txtSelected);
    SubNotesCB = new QCheckBox(ScopeGB);
    SubNotesCB->setObjectName(QStringLiteral("SubNotesCB"));
    SetTag(SubNotesCB, -txtSubNotes);
    SelLeafRB = newRadio(ScopeGB, "SelLeafRB", txtSelLeaf);

    OptionsGB = new QGroupBox(this);
    OptionsGB->setObjectName(QStringLiteral("OptionsGB"));
    SetTag(OptionsGB, -txtOptionsGroup);
    Options0RB = newRadio(OptionsGB, "Options0RB", 0);
    Options0RB->setChecked(true);
    Options1RB = newRadio(OptionsGB, "Options1RB", 0);
    Options2RB = newRadio(OptionsGB, "Options2RB", 0);

    FindBtn = newButton(this, "FindBtn", txtFindNext);
    FindBtn->setDefault(true);
    FindPrevBtn = newButton(this, "FindPrevBtn", txtFindPrev);
    ReplaceBtn = newButton(this, "ReplaceBtn", txtReplace);
    ReplaceAllBtn = newButton(this, "ReplaceAllBtn", txtReplaceAll);
    CancelBtn = newButton(this, "CancelBtn", findTxtCancel);

    // The tabs must exist by now, because the layout asks the tab bar for its height.
    placeControls();
    SetGroupsShown(true, true);
    TranslateComponent(this);

    // The signals are connected only after the controls have their first states, so that the
    // setChecked calls above run no handler on a half-built dialog.
    connect(FindCB, &QComboBox::editTextChanged, this, &TFindDialog::FindCBChange);
    connect(FindCB, &QComboBox::activated, this, &TFindDialog::FindCBChange);
    connect(ReplaceCB, &QComboBox::editTextChanged, this, &TFindDialog::OnChange);
    for (QAbstractButton *b :
         std::initializer_list<QAbstractButton *>{MatchWordCB, MatchCaseCB, AllRB, DisplayedRB, SelectedRB,
                                                  SubNotesCB, SelLeafRB, Options0RB, Options1RB, Options2RB})
        connect(b, &QAbstractButton::toggled, this, &TFindDialog::OnChange);
    connect(SearchTC, &QTabWidget::currentChanged, this, &TFindDialog::SearchTCChange);
    for (QPushButton *b : {FindBtn, FindPrevBtn, ReplaceBtn, ReplaceAllBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { FindBtnClick(b); });
    connect(CancelBtn, &QPushButton::clicked, this, &TFindDialog::CancelBtnClick);
    // Run by hand, since no signal has fired yet: the first call places the buttons, the second
    // enables them by the find text. The second also sets FChanged, which is why the flag is
    // cleared last.
    SearchTCChange();
    FindCBChange();
    FChanged = false;
}

void TFindDialog::placeControls()
{
    // The controls lie over the tab control's page, which starts below its tabs.
    const int paneTop = findMargin + SearchTC->tabBar()->sizeHint().height();
    // The combo boxes start at 18 + 96 + 2 = 116 and are 8 + 366 - 10 - 116 = 248 wide, ending 10
    // pixels inside the tab control's right edge.
    const int left = findMargin + 10;
    const int comboLeft = left + LabelWidth + 2;
    const int comboWidth = findMargin + TabsWidth - 10 - comboLeft;
    Label1->setGeometry(left, paneTop + 14, LabelWidth, RowHeight - 4);
    FindCB->setGeometry(comboLeft, paneTop + 12, comboWidth, RowHeight);
    Label2->setGeometry(left, paneTop + 42, LabelWidth, RowHeight - 4);
    ReplaceCB->setGeometry(comboLeft, paneTop + 40, comboWidth, RowHeight);
    MatchWordCB->setGeometry(left, paneTop + 68, 170, GroupRow);
    MatchCaseCB->setGeometry(left + 176, paneTop + 68, 170, GroupRow);
    const struct
    {
        QWidget *Control;
        int Row, Indent;
    } scopeRows[] = {
        {AllRB, 0, 0}, {DisplayedRB, 1, 0}, {SelectedRB, 2, 0}, {SubNotesCB, 3, 16}, {SelLeafRB, 4, 0}};
    // Coordinates are relative to the group box. SubNotesCB in row 3 lands at x 24, y 80; its
    // width shrinks by the indent, so all rows end at the same right edge.
    for (const auto &r : scopeRows)
        r.Control->setGeometry(8 + r.Indent, 20 + r.Row * GroupRow, ScopeWidth - 16 - r.Indent, GroupRow);
    int row = 0;
    for (QRadioButton *b : {Options0RB, Options1RB, Options2RB})
        b->setGeometry(8, 20 + row++ * GroupRow, OptionsWidth - 16, GroupRow);
}

// Works at any time after the tabs are made. FormShow and FormHide look at the visibility set here
// to decide which settings they touch.
void TFindDialog::SetGroupsShown(bool ScopeShown, bool OptionsShown)
{
    const bool any = ScopeShown || OptionsShown;
    const int height = any ? FullHeight : CompactHeight;
    setFixedSize(ClientWidth, height);
    SearchTC->setGeometry(findMargin, findMargin, TabsWidth, height - 2 * findMargin);
    const int paneTop = findMargin + SearchTC->tabBar()->sizeHint().height();
    const int groupTop = paneTop + 94;
    // With a tab bar 24 pixels high, for instance, paneTop is 32, the groups start at 126 and are
    // 268 - 16 - 126 = 126 high, enough for five rows ending at 120.
    const int groupHeight = height - 2 * findMargin - groupTop;
    // x moves on only past a visible scope group: the options group stands at 232 beside it, or at
    // 16 when it is alone.
    int x = findMargin + 8;
    ScopeGB->setVisible(ScopeShown);
    if (ScopeShown) {
        ScopeGB->setGeometry(x, groupTop, ScopeWidth, groupHeight);
        x += ScopeWidth + 4;
    }
    OptionsGB->setVisible(OptionsShown);
    if (OptionsShown)
        OptionsGB->setGeometry(x, groupTop, OptionsWidth, groupHeight);
}

int TFindDialog::Scope() const
{
    if (DisplayedRB->isChecked())
        return fscDisplayed;
    if (SelectedRB->isChecked())
        return fscSelected;
    if (SelLeafRB->isChecked())
        return fscSelLeaf;
    return fscAll;
}

int TFindDialog::Option() const
{
    if (Options1RB->isChecked())
        return fopTextOnly;
    if (Options2RB->isChecked())
        return fopTitlesOnly;
    return fopTitlesAndText;
}

// The owner is held in a QPointer, so a window destroyed in the meantime reads as null here. While
// the dialog is hidden the owner is only noted, and showEvent applies it.
void TFindDialog::SetOwner(QWidget *Owner)
{
    m_owner = Owner;
    if (isVisible())
        applyOwner();
}

// An owner set by SetOwner goes before the Qt parent; the result is the top-level window around
// it, or null when there is neither.
QWidget *TFindDialog::Owner() const
{
    if (m_owner)
        return m_owner->window();
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void TFindDialog::applyOwner()
{
    // A dialog with a Qt parent already stays above the parent's window, so only a parentless one
    // needs the link made by hand.
    if (!m_owner || parentWidget())
        return;
    QWidget *ownerWindow = m_owner->window();
    // winId() makes Qt create the native window; before that windowHandle() is null and there is
    // nothing to link. The same goes for the dialog itself below.
    if (!ownerWindow->windowHandle())
        ownerWindow->winId();
    if (!windowHandle())
        winId();
    windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

namespace {

// Keeps the owner in ModalOwnerHandles while the dialog runs, however it ends.
struct ModalOwnerEntry
{
    explicit ModalOwnerEntry(QWidget *Owner) : m_owner(Owner) { ModalOwnerHandles.append(Owner); }
    ~ModalOwnerEntry()
    {
        // Removes a single entry, so that an outer modal run over the same owner keeps its own.
        ModalOwnerHandles.removeOne(m_owner);
        ModalOwnerHandles.removeAll(nullptr);
    }
    QPointer<QWidget> m_owner;
};

} // namespace

int TFindDialog::ShowModalOver(QWidget *Owner)
{
    // Modality applies from a showing on: a dialog another window left open shows afresh.
    if (isVisible())
        hide();
    // Comes after the hide, so the owner is only stored here and takes effect in the showEvent
    // that exec() brings about.
    SetOwner(Owner);
    QWidget *ownerWindow = Owner ? Owner->window() : nullptr;
    ModalOwnerEntry entry(ownerWindow);
    const QRect area = ownerWindow ? ownerWindow->frameGeometry() : screen()->availableGeometry();
    // Centres on the owner's frame: a frame at 100,100 of 1000 by 800 has its centre at 599,499,
    // so a dialog of 472 by 268 goes to 363,365.
    move(area.center() - QPoint(width() / 2, height() / 2));
    // Must be set before exec(), or showEvent would place the dialog again on a first showing.
    m_placed = true;
    // Set before exec(), which would otherwise make a non-modal dialog block the whole
    // application.
    setWindowModality(ownerWindow ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = exec();
    // The instance may be shown again without exec(), and must not block its owner then.
    setWindowModality(Qt::NonModal);
    if (ownerWindow) {
        ownerWindow->raise();
        ownerWindow->activateWindow();
    }
    return result;
}

void TFindDialog::AddFindHistory(QComboBox *Box)
{
    QStringList history;
    for (int i = 0; i < Box->count(); ++i)
        history << Box->itemText(i);
    // Taken before the list is cleared, since clearing also empties the edit field; choosing entry
    // 0 at the end brings the text back.
    const QString text = Box->currentText();
    // The :: is needed because this method's name hides the free function that does the
    // reordering. With the list b, a and the text a it gives a, b.
    if (!::AddFindHistory(history, text))
        return;
    // Reordering the list is no change of what the user asked for.
    const QSignalBlocker block(Box);
    Box->clear();
    Box->addItems(history);
    Box->setCurrentIndex(0);
}

void TFindDialog::showEvent(QShowEvent *Event)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // reloading the settings then would overwrite what the user has set.
    if (!Event->spontaneous()) {
        applyOwner();
        if (!m_placed) {
            // The first showing opens centred on the window it serves; later ones where it was left.
            QWidget *anchor = Owner();
            // Without an owner the active window serves as anchor, unless that is this dialog;
            // failing both, the screen's free area is used.
            if (!anchor)
                anchor = QApplication::activeWindow() != this ? QApplication::activeWindow() : nullptr;
            const QRect area = anchor ? anchor->frameGeometry() : screen()->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
            m_placed = true;
        }
        FormShow();
    }
    TParentModalForm::showEvent(Event);
}

void TFindDialog::hideEvent(QHideEvent *Event)
{
    if (!Event->spontaneous())
        FormHide();
    TParentModalForm::hideEvent(Event);
}

void TFindDialog::keyPressEvent(QKeyEvent *Event)
{
    if (F3Finds(Event->key(), Event->modifiers(), FindCB->currentText())) {
        // Passing the dialog itself matches none of the buttons, so the request becomes a plain
        // forward find.
        FindBtnClick(this);
        Event->accept();
        return;
    }
    TParentModalForm::keyPressEvent(Event);
}

void TFindDialog::FormShow()
{
    SearchTCChange();
    TranslateComponent(this);
    int part = 0;
    // The three texts are parts 0 to 2 of one language text, in the order of the buttons.
    for (QRadioButton *b : {Options0RB, Options1RB, Options2RB})
        b->setText(LangTextPart(txtOptions, part++));
    // Groups an owner hid keep their controls as they are, so that a shared setting is not
    // overwritten with a stale value when this instance hides again.
    if (ScopeGB->isVisibleTo(this)) {
        QRadioButton *const scopes[] = {AllRB, DisplayedRB, SelectedRB, SelLeafRB};
        // The array follows the order of TFindScope, and FindScopeFromSetting returns 0 to 3 only,
        // so a damaged setting can't index past its end.
        scopes[FindScopeFromSetting(Settings::Notes.FindScope)]->setChecked(true);
        SubNotesCB->setChecked(Settings::Notes.FindSubNotes);
    }
    if (OptionsGB->isVisibleTo(this)) {
        QRadioButton *const options[] = {Options0RB, Options1RB, Options2RB};
        // OnChange has the last word: with scope 3 and a stored option 0, the choice ends on
        // Options1RB.
        options[FindOptionFromSetting(Settings::Notes.FindOptions)]->setChecked(true);
    }
    SearchTC->setTabText(0, LangText(txtFindTab));
    SearchTC->setTabText(1, LangText(txtReplaceTab));
    ReplaceCB->setEditText(LastReplaceText);
    // The owner may have put a text in; it stays, but no list entry is chosen.
    const QString text = FindCB->currentText();
    {
        const QSignalBlocker block(FindCB);
        // Choosing no entry empties the edit field, hence the text saved above. The blocker keeps
        // both steps from counting as input.
        FindCB->setCurrentIndex(-1);
        FindCB->setEditText(text);
    }
    FindCB->setFocus();
    FindCB->lineEdit()->selectAll();
    // Makes up for the blocked signals and leaves FChanged set, so the first request after a
    // showing counts as changed.
    FindCBChange();
}

void TFindDialog::FormHide()
{
    // Asks isVisibleTo rather than isVisible, because the dialog is already hidden here and
    // isVisible would be false for every child.
    if (ScopeGB->isVisibleTo(this)) {
        Settings::Notes.FindScope = Scope();
        Settings::Notes.FindSubNotes = SubNotesCB->isChecked();
    }
    if (OptionsGB->isVisibleTo(this))
        Settings::Notes.FindOptions = Option();
    LastReplaceText = ReplaceCB->currentText();
    FFoundText.clear();
}

// Runs for typed text and for a picked entry. Through OnChange a new find text marks the search as
// changed too.
void TFindDialog::FindCBChange()
{
    const TFindButtons buttons = FindButtonsFor(FindCB->currentText());
    FindBtn->setEnabled(buttons.Find);
    FindPrevBtn->setEnabled(buttons.FindPrev);
    ReplaceBtn->setEnabled(buttons.Replace);
    ReplaceAllBtn->setEnabled(buttons.ReplaceAll);
    OnChange();
}

void TFindDialog::OnChange()
{
    FChanged = true;
    const TFindOptionRule rule = FindOptionRuleFor(Scope(), Option());
    Options0RB->setEnabled(rule.Option0Enabled);
    Options2RB->setEnabled(rule.Option2Enabled);
    QRadioButton *const options[] = {Options0RB, Options1RB, Options2RB};
    // Checking the button fires toggled and enters OnChange again; that inner call finds the
    // option already checked, so it goes no deeper.
    if (!options[rule.Option]->isChecked())
        options[rule.Option]->setChecked(true);
}

// Tab 0 puts Find, Find previous and Cancel at 30, 58 and 86. Tab 1 puts Find, Replace, Replace
// all and Cancel at 30, 58, 86 and 114, so the last ends at 138, still inside the compact height
// of 140.
void TFindDialog::SearchTCChange()
{
    const TFindTabParts parts = FindTabPartsFor(SearchTC->currentIndex());
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, ReplaceCB, ReplaceBtn, ReplaceAllBtn})
        w->setVisible(parts.ReplaceParts);
    FindPrevBtn->setVisible(parts.FindPrev);
    // The buttons of the tab stand in one column, Cancel right below the last of them.
    QList<QPushButton *> column{FindBtn};
    if (parts.FindPrev)
        column << FindPrevBtn;
    if (parts.ReplaceParts)
        column << ReplaceBtn << ReplaceAllBtn;
    column << CancelBtn;
    const int x = ClientWidth - findMargin - ButtonWidth;
    for (int i = 0; i < column.size(); ++i)
        column.at(i)->setGeometry(x, ButtonsTop + i * ButtonStep, ButtonWidth, ButtonHeight);
}

void TFindDialog::FindBtnClick(QObject *Sender)
{
    // Both texts are recorded before the handler runs, whatever the button; an empty one is
    // skipped. FChanged keeps its value, as the reordering blocks signals.
    AddFindHistory(FindCB);
    AddFindHistory(ReplaceCB);
    TFindSender sender = TFindSender::Dialog;
    if (Sender == FindBtn)
        sender = TFindSender::FindBtn;
    else if (Sender == FindPrevBtn)
        sender = TFindSender::FindPrevBtn;
    else if (Sender == ReplaceBtn)
        sender = TFindSender::ReplaceBtn;
    else if (Sender == ReplaceAllBtn)
        sender = TFindSender::ReplaceAllBtn;
    const TFindRequest request = FindRequestFor(sender);
    // Stored before the call, because the handler gets only the dialog and reads the request from
    // it. Find previous, for example, gives action 0 with FForward false.
    FForward = request.Forward;
    FAction = request.Action;
    if (FOnFind)
        FOnFind(*this);
}

void TFindDialog::CancelBtnClick()
{
    // Hides the dialog, and ends it when it runs modally.
    reject();
}

TFindDialog *NotesFindDialog()
{
    std::unique_ptr<TFindDialog> &dialog = sharedNotesDialog();
    if (!dialog) {
        dialog = std::make_unique<TFindDialog>(nullptr);
        // A dialog still there when the program ends goes before the application object does.
        static const bool once = [] {
            // The static guard registers the routine once per process, though the dialog may be
            // freed and made again.
            qAddPostRoutine(FreeNotesFindDialog);
            return true;
        }();
        Q_UNUSED(once);
    }
    return dialog.get();
}

void FreeNotesFindDialog()
{
    // Does nothing when no dialog exists, so it may run from both the owner and the exit routine.
    // The next NotesFindDialog call makes a new one.
    sharedNotesDialog().reset();
}
