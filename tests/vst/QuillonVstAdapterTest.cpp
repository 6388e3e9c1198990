// The adapter in process, where the test can act as the editor does on the processor's parameters.

#include "vst/QuillonVstAdapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
/** A host callback safe to call from any thread; records what the effect tells the host. */
struct HostLog
{
    struct Request
    {
        VstInt32 opcode;
        VstInt32 index;
        float opt;

        bool operator== (const Request& other) const
        {
            return opcode == other.opcode && index == other.index && opt == other.opt;
        }
    };

    static VstIntPtr callback (AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
    {
        if (opcode == audioMasterVersion)
            return 2400;

        if (opcode == audioMasterAutomate || opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit || opcode == audioMasterUpdateDisplay || opcode == audioMasterIOChanged)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            requests.push_back ({ opcode, index, opt });
        }

        return 0;
    }

    static std::vector<Request> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (requests, {});
    }

    static inline std::mutex mutex;
    static inline std::vector<Request> requests;
};

std::ostream& operator<< (std::ostream& stream, const HostLog::Request& r)
{
    return stream << "{opcode " << r.opcode << ", index " << r.index << ", opt " << r.opt << "}";
}

void closeThroughTheBlock (AudioEffect* effect)
{
    AEffect* e = effect->getAeffect();
    e->dispatcher (e, effClose, 0, 0, nullptr, 0.0f);
}

/** Keeps one instance alive for the whole run. JUCE's plug-in message thread is shared by the
    instances and stopped with the last one, and a stopped message loop accepts no more messages
    while JUCE stays initialised, as the test runner keeps it. A host unloads the library instead. */
class OneInstanceForTheWholeRun : public testing::Environment
{
public:
    void SetUp() override { keeper = new QuillonVstAdapter (HostLog::callback, std::unique_ptr<juce::AudioProcessor> (createPluginFilter())); }
    void TearDown() override { closeThroughTheBlock (keeper); }

private:
    QuillonVstAdapter* keeper = nullptr;
};

[[maybe_unused]] testing::Environment* const oneInstance = testing::AddGlobalTestEnvironment (new OneInstanceForTheWholeRun);

class QuillonVstAdapterInProcess : public testing::Test
{
protected:
    QuillonVstAdapterInProcess()
        : processor (createPluginFilter()),
          adapter (new QuillonVstAdapter (HostLog::callback, std::unique_ptr<juce::AudioProcessor> (processor)))
    {
        HostLog::take();
    }

    ~QuillonVstAdapterInProcess() override { closeThroughTheBlock (adapter); }

    juce::AudioProcessor* processor;
    QuillonVstAdapter* adapter;
};
} // namespace

TEST_F (QuillonVstAdapterInProcess, EditorGesturesReachTheHostAsBeginAutomateEnd)
{
    auto* parameter = processor->getParameters()[4];

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (0.75f);
    parameter->endChangeGesture();

    const std::vector<HostLog::Request> expected = {
        { audioMasterBeginEdit, 4, 0.0f },
        { audioMasterAutomate, 4, 0.75f },
        { audioMasterEndEdit, 4, 0.0f },
    };
    EXPECT_EQ (HostLog::take(), expected);
    EXPECT_EQ (adapter->getParameter (4), 0.75f);
}

TEST_F (QuillonVstAdapterInProcess, HostAutomationIsNotEchoed)
{
    AEffect* e = adapter->getAeffect();
    e->setParameter (e, 4, 0.25f);

    EXPECT_EQ (processor->getParameters()[4]->getValue(), 0.25f);
    EXPECT_TRUE (HostLog::take().empty());
}

TEST_F (QuillonVstAdapterInProcess, ProcessorChangesUpdateTheHostDisplayLater)
{
    // May be called from the audio thread, so the host hears of it from the message thread.
    processor->updateHostDisplay();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    std::vector<HostLog::Request> heard;

    while (heard.empty() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        heard = HostLog::take();
    }

    ASSERT_EQ (heard.size(), 1u);
    EXPECT_EQ (heard[0].opcode, audioMasterUpdateDisplay);
}
