#pragma once

#include <sys/resource.h>

#include <csignal>

/** Limits the size of files this process may write for its lifetime, so that a write beyond the
    limit fails (short, with EFBIG) whoever runs the test, root included. SIGXFSZ, which would
    end the process, is ignored meanwhile. */
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t maximumBytes);
    ~FileSizeLimit();

    /** False when the limit could not be set; the test then proves nothing. */
    bool isActive() const { return active; }

private:
    rlimit previousLimit {};
    void (*previousHandler) (int) = SIG_DFL;
    bool active = false;

    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;
};
