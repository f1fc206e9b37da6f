#include "app/mainModule.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return seatwatch::Main(app);
}
