/*
 * Parses a command, a plug-in binary and option/value pairs into Options, then runs one of five
 * checks on the plug-in: list its parameters, render noise, round-trip its state, benchmark it, or
 * capture its editor. Every command except the VST 2.4 screenshot path builds its first instance
 * through createConfigured. That function loads through the shared PluginLoader, prepares, then
 * applies the --set values and after them the --set-text ones. Input audio always comes from
 * makeNoise, so repeated runs feed identical signals. Exit codes are 0 on success, 1 when the
 * plug-in fails or a comparison differs, and 2 for usage errors.
 */
#include "tools/host/HostCommandLine.h"

#include "tools/host/EditorScreenshot.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/HostedVst2Plugin.h"
#include "tools/host/PluginLoader.h"

#include <cstring>
#include <ctime>
#include <iomanip>

namespace
{
// Everything parsed from the command line; fields not given keep these defaults.
struct Options
{
    juce::String command;
    juce::File binary;
    juce::String pluginName;
    juce::String label;
    juce::File outputFile;
    juce::StringPairArray valuesToSet; // name -> normalised value
    juce::StringPairArray textsToSet;  // name -> display text
    double sampleRate = 48000.0;
    int blockSize = 512;
    // Zero means each command's own default: one second for render, sixty for benchmark.
    double seconds = 0.0;
    bool useOwnDisplay = false;
};

/** Splits "Name=value" at the last '=' (parameter names may hold spaces but no '='). */
bool addAssignment (juce::StringPairArray& target, const juce::String& assignment)
{
    // equals <= 0 rejects both a missing '=' (-1) and an empty name (0): "Drive Amount=0.5" gives
    // the name "Drive Amount" and the value "0.5", while "=0.5" fails.
    const int equals = assignment.lastIndexOfChar ('=');
    if (equals <= 0)
        return false;
    target.set (assignment.substring (0, equals), assignment.substring (equals + 1));
    return true;
}

juce::Result parseOptions (const juce::StringArray& args, Options& options)
{
    if (args.size() < 2)
        return juce::Result::fail ("expected a command and a plug-in binary");

    options.command = args[0];
    // Relative paths are taken from the current working directory.
    options.binary = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        // The only option without a value; every other one consumes the argument after it.
        if (option == "--own-display")
        {
            options.useOwnDisplay = true;
            continue;
        }

        if (i + 1 >= args.size())
            return juce::Result::fail ("missing value after " + option);

        const auto value = args[++i];
        // Each option and its value check share one condition, so a --set without '=', or a
        // --rate, --block or --seconds not above zero, falls to the last else and fails the whole
        // parse. A repeated option overrides the earlier one; a repeated --set name replaces its
        // value.
        if (option == "--plugin")
            options.pluginName = value;
        else if (option == "--label")
            options.label = value;
        else if (option == "--out")
            options.outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--set" && addAssignment (options.valuesToSet, value))
            continue;
        else if (option == "--set-text" && addAssignment (options.textsToSet, value))
            continue;
        else if (option == "--rate" && value.getDoubleValue() > 0.0)
            options.sampleRate = value.getDoubleValue();
        else if (option == "--block" && value.getIntValue() > 0)
            options.blockSize = value.getIntValue();
        else if (option == "--seconds" && value.getDoubleValue() > 0.0)
            options.seconds = value.getDoubleValue();
        else
            return juce::Result::fail ("bad option or value: " + option + " " + value);
    }

    return juce::Result::ok();
}

/** Sets the --set values on a plug-in of either kind; false (with an error) on the first value
    that is not a normalised number or names no parameter. */
template <typename Plugin>
bool setValues (Plugin& plugin, const Options& options, std::ostream& err)
{
    for (const auto& name : options.valuesToSet.getAllKeys())
    {
        const auto value = options.valuesToSet[name];
        // Only digits and dots pass, so signs and exponents fail as well: "0.5" and "1" pass,
        // "-0.1", "1e-3" and "1.5" do not.
        const bool isNormalised = value.isNotEmpty() && value.containsOnly ("0123456789.") && value.getDoubleValue() <= 1.0;
        // Stops at the first failure; values set before it stay set.
        if (! isNormalised || ! plugin.setParameterValue (name, value.getFloatValue()))
        {
            err << "error: cannot set parameter \"" << name << "\" to " << value << "\n";
            return false;
        }
    }

    return true;
}

/** Creates and prepares the plug-in, then applies the requested settings. They come after
    preparing because JUCE's LV2 host re-creates the plug-in then and restores the port values it
    had, which drops values set but not yet processed; a VST3 plug-in gets them at its first
    process call either way. */
std::unique_ptr<HostedPlugin> createConfigured (PluginLoader& loader, const Options& options, std::ostream& err)
{
    juce::String error;
    // A null instance carries its reason in error.
    auto instance = loader.load (options.binary, options.pluginName, options.sampleRate, options.blockSize, error);
    if (instance == nullptr)
    {
        err << "error: " << error << "\n";
        return {};
    }

    auto plugin = std::make_unique<HostedPlugin> (std::move (instance));
    plugin->prepare (options.sampleRate, options.blockSize);
    if (! setValues (*plugin, options, err))
        return {};

    // Texts come after the --set values, so a parameter named in both ends at its text.
    for (const auto& name : options.textsToSet.getAllKeys())
    {
        if (! plugin->setParameterText (name, options.textsToSet[name]))
        {
            err << "error: no parameter named \"" << name << "\"\n";
            return {};
        }
    }

    return plugin;
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude)
{
    // A fixed seed makes every call, and every run, produce the same noise; the channels draw one
    // after another from one generator, so they differ. Samples lie in [-amplitude, amplitude).
    juce::Random random (20240611);
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

void printParameters (const HostedPlugin& plugin, std::ostream& out)
{
    // One row per parameter: index, name padded to 28 columns, normalised value, then the
    // plug-in's display text.
    for (const auto& parameter : plugin.getParameters())
        out << std::setw (3) << parameter.index << "  " << std::left << std::setw (28) << parameter.name
            << std::right << std::setw (10) << parameter.value << "  " << parameter.text << "\n";
}

int listParameters (PluginLoader& loader, const Options& options, std::ostream& out, std::ostream& err)
{
    auto plugin = createConfigured (loader, options, err);
    if (plugin == nullptr)
        return 1;

    // Header line: plug-in name, channel counts and parameter count, before the rows.
    out << plugin->getInstance().getName() << ": " << plugin->getNumInputChannels() << " in, "
        << plugin->getNumOutputChannels() << " out, " << plugin->getParameters().size() << " parameters\n";
    printParameters (*plugin, out);
    return 0;
}

int renderTestSignal (PluginLoader& loader, const Options& options, std::ostream& out, std::ostream& err)
{
    auto plugin = createConfigured (loader, options, err);
    if (plugin == nullptr)
        return 1;

    // At 48 kHz the default second is 48000 samples per channel.
    const auto seconds = options.seconds > 0.0 ? options.seconds : 1.0;
    const auto input = makeNoise (2, juce::roundToInt (seconds * options.sampleRate), 0.5f);
    // The output comes back as its own buffer, so input is left as it was.
    const auto output = plugin->render (input);

    bool allFinite = true;
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const auto* samples = output.getReadPointer (channel);
        // Counts NaNs and infinities; every channel is reported even once one has failed.
        const auto numNonFinite = std::count_if (samples, samples + output.getNumSamples(),
                                                 [] (float x) { return ! std::isfinite (x); });
        allFinite = allFinite && numNonFinite == 0;
        out << "channel " << channel << ": peak " << output.getMagnitude (channel, 0, output.getNumSamples())
            << ", rms " << output.getRMSLevel (channel, 0, output.getNumSamples())
            << ", non-finite samples " << numNonFinite << "\n";
    }

    return allFinite ? 0 : 1;
}

bool haveSameBits (float a, float b)
{
    // Compares the stored bits, so NaN matches NaN and 0.0 differs from -0.0, the opposite of what
    // == does for both.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

int roundTripState (PluginLoader& loader, const Options& options, std::ostream& out, std::ostream& err)
{
    auto original = createConfigured (loader, options, err);
    if (original == nullptr)
        return 1;

    // A few blocks, so that the values set have reached the plug-in itself.
    original->render (makeNoise (2, 4 * options.blockSize, 0.5f));
    // Taken after those blocks, so the state holds the values the plug-in actually applied.
    const auto state = original->getState();

    juce::String error;
    // A fresh instance loaded directly, not through createConfigured, so no --set values reach it;
    // its values can come only from the state.
    auto instance = loader.load (options.binary, options.pluginName, options.sampleRate, options.blockSize, error);
    if (instance == nullptr)
    {
        err << "error: " << error << "\n";
        return 1;
    }

    // Compared once the restored plug-in has run: an LV2 plug-in can tell its host about values
    // it restored only from its next run.
    HostedPlugin restored (std::move (instance));
    restored.setState (state);
    restored.prepare (options.sampleRate, options.blockSize);
    restored.render (makeNoise (2, 4 * options.blockSize, 0.5f));

    int numDifferent = 0;
    const auto before = original->getParameters();
    const auto after = restored.getParameters();
    out << state.getSize() << " bytes of state, " << before.size() << " parameters\n";
    // Walks the original's parameters; a missing counterpart counts as different and prints -1.
    for (size_t i = 0; i < before.size(); ++i)
    {
        // Compared by index, so the restored instance must list its parameters in the same order.
        const bool isSame = i < after.size() && haveSameBits (before[i].value, after[i].value);
        numDifferent += isSame ? 0 : 1;
        out << (isSame ? "  same  " : "  DIFF  ") << std::left << std::setw (28) << before[i].name << std::right
            << std::setw (12) << before[i].value << std::setw (12) << (i < after.size() ? after[i].value : -1.0f) << "\n";
    }

    // A different count is one more difference even when every shared value matched.
    if (after.size() != before.size())
        ++numDifferent;

    // What the plug-in holds can differ from what it has told the host, so compare both.
    const bool isStateSame = restored.getState() == state;
    out << "plug-in state after restoring: " << (isStateSame ? "identical" : "DIFFERENT") << "\n"
        << "values the host sees after restoring: " << (numDifferent == 0 ? "identical" : "DIFFERENT") << "\n";
    // Succeeds only if both comparisons hold.
    return numDifferent == 0 && isStateSame ? 0 : 1;
}

double processCpuSeconds()
{
    // Counts the CPU time of all the process's threads, so work a plug-in hands to threads of its
    // own is included.
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** Enough instances to cover a stereo track: one, or one per channel for a mono plug-in, as a
    host would insert it. Empty when one cannot be created. */
std::vector<std::unique_ptr<HostedPlugin>> createForStereo (PluginLoader& loader, const Options& options, std::ostream& err)
{
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    // Adds instances until their inputs cover two channels: a stereo plug-in needs one, a mono one
    // two (1 x 1 < 2, then 2 x 1 stops); a plug-in with no inputs counts as one channel and also
    // gets two.
    do
    {
        plugins.push_back (createConfigured (loader, options, err));
        if (plugins.back() == nullptr)
            return {};
    } while ((int) plugins.size() * juce::jmax (1, plugins.front()->getNumInputChannels()) < 2);

    return plugins;
}

void printBenchmarkLine (const Options& options, const HostedPlugin& plugin, size_t numInstances,
                         double cpuSecondsPerSecond, double realTimeFactor, float peak, std::ostream& out)
{
    // Without --label the row is named after the plug-in.
    const auto label = options.label.isNotEmpty() ? options.label : plugin.getInstance().getName();
    // Columns: CPU seconds per audio second to five places, real-time factor to one, peak to
    // three, then instances and inputs.
    out << std::left << std::setw (44) << label << std::right << std::fixed << std::setprecision (5)
        << std::setw (12) << cpuSecondsPerSecond << std::setprecision (1) << std::setw (12) << realTimeFactor
        << std::setprecision (3) << std::setw (10) << peak << "   " << numInstances << " x "
        << plugin.getNumInputChannels() << " in";

    // The settings as the plug-in shows them, to confirm that they took effect.
    for (const auto* assignments : { &options.valuesToSet, &options.textsToSet })
        for (const auto& name : assignments->getAllKeys())
            out << "; " << name << " = " << plugin.findParameter (name)->getCurrentValueAsText();
    // endl flushes, so each row shows as soon as it is measured when several benchmarks run in
    // turn.
    out << std::endl;
}

int benchmark (PluginLoader& loader, const Options& options, std::ostream& out, std::ostream& err)
{
    const auto plugins = createForStereo (loader, options, err);
    if (plugins.empty())
        return 1;

    // Sixty seconds by default; at 48 kHz that is 2,880,000 samples per channel, all allocated up
    // front.
    const auto seconds = options.seconds > 0.0 ? options.seconds : 60.0;
    const auto noise = makeNoise (2, juce::roundToInt (seconds * options.sampleRate), 0.5f);
    // Each instance gets at most two channels of the noise; with two mono instances, the first
    // takes channel 0 and the second channel 1.
    const int channelsPerInstance = juce::jlimit (1, 2, plugins.front()->getNumInputChannels());

    // Every buffer exists before the clock starts, so that only the plug-ins' work is measured.
    std::vector<juce::AudioBuffer<float>> inputs, outputs;
    for (size_t k = 0; k < plugins.size(); ++k)
    {
        inputs.emplace_back (channelsPerInstance, noise.getNumSamples());
        for (int channel = 0; channel < channelsPerInstance; ++channel)
            inputs.back().copyFrom (channel, 0, noise, (int) k * channelsPerInstance + channel, 0, noise.getNumSamples());
        // At least one output channel, even for a plug-in that reports none.
        outputs.emplace_back (juce::jmax (1, plugins[k]->getNumOutputChannels()), noise.getNumSamples());
    }

    const auto cpuStart = processCpuSeconds();
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    for (size_t k = 0; k < plugins.size(); ++k)
        plugins[k]->render (inputs[k], outputs[k]);
    const auto cpuSeconds = processCpuSeconds() - cpuStart;
    const auto wallSeconds = 0.001 * (juce::Time::getMillisecondCounterHiRes() - wallStart);

    float peak = 0.0f;
    // The loudest sample over every channel of every instance.
    for (const auto& output : outputs)
        peak = juce::jmax (peak, output.getMagnitude (0, output.getNumSamples()));

    // Both figures are per audio second: 0.3 CPU seconds for 60 s of audio prints 0.005, and 60 s
    // rendered in 0.5 s of wall time gives a factor of 120.
    printBenchmarkLine (options, *plugins.front(), plugins.size(), cpuSeconds / seconds, seconds / wallSeconds, peak, out);
    return 0;
}
/** The editor after a second of noise (so that its meter shows a level), as a PNG file. */
int screenshot (PluginLoader& loader, const Options& options, std::ostream& out, std::ostream& err)
{
    // A default File means --out was not given; this usage error returns 2 like a parse error.
    if (options.outputFile == juce::File())
    {
        err << "error: screenshot needs --out FILE\n";
        return 2;
    }

    if (! EditorScreenshot::connectToDisplay (options.useOwnDisplay))
    {
        err << "error: no X display (DISPLAY is " << juce::SystemStats::getEnvironmentVariable ("DISPLAY", "unset") << ")\n";
        return 1;
    }

    // Always one second, whatever --seconds says.
    const auto noise = makeNoise (2, juce::roundToInt (options.sampleRate), 0.5f);
    juce::String error;
    juce::Image image;

    // A VST 2.4 library bypasses PluginLoader: it is loaded and set up here, with --set values
    // only, since it has no text setting.
    if (HostedVst2Plugin::isVst2Library (options.binary))
    {
        auto plugin = HostedVst2Plugin::load (options.binary, options.sampleRate, options.blockSize, error);
        // --set-text is refused for a VST 2.4 library, with the load error taking precedence when
        // loading failed.
        if (plugin == nullptr || ! options.textsToSet.getAllKeys().isEmpty())
        {
            err << "error: " << (plugin == nullptr ? error : "--set-text is not available for VST 2.4 effects") << "\n";
            return 1;
        }
        if (! setValues (*plugin, options, err))
            return 1;

        plugin->render (noise);
        image = EditorScreenshot::capture (*plugin, error);
    }
    else
    {
        auto plugin = createConfigured (loader, options, err);
        if (plugin == nullptr)
            return 1;

        plugin->render (noise);
        image = EditorScreenshot::capture (plugin->getInstance(), error);
    }

    // Every capture failure comes back as a null image with error filled in.
    if (! image.isValid())
    {
        err << "error: " << error << "\n";
        return 1;
    }

    // The folder is created if needed, and an older file is deleted because FileOutputStream would
    // write after its content.
    options.outputFile.getParentDirectory().createDirectory();
    options.outputFile.deleteFile();
    juce::FileOutputStream stream (options.outputFile);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        err << "error: cannot write " << options.outputFile.getFullPathName() << "\n";
        return 1;
    }

    out << "editor " << image.getWidth() << " x " << image.getHeight() << " written to " << options.outputFile.getFullPathName() << "\n";
    return 0;
}
} // namespace

juce::String HostCommandLine::getUsage()
{
    return "usage: quillon-host <command> <binary> [options]\n"
           "  binary: a .vst3 bundle, an .lv2 bundle folder or a LADSPA .so library; screenshot also takes\n"
           "          a VST 2.4 .so library\n"
           "commands:\n"
           "  params      list the parameters with their values and display texts\n"
           "  render      render --seconds (default 1) of white noise; report peak, rms and non-finite samples\n"
           "  state       save the state, restore it into a fresh instance, compare the state and every value\n"
           "              the host sees bit for bit\n"
           "  benchmark   render --seconds (default 60) of stereo white noise; print the CPU seconds per\n"
           "              second of audio, the real-time factor (audio seconds per wall-clock second) and the peak\n"
           "  screenshot  render a second of noise, open the plug-in's own editor on the X display (a VST 2.4\n"
           "              editor inside a plain X11 window), and write what the screen shows of it to --out as PNG\n"
           "options:\n"
           "  --plugin NAME          which plug-in of a binary that holds several (name or URI)\n"
           "  --set NAME=VALUE       set a parameter to a normalised value (0 to 1) once the plug-in is prepared\n"
           "  --set-text NAME=TEXT   set a parameter from a display text, parsed by the plug-in\n"
           "  --rate HZ (48000)  --block SAMPLES (512)  --seconds S  --label TEXT (benchmark)  --out FILE (screenshot)\n"
           "  --own-display          (screenshot) on an X server (Xvfb) of its own instead of $DISPLAY\n";
}

int HostCommandLine::run (const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    // Help is recognised only as the sole argument; anything else goes through parsing.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "help"))
    {
        out << getUsage();
        return 0;
    }

    Options options;
    if (const auto result = parseOptions (args, options); result.failed())
    {
        err << "error: " << result.getErrorMessage() << "\n"
            << getUsage();
        return 2;
    }

    // One loader serves whichever command runs; each command creates its own instances with it.
    PluginLoader loader;
    if (options.command == "params")
        return listParameters (loader, options, out, err);
    if (options.command == "render")
        return renderTestSignal (loader, options, out, err);
    if (options.command == "state")
        return roundTripState (loader, options, out, err);
    if (options.command == "benchmark")
        return benchmark (loader, options, out, err);
    if (options.command == "screenshot")
        return screenshot (loader, options, out, err);

    // An unknown command is found only after parsing, so bad options are reported before it.
    err << "error: unknown command " << options.command << "\n"
        << getUsage();
    return 2;
}
