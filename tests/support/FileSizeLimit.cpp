/*
 * Lowers only the soft file-size limit for the object's lifetime, keeping the hard limit. SIGXFSZ
 * is ignored first, so an oversized write fails instead of ending the process, and the destructor
 * puts both back.
 */
#include "tests/support/FileSizeLimit.h"

FileSizeLimit::FileSizeLimit (rlim_t maximumBytes)
{
    if (getrlimit (RLIMIT_FSIZE, &previousLimit) != 0)
        return;

    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    auto smallLimit = previousLimit;
    smallLimit.rlim_cur = maximumBytes;
    active = setrlimit (RLIMIT_FSIZE, &smallLimit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (active)
        setrlimit (RLIMIT_FSIZE, &previousLimit);

    std::signal (SIGXFSZ, previousHandler);
}
