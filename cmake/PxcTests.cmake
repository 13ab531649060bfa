# gtest_discover_tests, also noting each executable whose cases carry the label tsan or long:
# the ThreadSanitizer build builds only the first (target tsan_tests), CI's plain build only
# the second (target long_tests; tests/CMakeLists.txt). The test folders keep calling
# gtest_discover_tests itself; GoogleTest is included once, before this.
function(gtest_discover_tests target)
    cmake_parse_arguments(arg "" "TEST_FILTER" "PROPERTIES" ${ARGN})
    set(labels_next FALSE)
    foreach(word IN LISTS arg_PROPERTIES)
        if(labels_next AND word MATCHES "^(tsan|long)$")
            set_property(GLOBAL APPEND PROPERTY PXC_${word}_TARGETS ${target})
        endif()
        if(word STREQUAL "LABELS")
            set(labels_next TRUE)
        else()
            set(labels_next FALSE)
        endif()
    endforeach()
    if(CMAKE_CROSSCOMPILING)
        pxc_add_whole_test(${target} "${arg_TEST_FILTER}" ${arg_PROPERTIES})
    else()
        _gtest_discover_tests(${target} ${ARGN})
    endif()
endfunction()

# pxc_add_whole_test(<target> <filter> [<property> <value>]...): the test program as one test,
# all its cases (those <filter> lets through) in one start. Under wine a start costs a second
# or more, far more than most cases take, so the Windows build runs its programs this way; a
# failing case is named in the program's output. The cases' own time limits do not add up to
# the program's, so CTest's limit holds instead.
function(pxc_add_whole_test target filter)
    set(arguments "")
    if(filter)
        set(arguments --gtest_filter=${filter})
    endif()
    add_test(NAME ${target} COMMAND ${target} ${arguments})
    set(properties "")
    set(skip_value FALSE)
    foreach(word IN LISTS ARGN)
        if(skip_value)
            set(skip_value FALSE)
        elseif(word STREQUAL "TIMEOUT")
            set(skip_value TRUE)
        else()
            list(APPEND properties ${word})
        endif()
    endforeach()
    if(properties)
        set_tests_properties(${target} PROPERTIES ${properties})
    endif()
endfunction()
