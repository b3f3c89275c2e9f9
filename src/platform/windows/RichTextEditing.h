#pragma once

#include "platform/RichText.h"

class QTextDocument;

// The rich-text model in a QTextDocument and back. Paragraphs become blocks (alignment, indents),
// runs become fragments (font, size, bold, italic, underline, colour; no colour stays the
// document's text colour), and a line break is the layout's line separator. A run in the
// document's default font is stored without a font name, so that the model stays free of
// the editor's choice.

// Replaces the document's content and its default font family (when the model names one).
void SetTextDocument(QTextDocument& target, const RichTextDocument& document);

// What the document holds that the model can keep; anything else (images, tables, other
// formats) is left out.
RichTextDocument FromTextDocument(const QTextDocument& document);
