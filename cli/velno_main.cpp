/*
 * Hands the process arguments, without the program name, to velno::runVelno.
 */
#include "cli/velno_cli.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return velno::runVelno(args);
}
