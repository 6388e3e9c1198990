# The plug-in's identity, for every format. Hosts file sessions, automation and scans under these,
# and the preset folder and settings tag are named after them, so they never change. The version
# is the project's.
set (QUILLON_PRODUCT_NAME "Quillon")
set (QUILLON_COMPANY_NAME "Lumotek")
set (QUILLON_COMPANY_WEB_HOST "www.lumotek.example")
set (QUILLON_COMPANY_WEBSITE "https://${QUILLON_COMPANY_WEB_HOST}/")
set (QUILLON_MANUFACTURER_CODE Lmtk)
set (QUILLON_PLUGIN_CODE qNvt)
set (QUILLON_LV2_URI "https://lumotek.example/plugins/quillon")

# The VST 2.4 vendor version: major, minor and patch as the hundreds, tens and units (1.0.0 is 100).
math (EXPR QUILLON_VST_VERSION "${PROJECT_VERSION_MAJOR} * 100 + ${PROJECT_VERSION_MINOR} * 10 + ${PROJECT_VERSION_PATCH}")

# The same facts for C++ code that is not built by JUCE's plug-in wrappers.
add_library (quillon_identity INTERFACE)
target_compile_definitions (quillon_identity INTERFACE
    QUILLON_PRODUCT_NAME="${QUILLON_PRODUCT_NAME}"
    QUILLON_COMPANY_NAME="${QUILLON_COMPANY_NAME}"
    QUILLON_COMPANY_WEB_HOST="${QUILLON_COMPANY_WEB_HOST}"
    QUILLON_PLUGIN_CODE="${QUILLON_PLUGIN_CODE}"
    QUILLON_VERSION_STRING="${PROJECT_VERSION}"
    QUILLON_VST_VERSION=${QUILLON_VST_VERSION})
