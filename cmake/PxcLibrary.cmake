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
    # Dependencies point one way: a library names only libraries made before it, in the order of
    # src/CMakeLists.txt, so no chain of them can come back round.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(uses "")
    foreach(dep IN LISTS arg_DEPENDS)
        if(NOT dep MATCHES "^pxc_")
            continue()
        endif()
        if(NOT TARGET ${dep})
            message(FATAL_ERROR "${target} depends on ${dep}, which src/CMakeLists.txt adds "
                "later: library dependencies point one way")
        endif()
        get_target_property(dep_dir ${dep} SOURCE_DIR)
        file(RELATIVE_PATH dep_folder ${PROJECT_SOURCE_DIR}/src ${dep_dir})
        list(APPEND uses ${dep_folder})
    endforeach()
    set(line ${folder})
    if(arg_QT)
        string(APPEND line " (Qt)")
    endif()
    if(uses)
        list(JOIN uses ", " uses)
        string(APPEND line " -> ${uses}")
    endif()
    # The developer's guide's library graph (docs/development.md) is drawn from these lines (see pxc_write_library_graph).
    set_property(GLOBAL APPEND PROPERTY PXC_LIBRARY_GRAPH "${line}")
    set(deps ${arg_DEPENDS})
    if(arg_QT)
        list(APPEND deps Qt6::Widgets)
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps})
    # The AddressSanitizer build precompiles the Qt headers of the window's libraries, which
    # take a third of each file's compile time there. Not the other builds: with a precompiled
    # header GCC 12 gives them false -Warray-bounds warnings in the standard library's inline
    # string code. Named through an include folder, the header reads the same in every clone
    # (the compiler cache's hits).
    if(arg_QT AND PXC_SANITIZE MATCHES "address")
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/precompiled)
        target_precompile_headers(${target} PRIVATE <QtLibraryPrecompiled.h>)
    endif()
endfunction()

# Writes the libraries and what each one uses, the last made first, to <file>: the text of the
# developer's guide's library graph, which a test holds it to.
function(pxc_write_library_graph file)
    get_property(graph GLOBAL PROPERTY PXC_LIBRARY_GRAPH)
    list(REVERSE graph)
    list(JOIN graph "\n" text)
    file(WRITE ${file} "${text}\n")
endfunction()
