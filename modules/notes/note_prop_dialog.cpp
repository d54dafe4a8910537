/*
 * Lets the user edit a note's title, icon, status, read-only mark, notebook and parent. The
 * constructor builds the controls without a note; ShowNotePropertiesDialog then sets the note,
 * icons and undo stack, and FormShow fills the controls from them, once. Edits are held in the
 * controls and in fields such as FTags until OKBtnClick, except the favourite flag, which changes
 * at once. The silent way runs FormShow and OKBtnClick without showing a window, so both have to
 * work on a hidden dialog.
 */
#include "modules/notes/note_prop_dialog.h"

#include "modules/notes/core/note_prop_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "app/widgets/select_combos.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_icons.h"
#include "items/modules/notes.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/common/tree_form.h"
#include "ui/common/tree_form_logic.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int txtCaption = 2500;
constexpr int txtSelectIcon = 2508;
constexpr int txtSticky = 2509;
constexpr int txtReadOnly = 3456;
constexpr int txtParent = 895;
constexpr int txtFavorite = 16166;
constexpr int txtOK = 10;
constexpr int txtCancel = 11;
// What a screen reader calls the controls without a caption of their own.
constexpr int txtTitleName = 863;
constexpr int txtStatusName = 19420;
constexpr int txtNotebooksName = 3959;
// The notes module's bit of [Options] SpellCheckModules.
constexpr int notesSpellBit = 4;
constexpr int iconBoxSize = 16;

// A star, filled for a favourite; the tool bar's favourite button.
QIcon favoriteIcon(bool Filled, const QColor &Ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart and starting at the top, alternate between the outer and
        // the inner radius. Corner 0 is at (8, 8.3 - 7.5) = (8, 0.8); corner 1 lies on the inner
        // circle at about (9.9, 5.7).
        const double radius = i % 2 == 0 ? 7.5 : 3.2;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(8 + radius * std::cos(angle), 8.3 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    const QColor gold(0xF5, 0xB4, 0x00);
    painter.setPen(QPen(Filled ? gold.darker(120) : Ink, 1));
    painter.setBrush(Filled ? QBrush(gold) : Qt::NoBrush);
    painter.drawPath(star);
    return QIcon(pixmap);
}

} // namespace

// The 16 x 16 box showing the chosen icon.
class TNotePropIconBox : public QWidget
{
public:
    TNotePropIconBox(TNotePropDialog *Dialog, QWidget *Parent) : QWidget(Parent), m_dialog(Dialog)
    {
        setFixedSize(iconBoxSize, iconBoxSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The dialog does the drawing because it holds the chosen icon. The pointer stays valid,
        // as the box is a descendant of the dialog.
        m_dialog->IconPBPaint(painter);
    }

private:
    TNotePropDialog *m_dialog;
};

TNotePropDialog::TNotePropDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    FormCreate();
}

TNotePropDialog::~TNotePropDialog()
{
    // The picker is a window of its own: it must not outlive the note it points at.
    if (FParentPicker) {
        // The callback is cleared before the delete, so the closing picker cannot call into a
        // dialog that is being destroyed. A picker that has already gone has made the pointer
        // null.
        FParentPicker->OnClose = nullptr;
        delete FParentPicker.data();
    }
}

void TNotePropDialog::FormCreate()
{
    setObjectName(QStringLiteral("NotePropDialog"));
    setWindowTitle(LangText(txtCaption));
    setSizeGripEnabled(false);
    FPickerGuard = std::make_unique<TPickerReopenGuard>();

    const QFont formFont = ApplyItemDialogLook(this, 12, UseDarkTheme());

    auto *layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(0, 0, 0, 0);

    TitleEd = new TTagEditFrame(Panel1);
    TitleEd->setObjectName(QStringLiteral("TitleEd"));
    TitleEd->setAccessibleName(LangText(txtTitleName));
    TitleEd->MultiLine = false;
    QFont titleFont = formFont;
    titleFont.setPointSizeF(formFont.pointSizeF() + 2);
    TitleEd->setFont(titleFont);
    // The frame needs room around its single line of text: a font 20 pixels high gives a height of
    // 44.
    TitleEd->setFixedHeight(QFontMetrics(titleFont).height() + 20 + 4);
    TitleEd->setMinimumWidth(380);
    // Lists make no sense in a one-line title. The actions are looked up by name, and one that is
    // not there is skipped.
    for (const char *name : {"BulletsList", "NumberingList"})
        if (QAction *action = TitleEd->Action(QLatin1String(name)))
            action->setVisible(false);
    TitleEd->Capitalize = Settings::Options.CapitalizeFirstLetter;
    if (Settings::Options.SpellCheckModules & notesSpellBit)
        TitleEd->SetLiveSpelling(true);
    TitleEd->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { TitleTagFound(Tag); };
    // The title's editor hands over its keys by reference, and setting Key to 0 marks the key as
    // used. While the completion list is open, Enter belongs to the list; with OK disabled the key
    // is left as it was.
    TitleEd->OnEditorKeyDown = [this](QWidget *, int &Key, Qt::KeyboardModifiers) {
        if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) &&
            !(TitleEd->PopList() && TitleEd->PopList()->isVisible()))
            if (enterPressed())
                Key = 0;
    };
    connect(TitleEd->RichViewEdit, &QTextEdit::textChanged, this, [this] { TitleEdRichViewEditChange(); });
    grid->addWidget(TitleEd, 0, 0, 1, 4);

    createTitleToolBar();
    layout->addWidget(TagToolBarFrame1);
    layout->addWidget(Panel1);

    IconPB = new TNotePropIconBox(this, Panel1);
    IconPB->setObjectName(QStringLiteral("IconPB"));
    SelectBtn = new QPushButton(LangText(txtSelectIcon), Panel1);
    SelectBtn->setObjectName(QStringLiteral("SelectBtn"));
    connect(SelectBtn, &QPushButton::clicked, this, [this] { SelectBtnClick(); });
    StickyCB = new QCheckBox(LangText(txtSticky), Panel1);
    StickyCB->setObjectName(QStringLiteral("StickyCB"));
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(IconPB);
    iconRow->addWidget(SelectBtn);
    iconRow->addSpacing(12);
    iconRow->addWidget(StickyCB);
    iconRow->addStretch(1);
    grid->addLayout(iconRow, 1, 0, 1, 4);

    StatusCB = new QComboBox(Panel1);
    StatusCB->setObjectName(QStringLiteral("StatusCB"));
    // The caption's mnemonic mark would otherwise become part of the spoken name.
    StatusCB->setAccessibleName(LangText(txtStatusName).remove(u'&'));
    // activated comes from the user's choice and not from setCurrentIndex, so filling the box in
    // code does not run the handler.
    connect(StatusCB, &QComboBox::activated, this, [this] { StatusCBChange(); });
    ReadOnlyCB = new QCheckBox(LangText(txtReadOnly), Panel1);
    ReadOnlyCB->setObjectName(QStringLiteral("ReadOnlyCB"));
    // clicked is not sent by setChecked either, which is why FormShow calls ReadOnlyCBClick
    // itself.
    connect(ReadOnlyCB, &QCheckBox::clicked, this, [this] { ReadOnlyCBClick(); });
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusCB, 1);
    statusRow->addSpacing(12);
    statusRow->addWidget(ReadOnlyCB);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 2, 0, 1, 4);

    ListParentPan = new QWidget(this);
    ListParentPan->setObjectName(QStringLiteral("ListParentPan"));
    auto *listRow = new QHBoxLayout(ListParentPan);
    listRow->setContentsMargins(0, 0, 0, 0);
    ListCB = new QComboBox(ListParentPan);
    ListCB->setObjectName(QStringLiteral("ListCB"));
    ListCB->setMaxVisibleItems(16);
    ListCB->setAccessibleName(LangText(txtNotebooksName));
    // A combo box does not take ownership of a delegate; the parent given here frees it.
    ListCB->setItemDelegate(new TColoredEntryDelegate(ListCB, true, UseDarkTheme()));
    connect(ListCB, &QComboBox::activated, this, [this](int Row) { ListCBSelect(Row); });
    ParentBtn = new QPushButton(LangText(txtParent), ListParentPan);
    ParentBtn->setObjectName(QStringLiteral("ParentBtn"));
    connect(ParentBtn, &QPushButton::clicked, this, [this] { ParentBtnClick(); });
    listRow->addWidget(ListCB, 1);
    listRow->addWidget(ParentBtn, 1);
    layout->addWidget(ListParentPan);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(LangText(txtOK), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // In a dialog push buttons are auto-default unless told otherwise. Enter is handled by
    // enterPressed, so neither button should claim it.
    OKBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(LangText(txtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    // The dialog stays open when OKBtnClick returns false.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // Enter anywhere in the dialog stores; the title's editor reports its own keys.
    for (QWidget *control : {static_cast<QWidget *>(StatusCB), static_cast<QWidget *>(ListCB),
                             static_cast<QWidget *>(StickyCB), static_cast<QWidget *>(ReadOnlyCB),
                             static_cast<QWidget *>(ParentBtn), static_cast<QWidget *>(SelectBtn)})
        control->installEventFilter(this);
}

void TNotePropDialog::createTitleToolBar()
{
    // The title is the dialog's one editor: the bar stays bound to it.
    TagToolBarFrame1 = new TTagToolBarFrame(this);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    TagToolBarFrame1->AddItem(separator);
    FFavoriteItem =
        new QAction(favoriteIcon(false, palette().color(QPalette::WindowText)), LangText(txtFavorite), this);
    FFavoriteItem->setObjectName(QStringLiteral("FavoriteItem"));
    FFavoriteItem->setCheckable(true);
    // triggered answers the user's click and not setChecked, so UpdateFavoriteButton can set the
    // check mark without toggling the flag again.
    connect(FFavoriteItem, &QAction::triggered, this, [this] { FavoriteClick(); });
    TagToolBarFrame1->AddItem(FFavoriteItem);
    TagToolBarFrame1->BindEditor(TitleEd);
}

void TNotePropDialog::showEvent(QShowEvent *Event)
{
    TParentModalForm::showEvent(Event);
    // A dialog that is hidden and shown again keeps what has been entered, because the controls
    // are filled at the first show only.
    if (!FShown)
        FormShow();
}

// Called by the first showEvent or, in a silent run, directly. Without a note it leaves FShown
// false, so a later call can still do the work.
void TNotePropDialog::FormShow()
{
    if (FShown || !FNote)
        return;
    FShown = true;
    // The parent's title and the notebooks come from the note's own connection, where it is stored.
    TDB *db = FNote->NoteList()->DB();
    FNotes = std::make_unique<TNoteList>(db, false);
    // Only item stacks run on an item undo database; another stack has no lists to follow.
    if (FUndoStack && dynamic_cast<TItemUndoDatabase *>(FUndoStack->DB()))
        static_cast<TItemUndoStack *>(FUndoStack)->RegisterList(*FNote->NoteList());
    // A caller's icon list is used as it is. Without one the dialog loads its own and keeps it in
    // FOwnIcons, so that FIcons stays valid as long as the dialog.
    if (!FIcons) {
        FOwnIcons = std::make_unique<TNoteIconList>(db);
        FOwnIcons->LoadAll();
        FIcons = FOwnIcons.get();
    }
    // The icon box paints from the shared pictures, which must be this database's.
    TNoteIconImages::Shared().EnsureLoaded(db);

    UpdateFavoriteButton();
    TitleEd->LoadTagText(FNote->SubjectHTML());
    // With everything selected, the first typed character replaces the old title.
    TitleEd->RichViewEdit->selectAll();
    // A working copy: tags picked up while typing go in here and not straight into the note.
    FTags = SplitCommaText(FNote->Tags());
    FIconIndex = FNote->IconIndex();

    loadStatusEntries();
    ReadOnlyCB->setChecked(FNote->StatusReadOnly());
    StickyCB->setChecked(FNote->IsSticky());
    // The box shows the sticky state but does not let the user change it.
    StickyCB->setEnabled(false);

    loadNotebooks();
    // Has to be set before the caption of the parent button is made.
    FidParent = FNote->idParent();
    UpdateParentCaption();
    // Called by hand as well, so that OK gets its state even if loading the title changed no text,
    // as with an empty one.
    TitleEdRichViewEditChange();
    ReadOnlyCBClick();
    // A disabled editor cannot take the focus, so the keyboard starts on OK instead.
    if (!TitleEd->isEnabled() || !Panel1->isEnabled())
        OKBtn->setFocus();
    else
        TitleEd->RichViewEdit->setFocus();
}

void TNotePropDialog::TitleEdRichViewEditChange()
{
    // Text changes before FormShow has begun do not come from a note and must not touch OK.
    if (!FShown)
        return;
    // A title made of spaces alone counts as empty and blocks OK.
    OKBtn->setEnabled(!TitleEd->RichViewEdit->toPlainText().trimmed().isEmpty());
}

int TNotePropDialog::TitleTagFound(const QString &Tag)
{
    return Notes::NotePropAddTag(FTags, Tag);
}

void TNotePropDialog::FavoriteClick()
{
    if (!FNote)
        return;
    // The flag is the user's own and changes at once, as the star in the notes tree does.
    FNote->SetFavorite(!FNote->Favorite());
    UpdateFavoriteButton();
}

// Works without a note too and then shows the empty star. The icon is drawn anew each time, with
// the outline in the palette's present text colour.
void TNotePropDialog::UpdateFavoriteButton()
{
    const bool favorite = FNote && FNote->Favorite();
    FFavoriteItem->setChecked(favorite);
    FFavoriteItem->setIcon(favoriteIcon(favorite, palette().color(QPalette::WindowText)));
}

// Stores and closes as the OK button does. The result tells whether the key was used: false when
// OK is disabled, but true when OKBtnClick refused, since the attempt itself was made.
bool TNotePropDialog::enterPressed()
{
    if (!OKBtn->isEnabled())
        return false;
    if (OKBtnClick())
        accept();
    return true;
}

void TNotePropDialog::keyPressEvent(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Handled here even when OK is disabled, so QDialog's own treatment of Enter, pressing a
        // default button, does not come into play.
        enterPressed();
        Event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        Event->accept();
        return;
    default:
        TParentModalForm::keyPressEvent(Event);
    }
}

bool TNotePropDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // With a combo box's list open, Enter has to reach the list to pick the entry. Elsewhere
        // the key is swallowed, or Enter on a focused push button would press that button instead
        // of storing.
        const auto *combo = qobject_cast<QComboBox *>(Watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(combo && combo->view()->isVisible())) {
            enterPressed();
            return true;
        }
    }
    return TParentModalForm::eventFilter(Watched, Event);
}

void TNotePropDialog::SetPickerClock(std::function<qint64()> NowMs)
{
    // Builds a new guard around the given clock, so whatever the old one had recorded is lost.
    // Call it before the picker is used.
    FPickerGuard = std::make_unique<TPickerReopenGuard>(std::move(NowMs));
}

bool ShowNotePropertiesDialog(TNote *Note, TNoteIconList *Icons, TUndoStack *UndoStack, bool Silent,
                              QWidget *Parent)
{
    if (!Note)
        return false;
    TNotePropDialog dialog(Parent);
    dialog.FNote = Note;
    dialog.FIcons = Icons;
    dialog.FUndoStack = UndoStack;
    // FormShow has to come first: OKBtnClick works from the controls, which are empty until then.
    // The result is that of OKBtnClick, with no window and no question from this function.
    if (Silent) {
        dialog.FormShow();
        return dialog.OKBtnClick();
    }
    // The dialog lives on the stack and only borrows the note, icons and undo stack, which must
    // stay alive until this call returns.
    return dialog.ShowParentModal() == QDialog::Accepted;
}
