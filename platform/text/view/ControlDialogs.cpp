#include "view/TextControl.h"

void TextControl::FontDialog() {}
void TextControl::ParagraphDialog() {}
void TextControl::TableAttrDialog() {}
