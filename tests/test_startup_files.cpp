// test_startup_files.cpp -- writes the small game files of the start-up
// tests byte by byte, and runs start-up in a child process.
#include "tests/startup_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace startup_files {

// Builds game data in memory as byte strings, writes it to a folder, and runs code in child
// processes whose output and ending come back as an Outcome. The chunk builders feed DatObject
// values, which Objects strings together and Datafile heads with its mark; Catalogue picks the
// objects by file name and WriteDataSet puts the results on disk beside a BMP and the maps.
// Datafile numbers are big-endian, BMP numbers little-endian. RunChild forks once for a call,
// while a Forker keeps one helper process that calls RunChild for each request.
std::string Be16(long v)
{
    return {char((v >> 8) & 255), char(v & 255)};
}

std::string Be32(long v)
{
    return {char((v >> 24) & 255), char((v >> 16) & 255), char((v >> 8) & 255), char(v & 255)};
}

static std::string le16(long v)
{
    return {char(v & 255), char((v >> 8) & 255)};
}
static std::string le32(long v)
{
    return le16(v & 0xffff) + le16((v >> 16) & 0xffff);
}

// Above 16 bits a pixel takes 3 bytes, so a 3 x 3 picture at 24 bits is 6 bytes of header and 27
// of pixels. Every pixel byte is the same colour value.
std::string BitmapChunk(int w, int h, int bits, int colour)
{
    int bytes = bits == 8 ? 1 : bits <= 16 ? 2 : 3;
    return Be16(bits & 0xffff) + Be16(w) + Be16(h) + std::string(size_t(w) * h * bytes, char(colour));
}

std::string PaletteChunk(int top)
{
    std::string s;
    for (int i = 0; i < 256; i++) {
        // Integer division spreads 0..255 over 0..top: with top 63, entry 128 gives 31 and entry
        // 255 gives 63.
        char v = char(i * top / 255);
        s += {v, v, v, 0};
    }
    return s;
}

std::string SampleChunk(int bits, int freq, long length)
{
    // A negative bit count is Allegro's mark for stereo and doubles the data: at -16, each unit of
    // length takes 2 * 2 = 4 bytes.
    long bytes = length * (bits < 0 ? 2 : 1) * ((bits < 0 ? -bits : bits) / 8);
    std::string frames;
    for (long i = 0; i < bytes; i++)
        frames += char(128 + (i % 7) * 9);
    // The mask keeps the sign in two's complement, so -16 is stored as FFF0.
    return Be16(bits & 0xffff) + Be16(freq) + Be32(length) + frames;
}

DatObject Bitmap(int w, int h, int bits, int colour)
{
    return {"BMP ", BitmapChunk(w, h, bits, colour)};
}
DatObject Palette()
{
    return {"PAL ", PaletteChunk()};
}
DatObject Sample(int bits)
{
    return {"SAMP", SampleChunk(bits)};
}
DatObject Raw(const std::string &bytes)
{
    return {"DATA", bytes};
}
DatObject Nested(const std::vector<DatObject> &objects)
{
    // A nested datafile is the bare object list, without the mark that Datafile puts in front.
    return {"FILE", Objects(objects)};
}

std::string Objects(const std::vector<DatObject> &objects)
{
    std::string s = Be32(long(objects.size()));
    int n = 0;
    for (const auto &o : objects) {
        std::string name = "OBJECT_" + std::to_string(n++);
        s += "propNAME" + Be32(long(name.size())) + name;
        // The size stands twice, as packed and unpacked length; they are equal because the chunk
        // is stored uncompressed.
        s += o.type + Be32(long(o.chunk.size())) + Be32(long(o.chunk.size())) + o.chunk;
    }
    return s;
}

std::string Datafile(const std::vector<DatObject> &objects)
{
    return "slh.ALL." + Objects(objects);
}

// An object's place in the list is its index in the datafile, so objects marked as not read must
// stay to keep the later ones in place. Bitmap colours follow the index, as in ship.dat, where
// object 12 has colour 32, so a test can tell from a pixel which picture was drawn. An unknown
// name throws.
std::vector<DatObject> Catalogue(const std::string &file)
{
    std::vector<DatObject> v;
    if (file == "pictures.dat") {
        v = {Bitmap(8, 8, 8, 1), Bitmap(4, 4, 8, 2),  Bitmap(8, 6, 8, 3), Palette(),
             Bitmap(6, 3, 8, 5), Raw("not read"),     Bitmap(8, 8, 8, 7), Bitmap(30, 10, 8, 8),
             Bitmap(8, 8, 8, 9), Bitmap(10, 7, 8, 10)};
    } else if (file == "ship.dat") {
        const int sizes[] = {24, 26, 28, 26, 30, 24, 26, 30, 24, 24};
        for (int i = 0; i < 10; i++)
            v.push_back(Bitmap(sizes[i], sizes[i], 8, 20 + i));
        v.push_back(Palette()); // not read
        for (int i = 11; i < 18; i++)
            v.push_back(Bitmap(24, 24, 8, 20 + i));
    } else if (file == "Missiles.dat") {
        v.push_back(Nested({Bitmap(2, 2, 16), Sample(-16)})); // not read
        for (int i = 1; i < 5; i++)
            v.push_back(Bitmap(6, 10, 8, 60 + i));
    } else if (file == "Textures.dat") {
        for (int i = 0; i < 19; i++)
            v.push_back(Bitmap(10, 10, 8, 130 + i));
    } else if (file == "sound01.dat") {
        v = {Sample(8), Sample(16), Raw(""), Bitmap(3, 3, 24), Sample(-8)};
    } else if (file == "sound02.dat") {
        const int bits[] = {8, 16, -8, -16};
        for (int i = 0; i < 12; i++)
            v.push_back(Sample(bits[i % 4]));
    } else {
        throw std::invalid_argument(file);
    }
    return v;
}

std::string BmpFile(int w, int h, int bits, int header)
{
    // BMP rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, giving (72 +
    // 31) / 32 = 3 words, or 12 bytes.
    int row = ((w * bits + 31) / 32) * 4;
    std::string pixels;
    // Rows are stored bottom up, so the last row is written first.
    for (int y = h - 1; y >= 0; y--) {
        std::string r;
        for (int x = 0; x < w; x++) {
            // Colour bytes go in the order blue, green, red. At 4 bits one byte holds two pixels,
            // so only even x adds one: colour 1 on the left, 2 on the right.
            if (bits == 8)
                r += char(x + 2 * y + 1);
            else if (bits == 24)
                r += {char(x), char(y), char(200)};
            else if (bits == 32)
                r += {char(x), char(y), char(200), 0};
            else if (bits == 4 && x % 2 == 0)
                r += char(0x12);
        }
        r.resize(row, 0);
        pixels += r;
    }
    std::string palette;
    int colours = bits <= 8 ? 1 << bits : 0;
    for (int i = 0; i < colours; i++) {
        // The division comes before the scaling, so 128 gives 31 and then 124, a 6-bit level times
        // 4; the top is 252.
        char v = char(i * 63 / 255 * 4); // the greys of PaletteChunk
        palette += header == 12 ? std::string{v, v, v} : std::string{v, v, v, 0};
    }
    // The 12-byte header has 16-bit sizes and goes with 3-byte palette entries; the 40-byte one
    // goes with 4-byte entries.
    std::string info = header == 12 ? le32(12) + le16(w) + le16(h) + le16(1) + le16(bits)
                                    : le32(40) + le32(w) + le32(h) + le16(1) + le16(bits) + le32(0) +
                                          le32(long(pixels.size())) + le32(2835) + le32(2835) +
                                          le32(colours) + le32(0);
    long offset = 14 + long(info.size() + palette.size());
    return "BM" + le32(offset + long(pixels.size())) + le32(0) + le32(offset) + info + palette + pixels;
}

// The stream goes in unchecked and as given, so a test can pass broken run-length data under a
// well-formed header.
std::string Rle8File(int w, int h, const std::string &stream)
{
    std::string palette;
    for (int i = 0; i < 256; i++) {
        char v = char(i * 63 / 255 * 4);
        palette += {v, v, v, 0};
    }
    std::string info = le32(40) + le32(w) + le32(h) + le16(1) + le16(8) + le32(1) +
                       le32(long(stream.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
    long offset = 14 + 40 + 1024;
    return "BM" + le32(offset + long(stream.size())) + le32(0) + le32(offset) + info + palette + stream;
}

const std::vector<std::string> kFiles = {
    "OwnShip.bmp",  "sound01.dat", "sound02.dat", "pictures.dat", "ship.dat",  "Textures.dat",
    "Missiles.dat", "Cave.map",    "Empty.map",   "Nice.map",     "Metal.map",
};

// Runs parallel to kFiles: entry i is the message for file i, so both lists must change together.
const std::vector<std::string> kMessages = {
    "Error reading OwnShip.bmp\nRead OwnShip.txt\n",
    "Error reading sound01.dat\n",
    "Error reading sound02.dat\n",
    "Error reading pictures.dat\n",
    "Error reading ship.dat\n",
    "Error reading Textures.dat\n",
    "Error reading Missiles.dat\n",
    "Error reading Cave.map\n",
    "Error reading Empty.map\n",
    "Error reading Nice.map\n",
    "Error reading Metal.map\n",
};

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteDataSet(const std::string &dir)
{
    WriteFile(dir + "/OwnShip.bmp", BmpFile(24, 24));
    for (const char *name :
         {"sound01.dat", "sound02.dat", "pictures.dat", "ship.dat", "Textures.dat", "Missiles.dat"})
        WriteFile(dir + "/" + name, Datafile(Catalogue(name)));
    std::string walls;
    // 60 rows of 80 tiles: solid first and last rows, and a wall at each end of the others.
    for (int row = 0; row < 60; row++)
        walls += (row == 0 || row == 59 ? std::string(80, '1') : "1" + std::string(78, ' ') + "1") + "\n";
    for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"})
        WriteFile(dir + "/" + name, walls);
}

Outcome RunChild(const std::string &dir, const std::function<int()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    // Whatever the parent has buffered must not be written a second time by the child.
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        // Stays 100 if the folder cannot be entered, in which case body never runs.
        int status = 100;
        if (chdir(dir.c_str()) == 0)
            status = body();
        fflush(stdout);
        // _exit skips the exit handlers and destructors inherited from the parent; it does not
        // flush stdio either, hence the flush before it.
        _exit(status);
    }
    // While the parent held this end open, its read loop would never see the end of the output.
    close(fds[1]);
    std::string out;
    char block[4096];
    ssize_t got;
    // Reads to the end before waiting: a child that fills the pipe would block, and waitpid would
    // then never return.
    while ((got = read(fds[0], block, sizeof block)) > 0)
        out.append(block, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is reported as the negative signal number, so a SIGSEGV on Linux gives
    // -11.
    if (WIFSIGNALED(status))
        return {true, -WTERMSIG(status), out};
    return {false, WEXITSTATUS(status), out};
}

static bool write_all(int fd, const void *p, size_t n)
{
    for (const char *c = static_cast<const char *>(p); n > 0;) {
        ssize_t done = write(fd, c, n);
        if (done <= 0)
            return false;
        c += done;
        n -= size_t(done);
    }
    return true;
}

static bool read_all(int fd, void *p, size_t n)
{
    for (char *c = static_cast<char *>(p); n > 0;) {
        ssize_t got = read(fd, c, n);
        if (got <= 0)
            return false;
        c += got;
        n -= size_t(got);
    }
    return true;
}

// The helper is forked here, so every later child starts from the process as it was at
// construction, whatever the test has changed since.
Forker::Forker(const std::string &dir, const std::function<int()> &body)
{
    int ask[2], answer[2];
    if (pipe(ask) != 0)
        throw std::runtime_error("pipe");
    if (pipe(answer) != 0)
        throw std::runtime_error("pipe");
    fflush(stdout);
    helper_ = fork();
    if (helper_ < 0)
        throw std::runtime_error("fork");
    if (helper_ == 0) {
        // If the helper kept its own copy of the asking end, its read would not end when the test
        // closes the pipe.
        close(ask[1]);
        close(answer[0]);
        // One child a byte asked; the helper ends with the test's side of the pipe.
        char c;
        try {
            while (read(ask[0], &c, 1) == 1) {
                Outcome o = RunChild(dir, body);
                size_t n = o.out.size();
                // Run must read these fields in the same order and sizes. Raw memory will do,
                // since both ends are the same program.
                if (!write_all(answer[1], &o.crashed, sizeof o.crashed) ||
                    !write_all(answer[1], &o.status, sizeof o.status) ||
                    !write_all(answer[1], &n, sizeof n) || !write_all(answer[1], o.out.data(), n))
                    break;
            }
        } catch (...) {
        }
        // Keeps the helper from returning out of the constructor and running the caller's code as
        // a second copy.
        _exit(0);
    }
    close(ask[0]);
    close(answer[1]);
    ask_ = ask[1];
    answer_ = answer[0];
}

Forker::~Forker()
{
    // Must come before the wait, since closing the pipe is what ends the helper's loop.
    close(ask_);
    close(answer_);
    int status;
    waitpid(helper_, &status, 0);
}

Outcome Forker::Run()
{
    Outcome o{false, 0, ""};
    size_t n = 0;
    // The byte sent is the terminating zero of the empty literal; the helper ignores its value. A
    // helper that has ended shows up as a short read.
    if (!write_all(ask_, "", 1) || !read_all(answer_, &o.crashed, sizeof o.crashed) ||
        !read_all(answer_, &o.status, sizeof o.status) || !read_all(answer_, &n, sizeof n))
        throw std::runtime_error("the helper that forks the children ended");
    o.out.resize(n);
    if (n > 0 && !read_all(answer_, &o.out[0], n))
        throw std::runtime_error("the helper that forks the children ended");
    return o;
}

} // namespace startup_files
