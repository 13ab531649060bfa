# gtest_discover_tests, also noting each executable whose cases carry the label tsan or long:
# the ThreadSanitizer build builds only the first (target tsan_tests), CI's plain build only
# the second (target long_tests; tests/CMakeLists.txt). The test folders keep calling
# gtest_discover_tests itself; GoogleTest is included once, before this.
function(gtest_discover_tests target)
    cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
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
    _gtest_discover_tests(${target} ${ARGN})
endfunction()
