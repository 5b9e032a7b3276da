#pragma once
// Window layouts are given in twips (1440 per inch); this turns them into device-independent
// pixels of the screen (the logical resolution, 96 per inch on most desktops).
#include <QRect>
#include <QSize>

namespace ui {

int twipsToPixels(int twips);
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
inline QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

} // namespace ui
