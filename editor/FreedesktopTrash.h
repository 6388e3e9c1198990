#pragma once

#include <juce_core/juce_core.h>

/** Moves files into a trash folder laid out as the freedesktop.org desktops share it,
    so that the desktop's file manager can show and restore them.

    The trash folder holds "files" (the trashed files) and "info" (one "<name>.trashinfo" per
    trashed file, giving its original path and the time it was trashed). Both are created when
    missing, so the move works on an account that has never trashed anything. Call from the
    message thread or any other thread but the audio thread; one mover per thread at a time. */
class FreedesktopTrash
{
public:
    /** A mover into the given trash folder (normally getHomeTrashFolder()). */
    explicit FreedesktopTrash (const juce::File& trashFolderToUse);

    /** $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute path, else ~/.local/share/Trash. */
    static juce::File getHomeTrashFolder();

    /** Moves the file into the trash under its own name, or under "<stem>.<n><extension>" with the
        smallest n from 2 on when that name is taken, and writes its .trashinfo, dated
        deletionTime. On failure the file stays where it was, nothing is left behind in the trash,
        and the message names the file and the reason. */
    juce::Result moveToTrash (const juce::File& file, juce::Time deletionTime = juce::Time::getCurrentTime()) const;

    /** The text of a .trashinfo file for a file that was at originalPath. */
    static juce::String createTrashInfo (const juce::File& originalPath, juce::Time deletionTime);

    juce::File getFilesFolder() const { return trashFolder.getChildFile ("files"); }
    juce::File getInfoFolder() const { return trashFolder.getChildFile ("info"); }

private:
    juce::Result createFolders() const;
    juce::Result reserveName (const juce::File& file, juce::Time deletionTime, juce::File& infoFileOut) const;

    juce::File trashFolder;
};
