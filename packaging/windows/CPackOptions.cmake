# Read by CPack for each generator.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL cli)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGE_FILE_NAME "pxcctl-${CPACK_PXC_VERSION}-win64")
elseif(CPACK_GENERATOR STREQUAL "NSIS")
    set(name "QR7 Paxmere Programmer 2")
    set(CPACK_PACKAGE_FILE_NAME "pxcconfig-${CPACK_PXC_VERSION}-win64-setup")
    # One whole program: the installer's own sections are its only choice (the PATH).
    set(CPACK_MONOLITHIC_INSTALL ON)
    # The 32-bit stub does not run where only 64-bit Windows programs do (wine64).
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    set(CPACK_NSIS_PACKAGE_NAME "${name}")
    set(CPACK_NSIS_DISPLAY_NAME "${name}")
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "${name}")
    # The uninstall entry's key, the same for every version (NSIS.template.in).
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Vornakel.pxcconfig")
    set(CPACK_PXC_FILE_TYPE "Vornakel.PxcconfigSetup")
    set(CPACK_NSIS_MUI_ICON "${CPACK_PXC_ICON}")
    set(CPACK_NSIS_MUI_UNIICON "${CPACK_PXC_ICON}")
endif()
