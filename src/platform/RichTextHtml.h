#pragma once

#include "platform/RichText.h"

#include <QString>

// A rich-text document as an HTML fragment for reports: one <p> per paragraph with its alignment
// and indents, one <span> per run with its font, size, weight, slant, underline and colour. Text is
// escaped, runs of blanks and tabs are kept, and a line break is <br/>.
QString RichTextToHtml(const RichTextDocument& document);

// The project information (RTF, or plain text) as such a fragment.
QString RtfTextToHtml(const QString& information);
