#pragma once
// A document window: its ruler, its text control, its menus, and its place in the registry.
#include <QMdiSubWindow>
#include <QPointer>

class QAction;
class QMenu;
class Ruler;
class TextControl;

namespace editor {

class Zoder;

class frmMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // Created by the registry for a slot; runs Form_Load. The frame supplies the bars.
    explicit frmMDIChild(Zoder *frame);
    ~frmMDIChild() override;

    TextControl *TextControl1() const { return m_text; }
    Ruler *Ruler1() const { return m_ruler; }
    QWidget *content() const { return m_content; }

    // Slot number as decimal text.
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    int slot() const { return m_tag.toInt(); }

    // What the window shows as its name, and the path Save writes to. Setting the caption
    // from outside (a compiled plan's "<name>.txm") sets both.
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString documentPath() const { return m_documentPath; }
    // After a load or a write: the caption shows the path in upper case, the path stays as is
    // (file names here depend on letter case).
    void setDocumentFile(const QString &path);

    // Menus while the window is active; the frame puts them in its menu bar.
    QList<QMenu *> menus() const { return m_menus; }
    QAction *action(const QString &name) const;
    QAction *mnuFile_Print() const { return action(QStringLiteral("mnuFile_Print")); }
    // Items 1 to 5 of View/Zoom ("&30%" to "&200%").
    QAction *mnuView_ZoomItem(int index) const;

    // Handlers.
    void Form_Load();
    void Form_Resize();
    // reason: why the window closes (0 the user closed it, 1 the frame closes).
    void Form_QueryUnload(bool &cancel, int reason);
    void Form_Unload();
    void TextControl1_Change();
    // keyCode and shift as the text control reports them (45 Insert; 1 Shift, 2 Ctrl, 4 Alt).
    void TextControl1_KeyDown(int keyCode, int shift);
    // button: 1 left, 2 right, 4 middle.
    void TextControl1_MouseDown(int button, int shift, int x, int y);
    // Menus opening: captions, marks and enabled states from the current state.
    void mnuEdit_Click();
    void mnuView_Click();
    void mnuInsert_Click();
    void mnuFormat_Click();
    void mnuView_ZoomItem_Click(int index);

    // Closes without the close question (the frame already asked, or the load failed).
    void closeWithoutQuestion();

    enum CloseReason { CloseByUser = 0, CloseByFrame = 1 };

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void arrange(int arrangement);
    void refreshWindowList();
    // Items whose commands are installed elsewhere are enabled once they are.
    void refreshSeams();
    void insertImage(bool fixed);
    void insertObject(bool fixed);
    Zoder *m_frame;
    QWidget *m_content = nullptr;
    Ruler *m_ruler = nullptr;
    TextControl *m_text = nullptr;
    QString m_tag;
    QString m_caption;
    QString m_documentPath;
    QList<QMenu *> m_menus;
    bool m_skipQuestion = false;
    bool m_unloaded = false;
};

} // namespace editor
