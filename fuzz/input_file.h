// input_file.h -- a fuzzer's input as a file on disk, for readers that take
// a file name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The path of this process's own input file, holding these bytes.
const std::string &Input_file(const uint8_t *bytes, size_t size);
