#pragma once
// The editor's multiple-document frame: tool bar, paragraph bar, status bar and the document
// windows. One instance, made on first use; every load starts an empty registry with window 1.
#include "platform/ui/Dialogs.h"

#include <QMainWindow>
#include <QPointer>

class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QVBoxLayout;
class ButtonBar;
class StatusBar;

namespace editor {

class frmMDIChild;
class PictureButton;

class Zoder : public QMainWindow {
    Q_OBJECT
public:
    // The frame, made (not loaded) on first use.
    static Zoder *instance();
    // The frame if it exists, else null; never makes one.
    static Zoder *existing();
    // Loads the frame when it is not loaded (MDIForm_Load), else brings it forward.
    static void Show();

    bool isLoaded() const { return m_loaded; }

    // The active document window; null while none is open.
    frmMDIChild *ActiveForm() const;
    // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
    void Arrange(int arrangement);

    QWidget *picToolbar() const { return m_toolbar; }
    ButtonBar *ButtonBar1() const { return m_buttonBar; }
    StatusBar *StatusBar1() const { return m_statusBar; }
    QComboBox *cboZoom() const { return m_zoom; }
    QMdiArea *mdiArea() const { return m_mdi; }
    PictureButton *button(const QString &name) const;
    ui::CommonDialog &CmDialog1() { return m_dialog; }

    // Docks the tool bar first among the bars at the top, above the paragraph bar.
    void putToolbarFirst();

    // Puts a document window into the frame and makes it the active one.
    void showDocumentWindow(frmMDIChild *window);
    // Asks every changed window its close question, then closes all of them and the frame.
    // False when a window kept the frame open.
    bool closeFrame();
    // A document window is closing: another one (or the frame's own menu) takes over.
    void documentWindowClosed(frmMDIChild *window);

    // Handlers.
    void MDIForm_Load();
    void cboZoom_Click();
    void mnuFile_New_Click();
    void mnuFile_Open_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Zoder();
    void buildToolbar();
    void buildMenus();
    void showMenusOf(QMdiSubWindow *window);
    void runButtonCommand(const QString &name);

    bool m_loaded = false;
    bool m_closing = false;
    QWidget *m_toolbar = nullptr;
    QVBoxLayout *m_bars = nullptr;
    QComboBox *m_zoom = nullptr;
    ButtonBar *m_buttonBar = nullptr;
    StatusBar *m_statusBar = nullptr;
    QMdiArea *m_mdi = nullptr;
    QMenu *m_fileMenu = nullptr;
    QList<PictureButton *> m_buttons;
    ui::CommonDialog m_dialog;
    QPointer<frmMDIChild> m_active;
    frmMDIChild *m_closingChild = nullptr;
};

// The active document window of the frame; null when no frame or no window is open. Everything
// outside the editor that acts on "the active document" goes through here.
frmMDIChild *ActiveForm();

} // namespace editor
