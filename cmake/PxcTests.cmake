# gtest_discover_tests, also noting each executable whose cases carry the label tsan: the
# ThreadSanitizer build builds only those (target tsan_tests, tests/CMakeLists.txt). The test
# folders keep calling gtest_discover_tests itself; GoogleTest is included once, before this.
function(gtest_discover_tests target)
    cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
    set(labels_next FALSE)
    foreach(word IN LISTS arg_PROPERTIES)
        if(labels_next AND word STREQUAL "tsan")
            set_property(GLOBAL APPEND PROPERTY PXC_TSAN_TARGETS ${target})
        endif()
        if(word STREQUAL "LABELS")
            set(labels_next TRUE)
        else()
            set(labels_next FALSE)
        endif()
    endforeach()
    _gtest_discover_tests(${target} ${ARGN})
endfunction()
