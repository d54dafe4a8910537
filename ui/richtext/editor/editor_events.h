#pragma once

// What the page editor of a rich-text frame does on clicks, keys, the wheel and edits: check boxes
// a click ticks or clears (text after a ticked box struck out and greyed), links that Ctrl, Alt or
// the middle button follow, the format painter (one application, or several after a double
// click), "---" and Enter making a horizontal line, Enter and Tab in check-box and numbered lists,
// overwrite typing after Insert, capital letters at sentence starts, the right-to-left switch of
// Ctrl with the right Shift, hints over links and anchors, and the wheel (Ctrl: zoom). The rules
// that need no widget are free functions tested as tables; TEditorEvents wires them to one frame.
// User-interface thread only.

#include "ui/richtext/document/rv_style.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QTextCursor;
class QTextEdit;
class QWheelEvent;
class TRVDocument;
class TRichEditFrame;
struct TRVItem;

// The zoom one wheel notch gives: up (Delta > 0) 25 % more, down 25 % less, within 10..500.
int WheelZoomPercent(int Zoom, int Delta);
// The scroll units a wheel turn moves (positive: towards the start). WheelLines is the desktop's
// lines per notch; below zero (a page per notch) counts as 6.
int WheelScrollUnits(int WheelLines, int Delta, int Zoom);
// Pixels of one scroll unit at 100 %.
inline constexpr int ScrollUnitPixels = 10;

// Three or more "-" and nothing else: Enter turns them into a horizontal line.
bool IsDashLine(const QString &Text);
// Our sentence-start rule: a letter typed after Before (the text of its paragraph up to the caret)
// begins a sentence when Before holds nothing but blanks and objects, or when the last word before
// the blanks ends in ".", "!" or "?" (closing quotes and brackets after it allowed).
bool StartsSentence(const QString &Before);
// Keyboard languages written right to left (Ctrl with the right Shift switches to them).
bool IsRightToLeftLanguage(QLocale::Language Language);
// The right-to-left mode after Ctrl and Shift of one side were pressed together.
bool RTLModeAfterSwitch(bool RightShift, QLocale::Language Keyboard);

// The strike-out rule of check boxes: the style the text after a box takes when the box became
// ticked (struck out; black or WindowText becomes grey) or empty (no strike-out; grey becomes
// black). Other colours stay.
TFontInfo StyleAfterToggle(TFontInfo Style, bool Checked, const QColor &WindowText);
// The colour of the text of a new check-box paragraph: the current style's, black when that is
// struck-out grey (the text after a ticked box).
QColor CheckBoxContinuationColor(const TFontInfo &Current, const TFontInfo &Style0);
inline const QColor CheckedTextGray = QColor(0x80, 0x80, 0x80);

// The run (text piece of one format, picture or check box) holding document position Position;
// false outside every run.
bool RunAtPosition(const TRVDocument &Doc, int Position, TRVItem &Item);
// The run under a point of the editor's viewport, or false when the point lies on no character.
bool RunAtPoint(const QTextEdit &View, const TRVDocument &Doc, const QPoint &ViewportPoint, TRVItem &Item);
// The anchor (checkpoint) of the main-text item whose top-left corner lies within 8 pixels of a
// viewport point, the item being the one 8 pixels right of and below the point; false when none.
bool AnchorNearPoint(const QTextEdit &View, const TRVDocument &Doc, const QPoint &ViewportPoint, QString &Name);
// Ticks or clears the check box at Position and applies the strike-out rule to the text after it
// up to the paragraph's end or the next box; one undo step. False when no box stands there.
bool ToggleCheckBox(TRVDocument &Doc, int Position, const QColor &WindowText);

// The target a link takes after its text was edited from OldText to NewText: a target that
// followed its text (equal to it or to its address form) follows the new text when that is a web
// or mail address, and is dropped (Removed: the run becomes plain text) when an address became
// words; any other target stays.
QString LinkTargetAfterEdit(const QString &Target, const QString &OldText, const QString &NewText,
                            bool &Removed);

// Opens the link of Item through the link-opening rules (web and mail addresses and items at
// once, files and other schemes after asking). Parameters written after a file name are dropped:
// a link from pasted or shared text must never start a program with arguments. A link to a file
// or folder that is gone asks whether to turn it into plain text first.
void FollowLink(TRichEditFrame &Frame, const TRVItem &Item);

class TEditorEvents : public QObject
{
public:
    explicit TEditorEvents(TRichEditFrame &Frame);
    ~TEditorEvents() override;

    // Typing replaces the character after the caret when off (Insert toggles it).
    bool InsertMode() const { return FInsertMode; }
    void SetInsertMode(bool Value) { FInsertMode = Value; }

    // The format painter.
    void CopyFormatExecute();
    bool FormatPainterArmed() const;
    bool FormatPainterSticky() const { return FFormatPainterSticky; }
    // Formats the selection (whole paragraphs at the caret without one) as copied.
    void ApplyFormatPainter();

    // Seams for tests and the page view: the clock of the painter's double click (ms), the
    // keyboard's language, and the zoom (read, and applied to every open editor).
    std::function<qint64()> Now;
    std::function<QLocale::Language()> KeyboardLanguage;
    std::function<int()> Zoom;
    std::function<void(int Percent)> SetZoom;
    // The pop-up hint over links and anchors (at a screen point), and taking it down.
    std::function<void(const QPoint &Global, const QString &Text)> ShowHint;
    std::function<void()> HideHint;

    // The mouse rests on a link (not on an anchor): the copy-link command is offered.
    bool LinkUnderMouse() const { return m_linkUnderMouse; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool keyBefore(QKeyEvent *Event);
    void keyAfter(QKeyEvent *Event);
    bool mousePress(QMouseEvent *Event);
    bool mouseRelease(QMouseEvent *Event);
    void mouseMove(QMouseEvent *Event);
    bool wheel(QWheelEvent *Event);
    void documentChanged();
    void disarmFormatPainter();
    bool enterInCheckBoxList(QTextCursor &Cursor);
    void continueCheckBoxList();
    bool tabInList(QKeyEvent *Event);
    void capitalize(QKeyEvent *Event, bool &Handled);
    void switchDirection(QKeyEvent *Event);
    void noteEditedLink();
    void followEditedLink();

    TRichEditFrame &FFrame;
    std::function<bool(QKeyEvent *)> m_outerBefore;
    std::function<void(QKeyEvent *)> m_outerAfter;
    bool FInsertMode = true;
    bool FOverwriteSelection = false;
    bool FKeyHandled = false;
    bool FKeyPressDone = false;
    bool m_linkBeforeEnter = false;
    int FCheckBoxDownItem = -1;
    int FSavedSelStart = 0;
    bool FFormatPainterSticky = false;
    bool m_applying = false;
    bool m_armed = false;
    bool m_forwarding = false;
    qint64 FFormatPainterTick = 0;
    TFontInfo FCopiedTextStyle;
    TParaInfo FCopiedParaStyle;
    // The colour of the cell the painter was armed in (invalid: a cell without colour); none
    // outside tables.
    std::optional<QColor> FCopiedCellColor;
    bool m_linkUnderMouse = false;
    int m_ctrlScanCode = 0;
    // The link run the key may edit: its start, text and target before the key (start -1: none).
    int m_linkStart = -1;
    QString m_linkText;
    QString m_linkTag;
};

TEditorEvents &AttachEditorEvents(TRichEditFrame &Frame);
TEditorEvents *EditorEventsOf(const TRichEditFrame &Frame);
