#pragma once
// The window registry: document windows by slot, three flags per slot, free slots reused.
// Slot 0 is never used; both arrays grow one slot at a time up to 32,767 slots.
#include <QPointer>
#include <cstdint>
#include <vector>

namespace editor {

class frmMDIChild;

struct DocumentState {
    bool Deleted = false;        // the slot's window has closed; the slot is free
    bool Dirty = false;          // changed since created, loaded or last written
    bool SkipNextChange = false; // the next change notification is discarded
};

// Parallel arrays with the same bounds (index = slot number).
std::vector<QPointer<frmMDIChild>> &DocumentWindows();
std::vector<DocumentState> &DocumentStates();

// Drops everything and sets the bounds to 0 .. 1 (the frame's load).
void resetDocumentRegistry();

// The lowest free slot, else a new one; its flags cleared. 0 only when all 32,767 slots are
// taken.
std::int16_t FindFreeDocumentIndex();

// The record of a window's slot (found through its Tag); null for an unknown Tag.
DocumentState *documentStateOf(const frmMDIChild &window);

// Opens a new empty document window, captioned "Untitled:" and its slot number.
void NewDocument();

// Fits a document window's text control to it.
void SizeDocumentWindow(frmMDIChild *window);

// Called once by each window load after linking the bars and once by each unload.
void DocumentWindowHook();

} // namespace editor
