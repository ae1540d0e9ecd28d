// The model keeps its 8-bit texts (names, notes) in code page 1252; windows
// show and edit Unicode. These two calls are the crossing between them.
#pragma once

#include <QString>

#include <string>

// A code page 1252 text as Unicode (null gives the empty text).
QString AnsiToQString(const char* text);
// Unicode as code page 1252; characters the code page lacks become '?'.
std::string QStringToAnsi(const QString& text);
