#pragma once
// What the program wires together at start-up: the menu commands that live above the
// workspace, the main window's hidden spreadsheet reader, the command-line document, and the
// main window itself. main() and the end-to-end tests start the program through here.
#include <QStringList>
#include <memory>

namespace wb {
class WorkbookControl;
}
namespace workspace {
class PagePr;
}

namespace app {

class Program {
public:
    // `arguments`: the program's arguments without its own name (Qt's options already taken
    // out); the editor opens them, joined by one blank, as a document on its first load.
    explicit Program(const QStringList &arguments);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Start-up of the main window (the profile question included) and its maximised showing.
    // False when the user chose to quit during start-up.
    bool start();

    workspace::PagePr *mainWindow() const { return m_main.get(); }
    wb::WorkbookControl *spread() const { return m_spread.get(); }

private:
    std::unique_ptr<wb::WorkbookControl> m_spread;
    std::unique_ptr<workspace::PagePr> m_main;
};

// Registers the menu commands whose work lives in the libraries above the workspace.
void registerCommands();

} // namespace app
