/*
 * Runs the tag property box and applies its result. While the box is open its handlers clean the
 * name, settle hot key conflicts by asking and record in CommandsToClear and TagToClear whose key
 * is to be taken away. They store nothing themselves, so Cancel leaves tags and shortcuts as they
 * were. After OK, EditTagProperties reads the box and writes name, colour and hot keys in that
 * order. Two small classes draw the colour list, whose entries carry a colour but no text.
 */
#include "modules/crossviews/tag_prop_dialog.h"

#include "modules/crossviews/core/tag_dialog_rules.h"
#include "modules/crossviews/tag_dialog_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/tags.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

enum : int {
    tpdCaptionText = 8610,
    tpdNewCaptionText = 8613,
    tpdNameText = 652,
    tpdColorText = 8611,
    tpdHotKeyText = 710,
    tpdMergeText = 8612,
    tpdConflictText = 1505,
    tpdTagText = 8602,
    tpdNoneText = 899,
    tpdMoreText = 1437,
    tpdOKText = 10,
    tpdCancelText = 11,
    tpdWarningCaption = 81,
    tpdConfirmCaption = 82,
};

// Role under which each colour entry holds its value for painting and for SelectedColor.
// Qt::UserRole itself is already taken by the data passed to addItem.
constexpr int tpdColorRole = Qt::UserRole + 1;

// Entry 0 names "no colour", the last entry is the custom colour with its name beside a square,
// every other entry is one framed colour box.
class TpdColorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Chooses the drawing by row number, with the last row taken from the model: in a list of 10,
    // row 0 is the "none" text, row 9 the custom colour and rows 1 to 8 are boxes. The painter is
    // shared with the caller, hence save and restore.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor pen = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(pen);
        const int last = index.model()->rowCount() - 1;
        const QColor color = ToQColor(TColor(index.data(tpdColorRole).toUInt()));
        if (index.row() == 0) {
            painter->drawText(option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              LangText(tpdNoneText));
        } else if (index.row() == last) {
            // For a row 17 pixels high the square is 17 wide, its filled part 15 by 15, and the
            // text starts 21 pixels from the left.
            const int side = option.rect.height();
            const QRect square(option.rect.left(), option.rect.top(), side, side);
            painter->fillRect(square.adjusted(1, 1, -1, -1), color);
            painter->drawText(option.rect.adjusted(side + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              LangText(tpdMoreText));
        } else {
            // Two pixels come off at the right and bottom because drawRect's outline reaches one
            // pixel past the rectangle there. In a row 100 wide the box is 97 and its frame 98
            // wide, which leaves one free pixel on each side.
            const QRect box = option.rect.adjusted(1, 1, -2, -2);
            painter->fillRect(box, color);
            painter->drawRect(box);
        }
        painter->restore();
    }
    // The entries have no text to set a height, so it comes from the font: metrics of 13 give rows
    // of 17.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), option.fontMetrics.height() + 4};
    }
};

// The closed box shows its chosen entry as the list draws it, not as text (the entries have none).
class TpdColorCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Draws the frame and arrow through the style, then lets the list's delegate paint the current
    // entry into the edit field. The selected state is removed so that the entry appears in normal
    // colours, and with no current entry the field stays empty.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        QStyleOptionViewItem item;
        item.initFrom(this);
        item.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        item.state &= ~QStyle::State_Selected;
        if (currentIndex() >= 0)
            itemDelegate()->paint(&painter, item, model()->index(currentIndex(), 0));
    }
};

// Returns the button's id, not a bool: callers compare with IDYES, so closing the question in
// another way counts as no.
int tpdAsk(QWidget *Owner, const QString &Text, int Caption, unsigned Icon)
{
    return ShowWindowMessageBox(Owner, Text, LangText(Caption), MB_YESNO | Icon);
}

// Key text as the platform writes it, or the "none" text when the shortcut yields no key.
QString tpdShortcutText(int ShortCut)
{
    const QString text = ShortCutToKeySequence(ShortCut).toString(QKeySequence::NativeText);
    return text.isEmpty() ? LangText(tpdNoneText) : text;
}

} // namespace

// StartName keeps the name the box was opened with. The merge question, the conflict search and
// the return to the stored key all go by it, whatever is typed later.
TTagPropDialog::TTagPropDialog(QWidget *Owner, const QString &TagName)
    : TParentModalForm(Owner), StartName(TagName)
{
    setObjectName(QStringLiteral("TagPropDialog"));
    setWindowTitle(LangText(TagName.isEmpty() ? tpdNewCaptionText : tpdCaptionText));
    setFixedSize(ScaleToDPI(283), ScaleToDPI(137));

    m_label1 = new QLabel(LangText(tpdNameText), this);
    m_label2 = new QLabel(LangText(tpdColorText), this);
    m_label11 = new QLabel(LangText(tpdHotKeyText), this);
    TagEd = new QLineEdit(TagName, this);
    TagEd->setObjectName(QStringLiteral("TagEd"));
    TagEd->setAccessibleName(m_label1->text());
    m_label1->setBuddy(TagEd);

    ColorCB = new TpdColorCombo(this);
    ColorCB->setObjectName(QStringLiteral("ColorCB"));
    ColorCB->setAccessibleName(m_label2->text());
    ColorCB->setItemDelegate(new TpdColorDelegate(ColorCB));
    const TTagColorList colors =
        FillTagColorList(TagName.isEmpty() ? clNone : TColor(LookupTagColor(TagName)));
    for (TColor color : colors.Colors)
        ColorCB->addItem(QString(), QVariant::fromValue(uint(color)));
    // addItem put the colour under Qt::UserRole; it is copied to the role that the delegate and
    // SelectedColor read.
    for (int i = 0; i < ColorCB->count(); ++i)
        ColorCB->setItemData(i, ColorCB->itemData(i), tpdColorRole);
    ColorCB->setCurrentIndex(colors.Selected);
    m_label2->setBuddy(ColorCB);

    ShortCutHK = new QKeySequenceEdit(this);
    ShortCutHK->setObjectName(QStringLiteral("ShortCutHK"));
    ShortCutHK->setAccessibleName(m_label11->text());
    m_label11->setBuddy(ShortCutHK);
    // Goes through SetHotKey so that the stored key counts as judged already and raises no
    // question when the box reports it again.
    SetHotKey(TagName.isEmpty() ? 0 : LookupTagShortcut(TagName));

    OKBtn = new QPushButton(LangText(tpdOKText), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(tpdCancelText), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(TagEd, 0, 1);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(ColorCB, 1, 1);
    grid->addWidget(m_label11, 2, 0);
    grid->addWidget(ShortCutHK, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Connected only after the boxes are filled, so that filling them runs no handler. TagEdChange
    // is then called once by hand to clean the given name and to disable OK for an empty one.
    connect(TagEd, &QLineEdit::textChanged, this, &TTagPropDialog::TagEdChange);
    connect(ShortCutHK, &QKeySequenceEdit::keySequenceChanged, this, &TTagPropDialog::ShortCutHKChange);
    connect(ColorCB, qOverload<int>(&QComboBox::activated), this, &TTagPropDialog::ColorCBSelect);
    connect(OKBtn, &QPushButton::clicked, this, &TTagPropDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    TagEdChange();
}

QString TTagPropDialog::TagName() const
{
    return TagEd->text();
}

TColor TTagPropDialog::SelectedColor() const
{
    return TColor(ColorCB->currentData(tpdColorRole).toUInt());
}

int TTagPropDialog::HotKey() const
{
    return KeySequenceToShortCut(ShortCutHK->keySequence());
}

// Sets the key without asking about conflicts: the flag makes ShortCutHKChange return while
// setKeySequence sends its signal. The judged key is read back from the box, so it equals what
// HotKey will report. The flag's earlier value is put back rather than false, which keeps nested
// use correct.
void TTagPropDialog::SetHotKey(int ShortCut)
{
    const bool wasChecking = m_checkingHotKey;
    m_checkingHotKey = true;
    ShortCutHK->setKeySequence(ShortCutToKeySequence(ShortCut));
    m_judgedHotKey = KeySequenceToShortCut(ShortCutHK->keySequence());
    m_checkingHotKey = wasChecking;
}

// setText sends textChanged and so enters this method again; that inner call finds the text clean
// and only sets the OK button.
void TTagPropDialog::TagEdChange()
{
    const QString text = TagEd->text();
    const QString clean = CleanTagName(text);
    if (clean != text) {
        // Keep the caret where the user typed, less the characters dropped before it.
        const int caret = int(CleanTagName(text.left(TagEd->cursorPosition())).size());
        TagEd->setText(clean);
        TagEd->setCursorPosition(caret);
    }
    OKBtn->setEnabled(!clean.isEmpty());
}

// Judges a newly entered key: asks once for each command or tag that holds it, and keeps the key
// only if every answer is yes.
void TTagPropDialog::ShortCutHKChange()
{
    const int hotKey = HotKey();
    // The box reports one key again when its recording ends; that key was judged already.
    if (m_checkingHotKey || hotKey == m_judgedHotKey)
        return;
    m_judgedHotKey = hotKey;
    // Consents given for the previous key do not carry over to the new one.
    CommandsToClear.clear();
    TagToClear.clear();
    if (ShortCutHK->keySequence().count() > 1)
        SetHotKey(hotKey); // one key only, as the stored form holds
    const QList<TShortcutConflict> conflicts = FindShortcutConflicts(
        hotKey, StartName, ShortcutTable(), [](int Command) { return LookupShortcut(Command, true); },
        TagTables().Shortcuts);
    const QString keyText = tpdShortcutText(hotKey);
    for (const TShortcutConflict &conflict : conflicts) {
        const QString holder = conflict.Command != 0
                                   ? LangText(conflict.GroupTextId) + u'/' + LangText(conflict.CommandTextId)
                                   : LangText(tpdTagText) + QStringLiteral(" \"") + conflict.Tag + u'"';
        // The arg call with several strings replaces all places in one pass, so a percent sign
        // within a tag name is not taken for a place marker.
        const QString text = LangText(tpdConflictText).arg(keyText, holder, keyText, LangText(tpdTagText));
        if (tpdAsk(this, text, tpdConfirmCaption, MB_ICONQUESTION) != IDYES) {
            // One refusal drops the consents already given for this key as well, and the box goes
            // back to the tag's stored key, not to a key tried before. A new tag goes back to
            // none.
            CommandsToClear.clear();
            TagToClear.clear();
            SetHotKey(StartName.isEmpty() ? 0 : LookupTagShortcut(StartName));
            return;
        }
        // Only noted here; EditTagProperties takes the key from its holders after OK.
        if (conflict.Command != 0)
            CommandsToClear.append(conflict.Command);
        else
            TagToClear = conflict.Tag;
    }
}

// Declining the merge leaves the box open with the typed name, so the user can choose another.
void TTagPropDialog::OKBtnClick()
{
    const QString name = TagName();
    if (name.isEmpty())
        return;
    if (RenameNeedsMergeQuestion(name, StartName, TagTables().KnownTags) &&
        tpdAsk(this, LangText(tpdMergeText).arg(name), tpdWarningCaption, MB_ICONWARNING) != IDYES)
        return;
    accept();
}

// Only the last entry, the custom colour, opens the colour dialog, which starts from that entry's
// present colour. If the dialog is cancelled, the entry stays chosen with the colour it had.
void TTagPropDialog::ColorCBSelect(int Index)
{
    if (Index != ColorCB->count() - 1)
        return;
    const QColor chosen = QColorDialog::getColor(ToQColor(SelectedColor()), this);
    if (!chosen.isValid())
        return;
    const QVariant value = QVariant::fromValue(uint(FromQColor(chosen)));
    // Both roles are written so that they stay equal, as the constructor left them.
    ColorCB->setItemData(Index, value);
    ColorCB->setItemData(Index, value, tpdColorRole);
    ColorCB->update();
}

// One shared object, created at the first call; callbacks set through the returned reference are
// seen by all later callers.
TTagDialogServices &TagDialogServices()
{
    static TTagDialogServices services;
    return services;
}

bool EditTagProperties(QWidget *Owner, TDB &DB, QString &TagName)
{
    TTagPropDialog dialog(Owner, TagName);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    const QString name = dialog.TagName();
    // A new tag always gets in here, as TagName is empty and OK does not accept an empty name. An
    // existing tag left under its name skips both the rename and the adding.
    if (name != TagName) {
        if (!TagName.isEmpty())
            RenameTagEverywhere(DB, TagName, name);
        else
            AddKnownTags({name});
    }
    // The name is in place before colour and key are assigned, because both are stored under it.
    // On Cancel the caller's TagName is not touched.
    TagName = name;
    AssignTagColor(DB, name, int(dialog.SelectedColor()));
    // The former holders lose the key before the tag receives it, so that it is never stored for
    // two at once.
    for (int command : dialog.CommandsToClear)
        StoreShortcut(command, 0);
    if (!dialog.TagToClear.isEmpty())
        AssignTagShortcut(dialog.TagToClear, 0);
    AssignTagShortcut(name, dialog.HotKey());
    // Called last, when all shortcuts are stored, and after every OK, even if the hot key did not
    // change.
    if (TagDialogServices().ShortcutsChanged)
        TagDialogServices().ShortcutsChanged();
    return true;
}
