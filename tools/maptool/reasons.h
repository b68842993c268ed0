// reasons.h -- what is wrong with the map, each at a line and column of its
// file, printed the way compilers print theirs so editors can jump to them.
#pragma once
#include <string>

extern std::string map_path; // the map file as named on the command line

void Reason(int line, int column, const std::string &text);
void Note(int line, int column, const std::string &text); // printed among them, but no fault
int Reason_count();                                       // the faults
void Print_reasons();                                     // to standard output, by line and then column

std::string Count(int n, const char *thing); // "1 cell", "3 cells"
