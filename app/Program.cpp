#include "app/Program.h"

#include "compile/Compile.h"
#include "editor/CommandLine.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/About.h"
#include "workspace/Commands.h"
#include "workspace/Help.h"
#include "workspace/PagePr.h"
#include "workspace/SharedState.h"

namespace app {

void registerCommands()
{
    compile::registerCommands();
    workspace::registerHelpCommand();
    workspace::registerAboutCommand();
}

Program::Program(const QStringList &arguments)
{
    // The start-up folder must be noted before the main window makes the program folder
    // current: a relative command-line path is taken from it.
    (void)editor::startupFolder();
    editor::setCommandLineArguments(&arguments);
    registerCommands();
    // The compile, the title page and the table writers read the plan's workbooks through
    // this control; it is never shown and lives as long as the program.
    m_spread = std::make_unique<wb::WorkbookControl>();
    m_spread->setObjectName(QStringLiteral("Spread"));
    m_spread->hide();
    workspace::sharedState().Spread = m_spread.get();
}

Program::~Program()
{
    m_main.reset();
    if (workspace::sharedState().Spread == m_spread.get())
        workspace::sharedState().Spread = nullptr;
    m_spread.reset();
    delete workspace::helpWindow();
    compile::unregisterCommands();
    for (const char *name : {"Help", "About"})
        workspace::setCommand(QLatin1String(name), {});
    editor::setCommandLineArguments(nullptr);
}

bool Program::start()
{
    m_main = std::make_unique<workspace::PagePr>();
    if (!m_main->Form_Load())
        return false;
    m_main->showMaximized();
    return true;
}

} // namespace app
