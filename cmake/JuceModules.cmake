# JUCE is compiled once, for the plug-in and every test executable, as three static libraries:
#   quillon_juce_core          juce_core, all the preset files and the bank model need
#   quillon_juce_audio_basics  juce_audio_basics, which with juce_core is all the DSP code needs
#   quillon_juce               the other modules the plug-in and its editor need
# Every JUCE_* switch lives here and is passed on to whatever links the libraries.

find_package (PkgConfig REQUIRED)
# Debian's JUCE ships without its bundled codecs and image libraries; they come from the system.
pkg_check_modules (QUILLON_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

set (QUILLON_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STANDALONE_APPLICATION=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_VST3_CAN_REPLACE_VST2=0)

set (QUILLON_ALL_JUCE_MODULES
    juce_core juce_audio_basics juce_events juce_data_structures juce_graphics juce_gui_basics
    juce_gui_extra juce_audio_processors juce_audio_formats juce_audio_devices juce_audio_utils)

# Builds the given JUCE modules (and only those: their module dependencies must come from
# DEPENDS) into a static library that passes include paths and definitions on.
function (quillon_add_juce_library name)
    cmake_parse_arguments (ARG "" "" "MODULES;DEPENDS;DEFINITIONS" ${ARGN})
    add_library (${name} STATIC)
    foreach (module IN LISTS ARG_MODULES)
        foreach (property SOURCES COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
            get_target_property (${property} juce::${module} INTERFACE_${property})
        endforeach()
        target_sources (${name} PRIVATE ${SOURCES})
        target_compile_definitions (${name} PUBLIC ${COMPILE_DEFINITIONS})
        target_include_directories (${name} PUBLIC ${INCLUDE_DIRECTORIES})
        foreach (library IN LISTS LINK_LIBRARIES)
            string (REPLACE "juce::" "" bareName "${library}")
            if (library AND NOT bareName IN_LIST QUILLON_ALL_JUCE_MODULES)
                target_link_libraries (${name} PUBLIC ${library})
            endif()
        endforeach()
    endforeach()
    target_link_libraries (${name}
        PUBLIC ${ARG_DEPENDS} PkgConfig::QUILLON_SYSTEM_LIBS
        PRIVATE juce::juce_recommended_config_flags)
    target_compile_definitions (${name} PUBLIC ${QUILLON_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    target_compile_features (${name} PUBLIC cxx_std_17)
    set_target_properties (${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

quillon_add_juce_library (quillon_juce_core
    MODULES juce_core)

quillon_add_juce_library (quillon_juce_audio_basics
    MODULES juce_audio_basics
    DEPENDS quillon_juce_core)

quillon_add_juce_library (quillon_juce
    MODULES juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
            juce_audio_processors
    DEPENDS quillon_juce_audio_basics)
