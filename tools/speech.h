// speech.h -- spoken words for the voices: espeak-ng says a line into a
// wave, which the voice makers then shape into a character.
#pragma once
#include <string>

#include "tools/synth.h"

// The espeak-ng program to run; set once from the command line.
void SetSpeaker(const std::string &program);

struct Line {
    std::string words;
    std::string voice = "en"; // espeak-ng voice and variant, e.g. "en+m3"
    int pitch = 50;           // 0..99
    int speed = 175;          // words per minute
};
// The line spoken at RATE, with the silence before and after it cut off.
// Exits the generator if espeak-ng fails.
Wave Speak(const Line &l);
