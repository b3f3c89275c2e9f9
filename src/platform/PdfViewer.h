#pragma once

// Whether the desktop has a program for PDF documents (asked once per call; a missing query tool
// counts as none).
bool PdfViewerInstalled();
