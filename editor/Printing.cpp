#include "editor/Printing.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace editor {

namespace {

// 15 twips to the pixel.
constexpr int px(int twips) { return (twips + 7) / 15; }

// Design sizes of the preview's pictures in twips; the fitted zoom is computed from these.
constexpr int PictureWidth = 3132;
constexpr int PictureHeight = 3852;

TextControl *activeText()
{
    frmMDIChild *window = ActiveForm();
    return window ? window->TextControl1() : nullptr;
}

} // namespace

bool drawDocumentPage(TextControl &control, int page, QPainter &painter)
{
    // One painter for the whole job: a printer's job ends with the painter that began it.
    control.setPrintPainter(&painter);
    const bool ok = control.PrintPage(page);
    control.setPrintPainter(nullptr);
    return ok;
}

void PrintDocument()
{
    TextControl *text = activeText();
    Zoder *frame = Zoder::existing();
    if (!text || !frame)
        return;
    const int pages = static_cast<std::int16_t>(text->CurrentPages());
    int first = 1;
    int last = pages;

    // The dialog proposes the document's own paper.
    QPrinter &printer = ui::systemPrinter();
    const bool landscape = text->PageWidth() > text->PageHeight();
    const QSizeF inches(text->PageWidth() / 1440.0, text->PageHeight() / 1440.0);
    printer.setPageSize(QPageSize(landscape ? inches.transposed() : inches, QPageSize::Inch, QString(),
                                  QPageSize::FuzzyMatch));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    ui::CommonDialog &dialog = frame->CmDialog1();
    dialog.Copies = 1;
    dialog.FromPage = 1;
    dialog.ToPage = pages;
    dialog.Min = 1;
    dialog.Max = pages;
    // The selection choice stays off. The print-to-file entry stays: here it is the PDF printer,
    // the only one a machine without a print server has.
    dialog.Flags = ui::cdlPDNoSelection;
    dialog.CancelError = true;
    if (!dialog.ShowPrinter())
        return;
    if (dialog.Flags & ui::cdlPDPageNums) {
        first = dialog.FromPage;
        last = dialog.ToPage;
    }
    const int copies = dialog.Copies;

    printer.setCopyCount(1); // copies are made here, page by page
    printer.setFullPage(true); // pages are drawn whole, from the sheet's corner
    QPainter painter;
    for (int copy = 1; copy <= copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            // The first page opens the job; a failure of one step does not stop the others.
            if (!painter.isActive() && !painter.begin(&printer))
                return;
            drawDocumentPage(*text, page, painter);
            if (!(copy == copies && page == last))
                printer.newPage();
        }
    }
    if (painter.isActive())
        painter.end();
}

// A white picture box showing one page of the control.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(PrintPreview *preview, QPointer<TextControl> &control)
        : QWidget(preview), m_control(control)
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }
    int page = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_control || page < 1 || page > m_control->CurrentPages())
            return;
        QPainter painter(this);
        drawDocumentPage(*m_control, page, painter);
    }

private:
    QPointer<TextControl> &m_control;
};

PrintPreview::PrintPreview(TextControl &control, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_control(&control)
{
    setWindowTitle(QStringLiteral("Preview"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(px(120), px(240), px(1572), px(252));
    m_cancel = new QPushButton(QStringLiteral("Close"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(px(5040), px(120), px(1452), px(372));
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    for (int i = 0; i < 2; ++i) {
        m_pictures[i] = new PreviewPicture(this, m_control);
        m_pictures[i]->setObjectName(i == 0 ? QStringLiteral("Picture1") : QStringLiteral("Picture2"));
        m_pictures[i]->setGeometry(px(i == 0 ? 120 : 3360), px(600), px(PictureWidth), px(PictureHeight));
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    m_scroll->setPageStep(1);
    setFixedSize(px(6600 + 252), px(600 + PictureHeight + 120));
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    Form_Load();
}

QWidget *PrintPreview::Picture1() const { return m_pictures[0]; }
QWidget *PrintPreview::Picture2() const { return m_pictures[1]; }

void PrintPreview::Form_Load()
{
    m_scroll->setGeometry(px(6600), 0, px(252), height());
    const int pages = m_control ? static_cast<std::int16_t>(m_control->CurrentPages()) : 0;
    m_scroll->setRange(0, 0);
    if (pages > 2)
        m_scroll->setMaximum((pages - 1) / 2);
    Form_Paint();
    if (!m_control)
        return;
    m_savedZoom = static_cast<std::int16_t>(m_control->PrintZoom());
    if (m_control->PageHeight() <= 0 || m_control->PageWidth() <= 0)
        return;
    const int zh = int(std::nearbyint(PictureHeight * 100.0 / m_control->PageHeight()));
    const int zw = int(std::nearbyint(PictureWidth * 100.0 / m_control->PageWidth()));
    m_control->setPrintZoom(zh < zw ? zh : zw);
}

void PrintPreview::Form_Paint()
{
    const int v = m_scroll->value();
    // Numbers written as the runtime writes them: a leading blank for the sign.
    m_label->setText(QStringLiteral("Pages  %1 - %2").arg(2 * v + 1).arg(2 * v + 2));
    m_pictures[0]->page = 2 * v + 1;
    m_pictures[1]->page = 2 * v + 2;
}

void PrintPreview::paintEvent(QPaintEvent *event)
{
    Form_Paint();
    QDialog::paintEvent(event);
}

void PrintPreview::VScroll1_Change()
{
    Form_Paint();
    update();
    m_pictures[0]->update();
    m_pictures[1]->update();
}

void PrintPreview::Cancel_Click()
{
    if (m_control)
        m_control->setPrintZoom(m_savedZoom);
    done(QDialog::Rejected);
}

void PrintPreview::reject()
{
    // Escape and the window manager do not close the preview: Close does, restoring the zoom.
}

void showPrintPreview()
{
    TextControl *text = activeText();
    if (!text)
        return;
    PrintPreview preview(*text, Zoder::existing());
    ui::dialogs().runModal(preview);
}

} // namespace editor
