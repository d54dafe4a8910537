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
    if (font.pointSizeF() >= 10)
        font.setPointSize(9);
    return font;
}

void ApplyDarkLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    const QColor disabled(128, 128, 128);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, QColor(86, 156, 214));
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(70, 70, 74));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 64));
    palette.setColor(QPalette::Mid, QColor(40, 40, 42));
    palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    QApplication::setPalette(palette);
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
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}
