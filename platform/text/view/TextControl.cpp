#include "view/TextControl.h"
#include "view/Ruler.h"
#include "view/ButtonBar.h"
#include "view/StatusBar.h"
#include <QTextDocument>

struct TextControl::Private { QTextDocument doc; QTextCursor cursor{&doc}; };

TextControl::TextControl(QWidget *parent) : QWidget(parent), d(new Private) {}
TextControl::~TextControl() { delete d; }
QTextDocument * TextControl::document() const { return &d->doc; }
QTextCursor TextControl::textCursor() const { return d->cursor; }
void TextControl::setTextCursor(const QTextCursor &cursor) { (void)cursor; }
int TextControl::SelStart() const { return 0; }
void TextControl::setSelStart(int pos) { (void)pos; }
int TextControl::SelLength() const { return 0; }
void TextControl::setSelLength(int length) { (void)length; }
QString TextControl::SelText() const { return {}; }
void TextControl::setSelText(const QString &text) { (void)text; }
QString TextControl::RTFSelText() const { return {}; }
void TextControl::setRTFSelText(const QString &rtf) { (void)rtf; }
QString TextControl::FontName() const { return {}; }
void TextControl::setFontName(const QString &name) { (void)name; }
double TextControl::FontSize() const { return 0; }
void TextControl::setFontSize(double points) { (void)points; }
bool TextControl::FontBold() const { return false; }
void TextControl::setFontBold(bool on) { (void)on; }
bool TextControl::FontItalic() const { return false; }
void TextControl::setFontItalic(bool on) { (void)on; }
bool TextControl::FontUnderline() const { return false; }
void TextControl::setFontUnderline(bool on) { (void)on; }
int TextControl::ForeColor() const { return 0; }
void TextControl::setForeColor(int rgb) { (void)rgb; }
int TextControl::TextBkColor() const { return 0; }
void TextControl::setTextBkColor(int rgb) { (void)rgb; }
int TextControl::Alignment() const { return 0; }
void TextControl::setAlignment(int alignment) { (void)alignment; }
void TextControl::Clip(int operation) { (void)operation; }
void TextControl::FindReplace(int mode) { (void)mode; }
int TextControl::FieldCurrent() const { return 0; }
void TextControl::setFieldCurrent(int number) { (void)number; }
QString TextControl::FieldText() const { return {}; }
void TextControl::setFieldText(const QString &text) { (void)text; }
void TextControl::setFieldText(qint64 number) { (void)number; }
void TextControl::setFieldText(const QDateTime &when) { (void)when; }
int TextControl::FieldStart() const { return 0; }
int TextControl::FieldEnd() const { return 0; }
int TextControl::FieldInsert(const QString &text) { (void)text; return 0; }
int TextControl::FieldCount() const { return 0; }
bool TextControl::TableInsert(int rows, int columns, int pos, int id) { (void)rows; (void)columns; (void)pos; (void)id; return false; }
QString TextControl::TableCellText(int id, int row, int column) const { (void)id; (void)row; (void)column; return {}; }
bool TextControl::setTableCellText(int id, int row, int column, const QString &text) { (void)id; (void)row; (void)column; (void)text; return false; }
bool TextControl::TableCanInsert() const { return false; }
bool TextControl::Load(const QString &path, qint64 offset, int format, bool insert) { (void)path; (void)offset; (void)format; (void)insert; return false; }
bool TextControl::Save(const QString &path, qint64 offset, int format) { (void)path; (void)offset; (void)format; return false; }
int TextControl::LoadSaveAttribute(int index) const { (void)index; return 0; }
void TextControl::setLoadSaveAttribute(int index, int value) { (void)index; (void)value; }
bool TextControl::RTFImport(const QString &path) { (void)path; return false; }
bool TextControl::TextImport(const QString &path) { (void)path; return false; }
QString TextControl::ViewImagePath() const { return {}; }
bool TextControl::setViewImagePath(const QString &folder) { (void)folder; return false; }
QString TextControl::lastError() const { return {}; }
int TextControl::PageWidth() const { return 0; }
void TextControl::setPageWidth(int twips) { (void)twips; }
int TextControl::PageHeight() const { return 0; }
void TextControl::setPageHeight(int twips) { (void)twips; }
int TextControl::PageMarginL() const { return 0; }
void TextControl::setPageMarginL(int twips) { (void)twips; }
int TextControl::PageMarginT() const { return 0; }
void TextControl::setPageMarginT(int twips) { (void)twips; }
int TextControl::PageMarginR() const { return 0; }
void TextControl::setPageMarginR(int twips) { (void)twips; }
int TextControl::PageMarginB() const { return 0; }
void TextControl::setPageMarginB(int twips) { (void)twips; }
textcore::PageSetup TextControl::pageSetup() const { return {}; }
void TextControl::setPageSetup(const textcore::PageSetup &page) { (void)page; }
int TextControl::CurrentPages() const { return 0; }
int TextControl::currentPage() const { return 0; }
QPaintDevice * TextControl::PrintDevice() const { return nullptr; }
void TextControl::setPrintDevice(QPaintDevice *device) { (void)device; }
bool TextControl::PrintPage(int n) { (void)n; return false; }
int TextControl::PrintZoom() const { return 0; }
void TextControl::setPrintZoom(int percent) { (void)percent; }
int TextControl::ZoomFactor() const { return 0; }
void TextControl::setZoomFactor(int percent) { (void)percent; }
int TextControl::MousePointer() const { return 0; }
void TextControl::setMousePointer(int pointer) { (void)pointer; }
void TextControl::undoStep() { }
void TextControl::redoStep() { }
int TextControl::pendingUndoKind() const { return 0; }
int TextControl::pendingRedoKind() const { return 0; }
bool TextControl::typingMode() const { return false; }
void TextControl::setTypingMode(bool insert) { (void)insert; }
bool TextControl::controlCharsShown() const { return false; }
void TextControl::setControlCharsShown(bool on) { (void)on; }
bool TextControl::tableGridLinesShown() const { return false; }
void TextControl::setTableGridLinesShown(bool on) { (void)on; }
int TextControl::localeCode() const { return 0; }
bool TextControl::startupSettingA() const { return false; }
void TextControl::setStartupSettingA(bool on) { (void)on; }
int TextControl::startupSettingB() const { return 0; }
void TextControl::setStartupSettingB(int value) { (void)value; }
int TextControl::startupSettingC() const { return 0; }
void TextControl::setStartupSettingC(int value) { (void)value; }
Ruler * TextControl::linkedRulerWindow() const { return nullptr; }
void TextControl::setLinkedRulerWindow(Ruler *ruler) { (void)ruler; }
ButtonBar * TextControl::linkedButtonBarWindow() const { return nullptr; }
void TextControl::setLinkedButtonBarWindow(ButtonBar *bar) { (void)bar; }
StatusBar * TextControl::linkedStatusBarWindow() const { return nullptr; }
void TextControl::setLinkedStatusBarWindow(StatusBar *bar) { (void)bar; }
int TextControl::caretLine() const { return 0; }
int TextControl::caretColumn() const { return 0; }
