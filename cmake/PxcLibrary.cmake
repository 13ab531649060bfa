# pxc_library(<name> [QT] SOURCES <files> DEPENDS <libraries> [POSIX_ONLY <files>]): the library
# pxc_<name> from the files listed, in the calling folder, which is also its include folder. A
# platform seam keeps one file per platform: <Name>Posix.cpp (and the POSIX_ONLY files) are
# built everywhere but Windows, <Name>Win32.cpp and Win32<Name>.cpp only there.
function(pxc_library name)
    cmake_parse_arguments(arg "QT" "" "SOURCES;DEPENDS;POSIX_ONLY" ${ARGN})
    set(sources ${arg_SOURCES})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "Posix\\.cpp$")
        foreach(file IN LISTS arg_POSIX_ONLY)
            list(REMOVE_ITEM sources ${file})
        endforeach()
    else()
        list(FILTER sources EXCLUDE REGEX "(Win32\\.cpp|^Win32[^/]*\\.cpp)$")
    endif()
    set(target pxc_${name})
    set(deps ${arg_DEPENDS})
    if(arg_QT)
        list(APPEND deps Qt6::Widgets)
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps})
endfunction()
