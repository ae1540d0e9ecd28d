// The model's 8-bit texts (code page 1252) at the window boundary.
#pragma once

#include <QString>

#include <string>

QString AnsiToQString(const char* text, int length = -1);
// Characters outside the code page become '?'.
std::string QStringToAnsi(const QString& text);
// One character's byte, 0 when the code page lacks it.
unsigned char AnsiByteOf(char32_t code);
