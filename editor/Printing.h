#pragma once
// Printing the active document through the printer dialog, and the two-page preview.
#include <QDialog>
#include <QPointer>
#include <cstdint>

class QLabel;
class QPainter;
class QPushButton;
class QScrollBar;
class TextControl;

namespace editor {

// Printer dialog (copies, page range), then every page of the range for every copy, in order.
// Nothing happens while no document window is open or when the dialog is cancelled.
void PrintDocument();

// Draws page n of the control on an active painter, at the control's PrintZoom and the
// painter's device resolution, the page's top-left corner at the painter's origin.
bool drawDocumentPage(TextControl &control, int page, QPainter &painter);

// Shows the preview of the active document modally; nothing while no document window is open.
void showPrintPreview();

class PreviewPicture;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreview(TextControl &control, QWidget *parent = nullptr);

    QLabel *Label1() const { return m_label; }
    QPushButton *Cancel() const { return m_cancel; }
    QWidget *Picture1() const;
    QWidget *Picture2() const;
    QScrollBar *VScroll1() const { return m_scroll; }
    std::int16_t SavedPrintZoom() const { return m_savedZoom; }

    void Form_Load();
    // The label for the shown pair; the pictures paint themselves.
    void Form_Paint();
    void VScroll1_Change();
    void Cancel_Click();

protected:
    void reject() override; // only Close ends the preview
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TextControl> m_control;
    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
    PreviewPicture *m_pictures[2] = {};
    QScrollBar *m_scroll = nullptr;
    std::int16_t m_savedZoom = 100;
};

} // namespace editor
