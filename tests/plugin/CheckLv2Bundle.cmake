# Checks the LV2 bundle that JUCE's post-build step wrote: the manifest must name the plug-in by
# its https URI and list no preset (hosts would show one without a name that does nothing), and
# every parameter must have its own stable symbol. No .ttl file may hold the empty IRI <>, which
# readers resolve to the file itself (JUCE's helper writes one for a missing e-mail).
# Usage: cmake -DBUNDLE=<path to Quillon.lv2> -DURI=<the plug-in's URI> -P CheckLv2Bundle.cmake

set (uri "${URI}")
set (parameterIds
    ChorusFrequency ChorusDepth ChorusWaveform ChorusVoices ChorusStereo ChorusInterpolation
    ChorusTail EnvelopeSwitch EnvelopeDestination EnvelopeAttack EnvelopeRelease Output DSPBypass)

foreach (file manifest.ttl dsp.ttl)
    if (NOT EXISTS "${BUNDLE}/${file}")
        message (FATAL_ERROR "${BUNDLE}/${file} is missing")
    endif()
endforeach()

file (READ "${BUNDLE}/manifest.ttl" manifest)
string (FIND "${manifest}" "<${uri}>\n\ta lv2:Plugin" position)
if (position EQUAL -1)
    message (FATAL_ERROR "manifest.ttl does not declare the plug-in <${uri}>:\n${manifest}")
endif()

string (FIND "${manifest}" "pset:Preset" position)
if (NOT position EQUAL -1)
    message (FATAL_ERROR "manifest.ttl lists a preset:\n${manifest}")
endif()

file (READ "${BUNDLE}/dsp.ttl" description)
foreach (id IN LISTS parameterIds)
    string (FIND "${description}" "\nplug:${id}\n" position)
    if (position EQUAL -1)
        message (FATAL_ERROR "dsp.ttl has no parameter with the symbol ${id}")
    endif()
endforeach()

file (GLOB turtleFiles "${BUNDLE}/*.ttl")
foreach (file IN LISTS turtleFiles)
    file (READ "${file}" turtle)
    string (FIND "${turtle}" "<>" position)
    if (NOT position EQUAL -1)
        string (SUBSTRING "${turtle}" ${position} 40 context)
        message (FATAL_ERROR "${file} holds an empty IRI: ${context}")
    endif()
endforeach()

message (STATUS "LV2 bundle ${BUNDLE}: URI and all parameter symbols present, no preset listed, no empty IRI")
