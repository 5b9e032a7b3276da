/*
 * Keeps document windows and their flags in two parallel vectors indexed by slot number. A new
 * document claims a slot, writes that number into the window's Tag and stores the window under it;
 * later the Tag leads back from a window to its flags. Both vectors must have the same length,
 * because a slot checked against one is used to index the other.
 */
#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

#include "platform/text/view/Ruler.h"
#include "platform/text/view/TextControl.h"

#include <QPalette>

namespace editor {

namespace {

std::vector<QPointer<frmMDIChild>> g_windows(2);
std::vector<DocumentState> g_states(2);
constexpr std::size_t MaxSlot = 32767;

} // namespace

std::vector<QPointer<frmMDIChild>> &DocumentWindows() { return g_windows; }
std::vector<DocumentState> &DocumentStates() { return g_states; }

void resetDocumentRegistry()
{
    g_windows.assign(2, nullptr);
    g_states.assign(2, DocumentState{});
}

std::int16_t FindFreeDocumentIndex()
{
    const std::size_t n = g_states.size() - 1;
    for (std::size_t i = 1; i <= n; ++i) {
        // After a reset slot 1 is not marked Deleted and so counts as taken: the first search on
        // fresh arrays appends a slot and returns 2.
        if (g_states[i].Deleted) {
            g_states[i] = DocumentState{};
            return static_cast<std::int16_t>(i);
        }
    }
    if (n >= MaxSlot)
        return 0;
    g_windows.emplace_back();
    g_states.emplace_back();
    return static_cast<std::int16_t>(n + 1);
}

DocumentState *documentStateOf(const frmMDIChild &window)
{
    bool ok = false;
    const int slot = window.Tag().toInt(&ok);
    if (!ok || slot <= 0 || std::size_t(slot) >= g_states.size())
        return nullptr;
    // A window of an earlier frame load must not touch the slot of a new one.
    if (g_windows[slot] != &window)
        return nullptr;
    // The pointer aims into the vector, so it may dangle once FindFreeDocumentIndex appends a
    // slot.
    return &g_states[slot];
}

void NewDocument()
{
    Zoder *frame = Zoder::instance();
    if (!frame->isLoaded()) {
        Zoder::Show(); // the frame's load makes window 1
    }
    const std::int16_t slot = FindFreeDocumentIndex();
    if (slot == 0)
        return;
    auto *window = new frmMDIChild(frame);
    window->setTag(QString::number(slot));
    g_windows[slot] = window;
    // Setting up the window's default page is not a change of the document.
    g_states[slot] = DocumentState{};
    window->setCaption(QStringLiteral("Untitled:") + QString::number(slot));
    frame->showDocumentWindow(window);
}

void SizeDocumentWindow(frmMDIChild *window)
{
    if (!window)
        return;
    QWidget *content = window->content();
    auto *text = content->findChild<TextControl *>(QStringLiteral("TextControl1"));
    auto *ruler = content->findChild<Ruler *>(QStringLiteral("Ruler1"));
    if (!text || !ruler)
        return;
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, window->width() > text->width() ? QColor(0xC0, 0xC0, 0xC0)
                                                                       : QColor(Qt::white));
    content->setPalette(palette);

    const int inner = content->height();
    const int rulerHeight = ruler->height();
    // isHidden rather than isVisible: a ruler inside a window that is itself not visible can still
    // count as shown.
    const bool rulerShown = !ruler->isHidden();
    ruler->setGeometry(0, 0, content->width(), rulerHeight);
    const int top = rulerShown ? rulerHeight : 0;
    // With 500 pixels inside and a shown ruler of 30, the text gets 470 from y 30; with the ruler
    // hidden it gets all 500 from y 0.
    if (!window->isMinimized() && inner - rulerHeight > 0)
        text->setGeometry(0, top, content->width(), inner - top);
    else
        text->setGeometry(0, top, content->width(), text->height()); // height kept
}

void DocumentWindowHook() {}

} // namespace editor
