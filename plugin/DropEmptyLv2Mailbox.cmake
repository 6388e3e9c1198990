# Drops the maintainer's e-mail from the dsp.ttl that JUCE's LV2 helper wrote, when it is empty.
# The helper writes "foaf:mbox <e-mail> ;" whatever the plug-in's COMPANY_EMAIL, and with none
# set that is the empty IRI <>, which RDF readers resolve to dsp.ttl itself: a false address. The
# plug-in has no e-mail to name, so the triple goes and every other byte of the file stays.
# Runs as a post-build step of Quillon_LV2, after the helper's.
# Usage: cmake -DTTL=<path to dsp.ttl> -P DropEmptyLv2Mailbox.cmake

if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "${TTL} is missing")
endif()

file (READ "${TTL}" description)
string (REGEX REPLACE "\n[ \t]*foaf:mbox <>[ \t]*;" "" trimmed "${description}")

if (NOT trimmed STREQUAL description)
    file (WRITE "${TTL}" "${trimmed}")
endif()
