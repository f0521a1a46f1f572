# cmake -DOUT=<header> -DNAME=<macro> -DFILES=<a|b|c> -P HashFiles.cmake
# Writes a header defining NAME as the SHA-256 of the files' contents, in the order given; the
# header is rewritten only when the hash changes, so nothing rebuilds for nothing.
string(REPLACE "|" ";" FILES "${FILES}")
set(all "")
foreach(file IN LISTS FILES)
    file(SHA256 "${file}" one)
    string(APPEND all "${one}")
endforeach()
string(SHA256 hash "${all}")
set(text "#pragma once\n// Generated at build time from the files that make the sounds.\n#define ${NAME} \"${hash}\"\n")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE "${OUT}" "${text}")
