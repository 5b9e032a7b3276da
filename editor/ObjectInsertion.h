#pragma once
// Installs the frames dialog (and, as they come, the image and object commands) into
// objectCommands(), which enables their menu items.
namespace editor {

void installObjectCommands();

} // namespace editor
