// plan create DIR NAME: makes a plan file set in DIR from the program folder's templates,
// through the same code as the main window's "Create a new Tessaro".
#include "tools/cli/CliCommand.h"

#include "platform/ui/Runtime.h"
#include "workspace/PlanFiles.h"

#include <QDir>
#include <cstdio>

static int runPlan(const QStringList &args)
{
    if (args.size() != 3 || args[0] != QLatin1String("create")) {
        std::fprintf(stderr, "usage: tessaro-cli plan create DIR NAME\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    // The command line may name a folder that is not there yet.
    QDir().mkpath(folder);
    const workspace::PlanCreation made = workspace::createPlanFiles(folder, args[2], ui::programFolder());
    switch (made.status) {
    case workspace::PlanCreation::Created:
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(made.planPath)));
        return 0;
    case workspace::PlanCreation::NameUsed:
        std::fprintf(stderr, "Name already used: %s\n", qPrintable(QDir::toNativeSeparators(made.planPath)));
        return 1;
    default:
        std::fprintf(stderr, "%s\n", qPrintable(made.error));
        return 1;
    }
}

static CliCommand plan{"plan", "plan create DIR NAME", runPlan};
