#pragma once
// Image and object insertion and the frames and image dialogs, installed by the code that
// provides them. A command not installed leaves its menu item disabled.
#include <functional>

class TextControl;
namespace ui {
class CommonDialog;
}

namespace editor {

struct ObjectCommands {
    // At the caret (fixed false) or as a fixed object at x, y twips.
    std::function<void(TextControl &, ui::CommonDialog &, bool fixed, int x, int y)> insertImage;
    std::function<void(TextControl &, bool fixed, int x, int y)> insertObject;
    // Shown modally on DialogTextControl().
    std::function<void()> framesDialog;
    std::function<void()> imageDialog;
};

ObjectCommands &objectCommands();

} // namespace editor
