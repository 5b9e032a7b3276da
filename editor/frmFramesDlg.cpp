/*
 * Shows the frame lines, line width and text distance of the selected paragraphs and writes the
 * user's changes back. Form_Load copies the control's values into the boxes and clears m_touched;
 * each click then records that box's bit. cmdOK_Click builds the new style from the touched boxes
 * alone, and sets width and distance only when their fields hold text. Values are twips in the
 * control and points in the dialog.
 */
#include "editor/frmFramesDlg.h"
#include "editor/DialogTextControl.h"
#include "editor/frmTableDlg.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace {
constexpr int TwipsPerPoint = 20;
}

frmFramesDlg::frmFramesDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFramesDlg"));
    setWindowTitle(QStringLiteral("Paragraph Frames"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Each box counts as touched only when the user clicks it.
    auto check = [this](const char *name, const QString &text, std::uint16_t bit) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        // clicked is sent for user action but not for setChecked, so filling the boxes in
        // Form_Load does not mark them as touched.
        connect(box, &QCheckBox::clicked, this, [this, bit] { m_touched |= bit; });
        return box;
    };
    m_left = check("chkLeft", QStringLiteral("&Left"), 1);
    m_right = check("chkRight", QStringLiteral("&Right"), 2);
    m_top = check("chkTop", QStringLiteral("&Top"), 4);
    m_bottom = check("chkBottom", QStringLiteral("&Bottom"), 8);
    m_tabLines = check("chkTabLines", QStringLiteral("T&ab Lines"), 16);
    m_connected = check("chkConnectedFrames", QStringLiteral("Connected &Frames"), 128);
    m_double = check("chkDoubleLines", QStringLiteral("&Double Lines"), 64);

    auto *parts = new QGroupBox(QStringLiteral("Parts:"), this);
    auto *partsLayout = new QVBoxLayout(parts);
    for (QCheckBox *box : {m_left, m_right, m_top, m_bottom, m_tabLines})
        partsLayout->addWidget(box);
    auto *styles = new QGroupBox(QStringLiteral("Styles:"), this);
    auto *stylesLayout = new QVBoxLayout(styles);
    stylesLayout->addWidget(m_connected);
    stylesLayout->addWidget(m_double);
    stylesLayout->addStretch(1);

    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // Typed text stays in the edit field and is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(90);
        return box;
    };
    m_lineWidth = combo("cboLineWidth");
    m_distance = combo("cboTextDistance");
    auto *widthLabel = new QLabel(QStringLiteral("&Line Width:"), this);
    auto *distanceLabel = new QLabel(QStringLiteral("&Text Distance:"), this);
    widthLabel->setBuddy(m_lineWidth);
    distanceLabel->setBuddy(m_distance);
    auto *values = new QGridLayout;
    values->addWidget(widthLabel, 0, 0);
    values->addWidget(m_lineWidth, 0, 1);
    values->addWidget(distanceLabel, 1, 0);
    values->addWidget(m_distance, 1, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *groups = new QHBoxLayout;
    groups->addWidget(parts);
    groups->addWidget(styles);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(values);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's preferred size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Must come last, since it fills controls that are created above.
    Form_Load();
}

QString framePointsText(int twips)
{
    if (twips == -1)
        return {};
    // 30 twips divided by 20 gives "1.5 pt", while 20 gives "1 pt" with no trailing zeros.
    return QLocale().toString(twips / double(TwipsPerPoint), 'g', QLocale::FloatingPointShortest)
           + QStringLiteral(" pt");
}

void frmFramesDlg::Form_Load()
{
    TextControl *text = DialogTextControl();
    // With no control to read, -1 leaves both fields empty and style 0 leaves all boxes unchecked.
    const int w = text ? text->FrameLineWidth() : -1;
    const int d = text ? text->FrameDistance() : -1;
    const std::uint16_t s = text ? std::uint16_t(text->FrameStyle()) : 0;
    const std::pair<QCheckBox *, int> boxes[] = {{m_left, 1}, {m_right, 2}, {m_top, 4}, {m_bottom, 8},
                                                 {m_tabLines, 16}, {m_connected, 128}, {m_double, 64}};
    for (const auto &[box, bit] : boxes)
        box->setChecked(s & bit);
    // Forgets clicks made before this load, so a reload starts with nothing to apply.
    m_touched = 0;
    auto fill = [](QComboBox *box, int from, int twips) {
        box->clear();
        for (int pt = from; pt <= 12; ++pt)
            box->addItem(QStringLiteral(" %1 pt").arg(pt));
        // Clearing the index also clears the edit text, so the current value is written
        // afterwards. It need not be one of the listed whole points.
        box->setCurrentIndex(-1);
        box->setEditText(framePointsText(twips));
    };
    fill(m_lineWidth, 1, w);
    fill(m_distance, 0, d);
}

void frmFramesDlg::cmdOK_Click()
{
    int style = 0;
    // A touched box adds its bit when checked and the same bit times 256 when unchecked; an
    // untouched one adds nothing. Clicking Left on and Top off gives 1 + 4 * 256 = 1025.
    for (const auto &[box, bit] : {std::pair{m_left, 1}, {m_right, 2}, {m_top, 4}, {m_bottom, 8}, {m_tabLines, 16}})
        if (m_touched & bit)
            style += box->isChecked() ? bit : bit * 256;
    if ((m_touched & 128) && m_connected->isChecked())
        style += 128;
    // Double lines has two separate values, 64 for checked and 32 for unchecked, instead of the
    // times-256 form used for the parts.
    if (m_touched & 64)
        style += m_double->isChecked() ? 64 : 32;
    TextControl *text = DialogTextControl();
    if (text)
        text->setFrameStyle(style);
    // Read like the table dialog's sizes: a comma ends the number, halves round to even.
    const QString width = m_lineWidth->currentText(), distance = m_distance->currentText();
    // An empty field, as shown for -1, leaves the control's width alone. Otherwise the number is
    // held to 1 to 12 points: 15 becomes 12 and is set as 240 twips.
    if (text && !width.isEmpty())
        text->setFrameLineWidth(std::clamp(tableDialogNumber(width), 1, 12) * TwipsPerPoint);
    // Unlike the width, a distance of 0 is allowed, matching the range of its list.
    if (text && !distance.isEmpty())
        text->setFrameDistance(std::clamp(tableDialogNumber(distance), 0, 12) * TwipsPerPoint);
    done(QDialog::Accepted);
}

void frmFramesDlg::cmdCancel_Click()
{
    // Calls done() directly; calling reject() here would come straight back through the override
    // below and never end.
    done(QDialog::Rejected);
}

// QDialog calls this for Escape and for the window's close button, so both end the same way as
// Cancel.
void frmFramesDlg::reject()
{
    cmdCancel_Click();
}

void showFramesDialog()
{
    frmFramesDlg dialog(ui::dialogParent());
    // The dialog lives on the stack and its result is not needed, because cmdOK_Click has already
    // written the values to the control.
    ui::dialogs().runModal(dialog);
}

} // namespace editor
