#pragma once

// The body of a received message as the preview pane and the message window show it: HTML in the
// HTML view, prepared so that nothing runs and nothing remote loads unless the message's pictures
// are allowed (then a bar offers them); plain text and every encrypted message in a text view,
// with links, the picture attachments below and the decryption banner. Each view serves its page
// only the "cid:" parts of the message it shows. UI thread only.

#include "ui/richtext/html/web_browser.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class TAttachment;
class TAttachmentList;
class TDB;
class TMessage;
class TPGPKeyring;
struct TPGPSignatureCheck;

class TMessageBodyView : public QWidget
{
public:
    explicit TMessageBodyView(TDB *DB, QWidget *Parent = nullptr);
    ~TMessageBodyView() override;

    struct TShowOptions
    {
        int FolderType = 0;                     // the message folder's high type: 4 Drafts, 5 Templates
        bool ShowImagesInline = true;           // picture attachments without content id shown below
        TAttachmentList *Attachments = nullptr; // the message's parts; must outlive the display
    };
    // Shows the body of Message, which must stay alive until the next ShowMessage or Clear. A body
    // that is not local is asked for (QueueBodyLoad) and the body area stays empty.
    void ShowMessage(TMessage &Message, const TShowOptions &Options);
    void Clear();
    // Shows the last message again, e.g. after its pictures were allowed.
    void Reshow();
    // Shows the lines as plain text in the text view in place of the body (a meeting's details
    // for an invitation without a body of its own).
    void ShowTextLines(const QStringList &Lines);

    enum class TShown { Nothing, Text, Html, Waiting };
    TShown Shown() const { return m_shown; }
    // The display HTML last handed to the HTML view.
    const QString &ShownHTML() const { return m_shownHTML; }
    // The page holds pictures that were kept from loading, or the gate refused its remote content.
    bool HasBlockedImages() const;
    // Allows the pictures of the shown message for this program run and shows it again.
    void ShowBlockedImages();
    // The selected HTML of the page for a reply, forward or quick reply; "$$$empty$$$" when
    // nothing is selected or the text view is shown.
    void SelectionHTML(std::function<void(const QString &HTML)> Done);
    // Marks the words in whichever view shows the body.
    void HighlightFindWords(const QStringList &Words);
    // The bars' colours for the look now in use (light or dark); again after the look changed.
    void UpdateColors();

    // ---- commands (the context menu, the blocked-pictures bar's menu and the zoom keys)
    // The context menu for a right click at Target (view coordinates of the shown view); its
    // entries carry the window's command names (CopyTextMI, CopyLink2MI, ShowImageMI ...) and
    // show as the click asks. Owned by the caller.
    QMenu *CreateContextMenu(const TWebBrowser::TContextTarget &Target);
    // What a right click at a point of the text view meets.
    TWebBrowser::TContextTarget TextTargetAt(const QPoint &Point) const;
    // The menu the blocked-pictures bar offers: show now, always for this sender, always.
    QMenu *ImagesMenu() const { return m_imagesMenu; }
    // The bar was clicked: offline, the user is asked to go online first; then the menu opens.
    void ImagesBarClicked();
    void ShowImage(const QString &BlockedSource);
    void ShowImagesAlwaysForSender();
    void ShowImagesAlways();
    // The program-wide preview zoom ("MailZoomScale"), applied to whichever view shows.
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    void SetZoom(int Percent);
    // Puts the zoom setting on whichever view shows the body (after each message shown).
    void ApplyPreviewZoom();
    // The text view's letters and line heights at the percentage of the base font size.
    static void ZoomRichView(QTextBrowser *View, int Percent);
    // Shows the picture at that position of the text view Width wide, its height in proportion.
    static void ZoomRichViewImage(QTextBrowser *View, int Position, int Width);
    // Switches the text view's picture at the point between fitted and natural size; false when
    // no picture lies there.
    bool TogglePictureInText(const QPoint &Point);

    // Null until the first HTML body was shown.
    TWebBrowser *Browser() const { return m_browser; }
    QTextBrowser *TextView() const { return m_text; }
    QLabel *DecryptionBanner() const { return m_decryption; }
    QPushButton *BlockedImagesBar() const { return m_imagesBar; }
    QLabel *SignatureBar() const { return m_sign; }

    // The bar over a signed message: who signed it and whether the signature holds. No checks: no
    // bar. The unwrapping of a signed text calls it.
    void ShowSignatureResult(const TPGPKeyring &Keyring, const QList<TPGPSignatureCheck> &Checks);

    // Unwraps an OpenPGP text; the default uses the keys of the database.
    std::function<QString(const QString &Text, bool &Decrypted)> UnwrapText;
    // Asks the transfer engine for the body of a message that is not local.
    std::function<void(TMessage &Message)> QueueBodyLoad;
    // Alt or Escape pressed inside the page (the window's key handler takes them).
    std::function<void(int Key)> OnKey;
    std::function<void(const TWebBrowser::TContextTarget &Target)> OnContextMenu;
    // The link under the pointer for the status bar; empty restores the list's text.
    std::function<void(const QString &Text)> OnStatusText;
    // The shown page has loaded (zoom, highlight and bar applied).
    std::function<void()> OnPageLoaded;
    // A picture of the page was clicked: "natural" or "fitted", what it shows now.
    std::function<void(const QString &State)> OnPictureToggled;
    // Offline when the bar is clicked: true when the user went online. Unset: the main window asks.
    std::function<bool()> CheckOnline;
    // Address collecting is off: true when the user lets it be switched on. Unset: asks.
    std::function<bool()> ConfirmCollecting;
    // Unset: the address is looked up in (or added to) the contacts and its editor opens.
    std::function<void(const QString &Address)> OnAddAddress;
    // Unset: the composer opens for the address with the default account.
    std::function<void(const QString &Address)> OnCompose;
    // The file a picture from the web is saved to, suggested by its name; empty: cancelled.
    // Unset: the save dialog asks.
    std::function<QString(const QString &Suggested)> AskSaveFileName;
    // Tells the user what went wrong. Unset: a message box.
    std::function<void(const QString &Text)> ShowInfoBox;

private:
    void showText(TMessage &Message, const TShowOptions &Options);
    void showHtml(TMessage &Message, const TShowOptions &Options);
    void updateImagesBar();
    void refitPictures();
    void say(const QString &Text);
    void ensureBrowser();
    void buildCommands();
    void popContextMenu(const TWebBrowser::TContextTarget &Target);
    bool zoomKey(int Key, Qt::KeyboardModifiers Modifiers);
    void copyText(bool Html);
    void selectAllText(bool Html);
    void addAddress(const QString &Address);
    void composeTo(const QString &Address);
    void copyPicture(const QString &Picture);
    void savePicture(const QString &Picture);
    QByteArray pictureBytes(const QString &Picture) const;
    TAttachment *pictureAttachment(const QString &Picture) const;
    QStringList attachmentKeys() const;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    TDB *m_db;
    QStackedWidget *m_stack = nullptr;
    TWebBrowser *m_browser = nullptr;
    QTextBrowser *m_text = nullptr;
    QLabel *m_decryption = nullptr;
    QPushButton *m_imagesBar = nullptr;
    QLabel *m_sign = nullptr;
    // Fitted pictures of the text view follow its width once the resizing pauses.
    QTimer *m_imageResizeTimer = nullptr;
    bool m_zoomCursor = false; // the text view shows a picture's zoom pointer
    QWidget *m_empty = nullptr;
    TMessage *m_message = nullptr;
    TShowOptions m_options;
    TShown m_shown = TShown::Nothing;
    QString m_shownHTML;
    bool m_remoteBlocked = false;
    bool m_decrypted = false; // the banner's message could be read
    int m_blockedInHtml = 0;
    QStringList m_findWords;
    QMenu *m_imagesMenu = nullptr;
};
