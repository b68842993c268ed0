// text.h -- UTF-8 as names in replays and their file names use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The character at s[i], with i moved past it; false (i unmoved) where the
// bytes are not well-formed UTF-8: a stray or missing continuation, an
// overlong form, a surrogate or a code point above U+10FFFF.
bool Utf8_next(const std::string &s, size_t &i, uint32_t &c);

// C0 and C1 controls and DEL, and the marks that turn the direction of
// text (which make a name read otherwise than it is written).
bool Control_character(uint32_t c);
