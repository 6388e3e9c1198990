// What the editor costs: the time to open it cold (first in the process: the pictures are decoded)
// and warm, and the CPU the message thread spends on an open editor over 10 s while an audio
// thread runs the processor in real time, beside the same 10 s with the editor closed. Runs on an
// X server of its own (Xvfb), with the editor shown as a window.

#include "editor/LumoChorusAudioProcessorEditor.h"
#include "processor/LumoChorusAudioProcessor.h"
#include "tools/x11/X11Screen.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSamples = 512;
constexpr int measuredSeconds = 10;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void dispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Runs the message loop for the given time, looking for messages every 10 ms (a quarter of a
    frame at 25 Hz) and sleeping in between; the closed-editor run shows what the looking costs. */
void runMessageLoopFor (double milliseconds)
{
    const auto end = nowMs() + milliseconds;
    while (nowMs() < end)
    {
        dispatchPending();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

/** An editor shown as a window, and the milliseconds from construction to its first paint. */
struct ShownEditor
{
    explicit ShownEditor (LumoChorusAudioProcessor& processor)
    {
        const auto start = nowMs();
        editor = std::make_unique<LumoChorusAudioProcessorEditor> (&processor);
        constructedMs = nowMs() - start;
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        while (editor->getPeer() == nullptr || ! editor->isShowing())
            dispatchPending();
        editor->getPeer()->performAnyPendingRepaintsNow();
        shownMs = nowMs() - start;
    }

    std::unique_ptr<LumoChorusAudioProcessorEditor> editor;
    double constructedMs = 0.0;
    double shownMs = 0.0;
};

/** Blocks of noise through the processor at the pace of real time, on a thread of its own. */
class AudioThread
{
public:
    explicit AudioThread (LumoChorusAudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, blockSamples);
        juce::MidiBuffer midi;
        juce::Random random (5);
        const auto period = std::chrono::microseconds ((long) (1.0e6 * blockSamples / sampleRate));
        auto next = std::chrono::steady_clock::now();

        while (! stop)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSamples; ++i)
                    block.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
            processor.processBlock (block, midi);
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    LumoChorusAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

double messageThreadCpuPercent (double milliseconds)
{
    const auto cpuStart = threadCpuSeconds();
    runMessageLoopFor (milliseconds);
    return 100.0 * (threadCpuSeconds() - cpuStart) / (0.001 * milliseconds);
}
} // namespace

int main()
{
    if (! X11Screen::startPrivateServer (1024, 768) || ! X11Screen::connect())
    {
        std::cerr << "cannot start Xvfb\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    LumoChorusAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSamples);
    processor.prepareToPlay (sampleRate, blockSamples);

    std::cout << std::fixed << std::setprecision (1);
    {
        ShownEditor cold (processor);
        std::cout << "cold open:  " << cold.constructedMs << " ms to construct, " << cold.shownMs << " ms to the first paint\n";
    }
    dispatchPending();

    for (int round = 0; round < 3; ++round)
    {
        ShownEditor warm (processor);
        std::cout << "warm open:  " << warm.constructedMs << " ms to construct, " << warm.shownMs << " ms to the first paint\n";
    }
    dispatchPending();

    AudioThread audio (processor);
    std::cout << std::setprecision (2);
    std::cout << "message thread, editor closed, audio running: "
              << messageThreadCpuPercent (1000.0 * measuredSeconds) << " % of one core over " << measuredSeconds << " s\n";

    ShownEditor open (processor);
    runMessageLoopFor (500.0);
    std::cout << "message thread, editor open, audio running:   "
              << messageThreadCpuPercent (1000.0 * measuredSeconds) << " % of one core over " << measuredSeconds << " s\n";

    // With a parameter moving now and then, as automation does.
    std::atomic<bool> stopAutomation { false };
    std::thread automation ([&] {
        for (int step = 0; ! stopAutomation; ++step)
        {
            processor.chorusDepth->setValueNotifyingHost ((float) (step % 100) / 100.0f);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    });
    std::cout << "message thread, editor open, audio and automation running: "
              << messageThreadCpuPercent (1000.0 * measuredSeconds) << " % of one core over " << measuredSeconds << " s\n";
    stopAutomation = true;
    automation.join();
    return 0;
}
