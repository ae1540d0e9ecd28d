// Font names abbreviated to the short limits of Windows menu names, PFM face
// names, INF menu names and multiple-master metrics names.
#pragma once

// Writes at most n characters of name and a terminating zero into
// destination, which holds n + 1 bytes and is zero-filled first. A name that
// fits is kept as it is; a longer one loses its blanks and control
// characters, and when it still does not fit it is abbreviated: the first
// word as far as room allows, every later capital letter and digit, the room
// left spread over the later words, and up to two trailing "M" letters (the
// mark of a multiple-master name) kept at the end. n is at least 3.
void ShortenFontName(char* destination, const char* name, int n);
