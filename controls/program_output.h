#pragma once
// What the programs' command-line runs do so that no failed write goes unnoticed: a write past
// the file-size limit fails like any other instead of killing the program, and output lost on
// its way to standard output (a full disc, /dev/full) ends the program with status 2.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace mathpic::controls {

// Without this, a write beyond `ulimit -f` kills the program with SIGXFSZ halfway through a
// file; ignored, the write fails with EFBIG and is reported as a failed write.
inline void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

// Writes text to standard output and flushes it; false when any of it, or of what was written
// before, was lost (errno tells why).
inline bool WriteStandardOutput(const std::string& text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        return false;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// What became of output lost on its way to standard output, errno giving the cause.
inline std::string LostOutputText() {
    const int error = errno;
    return "cannot write standard output" +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

// The exit status of a run that ends with status: 2, with a message on standard error, when
// standard output lost anything written to it.
inline int FinishStandardOutput(int status, const char* program) {
    errno = 0;
    if (WriteStandardOutput({})) return status;
    std::fprintf(stderr, "%s: %s\n", program, LostOutputText().c_str());
    return 2;
}

} // namespace mathpic::controls
