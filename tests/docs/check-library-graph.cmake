# cmake -DGRAPH=<build>/library-graph.txt -DPAGE=<source>/docs/development.md -P check-library-graph.cmake
# The developer's guide's library graph, the block after its "library graph" mark, must be the
# one CMake drew from the libraries' dependencies.
file(READ ${GRAPH} drawn)
file(READ ${PAGE} page)
string(FIND "${page}" "<!-- library graph" mark)
if(mark EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no library graph mark")
endif()
string(SUBSTRING "${page}" ${mark} -1 rest)
string(REGEX MATCH "```\n([^`]*)```" block "${rest}")
if(NOT CMAKE_MATCH_1 STREQUAL drawn)
    message(FATAL_ERROR "${PAGE}'s library graph differs from the libraries' dependencies; "
        "it should read:\n${drawn}")
endif()
