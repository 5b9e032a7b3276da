/*
 * Scales by the primary screen's horizontal DPI, or 96 without one: 1440 twips then give 96.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ui {

int twipsToPixels(int twips)
{
    double dpi = 96.0;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchX();
    return int(std::lround(twips * dpi / 1440.0));
}

} // namespace ui
