#pragma once
// Every message box, input box, file, colour and printer dialog, modal window run and the busy
// pointer go through one Dialogs service, so that tests can answer them from a script.
// The program installs QtDialogs; tests install ScriptedDialogs.
#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

// Message box style: buttons + icon + default button, added together as the platform does.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
inline constexpr int kButtonsMask = 0x7;
inline constexpr int kIconMask = 0x70;
inline constexpr int kDefaultButtonMask = 0x300;

// Message box results.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// File dialog flags (the common dialog's values).
enum FileDialogFlags : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNNoChangeDir = 0x8,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNCreatePrompt = 0x2000,
};
// Colour dialog flags.
enum ColorDialogFlags : int { cdlCCRGBInit = 0x1, cdlCCFullOpen = 0x2, cdlCCPreventFullOpen = 0x4 };
// Printer dialog flags.
enum PrinterDialogFlags : int {
    cdlPDAllPages = 0x0,
    cdlPDSelection = 0x1,
    cdlPDPageNums = 0x2,
    cdlPDNoSelection = 0x4,
    cdlPDNoPageNums = 0x8,
    cdlPDHidePrintToFile = 0x100000,
};

// Buttons of a style, in the order the platform shows them.
std::vector<int> buttonsOf(int style);
// The button answered when the user just presses Enter.
int defaultButtonOf(int style);

struct FileRequest {
    QString title;
    QString initDir;
    QString fileName;
    // "Description|pattern|Description|pattern" (a trailing "|" is allowed); patterns ";"-separated.
    QString filter;
    int filterIndex = 1; // 1-based
    int flags = 0;
    QString defaultExt; // without the dot
};
struct FileAnswer {
    QString fileName; // full path
    int filterIndex = 1;
};

struct ColorRequest {
    QColor color = Qt::black;
    int flags = 0;
};

struct PrinterRequest {
    int copies = 1;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    int flags = 0;
};
struct PrinterAnswer {
    int copies = 1;
    int fromPage = 1;
    int toPage = 1;
    // cdlPDPageNums set when the user chose a page range, cdlPDSelection for the selection.
    int flags = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns the button pressed (vbYes, vbNo, ...). An empty title means the application title.
    virtual int msgBox(const QString &text, int style = vbOKOnly, const QString &title = {}) = 0;
    // Returns the text typed, or the empty text on Cancel.
    virtual QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {}) = 0;
    // std::nullopt on cancel.
    virtual std::optional<FileAnswer> showOpen(const FileRequest &request) = 0;
    virtual std::optional<FileAnswer> showSave(const FileRequest &request) = 0;
    virtual std::optional<QColor> showColor(const ColorRequest &request) = 0;
    // On acceptance the chosen printer is systemPrinter().
    virtual std::optional<PrinterAnswer> showPrinter(const PrinterRequest &request) = 0;
    // Runs a modal window to its end and returns its result (QDialog::Accepted / Rejected or done()).
    virtual int runModal(QDialog &dialog) = 0;
    // Hourglass pointer on or off; calls nest (use BusyPointer).
    virtual void setBusy(bool busy) = 0;
};

// The installed service; QtDialogs until setDialogs() installs another one.
Dialogs &dialogs();
// Installs a service (not owned; nullptr restores the Qt one). Returns the previous one.
Dialogs *setDialogs(Dialogs *service);

// The system printer that the printer dialog configures and printing uses.
QPrinter &systemPrinter();

// Parent for dialogs that have no better one: the active window, if any.
QWidget *dialogParent();

class QtDialogs : public Dialogs {
public:
    int msgBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<FileAnswer> showOpen(const FileRequest &request) override;
    std::optional<FileAnswer> showSave(const FileRequest &request) override;
    std::optional<QColor> showColor(const ColorRequest &request) override;
    std::optional<PrinterAnswer> showPrinter(const PrinterRequest &request) override;
    int runModal(QDialog &dialog) override;
    void setBusy(bool busy) override;
};

// Converts "Text (*.txt)|*.txt|All|*.*" into Qt's name filters, one per entry.
QStringList qtNameFilters(const QString &filter);

// Test service: answers from a queue and records every question.
// An unanswered question (empty queue, or an answer of the wrong kind) gets the cancel answer
// (message box: its default button) and is counted in unanswered().
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { MsgBox, InputBox, Open, Save, Color, Printer, Modal };
    struct Asked {
        Kind kind = Kind::MsgBox;
        QString text; // message or prompt
        QString title;
        int style = 0; // message box style
        QString defaultText;
        QString filter;
        int filterIndex = 0;
        int flags = 0;
        QString initDir;
        QString fileName;
        QString defaultExt;
        QString windowTitle; // Modal: the window's title
        int buttons() const { return style & kButtonsMask; }
        int icon() const { return style & kIconMask; }
    };
    struct Cancel {};
    using ModalHandler = std::function<int(QDialog &)>;
    using Answer = std::variant<Cancel, int, QString, FileAnswer, QColor, PrinterAnswer, ModalHandler>;

    void push(Answer answer);
    void pushButton(int result);
    void pushText(const QString &text);
    void pushCancel();
    void pushFile(const QString &path, int filterIndex = 1);
    void pushColor(const QColor &c);
    void pushPrinter(const PrinterAnswer &a);
    // Gets the modal window before it would be shown; returns its result. The window is not shown
    // unless the handler shows it.
    void pushModal(ModalHandler handler);

    const std::vector<Asked> &asked() const { return m_asked; }
    const Asked &last() const { return m_asked.back(); }
    void clearAsked() { m_asked.clear(); }
    std::size_t pending() const { return m_answers.size(); }
    int unanswered() const { return m_unanswered; }
    int busyDepth() const { return m_busy; }
    int busyCount() const { return m_busyCount; }

    int msgBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<FileAnswer> showOpen(const FileRequest &request) override;
    std::optional<FileAnswer> showSave(const FileRequest &request) override;
    std::optional<QColor> showColor(const ColorRequest &request) override;
    std::optional<PrinterAnswer> showPrinter(const PrinterRequest &request) override;
    int runModal(QDialog &dialog) override;
    void setBusy(bool busy) override;

private:
    std::optional<Answer> next();
    std::optional<FileAnswer> file(Kind kind, const FileRequest &request);
    std::deque<Answer> m_answers;
    std::vector<Asked> m_asked;
    int m_unanswered = 0;
    int m_busy = 0;
    int m_busyCount = 0;
};

// Installs a ScriptedDialogs for the lifetime of the object.
class ScopedScriptedDialogs : public ScriptedDialogs {
public:
    ScopedScriptedDialogs() : m_previous(setDialogs(this)) {}
    ~ScopedScriptedDialogs() override { setDialogs(m_previous); }
    ScopedScriptedDialogs(const ScopedScriptedDialogs &) = delete;
    ScopedScriptedDialogs &operator=(const ScopedScriptedDialogs &) = delete;

private:
    Dialogs *m_previous;
};

// Hourglass pointer for the lifetime of the object.
class BusyPointer {
public:
    BusyPointer() { dialogs().setBusy(true); }
    ~BusyPointer() { dialogs().setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// The common dialog control: properties set before a Show call, Filename and FilterIndex (and
// the printer and colour values) read back after it. Each Show returns false when the user
// cancelled (what the platform reports as an error with CancelError set); the properties then
// stay as they were.
class CommonDialog {
public:
    QString DialogTitle;
    QString InitDir;
    QString Filename;
    QString Filter;
    int FilterIndex = 1;
    int Flags = 0;
    QString DefaultExt;
    bool CancelError = false;
    QColor Color = Qt::black;
    int Copies = 1;
    int FromPage = 1;
    int ToPage = 1;
    int Min = 1;
    int Max = 1;

    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();
    bool ShowPrinter();

private:
    FileRequest fileRequest() const;
};

} // namespace ui
