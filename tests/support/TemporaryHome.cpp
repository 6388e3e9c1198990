/*
 * The folder member is declared first, so it exists before the two environment variables are
 * pointed at it. The destructor body deletes it before those members restore the old values.
 */
#include "tests/support/TemporaryHome.h"

namespace
{
juce::File createFolder()
{
    auto folder = juce::File::createTempFile ("quillon-home");
    folder.createDirectory();
    return folder;
}
} // namespace

TemporaryHome::TemporaryHome()
    : folder (createFolder()),
      home ("HOME", folder.getFullPathName().toRawUTF8()),
      dataHome ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8())
{
}

TemporaryHome::~TemporaryHome()
{
    folder.deleteRecursively();
}
