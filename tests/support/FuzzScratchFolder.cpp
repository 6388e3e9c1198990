/*
 * Makes uniquely named scratch folders, in /dev/shm when it can and /tmp otherwise. Each folder is
 * recorded in one process-wide list, which an exit handler deletes recursively.
 */
#include "tests/support/FuzzScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<juce::File>& getFolders()
{
    static std::vector<juce::File> folders;
    return folders;
}

void removeFolders()
{
    for (const auto& folder : getFolders())
        folder.deleteRecursively();
}
} // namespace

juce::File FuzzScratchFolder::create (const char* prefix)
{
    for (const auto* parent : { "/dev/shm/", "/tmp/" })
    {
        auto pathTemplate = std::string (parent) + prefix + "-XXXXXX";

        // mkdtemp replaces the X's in place, so pathTemplate then holds the real folder name used
        // below.
        if (::mkdtemp (pathTemplate.data()) != nullptr)
        {
            // The exit handler is registered with the first folder only, so it is added just once
            // however many folders follow.
            if (getFolders().empty())
                std::atexit (removeFolders);

            getFolders().emplace_back (pathTemplate.c_str());
            return getFolders().back();
        }
    }

    std::fprintf (stderr, "fuzz setup failed: no scratch folder\n");
    std::abort();
}
