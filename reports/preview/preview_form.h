#pragma once

// The print preview window every report ends in: it prepares the report, shows the pages as they
// are made, pages, zooms, switches to full screen, shows thumbnails, changes the page setup and
// prints. Esc cancels a preparation that still runs and closes the window once it is over.
// PreviewReportModal is the way in; the caller keeps the report and frees it afterwards.

#include "app/widgets/base_forms.h"

#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class TReport;
#include "reports/engine/report_engine.h"
class TReportPreview;

class TPreviewForm : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget *owner = nullptr);
    ~TPreviewForm() override;

    // Shows the engine's pages; the engine belongs to the caller.
    void SetEngine(TReportEngine *Engine);

    TReportPreview *Preview = nullptr;
    QStatusBar *StatusBar = nullptr;
    QWidget *Panel1 = nullptr;
    QToolBar *ToolBar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QComboBox *ZoomCB = nullptr;
    QLineEdit *PageEd = nullptr;
    QAction *PageSetupBtn = nullptr, *ThumbBtn = nullptr, *ZoomInBtn = nullptr, *ZoomOutBtn = nullptr,
            *FullScreenBtn = nullptr, *FirstBtn = nullptr, *PriorBtn = nullptr, *NextBtn = nullptr,
            *LastBtn = nullptr, *PrintBtn = nullptr, *CancelBtn = nullptr;

    bool FullScreen() const { return FFullScreen; }
    // Esc and the window's close button act as Cancel: a running preparation stops first.
    void reject() override;

public slots:
    void PrintBtnClick();
    void ZoomInBtnClick();
    void ZoomCBChange();
    void ZoomOutBtnClick();
    void FullScreenBtnClick();
    void ThumbBtnClick();
    void PageSetupBtnClick();
    void FirstBtnClick();
    void PriorBtnClick();
    void PageEdClick();
    void NextBtnClick();
    void LastBtnClick();
    void CancelBtnClick();
    void PreviewPageChanged(int Page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormCanResize();
    void FormDestroy();
    bool FormKeyDown(int Key);
    void ToggleFullScreen();
    void UpdateZoomText();
    QAction *addButton(const char *name, int image, int text, void (TPreviewForm::*slot)());

    QPointer<TReportEngine> m_engine;
    bool FFullScreen = false;
    Qt::WindowStates FSavedWindowState;
    bool m_destroyed = false;
};

// Prepares the report in a preview window owned by Owner and shows it modally until the user
// closes it. Returns when the window is gone, also when an exception passes.
void PreviewReportModal(TReport &Report, QWidget *Owner);
