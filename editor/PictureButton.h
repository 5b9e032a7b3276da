#pragma once
// A tool-bar button made of pictures: the visible one and its two hidden holders, the raised
// ("Up") and the pressed ("Dn") look. The handlers carry the button rules of the tool bar.
#include <QPixmap>
#include <QWidget>

namespace editor {

class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(const QString &name, const QPixmap &up, const QPixmap &down, QWidget *parent);

    // The picture the button shows now, and its holders.
    const QPixmap &picture() const { return m_picture; }
    const QPixmap &upPicture() const { return m_up; }
    const QPixmap &downPicture() const { return m_down; }
    bool showsUp() const { return m_showsUp; }

    // Mouse button state as in the handlers: 1 left, 2 right, 4 middle, summed.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    // Repaints the button at once, then runs its command.
    void Click();

    QSize sizeHint() const override { return m_up.size(); }

signals:
    void clicked();
    void repainted(); // emitted by Click's immediate repaint, before clicked()

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void showLook(bool up);
    QPixmap m_up, m_down, m_picture;
    bool m_showsUp = true;
    bool m_leftPressed = false;
};

} // namespace editor
