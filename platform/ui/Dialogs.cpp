/*
 * Routes message boxes, input boxes, file, colour and printer dialogs through one replaceable
 * service, which callers get from dialogs(). The Qt service shows real dialogs and translates
 * flags, button codes and filters; the scripted one shows nothing itself, records what was asked
 * and takes prepared answers from a queue in order. Both use the same button helpers, so a style
 * means the same buttons in either. CommonDialog holds the values between calls: it packs its
 * members into a request, asks the current service and writes the answer back only when the dialog
 * was accepted.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {

namespace {
// Null selects the Qt service. Nothing here deletes the installed one, so whoever installs it must
// keep it alive until it is replaced.
Dialogs *g_installed = nullptr;

QtDialogs &qtDialogs()
{
    static QtDialogs service;
    return service;
}

QString titleOrApplication(const QString &title)
{
    return title.isEmpty() ? settings::kApplicationTitle : title;
}
} // namespace

// Looks the service up on every call, so a change made by setDialogs takes effect with the next
// dialog. Keeping the reference across such a change would bypass the new service.
Dialogs &dialogs()
{
    return g_installed ? *g_installed : qtDialogs();
}

// Returns the previous service so that the caller can put it back afterwards; passing null goes
// back to the Qt dialogs.
Dialogs *setDialogs(Dialogs *service)
{
    Dialogs *previous = g_installed;
    g_installed = service;
    return previous;
}

// There is a single shared printer, so what a print dialog sets on it, such as the chosen device,
// is still there for the printing that follows.
QPrinter &systemPrinter()
{
    // Created on first use and never destroyed: it must not outlive the application object's
    // printing support in a static destructor.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

// Null when no window of the application is active; the dialog then opens without a parent.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

// The order matters to callers: the default button is picked by index, the first entry is the
// fallback default, and the last one answers for a closed box that has no Cancel. An unknown style
// gives OK alone, so the list is never empty.
std::vector<int> buttonsOf(int style)
{
    switch (style & kButtonsMask) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int defaultButtonOf(int style)
{
    const std::vector<int> buttons = buttonsOf(style);
    // The style carries the default button as an index above the low eight bits. With
    // vbYesNoCancel, index 1 gives vbNo; with vbYesNo, index 2 is past the end and falls back to
    // vbYes.
    const std::size_t index = std::size_t((style & kDefaultButtonMask) >> 8);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

// Turns a list of description and pattern pairs separated by bars into Qt's form:
// "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
QStringList qtNameFilters(const QString &filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Steps by pairs; a description left over at the end without patterns is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (patterns.isEmpty())
            continue;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt shows the description and reads the patterns from the last parentheses. A
        // description that already ends in its own patterns shows them once (blank-separated,
        // as Qt reads them).
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // For "Text (*.txt;*.log)|*.txt;*.log" the inner part equals the patterns once semicolons
        // are blanks, so the result is "Text (*.txt *.log)". A description such as "Report (old)"
        // does not match and keeps its parentheses in front of the added patterns.
        if (open >= 0 && description.endsWith(QLatin1Char(')'))) {
            QString shown = description.mid(open + 1, description.size() - open - 2).trimmed();
            shown.replace(QLatin1Char(';'), QLatin1Char(' '));
            if (shown.simplified() == patterns.simplified()) {
                result << QStringLiteral("%1 (%2)").arg(description.left(open).trimmed(), patterns);
                continue;
            }
        }
        result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

// ---- Qt ----

int QtDialogs::msgBox(const QString &text, int style, const QString &title)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(titleOrApplication(title));
    box.setText(text);
    switch (style & kIconMask) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const std::vector<int> buttons = buttonsOf(style);
    const int defaultButton = defaultButtonOf(style);
    // Remembers which code belongs to which button object, because the box reports the clicked
    // button as a pointer.
    std::vector<std::pair<QAbstractButton *, int>> made;
    for (int b : buttons) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (b) {
        case vbOK: sb = QMessageBox::Ok; break;
        case vbCancel: sb = QMessageBox::Cancel; break;
        case vbAbort: sb = QMessageBox::Abort; break;
        case vbRetry: sb = QMessageBox::Retry; break;
        case vbIgnore: sb = QMessageBox::Ignore; break;
        case vbYes: sb = QMessageBox::Yes; break;
        case vbNo: sb = QMessageBox::No; break;
        }
        QPushButton *button = box.addButton(sb);
        if (b == defaultButton)
            box.setDefaultButton(button);
        made.emplace_back(button, b);
    }
    box.exec();
    for (const auto &[button, result] : made)
        if (box.clickedButton() == button)
            return result;
    // Closed with Esc or the close box: the platform answers Cancel, or the only button.
    for (int b : buttons)
        if (b == vbCancel)
            return vbCancel;
    // Without a Cancel button the last one is the answer, for example vbNo for a Yes/No box.
    return buttons.size() == 1 ? buttons.front() : buttons.back();
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    QString text = QInputDialog::getText(dialogParent(), titleOrApplication(title), prompt, QLineEdit::Normal,
                                         defaultText, &ok);
    // Cancel gives a null string. An isEmpty() test cannot tell that from an empty text confirmed
    // with OK.
    return ok ? text : QString();
}

// Shared by the open and save dialogs. An empty result means the user cancelled or no file was
// selected.
static std::optional<FileAnswer> runFileDialog(const FileRequest &request, bool save)
{
    QFileDialog dialog(dialogParent(), request.title, request.initDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((request.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told otherwise, while here the request has to ask for the
    // prompt by flag, so the option is inverted.
    if (!(request.flags & cdlOFNOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Filter indexes in requests and answers start at 1. One outside the list selects nothing
        // and leaves the dialog's own choice.
        const int index = request.filterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileAnswer answer;
    answer.fileName = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    // Choosing the second filter answers 2. If the dialog reports a filter that is not in the
    // list, or there is none, the requested index is handed back.
    const int chosen = filters.indexOf(dialog.selectedNameFilter());
    answer.filterIndex = chosen >= 0 ? chosen + 1 : request.filterIndex;
    return answer;
}

std::optional<FileAnswer> QtDialogs::showOpen(const FileRequest &request)
{
    return runFileDialog(request, false);
}

std::optional<FileAnswer> QtDialogs::showSave(const FileRequest &request)
{
    return runFileDialog(request, true);
}

std::optional<QColor> QtDialogs::showColor(const ColorRequest &request)
{
    QColor c = QColorDialog::getColor(request.color, dialogParent());
    // An invalid colour is how Qt reports Cancel. The request's flags play no part in this dialog.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<PrinterAnswer> QtDialogs::showPrinter(const PrinterRequest &request)
{
    QPrinter &printer = systemPrinter();
    printer.setCopyCount(request.copies);
    // The printer is shared, so a page range left on it by an earlier job is cleared first.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setFromTo(request.fromPage, request.toPage);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange
                                                     | QAbstractPrintDialog::PrintShowPageSize;
    // The flags switch features off: selection and print to file are offered unless the request
    // forbids them, and the page range is taken out again below when page numbers are not wanted.
    if (!(request.flags & cdlPDNoSelection))
        options |= QAbstractPrintDialog::PrintSelection;
    if (!(request.flags & cdlPDHidePrintToFile))
        options |= QAbstractPrintDialog::PrintToFile;
    if (request.flags & cdlPDNoPageNums)
        options &= ~QAbstractPrintDialog::PrintPageRange;
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrinterAnswer answer;
    // Must be read before the count is reset below: when the user picks 3 copies, the answer says
    // 3 and the printer is left at 1.
    answer.copies = printer.copyCount();
    // When the user prints everything, the requested pages come back with neither range flag set,
    // so callers have to look at the flags before using the page numbers.
    answer.fromPage = request.fromPage;
    answer.toPage = request.toPage;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        answer.flags |= cdlPDPageNums;
        answer.fromPage = dialog.fromPage();
        answer.toPage = dialog.toPage();
    } else if (dialog.printRange() == QAbstractPrintDialog::Selection) {
        answer.flags |= cdlPDSelection;
    }
    // Copies are made by the caller, page by page.
    printer.setCopyCount(1);
    return answer;
}

// Going through the service lets a script answer the application's own dialogs without opening
// them.
int QtDialogs::runModal(QDialog &dialog)
{
    return dialog.exec();
}

void QtDialogs::setBusy(bool busy)
{
    // Qt stacks override cursors, so each call with true needs one with false; otherwise the wait
    // cursor stays.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// ---- Scripted ----

void ScriptedDialogs::push(Answer answer)
{
    m_answers.push_back(std::move(answer));
}
void ScriptedDialogs::pushButton(int result)
{
    // Naming the alternative makes the value land in the queue as a button code and not as another
    // type. It is later returned as given, without a check against the buttons of the box.
    m_answers.emplace_back(std::in_place_type<int>, result);
}
void ScriptedDialogs::pushText(const QString &text)
{
    m_answers.emplace_back(std::in_place_type<QString>, text);
}
void ScriptedDialogs::pushCancel()
{
    m_answers.emplace_back(std::in_place_type<Cancel>);
}
void ScriptedDialogs::pushFile(const QString &path, int filterIndex)
{
    m_answers.emplace_back(std::in_place_type<FileAnswer>, FileAnswer{path, filterIndex});
}
void ScriptedDialogs::pushColor(const QColor &c)
{
    m_answers.emplace_back(std::in_place_type<QColor>, c);
}
void ScriptedDialogs::pushPrinter(const PrinterAnswer &a)
{
    m_answers.emplace_back(std::in_place_type<PrinterAnswer>, a);
}
void ScriptedDialogs::pushModal(ModalHandler handler)
{
    m_answers.emplace_back(std::in_place_type<ModalHandler>, std::move(handler));
}

// Takes the oldest answer off the queue. It is used up even if the caller finds it has the wrong
// type, so the following request gets the one after it.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next()
{
    if (m_answers.empty())
        return std::nullopt;
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

int ScriptedDialogs::msgBox(const QString &text, int style, const QString &title)
{
    Asked q;
    q.kind = Kind::MsgBox;
    q.text = text;
    q.title = title;
    q.style = style;
    // Recorded before the answer is looked up, so a request shows in the log even when nothing was
    // prepared for it.
    m_asked.push_back(q);
    auto a = next();
    if (a && std::holds_alternative<int>(*a))
        return std::get<int>(*a);
    // A scripted cancel gives what the Qt box gives when closed: Cancel if the style has it, else
    // the last button.
    if (a && std::holds_alternative<Cancel>(*a)) {
        for (int b : buttonsOf(style))
            if (b == vbCancel)
                return vbCancel;
        return buttonsOf(style).back();
    }
    // Reached with an empty queue or an answer of the wrong type. The default button keeps the
    // caller going, and the counter shows that the script did not fit.
    ++m_unanswered;
    return defaultButtonOf(style);
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Asked q;
    q.kind = Kind::InputBox;
    q.text = prompt;
    q.title = title;
    q.defaultText = defaultText;
    m_asked.push_back(q);
    auto a = next();
    if (a && std::holds_alternative<QString>(*a))
        return std::get<QString>(*a);
    // A cancel is a proper answer and is not counted. The caller gets a null string either way.
    if (!a || !std::holds_alternative<Cancel>(*a))
        ++m_unanswered;
    return {};
}

std::optional<FileAnswer> ScriptedDialogs::file(Kind kind, const FileRequest &request)
{
    Asked q;
    q.kind = kind;
    q.title = request.title;
    q.initDir = request.initDir;
    q.fileName = request.fileName;
    q.filter = request.filter;
    q.filterIndex = request.filterIndex;
    q.flags = request.flags;
    q.defaultExt = request.defaultExt;
    m_asked.push_back(q);
    auto a = next();
    if (a && std::holds_alternative<FileAnswer>(*a))
        return std::get<FileAnswer>(*a);
    // A plain text answer counts as a chosen path, with the filter left as requested.
    if (a && std::holds_alternative<QString>(*a))
        return FileAnswer{std::get<QString>(*a), request.filterIndex};
    if (!a || !std::holds_alternative<Cancel>(*a))
        ++m_unanswered;
    return std::nullopt;
}

std::optional<FileAnswer> ScriptedDialogs::showOpen(const FileRequest &request)
{
    return file(Kind::Open, request);
}

std::optional<FileAnswer> ScriptedDialogs::showSave(const FileRequest &request)
{
    return file(Kind::Save, request);
}

std::optional<QColor> ScriptedDialogs::showColor(const ColorRequest &request)
{
    Asked q;
    q.kind = Kind::Color;
    q.flags = request.flags;
    q.text = request.color.name();
    m_asked.push_back(q);
    auto a = next();
    if (a && std::holds_alternative<QColor>(*a))
        return std::get<QColor>(*a);
    if (!a || !std::holds_alternative<Cancel>(*a))
        ++m_unanswered;
    return std::nullopt;
}

std::optional<PrinterAnswer> ScriptedDialogs::showPrinter(const PrinterRequest &request)
{
    Asked q;
    q.kind = Kind::Printer;
    q.flags = request.flags;
    // Puts the numbers into one readable text, such as "1-3 of 1-10, 2 copies".
    q.text = QStringLiteral("%1-%2 of %3-%4, %5 copies")
                 .arg(request.fromPage)
                 .arg(request.toPage)
                 .arg(request.minPage)
                 .arg(request.maxPage)
                 .arg(request.copies);
    m_asked.push_back(q);
    auto a = next();
    if (a && std::holds_alternative<PrinterAnswer>(*a))
        return std::get<PrinterAnswer>(*a);
    if (!a || !std::holds_alternative<Cancel>(*a))
        ++m_unanswered;
    return std::nullopt;
}

int ScriptedDialogs::runModal(QDialog &dialog)
{
    Asked q;
    q.kind = Kind::Modal;
    q.windowTitle = dialog.windowTitle();
    q.text = dialog.objectName();
    m_asked.push_back(q);
    auto a = next();
    // The handler gets the real dialog, can work its widgets, and its return value becomes the
    // dialog's result. Its answer has already left the queue, so dialogs opened from inside it
    // take the answers that follow.
    if (a && std::holds_alternative<ModalHandler>(*a))
        return std::get<ModalHandler>(*a)(dialog);
    if (!a || !std::holds_alternative<Cancel>(*a))
        ++m_unanswered;
    return QDialog::Rejected;
}

void ScriptedDialogs::setBusy(bool busy)
{
    // m_busy is the current depth and m_busyCount the number of starts so far: true, true, false
    // leaves 1 and 2. A surplus false is ignored, so the depth never goes negative.
    if (busy) {
        ++m_busy;
        ++m_busyCount;
    } else if (m_busy > 0) {
        --m_busy;
    }
}

// ---- CommonDialog ----

FileRequest CommonDialog::fileRequest() const
{
    FileRequest r;
    r.title = DialogTitle;
    r.initDir = InitDir;
    r.fileName = Filename;
    r.filter = Filter;
    r.filterIndex = FilterIndex;
    r.flags = Flags;
    r.defaultExt = DefaultExt;
    return r;
}

// On cancel the members stay as they were, so the next call starts from the same name and filter.
bool CommonDialog::ShowOpen()
{
    auto a = dialogs().showOpen(fileRequest());
    if (!a)
        return false;
    Filename = a->fileName;
    FilterIndex = a->filterIndex;
    return true;
}

bool CommonDialog::ShowSave()
{
    auto a = dialogs().showSave(fileRequest());
    if (!a)
        return false;
    Filename = a->fileName;
    FilterIndex = a->filterIndex;
    return true;
}

bool CommonDialog::ShowColor()
{
    auto a = dialogs().showColor(ColorRequest{Color, Flags});
    if (!a)
        return false;
    Color = *a;
    return true;
}

bool CommonDialog::ShowPrinter()
{
    PrinterRequest r;
    r.copies = Copies;
    r.fromPage = FromPage;
    r.toPage = ToPage;
    r.minPage = Min;
    r.maxPage = Max;
    r.flags = Flags;
    auto a = dialogs().showPrinter(r);
    if (!a)
        return false;
    Copies = a->copies;
    FromPage = a->fromPage;
    ToPage = a->toPage;
    // The two result bits are cleared before the answer's flags are added; otherwise a page range
    // chosen last time would still be reported after the user picks all pages. The other flags
    // stay set for the next call.
    Flags = (Flags & ~(cdlPDPageNums | cdlPDSelection)) | a->flags;
    return true;
}

} // namespace ui
