#pragma once
// Page 1 of a text control printed at 96 dpi on a white image.
#include "platform/text/view/TextControl.h"

#include <QImage>
#include <gtest/gtest.h>

inline QImage printed(TextControl &c, int page = 1)
{
    QImage img(c.PageWidth() * 96 / 1440, c.PageHeight() * 96 / 1440, QImage::Format_RGB32);
    img.fill(Qt::white);
    c.setPrintDevice(&img);
    EXPECT_TRUE(c.PrintPage(page));
    c.setPrintDevice(nullptr);
    return img;
}
