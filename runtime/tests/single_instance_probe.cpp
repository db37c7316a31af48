// A tiny program that keeps itself to one instance, for tests that start real processes. It reports on standard
// output what it decided ("unique", "duplicate delivered", ...) and, while it runs, each time a later copy asks
// it to come forward ("activated").
#include "runtime/application_single_instance_enforcer.h"

#include "foundation/qt_scheduler.h"

#include <QCoreApplication>
#include <QTextStream>

using sorvel::runtime::ApplicationSingleInstanceEnforcer;

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    foundation::QtScheduler scheduler;
    const QString object = QStringLiteral("com.brenlowe.Sorvel.probe");
    const QString name = QStringLiteral("com.brenlowe.Sorvel.activateExistingInstance");
    ApplicationSingleInstanceEnforcer enforcer(
        object, name, sorvel::runtime::liveSingleInstanceDependencies(object, scheduler), scheduler);
    QTextStream out(stdout);
    switch (enforcer.enforce([&out] { out << "activated" << Qt::endl; })) {
    case ApplicationSingleInstanceEnforcer::Result::unique:
        out << "unique" << Qt::endl;
        if (!enforcer.problem().isEmpty()) {
            out << "problem: " << enforcer.problem() << Qt::endl;
        }
        return application.exec();
    case ApplicationSingleInstanceEnforcer::Result::duplicate:
        enforcer.whenNotificationPosted([&out, &enforcer](bool delivered) {
            if (delivered) {
                out << "duplicate delivered" << Qt::endl;
            } else {
                out << "duplicate undelivered: " << enforcer.problem() << Qt::endl;
            }
            QCoreApplication::exit(delivered ? 0 : 3);
        });
        return application.exec();
    case ApplicationSingleInstanceEnforcer::Result::unavailable:
        out << "unavailable: " << enforcer.problem() << Qt::endl;
        return 4;
    }
    return 5;
}
