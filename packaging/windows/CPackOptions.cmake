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
    # One whole program: no choice of parts (which would also drop the target below).
    set(CPACK_MONOLITHIC_INSTALL ON)
    # The 32-bit stub does not run where only 64-bit Windows programs do (wine64).
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "${name}")
    set(CPACK_NSIS_DISPLAY_NAME "${name}")
    set(CPACK_NSIS_PACKAGE_NAME "${name}")
    set(CPACK_PACKAGE_EXECUTABLES pxcconfig "${name}")
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "pxcconfig.exe")
    set(CPACK_NSIS_MUI_ICON "${CPACK_PXC_ICON}")
    set(CPACK_NSIS_MUI_UNIICON "${CPACK_PXC_ICON}")
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    # The .pxc file type opens in the program and shows its icon; it goes with the program.
    set(type "Vornakel.PxcconfigSetup")
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr HKCR '.pxc' '' '${type}'
  WriteRegStr HKCR '${type}' '' '${name} setup'
  WriteRegStr HKCR '${type}\\DefaultIcon' '' '$INSTDIR\\pxcconfig.exe,0'
  WriteRegStr HKCR '${type}\\shell\\open\\command' '' '\"$INSTDIR\\pxcconfig.exe\" \"%1\"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ReadRegStr $0 HKCR '.pxc' ''
  StrCmp $0 '${type}' 0 +2
  DeleteRegKey HKCR '.pxc'
  DeleteRegKey HKCR '${type}'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
endif()
