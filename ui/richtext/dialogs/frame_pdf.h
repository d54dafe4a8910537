#pragma once

// TFramePdf: a PDF preview pane. A small toolbar (page navigation, text selection, zoom, rotate,
// print) over the viewer. The rich-text editor shows one per PDF attachment of a page below its
// text and places it itself, so the pane is a plain child widget that ignores layout requests.
//
// User-interface thread only.

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TPdfPageView;

class TFramePdf : public QWidget
{
public:
    explicit TFramePdf(QWidget *Parent = nullptr);
    ~TFramePdf() override;

    TPdfPageView *PDF = nullptr;
    QWidget *TopPan = nullptr;
    QToolButton *FirstPrevTB = nullptr;
    QLabel *PageLbl = nullptr;
    QToolButton *NextLastTB = nullptr;
    QLabel *TitlePan = nullptr;
    QToolButton *SelectTB = nullptr;
    QToolButton *ZoomTB = nullptr;
    QToolButton *TopTB = nullptr;
    QToolButton *TopTB2 = nullptr;
    QAction *FirstMI = nullptr;
    QAction *PrevMI = nullptr;
    QAction *NextMI = nullptr;
    QAction *LastMI = nullptr;
    QAction *SelectModeMI = nullptr;
    QAction *ZoomOutMI = nullptr;
    QAction *ZoomInMI = nullptr;
    QAction *RotLeftMI = nullptr;
    QAction *PrintMI = nullptr;
    QMenu *EditPM = nullptr;
    QAction *CopyMI = nullptr;

    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &Value);
    void UpdateStatus();
    // How often the status was refreshed (a pane shows many files over its life).
    int StatusUpdates() const { return m_statusUpdates; }

    void FirstMIClick();
    void PrevMIClick();
    void NextMIClick();
    void LastMIClick();
    void SelectModeMIClick();
    void RotLeftMIClick();
    void PrintMIClick();
    void ZoomInMIClick();
    void ZoomOutMIClick();
    void EditPMPopup();
    void CopyMIClick();

    // The preview pool's bookkeeping: the vertical offset below the text (-1: not shown) and the
    // natural size the pane was given for its document.
    int Offset = -1;
    int NaturalWidth = 0;
    int NaturalHeight = 0;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QString m_fileName;
    int m_statusUpdates = 0;
};
