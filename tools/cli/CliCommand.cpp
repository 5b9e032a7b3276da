/*
 * Commands enrol themselves during static initialization; the function-local list is constructed
 * on first use.
 */
#include "tools/cli/CliCommand.h"

CliCommand::CliCommand(const char *n, const char *u, Runner r) : name(n), usage(u), run(std::move(r))
{
    all().push_back(this);
}

std::vector<CliCommand *> &CliCommand::all()
{
    static std::vector<CliCommand *> commands;
    return commands;
}
