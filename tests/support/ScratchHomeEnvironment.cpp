/*
 * Creates a unique folder under the system temp directory in SetUp and points HOME and
 * XDG_DATA_HOME into it. TearDown removes the folder, ignoring errors, but leaves both variables
 * set.
 */
#include "tests/support/ScratchHomeEnvironment.h"

#include <cstdlib>
#include <string>

ScratchHomeEnvironment::ScratchHomeEnvironment (const char* prefixToUse)
    : prefix (prefixToUse)
{
}

void ScratchHomeEnvironment::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string (prefix) + "-XXXXXX")).string();
    // A failed assertion returns from SetUp here, before either variable is changed.
    ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
    folder = pattern;
    ::setenv ("HOME", folder.c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (folder / ".local/share").c_str(), 1);
}

void ScratchHomeEnvironment::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}
