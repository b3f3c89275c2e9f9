#pragma once

#include <QString>

// The program's version: one text for the about box, the feedback mail and the update check.
inline const QString ProgramVersion = QStringLiteral("0.1.0.2");
// The program's title, and the maker's addresses (placeholders until the maker names them).
inline const QString ProgramTitle = QStringLiteral("Tervane Corvanel");
inline const QString MakerWebAddress = QStringLiteral("https://www.example.com/corvanel");
inline const QString FeedbackAddress = QStringLiteral("feedback@example.com");
