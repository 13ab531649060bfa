# cmake -DGRAPH=<build>/library-graph.txt -DREADME=<source>/README.md -P check-library-graph.cmake
# The README's library graph, the block after its "library graph" mark, must be the one CMake
# drew from the libraries' dependencies.
file(READ ${GRAPH} drawn)
file(READ ${README} readme)
string(FIND "${readme}" "<!-- library graph" mark)
if(mark EQUAL -1)
    message(FATAL_ERROR "README.md has no library graph mark")
endif()
string(SUBSTRING "${readme}" ${mark} -1 rest)
string(REGEX MATCH "```\n([^`]*)```" block "${rest}")
if(NOT CMAKE_MATCH_1 STREQUAL drawn)
    message(FATAL_ERROR "README.md's library graph differs from the libraries' dependencies; "
        "it should read:\n${drawn}")
endif()
