// tessaro-cli: headless access to Tessaro's components for tests, benchmarks and checks.
#include "tools/cli/CliCommand.h"

#include <QApplication>
#include <cstdio>

static int usage()
{
    std::fprintf(stderr, "usage: tessaro-cli --version\n");
    for (const CliCommand *c : CliCommand::all())
        std::fprintf(stderr, "       tessaro-cli %s\n", c->usage);
    return 2;
}

int main(int argc, char **argv)
{
    // Widgets-based pieces (text layout, printing) need an application object; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    if (args.first() == "--version") {
        std::printf("tessaro-cli %s\n", TESSARO_VERSION);
        return 0;
    }
    const QString group = args.takeFirst();
    for (const CliCommand *c : CliCommand::all())
        if (group == QLatin1String(c->name))
            return c->run(args);
    return usage();
}
