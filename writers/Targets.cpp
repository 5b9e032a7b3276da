#include "Targets.h"

#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "workspace/SharedState.h"
#include "Writers.h"

namespace writers {

namespace {
std::function<TextControl *()> g_document;
}

ScopedDocument::ScopedDocument(std::function<TextControl *()> document) { g_document = std::move(document); }
ScopedDocument::~ScopedDocument() { g_document = nullptr; }

} // namespace writers

namespace writers::detail {

TextControl *activeText()
{
    if (writers::g_document)
        return writers::g_document();
    editor::frmMDIChild *window = editor::ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

wb::WorkbookControl *spread() { return workspace::sharedState().Spread; }

} // namespace writers::detail
