#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvel"));
    QApplication::setApplicationName(QStringLiteral("Sorvel"));
    QTextStream(stdout) << "Sorvel " << QStringLiteral(SORVEL_VERSION_TEXT) << ": the program shell is not built yet.\n";
    return 0;
}
