/*
 * Stands in for a browser opener on the command path: a temporary folder becomes the whole of
 * PATH, and unless the behaviour is absent it receives a shell script under the opener's name. The
 * script records its arguments and marks its end in files beside it, which hasStarted,
 * getArguments and hasEnded read back. Deleting the object deletes the folder and everything the
 * script wrote.
 */
#include "tests/editor/FakeBrowserOpener.h"

FakeBrowserOpener::FakeBrowserOpener (Behaviour behaviourToFake, const juce::String& openerName)
    : folder (juce::File::createTempFile ("quillon-path")),
      path ("PATH", folder.getFullPathName().toRawUTF8())
{
    folder.createDirectory();

    if (behaviourToFake == Behaviour::absent)
        return;

    // PATH holds no tools, so the script names each one by its full path. The arguments appear
    // in one rename, never half written.
    const auto place = [this] (const char* name) { return "'" + folder.getChildFile (name).getFullPathName() + "'"; };
    // Only fails exits non-zero; keepsRunning also exits 0, after its sleep.
    const auto exitStatus = behaviourToFake == Behaviour::fails ? "3" : "0";

    juce::String script;
    script << "#!/bin/sh\n"
           << "printf '%s\\n' \"$@\" > " << place ("arguments.part") << "\n"
           << "/bin/mv " << place ("arguments.part") << " " << place ("arguments") << "\n";

    if (behaviourToFake == Behaviour::keepsRunning)
        script << "/bin/sleep " << juce::String (runningMs / 1000.0, 3) << "\n";

    // Written only after any sleep, so hasEnded stays false while a keepsRunning opener is still
    // asleep.
    script << ": > " << place ("ended") << "\n"
           << "exit " << exitStatus << "\n";

    const auto opener = folder.getChildFile (openerName);
    // Plain newlines keep a carriage return out of the first line, which the shell would otherwise
    // read as part of the interpreter path.
    opener.replaceWithText (script, false, false, "\n");
    opener.setExecutePermission (true);
}

FakeBrowserOpener::~FakeBrowserOpener()
{
    folder.deleteRecursively();
}

const char* FakeBrowserOpener::describe (Behaviour behaviour)
{
    switch (behaviour)
    {
        case Behaviour::absent: return "no opener";
        case Behaviour::fails: return "an opener that fails";
        case Behaviour::succeeds: return "an opener that succeeds";
        case Behaviour::keepsRunning: return "an opener that keeps running";
    }

    return "";
}

bool FakeBrowserOpener::hasStarted() const
{
    return folder.getChildFile ("arguments").existsAsFile();
}

juce::StringArray FakeBrowserOpener::getArguments() const
{
    juce::StringArray arguments;
    folder.getChildFile ("arguments").readLines (arguments);
    // printf puts each argument on its own line, so dropping empty lines also drops arguments that
    // were empty strings.
    arguments.removeEmptyStrings (false);
    return arguments;
}

bool FakeBrowserOpener::hasEnded() const
{
    return folder.getChildFile ("ended").existsAsFile();
}
