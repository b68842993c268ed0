// files.h -- temporary folders, the working folder, and the files the test
// process has open.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// A fresh folder of its own (in memory where the system has it: some tests
// write thousands of files), removed with everything in it with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string path;
    std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// The working folder is path for the object's life, and back after it.
struct InFolder {
    explicit InFolder(const std::string &path);
    ~InFolder();
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;
    std::string home;
};

// What every open descriptor of this process leads to, as the system names it.
std::vector<std::string> OpenFiles();
// The file a stream reads.
std::string FileOf(FILE *f);
