#pragma once

#include <gtest/gtest.h>

#include <filesystem>

/** HOME and XDG_DATA_HOME at a scratch folder for a whole test run, removed at its end. For suites
    that load a built plug-in and link no JUCE (TemporaryHome needs it): register it before any
    instance looks for its preset folder, with
    testing::AddGlobalTestEnvironment (new ScratchHomeEnvironment ("name")). */
class ScratchHomeEnvironment : public testing::Environment
{
public:
    /** The folder's name starts with the prefix. */
    explicit ScratchHomeEnvironment (const char* prefix);

    void SetUp() override;
    void TearDown() override;

private:
    const char* const prefix;
    std::filesystem::path folder;
};
