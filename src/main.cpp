/*
 * Runs the headless render command when the arguments ask for it; otherwise it creates the
 * QApplication and hands it to Main.
 */
#include "app/RenderCommand.h"
#include "app/mainModule.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (seatwatch::RenderCommand::isWanted(argc, argv))
        return seatwatch::RenderCommand::main(argc, argv); // headless: no window, no lock
    QApplication app(argc, argv);
    return seatwatch::Main(app);
}
