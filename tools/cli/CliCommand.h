#pragma once
// Command registry of tessaro-cli. Each cmd_*.cpp defines a static CliCommand for its group:
//   static CliCommand vts{"vts", "vts get FILE REF... | vts set FILE REF=VALUE... [-o OUT]", runVts};
// run() gets the arguments after the group name and returns the process exit code; it prints
// results on stdout and failures on stderr.
#include <QStringList>
#include <functional>
#include <vector>

struct CliCommand {
    using Runner = std::function<int(const QStringList &args)>;
    CliCommand(const char *name, const char *usage, Runner run);
    const char *name;
    const char *usage;
    Runner run;
    static std::vector<CliCommand *> &all();
};
