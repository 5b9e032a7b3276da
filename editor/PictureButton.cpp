/*
 * Draws a button from two pixmaps and turns mouse events into look changes and clicks. The Qt
 * event overrides translate buttons into a bit sum and call the mouse handlers, which only switch
 * the look; the release override then decides whether it was a click, from a flag set at the left
 * press.
 */
#include "editor/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace editor {

namespace {

int buttonState(Qt::MouseButtons buttons)
{
    int state = 0;
    if (buttons & Qt::LeftButton)
        state |= 1;
    if (buttons & Qt::RightButton)
        state |= 2;
    if (buttons & Qt::MiddleButton)
        state |= 4;
    return state;
}

} // namespace

PictureButton::PictureButton(const QString &name, const QPixmap &up, const QPixmap &down,
                             QWidget *parent)
    : QWidget(parent), m_up(up), m_down(down), m_picture(up)
{
    setObjectName(name);
    setFixedSize(up.size());
}

void PictureButton::showLook(bool up)
{
    // Mouse moves arrive in quick succession, so an unchanged look returns without a repaint.
    if (m_showsUp == up)
        return;
    m_showsUp = up;
    m_picture = up ? m_up : m_down;
    update();
}

void PictureButton::MouseDown(int, int, int, int)
{
    showLook(false);
}

void PictureButton::MouseMove(int button, int, int x, int y)
{
    // The sum must be exactly 1: with left and right held it is 3 and the look stays.
    if (button != 1)
        return;
    // The left edge counts as outside, the top edge as inside.
    const bool outside = x <= 0 || x > width() || y < 0 || y > height();
    showLook(outside);
}

void PictureButton::MouseUp(int, int, int, int)
{
    showLook(true);
}

void PictureButton::Click()
{
    // repaint() draws before it returns, unlike update(), so the current look is on screen before
    // a slow command starts.
    repaint();
    emit repainted();
    emit clicked();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    const QPoint pos = event->position().toPoint();
    MouseDown(buttonState(event->button()), 0, pos.x(), pos.y());
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    MouseMove(buttonState(event->buttons()), 0, pos.x(), pos.y());
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    MouseUp(buttonState(event->button()), 0, pos.x(), pos.y());
    // Taken before the flag is cleared below; a release without a left press on this button runs
    // nothing.
    const bool wasLeft = event->button() == Qt::LeftButton && m_leftPressed;
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    // A click is a left press and release over the button.
    if (wasLeft && rect().contains(pos))
        Click();
}

} // namespace editor
