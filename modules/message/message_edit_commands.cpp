// The composer's window commands: print, Cc and Bcc rows, the standard toolbar, zoom of the body and the tag
// buttons of the message.

#include "modules/message/message_edit_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tag_chips.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/inline_content.h"
#include "modules/message/core/window_commands.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/zoom_logic.h"
#include "ui/richtext/html/html_print.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Adds printing, the optional address rows, body zoom and message tags to the composer window.
// CreateWindowCommands builds the actions, buttons and event filters, and the other form methods
// answer them; it needs the panels, StdBB, TextEd and FMessages to exist already. The row and
// toolbar choices live in Settings::MsgEdit, while FZoomPoints counts the zoom of the plain text.
// A tag change reported by the message list leads through TagsChanged to UpdateTagsPanel, which
// rebuilds the tag buttons. A print collects the header and body first, then hands one document to
// a TComposerPrintRun that deletes itself when it ends.
constexpr int cmdTxtPrint = 177, cmdTxtShowCc = 6206, cmdTxtShowBcc = 6207, cmdTxtShowStdBtn = 6208,
              cmdTxtZoom = 3515, cmdTxtZoomIn = 3502, cmdTxtZoomOut = 3503, cmdTxtZoomReset = 58,
              cmdTxtTags = 3229, cmdTxtRemoveTag = 3279, cmdTxtClose = 41;

// Lengths are given for 96 DPI.
int cmdScaled(const QWidget *Widget, int Value)
{
    // Integer arithmetic drops the fraction: 12 becomes 18 at 144 DPI, and 3 stays 3 at 120 DPI
    // (3.75 cut).
    return Value * Widget->logicalDpiX() / 96;
}

// The body editors' zoom by Ctrl+wheel, and Ctrl+Shift+0 where the HTML editor's document window
// takes the key before the window's shortcut sees it. Watches the plain editor's viewport and
// every widget inside the body panel, also those the HTML editor makes later.
class TComposerZoomWatch : public QObject
{
public:
    explicit TComposerZoomWatch(TMessageEditForm *Form) : QObject(Form), m_form(Form) {}

    void Watch(QObject *Object)
    {
        // Qt keeps an object's filter only once, so watching a widget a second time does not make
        // its events arrive twice.
        Object->installEventFilter(this);
        for (QObject *child : Object->children())
            if (child->isWidgetType())
                Watch(child);
    }

protected:
    // A true answer swallows the event, so the editor does not also scroll or act on a wheel turn
    // or key that was used for the zoom. Everything else passes on untouched.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        // Qt can report a child while its own constructor is still running, so Watch relies on
        // nothing beyond its QObject side. Installing the filter here is what extends the watch to
        // widgets nested at any depth.
        case QEvent::ChildAdded:
            if (QObject *child = static_cast<QChildEvent *>(Event)->child(); child && child->isWidgetType())
                Watch(child);
            return false;
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(Event);
            const int delta = wheel->angleDelta().y();
            // Without Ctrl the wheel scrolls as usual; a delta of 0 is a purely horizontal turn
            // and gives no zoom direction.
            if (!(wheel->modifiers() & Qt::ControlModifier) || delta == 0)
                return false;
            // The editor inside the document window sees the same wheel again: zoom once.
            if (wheel->timestamp() != 0 && wheel->timestamp() == m_lastWheel)
                return true;
            // The mark is taken before zooming, so the same event is recognised when it comes by
            // on another watched widget. A timestamp of 0 identifies nothing, and such events are
            // each zoomed.
            m_lastWheel = wheel->timestamp();
            if (delta > 0)
                m_form->ZoomBodyIn();
            else
                m_form->ZoomBodyOut();
            return true;
        }
        case QEvent::KeyPress: {
            // A zoom key reaches the HTML editor's document window only when the window claimed
            // it from the window's shortcuts: the command runs all the same.
            auto *key = static_cast<QKeyEvent *>(Event);
            // Keys from the plain editor's viewport leave here, as it lies outside the HTML
            // editor; for them the window's ordinary shortcuts do the work.
            if (!m_form->HTMLEd || !m_form->HTMLEd->isAncestorOf(qobject_cast<QWidget *>(Watched)))
                return false;
            // The keypad flag is removed because the shortcuts are stored without it: Ctrl with
            // the keypad's plus then equals the stored Ctrl+Plus.
            const QKeySequence pressed(
                QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
            for (QAction *zoom : {m_form->ZoomInMI, m_form->ZoomOutMI, m_form->ZoomResetMI})
                if (zoom->shortcuts().contains(pressed)) {
                    zoom->trigger();
                    return true;
                }
            return false;
        }
        default:
            return false;
        }
    }

private:
    TMessageEditForm *m_form;
    quint64 m_lastWheel = 0;
};

// A tag below the subject: its caption on the tag's colour, the full name as its tip.
class TComposerTagButton : public QAbstractButton
{
public:
    TComposerTagButton(const QString &Tag, QWidget *Parent) : QAbstractButton(Parent), m_tag(Tag)
    {
        // The caption may be shortened, so m_tag keeps the full name, which the colour lookup
        // needs. Without a focus policy, clicking a tag leaves the cursor in the field being
        // written.
        setText(ShortenTagName(Tag));
        setToolTip(Tag);
        setAccessibleName(Tag);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }
    const QString &Tag() const { return m_tag; }
    // A child of this button, set by UpdateTagsPanel right after construction. cmdLayoutTagButtons
    // uses it unchecked, so a button must have it before the row is laid out.
    QToolButton *Close = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TColor colour = TagColorHook ? TagColorHook(m_tag) : clNone;
        QColor fill = colour == clNone ? palette().color(QPalette::Button) : ToQColor(colour);
        if (underMouse() && isEnabled())
            fill = fill.darker(110);
        // A coloured tag is judged by its own colour, not by the darkened hover fill, so its
        // caption does not flip between black and white under the mouse. The 0.5 limit must match
        // the one in UpdateTagsPanel, or caption and cross would differ.
        const QColor text = ColorLuma(colour == clNone ? FromQColor(fill) : colour) < 0.5f
                                ? QColor(Qt::white)
                                : QColor(Qt::black);
        QPainterPath outline;
        // Half a pixel is taken off each side so that the one-pixel outline runs through pixel
        // centres and is neither blurred nor cut at the edge.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.fillPath(outline, fill);
        painter.setPen(fill.darker(130));
        painter.drawPath(outline);
        QRect captionRect = rect().adjusted(cmdScaled(this, 6), 0, -cmdScaled(this, 6), 0);
        if (Close && !Close->isHidden())
            captionRect.setRight(Close->geometry().left() - 1);
        painter.setPen(text);
        painter.drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         fontMetrics().elidedText(this->text(), Qt::ElideRight, captionRect.width()));
    }

private:
    QString m_tag;
};

// The close glyph of a tag's remove button, in the caption's colour.
QIcon cmdCrossIcon(const QColor &Colour, int Size)
{
    // Size 12 gives a pen of 1.5 and strokes running from 3.36 to 8.64; at size 8 and below the
    // pen stays at 1.
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour, std::max(1.0, Size / 8.0)));
    const qreal inset = Size * 0.28;
    painter.drawLine(QPointF(inset, inset), QPointF(Size - inset, Size - inset));
    painter.drawLine(QPointF(Size - inset, inset), QPointF(inset, Size - inset));
    return QIcon(pixmap);
}

// Where the tag buttons start in their panel (the subject box's left edge).
constexpr char cmdTagsLeftProperty[] = "composerTagsLeft";

// Lays the tag buttons out in the panel's width (the buttons narrow when the row is too short).
void cmdLayoutTagButtons(QWidget *Panel, int LeftMargin)
{
    // Hidden buttons are skipped because UpdateTagsPanel only hides the old ones and lets them be
    // deleted later; counting them would leave holes in the row. isHidden looks at the button
    // alone, so this also works while the panel or window is not shown yet.
    QList<TComposerTagButton *> buttons;
    for (QObject *child : Panel->children())
        if (auto *button = dynamic_cast<TComposerTagButton *>(child); button && !button->isHidden())
            buttons.append(button);
    if (buttons.isEmpty())
        return;
    WindowCommands::TTagRowInput in;
    in.Padding = cmdScaled(Panel, 12);
    in.CloseWidth = cmdScaled(Panel, 15);
    in.Gap = cmdScaled(Panel, 4);
    in.RowWidth = Panel->width() - LeftMargin;
    for (TComposerTagButton *button : buttons)
        in.TextWidths.push_back(button->fontMetrics().horizontalAdvance(button->text()));
    // The widths are read back by button index, so there must be one for each text passed in, in
    // the same order.
    const std::vector<int> widths = WindowCommands::TagButtonWidths(in);
    // At 96 DPI the panel of 24 gives a top of 2 and buttons 20 high, and the remove button, inset
    // by 3, is 14 high. The max keeps a very low panel from giving a negative height.
    const int top = cmdScaled(Panel, 2), height = std::max(0, Panel->height() - 2 * top);
    int x = LeftMargin;
    for (int i = 0; i < buttons.size(); ++i) {
        // The gap comes before each button, the first one included; UpdateTagsPanel takes one gap
        // off the margin to make up for it.
        x += in.Gap;
        TComposerTagButton *button = buttons.at(i);
        button->setGeometry(x, top, widths[size_t(i)], height);
        const int inset = cmdScaled(Panel, 3);
        button->Close->setGeometry(button->width() - in.CloseWidth - inset, inset, in.CloseWidth,
                                   std::max(0, height - 2 * inset));
        x += widths[size_t(i)];
    }
}

// Relays the tag buttons when the panel changes its width, and puts the panel right when the
// window first shows the message it was opened with.
// It keeps the panel itself and looks at the event first: the window's own part is gone while its
// children are destroyed, and their events still pass through here.
class TComposerTagsWatch : public QObject
{
public:
    TComposerTagsWatch(TMessageEditForm *Form, QWidget *Panel) : QObject(Form), m_form(Form), m_panel(Panel)
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize && Watched == m_panel)
            cmdLayoutTagButtons(m_panel, m_panel->property(cmdTagsLeftProperty).toInt());
        else if (Event->type() == QEvent::Show && Watched == parent() && !m_shown) {
            // Never cleared, so hiding and showing the window again does not rebuild the buttons.
            m_shown = true;
            m_form->UpdateTagsPanel();
        }
        // The filter only listens: panel and window must still handle their own resize and show
        // events.
        return false;
    }

private:
    TMessageEditForm *m_form;
    QWidget *m_panel;
    bool m_shown = false;
};

// One print of the composer: the printed form laid out by the engine, then painted onto the
// printer. Goes with the window.
class TComposerPrintRun : public QObject
{
public:
    TComposerPrintRun(TMessageEditForm *Form, std::function<void(const QByteArray &)> Done)
        : QObject(Form), m_form(Form), m_done(std::move(Done)), m_printer(QPrinter::HighResolution)
    {
    }
    void Start(const QString &Document)
    {
        // Kept in the object because the dialog does not block: Start returns long before render
        // needs the text.
        m_document = Document;
        const auto &setup = TMessageEditForm::ComposerPrinterSetup();
        if (setup && setup(m_printer)) {
            render();
            return;
        }
        auto *dialog = new QPrintDialog(&m_printer, m_form);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Cancelling also goes through finish, so Done hears of it with empty bytes and the run is
        // deleted instead of staying until the window closes.
        connect(dialog, &QDialog::finished, this, [this](int Result) {
            if (Result == QDialog::Accepted)
                render();
            else
                finish({});
        });
        dialog->open();
    }

private:
    void render()
    {
        // Started only after the printer is set up, since HtmlPrintLayout reads the page from
        // m_printer and a choice made in the dialog has to count.
        m_render = new THtmlPdfRender(this);
        QPointer<TMessageEditForm> form(m_form);
        // Pictures named by content id are looked up in the form when the engine asks for them,
        // which is after this call has returned; hence the guarded pointer.
        m_render->CidResolver = [form](const QString &ContentId, QByteArray &Data, QString &MimeType) {
            return form && ResolveInlineContent(form.data(), ContentId, Data, MimeType);
        };
        m_render->Render(m_document, HtmlPrintLayout(m_printer), [this](const QByteArray &Pdf) {
            // A failed painting yields empty bytes, the same answer as a cancelled dialog, so Done
            // cannot tell the two apart.
            const QByteArray printed = PaintPdfPages(Pdf, m_printer) ? Pdf : QByteArray();
            // The engine's call returns first: the view that answered goes only after it.
            QTimer::singleShot(0, this, [this, printed] { finish(printed); });
        });
    }
    void finish(const QByteArray &Printed)
    {
        // Done runs while the run still exists; deleteLater then removes it, and the renderer it
        // owns, from the event loop.
        if (m_done)
            m_done(Printed);
        deleteLater();
    }
    TMessageEditForm *m_form;
    std::function<void(const QByteArray &)> m_done;
    QPrinter m_printer;
    QString m_document;
    THtmlPdfRender *m_render = nullptr;
};

QString cmdAddressesHTML(const QString &Text, bool OnlyFirst)
{
    // The empty answer covers a field without addresses and also keeps list[0] from being read in
    // an empty list.
    TIdEMailAddressList list;
    list.SetEMailAddresses(Text);
    if (list.Count() == 0)
        return QString();
    return OnlyFirst ? AddressItemToHTML(*list[0]) : AddressListToHTML(list);
}

} // namespace

std::function<bool(QPrinter &Printer)> &TMessageEditForm::ComposerPrinterSetup()
{
    // One hook for all composer windows, returned by reference so that it can be assigned. While
    // it is empty, or when it answers false, the print dialog is shown.
    static std::function<bool(QPrinter &)> setup;
    return setup;
}

void TMessageEditForm::CreateWindowCommands()
{
    // The menus are found by object name and may be missing; the actions are made all the same and
    // their keys still work.
    auto *fileMenu = findChild<QMenu *>(QStringLiteral("FileMenu"));
    auto *viewMenu = findChild<QMenu *>(QStringLiteral("ViewMenu"));
    const auto action = [this](const char *Name, int Text) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        // Adding each action to the window is what makes its shortcut work there, even when no
        // visible menu holds it.
        addAction(item);
        return item;
    };

    if (auto *fileNewMI = findChild<QAction *>(QStringLiteral("FileNewMI")))
        connect(fileNewMI, &QAction::triggered, this, [this] { FileNewMIClick(); });
    FilePrintMI = action("FilePrintMI", cmdTxtPrint);
    FilePrintMI->setShortcut(QKeySequence::Print);
    FilePrintMI->setShortcutContext(Qt::WindowShortcut);
    connect(FilePrintMI, &QAction::triggered, this, [this] { FilePrintMIClick(); });
    if (fileMenu)
        fileMenu->insertAction(FileCloseMI, FilePrintMI);

    // The View menu: the Cc and Bcc rows, the standard toolbar and, not shown, the zoom commands
    // whose keys the window answers.
    QAction *showCcMI = action("ShowCcMI", cmdTxtShowCc);
    QAction *showBccMI = action("ShowBccMI", cmdTxtShowBcc);
    QAction *showStdBtnMI = action("ShowStdBtnMI", cmdTxtShowStdBtn);
    for (QAction *item : {showCcMI, showBccMI, showStdBtnMI})
        item->setCheckable(true);
    // Connected to triggered, not toggled: the setChecked calls made when the View menu opens must
    // not run the click handlers and flip the settings.
    connect(showCcMI, &QAction::triggered, this, [this] { ShowCcMIClick(); });
    connect(showBccMI, &QAction::triggered, this, [this] { ShowBccMIClick(); });
    connect(showStdBtnMI, &QAction::triggered, this, [this] { ShowStdBtnMIClick(); });
    ZoomInMI = action("ZoomInMI", cmdTxtZoomIn);
    // On many layouts plus is the shifted equals key, so both forms are accepted and zooming in
    // needs no Shift.
    ZoomInMI->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    ZoomOutMI = action("ZoomOutMI", cmdTxtZoomOut);
    ZoomOutMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ZoomResetMI = action("ZoomResetMI", cmdTxtZoomReset);
    // With Shift held, the 0 key may be reported as a closing parenthesis, as on a US layout; the
    // second sequence catches that.
    ZoomResetMI->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_ParenRight)});
    for (QAction *item : {ZoomInMI, ZoomOutMI, ZoomResetMI})
        item->setShortcutContext(Qt::WindowShortcut);
    connect(ZoomInMI, &QAction::triggered, this, [this] { ZoomBodyIn(); });
    connect(ZoomOutMI, &QAction::triggered, this, [this] { ZoomBodyOut(); });
    connect(ZoomResetMI, &QAction::triggered, this, [this] { ZoomBodyReset(); });
    if (viewMenu) {
        viewMenu->addAction(showCcMI);
        viewMenu->addAction(showBccMI);
        viewMenu->addAction(showStdBtnMI);
        QMenu *zoomSMI = viewMenu->addMenu(LangText(cmdTxtZoom));
        zoomSMI->setObjectName(QStringLiteral("ZoomSMI"));
        SetTag(zoomSMI->menuAction(), -cmdTxtZoom);
        zoomSMI->addActions({ZoomInMI, ZoomOutMI, ZoomResetMI});
        // Only the submenu's entry is hidden; hiding or disabling the actions themselves would
        // switch off their keys.
        zoomSMI->menuAction()->setVisible(false);
        // The check marks are read afresh on each opening because the buttons beside To and in the
        // rows change the same settings without touching these actions.
        connect(viewMenu, &QMenu::aboutToShow, this, [=] {
            showCcMI->setChecked(Settings::MsgEdit.ShowCcField);
            showBccMI->setChecked(Settings::MsgEdit.ShowBccField);
            showStdBtnMI->setChecked(Settings::MsgEdit.ShowStdBtn);
        });
    }

    // While hidden, Cc and Bcc are offered beside To; a shown row closes with its own button.
    for (const bool cc : {true, false}) {
        auto *show = new QToolButton(ToPan);
        // ShowCcUpdate and ShowBccUpdate find the button by this name; with another name it would
        // no longer disappear when its row opens.
        show->setObjectName(QLatin1String(cc ? "ShowCcBtn" : "ShowBccBtn"));
        show->setText(LangText(cc ? mhlCc : mhlBcc));
        SetComposerTexts(show, {cc ? mhlCc : mhlBcc});
        show->setAutoRaise(true);
        ToPan->layout()->addWidget(show);
        connect(show, &QToolButton::clicked, this, [this, cc] { cc ? ShowCcMIClick() : ShowBccMIClick(); });
        QWidget *pan = cc ? CcPan : BccPan;
        auto *close = new QToolButton(pan);
        close->setObjectName(QLatin1String(cc ? "CloseCcBtn" : "CloseBccBtn"));
        close->setText(QStringLiteral("\u00d7"));
        SetComposerTexts(close, {cmdTxtClose, cc ? mhlCc : mhlBcc});
        close->setAutoRaise(true);
        pan->layout()->addWidget(close);
        connect(close, &QToolButton::clicked, this, [this, cc] { cc ? ShowCcMIClick() : ShowBccMIClick(); });
    }

    // The tags of the message: a row below the subject, and the picker on the standard toolbar.
    TagsPnl = new QWidget(TopPan);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    SetComposerTexts(TagsPnl, {cmdTxtTags});
    TagsPnl->setFixedHeight(cmdScaled(this, 24));
    TagsPnl->hide();
    TopPan->layout()->addWidget(TagsPnl);
    auto *tagsWatch = new TComposerTagsWatch(this, TagsPnl);
    // One watch serves two objects: the panel for its resizes and the window for its first show.
    TagsPnl->installEventFilter(tagsWatch);
    installEventFilter(tagsWatch);
    SelectTagsAC = action("SelectTagsAC", cmdTxtTags);
    // The picker lives above this module: without it there is nothing to choose from.
    SelectTagsAC->setEnabled(bool(TagsFrameHooks().ChooseTags));
    connect(SelectTagsAC, &QAction::triggered, this, [this] { SelectTagsACExecute(); });
    StdBB->addAction(SelectTagsAC);
    if (QWidget *button = StdBB->widgetForAction(SelectTagsAC)) {
        button->setObjectName(QStringLiteral("SelectTagsBtn"));
        SetComposerTexts(button, {cmdTxtTags});
    }
    // The list already reports tag changes (the message becomes modified); the buttons follow.
    auto before = FMessages->OnTagsChange;
    // The handler already there is captured and called first, so its work is kept. Item is tested
    // for null before the comparison, since otherwise a null item would match a composer that has
    // no message.
    FMessages->OnTagsChange = [this, before](TQRVLItem *Item) {
        if (before)
            before(Item);
        if (Item && Item == Message())
            TagsChanged();
    };

    // Comes after the zoom actions are made, because the filter reads their shortcuts without
    // checking the pointers.
    auto *zoomWatch = new TComposerZoomWatch(this);
    zoomWatch->Watch(TextEd->viewport());
    zoomWatch->Watch(BodyPan);

    ShowRows(Settings::MsgEdit.ShowCcField, Settings::MsgEdit.ShowBccField);
    StdBB->setVisible(Settings::MsgEdit.ShowStdBtn);
}

void TMessageEditForm::FileNewMIClick()
{
    ShowMessageEditor(FDB, this, FidAccount, 0, 0, memNew, QString());
}

void TMessageEditForm::FilePrintMIClick(std::function<void(const QByteArray &Pdf)> Done)
{
    // The header is filled from the fields at this moment, so edits made while the print dialog is
    // open do not reach the paper. From prints its first address only, To and Cc print all of
    // theirs.
    WindowCommands::TPrintHeader header;
    header.FromLabel = LangText(mhlFrom);
    header.FromHTML = cmdAddressesHTML(FromCB->currentText(), true);
    header.ToLabel = LangText(mhlTo);
    header.ToHTML = cmdAddressesHTML(ToTF->Text(), false);
    header.CcLabel = LangText(mhlCc);
    header.CcHTML = cmdAddressesHTML(CcTF->Text(), false);
    header.DateLabel = LangText(mhlDate);
    header.DateText = FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(),
                                            qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    header.SubjectLabel = LangText(mhlSubject);
    header.Subject = Subject();
    const QString top = WindowCommands::PrintHeaderHTML(header);
    auto *run = new TComposerPrintRun(this, std::move(Done));
    if (FPlainText || !HTMLEd) {
        run->Start(
            WindowCommands::PrintDocument(top, WindowCommands::PlainBodyToPrintHTML(GetPlainBody()), true));
        return;
    }
    // Reading the source counts as saved for the editor: printing must not lose the question
    // on closing.
    const bool modified = HTMLEd->Modified();
    QPointer<TWebBrowser> editor(HTMLEd);
    HTMLEd->Source([run, top, modified, editor](const QString &Source) {
        // Only a set mark is put back; an editor that was unmodified stays so.
        if (editor && modified)
            editor->SetModified(true);
        run->Start(WindowCommands::PrintDocument(top, Source, false));
    });
}

void TMessageEditForm::ShowRows(bool Cc, bool Bcc)
{
    // TopPan must have a box layout, as the cast is not checked. Example: from To, hidden Cc, Bcc,
    // showing Bcc alone gives To, Bcc, Cc; showing Cc as well then moves it directly below To and
    // gives To, Cc, Bcc.
    auto *rows = static_cast<QBoxLayout *>(TopPan->layout());
    // A row that shows is put below To (Bcc below a shown Cc); a hidden one keeps its place.
    if (Cc && !CcPan->isVisibleTo(this)) {
        // Taken out before the index of To is read, so that the position counts the rows as they
        // are without it.
        rows->removeWidget(CcPan);
        rows->insertWidget(rows->indexOf(ToPan) + 1, CcPan);
    }
    if (Bcc && !BccPan->isVisibleTo(this)) {
        rows->removeWidget(BccPan);
        rows->insertWidget(rows->indexOf(Cc ? CcPan : ToPan) + 1, BccPan);
    }
    CcPan->setVisible(Cc);
    BccPan->setVisible(Bcc);
    ShowCcUpdate();
    ShowBccUpdate();
    // The sender row is worth its space only when there is more than one sender to choose from.
    FromPan->setVisible(FromCB->count() > 1);
}

void TMessageEditForm::ShowCcUpdate()
{
    // Asks isHidden, not isVisible: before the window is first shown nothing is visible, and the
    // offer would appear beside an open row.
    if (auto *offer = ToPan->findChild<QToolButton *>(QStringLiteral("ShowCcBtn")))
        offer->setVisible(CcPan->isHidden());
}

void TMessageEditForm::ShowBccUpdate()
{
    if (auto *offer = ToPan->findChild<QToolButton *>(QStringLiteral("ShowBccBtn")))
        offer->setVisible(BccPan->isHidden());
}

void TMessageEditForm::ShowCcMIClick()
{
    Settings::MsgEdit.ShowCcField = !Settings::MsgEdit.ShowCcField;
    // The other row is passed as it stands in this window, not as its setting says, so switching
    // Cc leaves Bcc alone.
    ShowRows(Settings::MsgEdit.ShowCcField, !BccPan->isHidden());
}

void TMessageEditForm::ShowBccMIClick()
{
    Settings::MsgEdit.ShowBccField = !Settings::MsgEdit.ShowBccField;
    ShowRows(!CcPan->isHidden(), Settings::MsgEdit.ShowBccField);
}

void TMessageEditForm::ShowStdBtnMIClick()
{
    Settings::MsgEdit.ShowStdBtn = !Settings::MsgEdit.ShowStdBtn;
    StdBB->setVisible(Settings::MsgEdit.ShowStdBtn);
}

namespace {

// The plain editor's text Step points larger (smaller): its base font, the runs that carry a size
// of their own (links) and the text styles new runs take. False when a size would drop below one
// point. The text's modified state stays as it was.
bool cmdZoomPlainEditor(TRVEditor *Editor, int Step)
{
    // Works in two passes: sizes are first collected and checked, then changed. A refused step
    // therefore leaves the text untouched, and the block iteration does not run over fragments
    // that are being reformatted.
    QTextDocument *doc = Editor->document();
    TRVStyle &style = Editor->RVDocument().Style();
    QList<std::tuple<int, int, qreal>> sized;
    qreal smallest = Editor->font().pointSizeF();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment part = it.fragment();
            // Runs without a size of their own follow the editor's base font and need no change
            // here.
            if (part.charFormat().hasProperty(QTextFormat::FontPointSize)) {
                sized.append({part.position(), part.length(), part.charFormat().fontPointSize()});
                smallest = std::min(smallest, part.charFormat().fontPointSize());
            }
        }
    for (const TFontInfo &font : style.TextStyles)
        smallest = std::min(smallest, qreal(font.Size));
    // The smallest size decides for all: with a 2 point run a step of -1 is allowed, with a 1
    // point run it is refused. Step can be several points when ZoomBodyReset calls.
    if (smallest + Step < 1)
        return false;
    for (TFontInfo &font : style.TextStyles)
        font.Size = WindowCommands::ZoomedStyleSize(font.Size, Step);
    QFont base = Editor->font();
    base.setPointSizeF(base.pointSizeF() + Step);
    Editor->setFont(base);
    if (!sized.isEmpty()) {
        const bool modified = Editor->Modified();
        QTextCursor runs(doc);
        runs.beginEditBlock();
        // The recorded positions stay valid because only formats change, never the text. Each new
        // size starts from the recorded one, so no run is enlarged twice.
        for (const auto &[position, length, size] : sized) {
            runs.setPosition(position);
            runs.setPosition(position + length, QTextCursor::KeepAnchor);
            QTextCharFormat larger;
            larger.setFontPointSize(size + Step);
            runs.mergeCharFormat(larger);
        }
        runs.endEditBlock();
        // Merging formats marks the document as modified, so the earlier state is put back once
        // the edit block has ended.
        Editor->SetModified(modified);
    }
    return true;
}

} // namespace

void TMessageEditForm::ZoomBodyIn()
{
    // FZoomPoints moves only when the step was applied; otherwise a reset would overshoot the
    // original size. The HTML editor keeps its own scale and is left alone while hidden.
    if (FPlainText) {
        if (cmdZoomPlainEditor(TextEd, 1))
            ++FZoomPoints;
    } else if (HTMLEd && HTMLEd->isVisible()) {
        HTMLEd->ScaleSet(ZoomInStep(HTMLEd->GetCurrentScale()));
    }
}

void TMessageEditForm::ZoomBodyOut()
{
    if (FPlainText) {
        if (cmdZoomPlainEditor(TextEd, -1))
            --FZoomPoints;
    } else if (HTMLEd && HTMLEd->isVisible()) {
        HTMLEd->ScaleSet(ZoomOutStep(HTMLEd->GetCurrentScale()));
    }
}

void TMessageEditForm::ZoomBodyReset()
{
    if (FPlainText) {
        // The whole count is undone in one step: after three zooms in from 10 points the count is
        // 3, and a step of -3 leads from 13 back to 10. If the step is refused the count stays.
        if (FZoomPoints != 0 && cmdZoomPlainEditor(TextEd, -FZoomPoints))
            FZoomPoints = 0;
    } else if (HTMLEd && HTMLEd->isVisible()) {
        HTMLEd->ScaleReset();
    }
}

void TMessageEditForm::TagsChanged()
{
    FModified = true;
    UpdateTagsPanel();
}

void TMessageEditForm::UpdateTagsPanel()
{
    // Without a message the list is empty, which removes the buttons and hides the panel.
    TMessage *message = Message();
    const QStringList tags =
        message ? WindowCommands::TagList(message->TagsRaw(), Settings::Tags.Sort) : QStringList();
    // A remove button may be the one whose click got here: the old buttons go once it returns.
    for (QObject *child : TagsPnl->children())
        if (auto *old = dynamic_cast<TComposerTagButton *>(child)) {
            // Hiding takes the button out of the layout at once. Since deletion waits, the list of
            // children being walked does not change under the loop.
            old->hide();
            old->deleteLater();
        }
    TagsPnl->setVisible(!tags.isEmpty());
    if (tags.isEmpty())
        return;
    // The buttons start where the subject box does.
    const int left = std::max(0, SubjectCB->mapTo(TopPan, QPoint(0, 0)).x() -
                                     TopPan->layout()->contentsMargins().left() - cmdScaled(this, 4));
    // Kept on the panel so that a later resize lays the row out with the same margin. Example at
    // 96 DPI: a subject box at 60 and a layout margin of 9 give 47; adding the gap of 4 puts the
    // first button at 51 in the panel, which is 60 in TopPan.
    TagsPnl->setProperty(cmdTagsLeftProperty, left);
    QFont font = this->font();
    font.setPixelSize(cmdScaled(this, 11));
    const QString joined = tags.join(QLatin1Char(','));
    for (const QString &tag : tags) {
        auto *button = new TComposerTagButton(tag, TagsPnl);
        button->setFont(font);
        // Without the hook the tag is a plain label with an arrow cursor and no click. The hook is
        // tested again on each click, as it may have been cleared since.
        const bool explorer = bool(TagsFrameHooks().OpenTagExplorer);
        button->setCursor(explorer ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (explorer)
            connect(button, &QAbstractButton::clicked, this, [joined, tag] {
                if (TagsFrameHooks().OpenTagExplorer)
                    TagsFrameHooks().OpenTagExplorer(joined, tag);
            });
        auto *remove = new QToolButton(button);
        button->Close = remove;
        remove->setObjectName(QStringLiteral("RemoveTagBtn"));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setToolTip(LangText(cmdTxtRemoveTag));
        remove->setAccessibleName(LangText(cmdTxtRemoveTag) + QLatin1Char(' ') + tag);
        const TColor colour = TagColorHook ? TagColorHook(tag) : clNone;
        QPalette palette = remove->palette();
        palette.setColor(QPalette::Button,
                         colour == clNone ? palette.color(QPalette::Button) : ToQColor(colour));
        remove->setPalette(palette);
        // A tag without a colour takes the palette's button text for its cross, whatever its
        // brightness.
        const bool dark = colour != clNone && ColorLuma(colour) < 0.5f;
        remove->setIcon(cmdCrossIcon(dark ? QColor(Qt::white) : palette.color(QPalette::ButtonText),
                                     cmdScaled(this, 12)));
        QPointer<TMessageEditForm> self(this);
        connect(remove, &QToolButton::clicked, this, [self, tag] {
            if (self && self->Message())
                self->Message()->RemoveTag(tag);
        });
        // A child made under a parent that is already visible stays hidden until shown, and
        // cmdLayoutTagButtons would skip it.
        button->show();
    }
    // Uses the panel's present width; if the panel gets its real width only later, the resize seen
    // by TComposerTagsWatch lays the row out again.
    cmdLayoutTagButtons(TagsPnl, left);
}

void TMessageEditForm::SelectTagsACExecute()
{
    TMessage *message = Message();
    if (!message || !TagsFrameHooks().ChooseTags)
        return;
    // The picker edits a copy, so the message keeps its tags unless the choice is confirmed.
    QString tags = message->TagsRaw();
    if (TagsFrameHooks().ChooseTags(this, QCursor::pos(), tags))
        message->SetTags(tags);
}
