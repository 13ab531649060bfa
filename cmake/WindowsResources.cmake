# pxc_windows_resources(TARGET DESCRIPTION): the program's icon and version information in
# TARGET's .exe (packaging/windows/program.rc.in); nothing elsewhere than Windows.
function(pxc_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    enable_language(RC)
    set(PXC_RC_NAME ${target})
    set(PXC_RC_FILE ${target}.exe)
    set(PXC_RC_DESCRIPTION "${description}")
    set(PXC_RC_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/pxcconfig.ico)
    string(REPLACE "." "," PXC_RC_VERSION ${PROJECT_VERSION})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
