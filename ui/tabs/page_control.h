#pragma once

// The page control: a tab strip whose tabs stand for child pages (TQRVLTabSheet). Exactly one
// page, the active one, is shown in the card. Forms can be docked as pages and undocked again.

#include "ui/tabs/tab_control.h"

#include <vector>

class TQRVLPageControl;

class TQRVLTabSheet : public QWidget
{
public:
    explicit TQRVLTabSheet(TQRVLPageControl *pageControl = nullptr);
    ~TQRVLTabSheet() override;

    using Sender = TQRVLTabSheet *;
    // Handled leaves the page unfilled by its colour.
    std::function<void(Sender, QPainter &, const QRect &, bool &handled)> OnPaintBackground;
    std::function<void(Sender)> OnShow;
    std::function<void(Sender)> OnHide;
    void *Data = nullptr;

    const QString &Caption() const { return FCaption; }
    virtual void SetCaption(const QString &value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    int DisabledIndex() const { return FDisabledIndex; }
    virtual void SetDisabledIndex(int value);
    int ImageIndex() const { return FImageIndex; }
    virtual void SetImageIndex(int value);
    TQRVLPageControl *PageControl() const { return FPageControl; }
    virtual void SetPageControl(TQRVLPageControl *value);
    // Position among the pages, -1 without a page control; raises EQRVLTabControlError out of range.
    int PageIndex() const;
    virtual void SetPageIndex(int value);
    bool TabEnabled() const { return FTabEnabled; }
    virtual void SetTabEnabled(bool value);
    // -1 while the tab is hidden, else the count of earlier pages with a visible tab.
    int TabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    virtual void SetTabVisible(bool value);
    // Pages are shown and hidden only by their page control: this always raises.
    virtual void SetVisible(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TQRVLPageControl;
    void relayout();
    // The control's own showing and hiding of the page.
    void showPage(bool show) { QWidget::setVisible(show); }

    QString FCaption;
    int FDisabledIndex = -1;
    int FImageIndex = -1;
    TQRVLPageControl *FPageControl = nullptr;
    bool FTabEnabled = true;
    bool FTabVisible = true;
    TColor FColor = clBtnFace;
};

class TQRVLPageControl : public TQRVLCustomTabControl
{
public:
    explicit TQRVLPageControl(QWidget *parent = nullptr);
    ~TQRVLPageControl() override;

    int PageCount() const { return int(FPages.size()); }
    virtual TQRVLTabSheet *GetPage(int index) const { return FPages.at(std::size_t(index)); }
    TQRVLTabSheet *ActivePage() const { return FActivePage; }
    virtual void SetActivePage(TQRVLTabSheet *page);
    virtual int ActivePageIndex() const;
    virtual void SetActivePageIndex(int value);
    // The page shown after loading when it differs from the stored active page.
    TQRVLTabSheet *ActivePageDefault() const { return FActivePageDefault; }
    void SetActivePageDefault(TQRVLTabSheet *page) { FActivePageDefault = page; }
    bool DblClickUndocks = true;
    // Qt frees nothing when a page hides; the flag is kept for forms that set it.
    bool SaveResources() const { return FSaveResources; }
    virtual void SetSaveResources(bool value) { FSaveResources = value; }

    TQRVLTabSheet *FindNextPage(TQRVLTabSheet *curPage, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);
    TQRVLTabSheet *PageForTab(int tabIndex) const;
    void HideAllTabs() override;
    void ShowAllTabs() override;
    void DeleteSelectedTab() override;
    void MoveSelectedTab(int newIndex) override;

    // Docking: the form becomes a page captioned with its title; its visibility drives the tab.
    TQRVLTabSheet *DockForm(QWidget *form);
    // Makes a docked form a top-level window again and frees its page.
    void UndockForm(QWidget *form);
    // The form docked in a page, or none.
    QWidget *DockedForm(TQRVLTabSheet *page) const;

    void RequestLayout() override;
    void Loaded() override;
    void SetColor(TColor value) override;
    void SetUseColoredTabs(bool value) override;
    void DoPaintCardBackground(QPainter &canvas, int row, const QRect &rect, bool &handled) override;
    void Change() override;
    void PageChange() override;

protected:
    void DoChanging(int newIndex, bool &allowChange) override;
    void AlignChildren(const EdgeRect &interior) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TQRVLTabSheet;
    void insertPage(TQRVLTabSheet *page);
    void removePage(TQRVLTabSheet *page);
    void changeActivePage(TQRVLTabSheet *page);
    void movePage(TQRVLTabSheet *page, int newIndex);
    void placePage(TQRVLTabSheet *page);

    TQRVLTabSheet *FActivePage = nullptr;
    TQRVLTabSheet *FActivePageDefault = nullptr;
    TQRVLTabSheet *FUndockingPage = nullptr;
    std::vector<TQRVLTabSheet *> FPages;
    bool FSaveResources = false;
    bool FInitActivePage = false;
    bool m_destroying = false;
    QRect m_pageRect;
};

extern const char *const SPageIndexError;
extern const char *const SCantSetVisible;
