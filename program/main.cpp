#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// The program's entry point. Until the start-up sequence exists this only opens the main
// window frame with the program title.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvantelix Mail"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvantelix Mail"));
    auto *label = new QLabel(QStringLiteral("Quorvantelix Mail"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(900, 600);
    window.show();
    return app.exec();
}
