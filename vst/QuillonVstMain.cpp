// The library's only exported symbols: the entry points a host looks up after loading it.

#include "vst/QuillonVstAdapter.h"

#define QUILLON_VST_EXPORT extern "C" __attribute__ ((visibility ("default")))

QUILLON_VST_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return QuillonVstAdapter::createForHost (audioMaster);
}

// The older name some hosts still look up first.
QUILLON_VST_EXPORT AEffect* main_macho (audioMasterCallback audioMaster)
{
    return QuillonVstAdapter::createForHost (audioMaster);
}
