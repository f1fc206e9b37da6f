// Seatwatch as scripts/bench.sh measures it: the program's own start, plus the paint probe
// that reports start-up time and memory and drives "Get Data Now" or monitoring on request.
// The shipped program carries no such hook.
#include "PaintProbe.h"
#include "app/mainModule.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return seatwatch::Main(app, [](seatwatch::frmMain &window) { seatwatch::PaintProbe::installIfRequested(window); });
}
