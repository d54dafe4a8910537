/*
 * Holds the replaceable factories and receivers of the program's start and builds the long-lived
 * objects by calling the factories in a fixed order. The rest chooses the start-up font, decides
 * between a light and a dark look, and finds the program's open windows by their caption to bring
 * them forward.
 */
#include "app/widgets/startup_window.h"

#include "app/core/program_folders.h"
#include "app/widgets/window_look.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QStyleFactory>

std::function<std::unique_ptr<QObject>()> CreateDataModule;
std::function<std::unique_ptr<QWidget>()> CreateMainForm = []() -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("MainForm"));
    // The caption matters beyond looks: ActivateProgramWindows recognises a window by this title.
    window->setWindowTitle(ProgramTitle);
    auto *title = new QLabel(ProgramTitle, window.get());
    title->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(title);
    window->resize(900, 600);
    return window;
};
std::function<std::unique_ptr<QObject>()> CreateSelectDialog;
std::function<std::unique_ptr<QObject>()> CreateReportsModule;
std::function<bool(const QString &tail)> MainFormCommandLine;
std::function<bool(const QString &url)> SignInWindowRedirect;

TMainObjects CreateMainObjects()
{
    TMainObjects objects;
    // Calling an empty std::function throws, so each factory is tested first. An unset one leaves
    // its member null, which users of the result must expect.
    if (CreateDataModule)
        objects.dataModule = CreateDataModule();
    if (CreateMainForm)
        objects.mainForm = CreateMainForm();
    if (CreateSelectDialog)
        objects.selectDialog = CreateSelectDialog();
    if (CreateReportsModule)
        objects.reportsModule = CreateReportsModule();
    return objects;
}

QFont StartupFont(const QFont &desktopFont, bool oldFont)
{
    if (oldFont) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(8);
        return font;
    }
    QFont font = desktopFont;
    // A font of 10.5 points becomes 9, one of 9.75 stays. A font sized in pixels reports -1 here
    // and so passes through unchanged.
    if (font.pointSizeF() >= 10)
        font.setPointSize(9);
    return font;
}

bool DesktopPrefersDark()
{
    if (WindowsDarkModeOn())
        return true;
    // Desktops without the portal setting still show their choice in the palette they hand to us.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

void ActivateProgramWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->windowTitle().contains(ProgramTitle))
            continue;
        // A minimised window still counts as visible to Qt, so it gets past the test above;
        // raising alone would not restore it.
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}
