#pragma once

// The program's single-line edit and plain memo: every window uses these in place of the bare Qt
// controls, so they all share the same keyboard rules and looks.
//
// TEdit: inner text margins (the contact and password windows put a small button or icon inside
// the edit this way), the terms of a search shown highlighted while the edit has no focus, and a
// grey hint drawn only while the edit is empty and unfocused (Qt's own placeholder also shows on a
// focused edit). A line edit never takes a line break from the keyboard.
//
// TMemo: optional paddings, the same hint rule, and Shift+Tab always leaving the memo backwards
// even where Tab itself is typed into the text.
//
// UI thread only.

#include <QLineEdit>
#include <QPlainTextEdit>

class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    int TextLeft() const { return FTextLeft; }
    void SetTextLeft(int Value);
    // The text area ends TextLeft + TextRight pixels before the right edge, so TextLeft alone
    // gives equal room on both sides.
    int TextRight() const { return FTextRight; }
    void SetTextRight(int Value);
    int TextTop() const { return FTextTop; }
    void SetTextTop(int Value);

    // Search terms (blank-separated, "quoted phrases" kept together) marked in the text while the
    // edit has no focus.
    const QString &TextToMark() const { return FTextToMark; }
    void SetTextToMark(const QString &Value);

    const QString &TextHint() const { return FTextHint; }
    void SetTextHint(const QString &Value);

    // The rectangle the text is laid out in, margins applied.
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyMargins();

    int FTextLeft = 0;
    int FTextRight = 0;
    int FTextTop = 0;
    QString FTextToMark;
    QString FTextHint;
};

class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    // 12 pixels on the left, 8 on top, 20 on the right and 4 at the bottom around the text.
    bool WithPaddings() const { return FPaddings; }
    void SetWithPaddings(bool Value);

    const QString &TextHint() const { return FTextHint; }
    void SetTextHint(const QString &Value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool FPaddings = false;
    QString FTextHint;
};

// The search terms of a mark text: blank-separated words, a double-quoted run as one term; empty
// terms dropped.
QStringList SplitMarkTerms(const QString &TextToMark);
// Where the terms occur in Text, case-insensitively: (start, length) runs in text order, overlapping
// and adjacent matches merged.
QList<QPair<int, int>> MarkedRuns(const QString &Text, const QStringList &Terms);
