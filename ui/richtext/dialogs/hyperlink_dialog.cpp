/*
 * Lets the user edit a link's text and address on one of three pages (item, internet, file) and
 * turns the outcome into a URL. ShowHyperlinkDialog runs the whole cycle: Init fills the fields,
 * the user changes them, and Results reads them after OK. The radio buttons choose the page
 * through RBClick, and ActiveLinkText reads that page's box. m_lastLink and m_autoText record
 * whether the text still follows the link or the picked names.
 */
#include "ui/richtext/dialogs/hyperlink_dialog.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_url.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// Shared by all dialogs of the process: Init opens on this kind when it gets no URL, and
// ShowHyperlinkDialog updates it after OK.
int LastHyperlinkKind = hkItem;

// Returns a reference to the one stored picker, so assigning to the result installs it for
// BrowseBtnClick.
THyperlinkItemPicker &HyperlinkItemPicker()
{
    static THyperlinkItemPicker picker;
    return picker;
}

// Whatever does not look like a URL is taken for a file. An item link therefore has to pass
// LooksLikeURL first, and only then is it told apart from an internet address.
THyperlinkKind HyperlinkKindOf(const QString &URL)
{
    if (!LooksLikeURL(URL))
        return hkFile;
    return IsItemURL(URL) ? hkItem : hkInternet;
}

QString FileLinkForProgram(const QString &Chosen, const QString &ProgramFolder, bool Portable)
{
    // A file or a folder gives its own absolute path. A name that is neither gives its parent
    // folder: a missing C:/docs/new.txt becomes C:/docs.
    QFileInfo info(Chosen);
    QString path = info.isFile() ? info.absoluteFilePath() : info.absolutePath();
    if (info.isDir())
        path = info.absoluteFilePath();
    if (!Portable || ProgramFolder.isEmpty())
        return path;
    const QString folder = QDir::cleanPath(QFileInfo(ProgramFolder).absoluteFilePath());
    // With the program in C:/Prog, C:/Prog/docs/a.txt becomes docs/a.txt. C:/other.txt would be
    // ../other.txt and keeps its absolute path, as does a file on another drive, for which
    // relativeFilePath returns an absolute path.
    const QString relative = QDir(folder).relativeFilePath(path);
    if (relative.startsWith(QLatin1String("..")) || QFileInfo(relative).isAbsolute())
        return path;
    return relative;
}

QString HyperlinkURLResult(const QString &LinkText)
{
    // An empty answer means there is no converted address, and the typed text is used as it is.
    // Double quotes are then removed wherever they stand, so a path pasted in quotes loses both.
    const QString asURL = AddressToURL(LinkText);
    QString url = asURL.isEmpty() ? LinkText : asURL;
    url.remove(u'"');
    return url;
}

namespace {

constexpr int W = 440;
constexpr int M = 8;
constexpr int Row = 22;

QLabel *label(QWidget *parent, const char *name, int text, const QRect &r)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Label6 passes 0 and gets no tag, because RBClick sets its text at run time.
    if (text)
        SetTag(l, -text);
    l->setGeometry(r);
    return l;
}

QLineEdit *edit(QWidget *parent, const char *name, const QRect &r)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, int text, const QRect &r)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    SetTag(b, -text);
    b->setGeometry(r);
    return b;
}

} // namespace

THyperlinkDialog::THyperlinkDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("THyperlinkDialog"));
    SetTag(this, -572);
    Label1 = label(this, "Label1", 573, {M, M, W - 2 * M, 18});
    ItemRB = new QRadioButton(this);
    ItemRB->setObjectName(QStringLiteral("ItemRB"));
    SetTag(ItemRB, -576);
    ItemRB->setGeometry(M + 4, 28, 168, Row);
    // Checked before the toggled signals are connected, so RBClick does not run on controls that
    // do not exist yet. Init calls it later.
    ItemRB->setChecked(true);
    InternetRB = new QRadioButton(this);
    InternetRB->setObjectName(QStringLiteral("InternetRB"));
    SetTag(InternetRB, -575);
    InternetRB->setGeometry(M + 180, 28, 130, Row);
    FileRB = new QRadioButton(this);
    FileRB->setObjectName(QStringLiteral("FileRB"));
    SetTag(FileRB, -588);
    FileRB->setGeometry(M + 316, 28, W - 2 * M - 316, Row);
    Label2 = label(this, "Label2", 571, {M, 60, W - 2 * M, 18});
    TextEd = edit(this, "TextEd", {M, 78, W - 2 * M, Row + 2});

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 110, W, 50);
    auto *itemTS = new QWidget;
    itemTS->setObjectName(QStringLiteral("ItemTS"));
    Label3 = label(itemTS, "Label3", 577, {M, 0, W - 2 * M, 18});
    ItemLinkEd = edit(itemTS, "ItemLinkEd", {M, 18, W - 2 * M - 36, Row + 2});
    BrowseBtn = button(itemTS, "BrowseBtn", 40, {W - M - 32, 18, 32, Row + 2});
    auto *internetTS = new QWidget;
    internetTS->setObjectName(QStringLiteral("InternetTS"));
    Label4 = label(internetTS, "Label4", 578, {M, 0, W - 2 * M, 18});
    IntLinkEd = edit(internetTS, "IntLinkEd", {M, 18, W - 2 * M - 80, Row + 2});
    IntLinkEd->setText(QStringLiteral("https://"));
    TestBtn = button(internetTS, "TestBtn", 580, {W - M - 75, 18, 75, Row + 2});
    auto *fileTS = new QWidget;
    fileTS->setObjectName(QStringLiteral("FileTS"));
    Label5 = label(fileTS, "Label5", 589, {M, 0, W - 2 * M, 18});
    FileNameEd = edit(fileTS, "FileNameEd", {M, 18, W - 2 * M - 36, Row + 2});
    FileBrowseBtn = button(fileTS, "FileBrowseBtn", 40, {W - M - 32, 18, 32, Row + 2});
    // The labels name their boxes for screen readers.
    Label2->setBuddy(TextEd);
    Label3->setBuddy(ItemLinkEd);
    Label4->setBuddy(IntLinkEd);
    Label5->setBuddy(FileNameEd);
    // The order of the pages must match the hk values: RBClick uses them as page indexes, and
    // ActiveLinkText and LastHyperlinkKind read the index back as a kind.
    PageControl1->addWidget(itemTS);
    PageControl1->addWidget(internetTS);
    PageControl1->addWidget(fileTS);

    Label6 = label(this, "Label6", 0, {M, 166, W - 2 * M, 48});
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // OK starts at 440 - 150 - 8 - 6 = 276 and ends at 351; Cancel follows at 357 and ends at 432,
    // 8 pixels from the right edge.
    OKBtn = button(this, "OKBtn", 10, {W - 2 * 75 - M - 6, 222, 75, 25});
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", 11, {W - 75 - M, 222, 75, 25});
    setFixedSize(W, 255);
    TranslateComponent(this);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A switch emits toggled twice, once for the button going off; only the one going on selects
    // the page.
    for (QRadioButton *rb : {ItemRB, InternetRB, FileRB})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RBClick();
        });
    for (QLineEdit *e : {TextEd, ItemLinkEd, IntLinkEd, FileNameEd})
        connect(e, &QLineEdit::textChanged, this, &THyperlinkDialog::TextChange);
    connect(BrowseBtn, &QPushButton::clicked, this, &THyperlinkDialog::BrowseBtnClick);
    connect(TestBtn, &QPushButton::clicked, this, &THyperlinkDialog::TestBtnClick);
    connect(FileBrowseBtn, &QPushButton::clicked, this, &THyperlinkDialog::FileBrowseBtnClick);
    // textChanged also fires for texts set by the program, so key presses are watched to recognise
    // the user's own typing.
    TextEd->installEventFilter(this);
    TextEd->setFocus();
}

bool THyperlinkDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    // Whatever the user types into the text makes it theirs: picked names no longer replace it.
    if (Watched == TextEd && Event->type() == QEvent::KeyPress && !TextEd->isReadOnly())
        m_autoText = false;
    return TParentModalForm::eventFilter(Watched, Event);
}

// The kind is settled in rising priority: the last one used, then that of a given URL, then
// internet when InternetOnly is set. The item kind needs no branch at the start because the
// constructor has already checked it.
void THyperlinkDialog::Init(const QString &Text, const QString &URL, bool InternetOnly)
{
    if (LastHyperlinkKind == hkInternet)
        InternetRB->setChecked(true);
    else if (LastHyperlinkKind == hkFile)
        FileRB->setChecked(true);
    {
        // Filling the boxes is kept silent so that TextChange runs once, when both the page and
        // the link are in place.
        const QSignalBlocker block(TextEd);
        TextEd->setText(Text);
    }
    // Called directly because no toggled signal comes when the item button simply stays checked;
    // page and hint would otherwise not be set.
    RBClick();
    m_autoText = Text.isEmpty();
    if (!URL.isEmpty()) {
        const QSignalBlocker b1(ItemLinkEd), b2(IntLinkEd), b3(FileNameEd);
        switch (HyperlinkKindOf(URL)) {
        case hkFile:
            FileNameEd->setText(URL);
            FileRB->setChecked(true);
            break;
        case hkItem:
            ItemLinkEd->setText(URL);
            ItemRB->setChecked(true);
            break;
        case hkInternet:
            IntLinkEd->setText(URL);
            InternetRB->setChecked(true);
            break;
        }
    }
    // An empty text takes the link shown (also the "https://" an empty address starts with).
    m_lastLink.clear();
    TextChange();
    if (InternetOnly) {
        InternetRB->setChecked(true);
        ItemRB->setEnabled(false);
        FileRB->setEnabled(false);
    }
}

int THyperlinkDialog::ActivePage() const
{
    return PageControl1->currentIndex();
}

QString THyperlinkDialog::ActiveLinkText() const
{
    switch (ActivePage()) {
    case hkItem:
        return ItemLinkEd->text();
    case hkInternet:
        return IntLinkEd->text();
    default:
        return FileNameEd->text();
    }
}

void THyperlinkDialog::Results(QString &Text, QString &URL) const
{
    // A comma in the item link stands for several picked items. The text returned is then the
    // picker's own "A,B", not the "A, B" shown in the box.
    if (ItemRB->isChecked() && ItemLinkEd->text().contains(u','))
        Text = m_pickedNames;
    else
        Text = TextEd->text();
    URL = HyperlinkURLResult(ActiveLinkText());
}

void THyperlinkDialog::RBClick()
{
    const int page = FileRB->isChecked() ? hkFile : InternetRB->isChecked() ? hkInternet : hkItem;
    PageControl1->setCurrentIndex(page);
    Label6->setText(page == hkItem ? LangText(585) + QStringLiteral("\r\n ") + LangText(586) : LangText(585));
    // When the text is already there and only the link is missing, the cursor goes straight to the
    // link.
    if (page == hkItem && !TextEd->text().isEmpty() && ItemLinkEd->text().isEmpty())
        ItemLinkEd->setFocus();
}

// Starting with an empty text and link, typing "a" and then "ab" as the link makes the text "a"
// and then "ab". Once the text is "my page" it no longer equals m_lastLink and stays, while
// m_lastLink keeps moving with the link. A text that matches the link again resumes following.
void THyperlinkDialog::TextChange()
{
    // The text follows the link until the user writes a text of their own.
    if (TextEd->text() == m_lastLink) {
        const QSignalBlocker block(TextEd);
        TextEd->setText(ActiveLinkText());
    }
    m_lastLink = ActiveLinkText();
}

// Used after several items were picked: text and link become read-only and the other two kinds are
// disabled. Key presses in the read-only text are ignored by eventFilter, so m_autoText survives.
void THyperlinkDialog::setItemsLocked(bool Locked)
{
    for (QLineEdit *e : {TextEd, ItemLinkEd}) {
        e->setReadOnly(Locked);
        QPalette p = e->palette();
        // The colour comes from the dialog's palette, not from the box's own, which this method
        // changes; unlocking can thus restore the normal background.
        p.setColor(QPalette::Base, palette().color(Locked ? QPalette::Button : QPalette::Base));
        e->setPalette(p);
    }
    InternetRB->setEnabled(!Locked);
    FileRB->setEnabled(!Locked);
}

void THyperlinkDialog::BrowseBtnClick()
{
    QString names, urls;
    // Without a picker, or when it returns false, the fields and the lock stay as they were.
    if (!HyperlinkItemPicker() || !HyperlinkItemPicker()(this, ItemLinkEd->text(), names, urls))
        return;
    // Undoes the lock of an earlier multiple pick, so that a single item can be edited again.
    setItemsLocked(false);
    // A line break at the end would otherwise make one picked item look like several.
    urls = urls.trimmed();
    if (urls.contains(u'\n')) {
        m_autoText = true;
        setItemsLocked(true);
        // The pairs are replaced first, since replacing the bare line feed first would leave a
        // carriage return before each comma. "u1\r\nu2" becomes "u1, u2", and its comma is what
        // Results tests for.
        urls.replace(QLatin1String("\r\n"), QLatin1String(", "));
        urls.replace(u'\n', QLatin1String(", "));
    }
    // A text typed by the user survives a single pick, but a multiple pick has set m_autoText
    // above and always replaces it.
    if (m_autoText) {
        m_pickedNames = names;
        QStringList parts = names.split(u',');
        const QSignalBlocker block(TextEd);
        TextEd->setText(parts.join(QLatin1String(", ")));
    }
    // This signal is not blocked: TextChange finds the names in the text instead of the old link,
    // leaves them alone and records the new link.
    ItemLinkEd->setText(urls);
}

void THyperlinkDialog::TestBtnClick()
{
    OpenLinkTarget(IntLinkEd->text());
}

void THyperlinkDialog::FileBrowseBtnClick()
{
    const QString start = FileNameEd->text().isEmpty() ? LangText(2325) : FileNameEd->text();
    // ChooseFile, when set, takes the place of the system's file dialog; an empty answer from
    // either counts as cancelled.
    const QString chosen =
        ChooseFile ? ChooseFile(this, start) : QFileDialog::getOpenFileName(this, QString(), start);
    if (chosen.isEmpty())
        return;
    FileNameEd->setText(FileLinkForProgram(chosen, ProgramFolder(), PortableMode));
}

// Text and URL carry the initial values in and the results out; they are written only after OK, so
// a cancelled dialog leaves the caller's strings unchanged.
bool ShowHyperlinkDialog(QWidget *Owner, QString &Text, QString &URL, bool InternetOnly)
{
    THyperlinkDialog dialog(Owner);
    dialog.Init(Text, URL, InternetOnly);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    dialog.Results(Text, URL);
    // Must be read while the dialog still exists, and only after OK, so cancelling does not change
    // where the next dialog opens.
    LastHyperlinkKind = dialog.ActivePage();
    return true;
}
