#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

/** The quillon-host command line. Commands (run without arguments for the full usage):
      params <binary>             lists every parameter with its value and display text
      render <binary>             renders a test signal and reports level and finiteness per channel
      state <binary>              round-trips the state into a fresh instance and compares every value
      benchmark <binary>          renders white noise and reports CPU time per second of audio
      screenshot <binary>         writes a picture of the plug-in's own editor as the X display shows it
    Call it on the message thread; it creates and destroys plug-ins as it goes. */
class HostCommandLine
{
public:
    /** Runs the command in args (without the program name; "--help" prints the usage), writing
        results to out and errors to err. Returns the process exit code: 0 success, 1 failure,
        2 bad usage. */
    static int run (const juce::StringArray& args, std::ostream& out, std::ostream& err);

    static juce::String getUsage();
};
