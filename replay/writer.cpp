// writer.cpp -- the recording of a match: parts appended as they fill, and
// one warning and no more when the file cannot take them.
#include "replay/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replay/folder.h"
#include "replay/reader.h"

namespace {

// Passes, hotkeys and checksums gather in the encoder until flush() takes them as one part and
// append() writes it to the descriptor. fd_ carries the recording state: at -1 the calls that
// record do nothing. start() or start_on() comes first, and finish() or the destructor closes the
// file, unless a failed write or a full replay has already closed it through stop().
constexpr uint32_t FLUSH_PASSES = 500; // five seconds
constexpr size_t FLUSH_BYTES = 4096;
// Room kept under the reader's limit for the last part and the end.
constexpr size_t END_ROOM = FLUSH_BYTES + 64;

} // namespace

ReplayWriter::~ReplayWriter()
{
    if (fd_ < 0)
        return;
    flush();
    // A failed flush has closed the file in stop(), so fd_ is tested again.
    if (fd_ >= 0)
        close(fd_);
}

// Whether the reader takes the header, and if not, why.
static bool fits(const ReplayHeader &header, std::string &why)
{
    // The encoded header is parsed by the reader itself, so its limits need no second copy here.
    const std::vector<uint8_t> start = ReplayEncoder::start(header);
    Replay probe;
    if (Replay_parse(start.data(), start.size(), probe, why))
        return true;
    why = "its start does not fit a replay (" + why + ")";
    return false;
}

bool ReplayWriter::start(const std::string &folder, const ReplayHeader &header)
{
    std::string error;
    if (!fits(header, error)) {
        fprintf(stderr, "vennaroikka: cannot record this match: %s\n", error.c_str());
        return false;
    }
    const time_t started = time_t(header.started);
    std::tm local{};
    localtime_r(&started, &local);
    const int fd =
        Replay_create(folder, Replay_file_name(local, header.red_name, header.green_name), path_, error);
    if (fd < 0) {
        fprintf(stderr, "vennaroikka: cannot record this match: %s\n", error.c_str());
        return false;
    }
    if (start_on(fd, path_, header))
        return true;
    // Not even the header went down: no file of ours is left half made.
    unlink(path_.c_str());
    return false;
}

bool ReplayWriter::start_on(int fd, const std::string &path, const ReplayHeader &header)
{
    path_ = path;
    written_ = 0;
    // No pass count equals -1, so a checksum before the first pass, at count 0, is still taken.
    checked_ = -1;
    encoder_ = ReplayEncoder();
    std::string why;
    if (!fits(header, why)) {
        fprintf(stderr, "vennaroikka: cannot record this match: %s\n", why.c_str());
        if (fd >= 0)
            close(fd);
        return false;
    }
    fd_ = fd;
    return append(ReplayEncoder::start(header));
}

bool ReplayWriter::append(const std::vector<uint8_t> &bytes)
{
    size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // write() may take less than asked: if 400 of 600 bytes go down, done is 400 and the next
        // call sends the other 200.
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stop(n < 0 ? strerror(errno) : "nothing written");
            return false;
        }
        done += size_t(n);
    }
    written_ += done;
    return fd_ >= 0;
}

void ReplayWriter::stop(const std::string &why)
{
    fprintf(stderr, "vennaroikka: %s: %s; the rest of this match is not recorded\n", path_.c_str(),
            why.c_str());
    close(fd_);
    fd_ = -1;
}

void ReplayWriter::pass(uint16_t controls)
{
    if (fd_ < 0)
        return;
    // Tested before the pass is added; at a limit, what is waiting is written and the recording
    // stops without an end part.
    if (encoder_.passes_so_far() >= REPLAY_MAX_PASSES ||
        written_ + encoder_.bytes_waiting() + END_ROOM > REPLAY_MAX_FILE) {
        flush();
        if (fd_ >= 0)
            stop("the match is longer than a replay holds");
        return;
    }
    encoder_.passes(controls);
    if (encoder_.passes_waiting() >= FLUSH_PASSES || encoder_.bytes_waiting() >= FLUSH_BYTES)
        flush();
}

void ReplayWriter::hotkey(const ReplayEvent &e)
{
    // For P the flags and arena are not looked at; other keys need both in range.
    const bool in_range = e.key <= REPLAY_KEY_F6 &&
                          (e.key == REPLAY_KEY_P || (!(e.flags & ~REPLAY_FLAGS) && e.arena < REPLAY_ARENAS));
    if (fd_ >= 0 && in_range && encoder_.passes_so_far() > 0)
        encoder_.event(e);
}

void ReplayWriter::check(uint64_t value)
{
    if (fd_ < 0 || checked_ == long(encoder_.passes_so_far()))
        return;
    checked_ = long(encoder_.passes_so_far());
    encoder_.check(value);
}

void ReplayWriter::flush()
{
    if (fd_ < 0)
        return;
    const std::vector<uint8_t> part = encoder_.take_part();
    if (!part.empty())
        append(part);
}

void ReplayWriter::finish(ReplayEnd how, int red_wins, int green_wins)
{
    if (fd_ < 0)
        return;
    flush();
    const uint8_t wins[2] = {uint8_t(red_wins), uint8_t(green_wins)};
    // If the flush failed, fd_ is -1: append() writes nothing and returns false, so the descriptor
    // is not closed twice.
    if (append(encoder_.end_part(how, wins))) {
        close(fd_);
        fd_ = -1;
    }
}
