// The reference for a whole collector run in scripts/bench.sh: a Qt Core program that starts
// and ends, nothing more.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
