#pragma once
// For tests that link the editor: ends the editor between cases.
#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

#include <QPointer>

namespace testsupport {

// Closes every document window without its save question, then the frame.
inline void closeEditor()
{
    for (const QPointer<editor::frmMDIChild> &w : editor::DocumentWindows())
        if (w)
            w->closeWithoutQuestion();
    if (auto *frame = editor::Zoder::existing())
        frame->closeFrame();
}

} // namespace testsupport
