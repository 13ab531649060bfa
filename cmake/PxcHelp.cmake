# The built-in help: the pages of the user's guide (docs/) converted to HTML by cmark when the
# program is built (cmake/HelpPage.cmake), this platform's blocks and pages only, with the
# pictures they show, compiled into the program's resources under :/res/help/.
#
# A page kept per platform is docs/NAME-linux.md and docs/NAME-windows.md; the help has one
# NAME.html, from the page of the platform built for (a cross build converts on the host).
set(PXC_HELP_PAGES index getting-started connecting port-pane setup programming controller
    network spreadsheets report log command-line troubleshooting)
set(PXC_DOCS_DIR ${PROJECT_SOURCE_DIR}/docs)
set(PXC_HELP_DIR ${CMAKE_BINARY_DIR}/help)
if(WIN32)
    set(PXC_HELP_PLATFORM windows)
else()
    set(PXC_HELP_PLATFORM linux)
endif()

# The guide's page a help page is made from on this platform.
function(pxc_help_source page out)
    set(own ${PXC_DOCS_DIR}/${page}-${PXC_HELP_PLATFORM}.md)
    if(EXISTS ${own})
        set(${out} ${own} PARENT_SCOPE)
    else()
        set(${out} ${PXC_DOCS_DIR}/${page}.md PARENT_SCOPE)
    endif()
endfunction()

# Writes the help's pages and pictures into PXC_HELP_DIR and compiles them into the target's
# resources (Q_INIT_RESOURCE(help)). The install rules take the folder's pages and pictures.
function(pxc_add_help target)
    find_program(PXC_CMARK cmark REQUIRED)
    set(files)
    set(pictures)
    string(REPLACE ";" "," pages "${PXC_HELP_PAGES}")
    foreach(page IN LISTS PXC_HELP_PAGES)
        pxc_help_source(${page} source)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        # The pictures it shows, so that they travel with it.
        file(READ ${source} text)
        # (Brackets would hold a list together: the match leaves them out.)
        string(REGEX MATCHALL "\\(([a-zA-Z0-9._-]+\\.png)\\)" shown "${text}")
        foreach(link IN LISTS shown)
            string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${link}")
            list(APPEND pictures ${picture})
        endforeach()
        add_custom_command(OUTPUT ${PXC_HELP_DIR}/${page}.html
            COMMAND ${CMAKE_COMMAND} -DCMARK=${PXC_CMARK} -DPLATFORM=${PXC_HELP_PLATFORM}
                    -DSOURCE=${source} -DOUTPUT=${PXC_HELP_DIR}/${page}.html
                    -DPAGES=${pages} -P ${PROJECT_SOURCE_DIR}/cmake/HelpPage.cmake
            DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/HelpPage.cmake VERBATIM
            COMMENT "Writing the help page ${page}.html from the user's guide")
        list(APPEND files ${page}.html)
    endforeach()
    list(REMOVE_DUPLICATES pictures)
    foreach(picture IN LISTS pictures)
        add_custom_command(OUTPUT ${PXC_HELP_DIR}/${picture}
            COMMAND ${CMAKE_COMMAND} -E copy ${PXC_DOCS_DIR}/${picture} ${PXC_HELP_DIR}/${picture}
            DEPENDS ${PXC_DOCS_DIR}/${picture})
        list(APPEND files ${picture})
    endforeach()

    set(qrc "<RCC>\n    <qresource prefix=\"/res/help\">\n")
    set(outputs)
    foreach(file IN LISTS files)
        string(APPEND qrc "        <file alias=\"${file}\">${PXC_HELP_DIR}/${file}</file>\n")
        list(APPEND outputs ${PXC_HELP_DIR}/${file})
    endforeach()
    string(APPEND qrc "    </qresource>\n</RCC>\n")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/help.qrc CONTENT "${qrc}")
    set(compiled ${CMAKE_CURRENT_BINARY_DIR}/qrc_help.cpp)
    add_custom_command(OUTPUT ${compiled}
        # zlib only: the build machine's rcc could choose zstd, which the Windows Qt cannot read.
        COMMAND Qt6::rcc --name help --no-zstd --output ${compiled}
                ${CMAKE_CURRENT_BINARY_DIR}/help.qrc
        DEPENDS ${outputs} ${CMAKE_CURRENT_BINARY_DIR}/help.qrc
        COMMENT "Compiling the help pages into the program")
    set_source_files_properties(${compiled} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${compiled})
endfunction()
