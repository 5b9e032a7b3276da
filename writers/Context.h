#pragma once
// What the writers and the compile write into and read from, handed in by their caller.
#include <QString>

#include <functional>

class TextControl;
namespace wb {
class WorkbookControl;
}

namespace writers {

// The first failure of a run that many steps share. Later steps see it and are skipped, so the
// caller shows that one message and nothing more is written.
class FirstFailure {
public:
    bool ok() const { return m_ok; }
    // Keeps the message when it is the first; always false.
    bool fail(const QString &message)
    {
        if (m_ok) {
            m_ok = false;
            m_message = message;
        }
        return false;
    }
    // "" while nothing failed.
    QString message() const { return m_message; }

private:
    bool m_ok = true;
    QString m_message;
};

struct Context {
    // The text control to write into, asked anew for every step; null when there is none.
    std::function<TextControl *()> document;
    // The workbook the table writers read (its active sheet); null when none is loaded.
    wb::WorkbookControl *spread = nullptr;
    // Shared by every writer of the run; never null.
    FirstFailure *failure = nullptr;
};

// The editor frame's active document window's text control, looked up at each call; the
// target of the writers' entry points.
TextControl *activeDocument();
// The main window's shared workbook reader.
wb::WorkbookControl *sharedSpread();

} // namespace writers
