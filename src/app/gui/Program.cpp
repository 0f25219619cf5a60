#include "app/Program.h"

#include <QApplication>
#include <QLabel>

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Velbrano"));
    label.show();
    return app.exec();
}
