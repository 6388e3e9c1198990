# Warnings for our own targets only; JUCE's sources are compiled with its own flags.
add_library (quillon_warnings INTERFACE)
target_compile_options (quillon_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
    -Wno-missing-field-initializers)
