# cmake -DCMARK=<cmark> -DPLATFORM=linux|windows -DSOURCE=<page.md> -DOUTPUT=<page.html>
#       -DPAGES=<name,name...> -P HelpPage.cmake
# One page of the built-in help from its page of the user's guide: the other platform's blocks
# left out, converted by cmark, links between guide pages made links between help pages, an
# anchor on every heading, pictures no wider than the help window.
#
# A block for one platform lies between a line "<!-- linux -->" (or "<!-- windows -->") and a
# line "<!-- end -->"; a block after "<!-- guide -->" is the guide's alone, on no platform's
# help. A page kept per platform, NAME-linux.md and NAME-windows.md, is the help's NAME.html.
# PAGES names the help's pages; a link to any other page of the guide becomes its text.
cmake_minimum_required(VERSION 3.25)
foreach(var CMARK PLATFORM SOURCE OUTPUT PAGES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "HelpPage.cmake needs -D${var}=...")
    endif()
endforeach()
string(REPLACE "," ";" PAGES "${PAGES}")

# take_through(FOUND): sets before to html up to FOUND's first place and leaves in html what
# follows FOUND, for the loops below that rewrite one match at a time.
function(take_through found)
    string(FIND "${html}" "${found}" at)
    string(LENGTH "${found}" length)
    string(SUBSTRING "${html}" 0 ${at} head)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${html}" ${after} -1 rest)
    set(before "${head}" PARENT_SCOPE)
    set(html "${rest}" PARENT_SCOPE)
endfunction()
if(PLATFORM STREQUAL "linux")
    set(other windows)
elseif(PLATFORM STREQUAL "windows")
    set(other linux)
else()
    message(FATAL_ERROR "PLATFORM is linux or windows, not ${PLATFORM}")
endif()

file(READ ${SOURCE} text)

# Keep this platform's blocks without their marks, drop the other's and the guide's whole.
string(REPLACE "<!-- ${PLATFORM} -->\n" "" text "${text}")
string(REPLACE "<!-- guide -->\n" "<!-- ${other} -->\n" text "${text}")
while(TRUE)
    string(FIND "${text}" "<!-- ${other} -->\n" open)
    if(open EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${text}" ${open} -1 rest)
    string(FIND "${rest}" "<!-- end -->\n" close)
    if(close EQUAL -1)
        message(FATAL_ERROR "${SOURCE}: a ${other} block without its <!-- end -->")
    endif()
    string(SUBSTRING "${text}" 0 ${open} before)
    math(EXPR after "${close} + 13")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    set(text "${before}${rest}")
endwhile()
string(REPLACE "<!-- end -->\n" "" text "${text}")
if(text MATCHES "<!--")
    message(FATAL_ERROR "${SOURCE}: a mark that is not <!-- linux -->, <!-- windows --> or <!-- end -->")
endif()

string(REGEX MATCH "^# ([^\n]*)" title "${text}")
set(title "${CMAKE_MATCH_1}")
if(title STREQUAL "")
    message(FATAL_ERROR "${SOURCE} does not begin with its title (# ...)")
endif()

get_filename_component(work ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME_WE)
set(filtered ${work}/${name}.${PLATFORM}.md)
file(WRITE ${filtered} "${text}")
execute_process(COMMAND ${CMARK} --to html ${filtered} OUTPUT_VARIABLE html
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmark could not convert ${SOURCE}")
endif()

# Links to pages: NAME-linux.md and NAME-windows.md are NAME.md, then NAME.md is NAME.html
# when the help has it; otherwise the link becomes its text.
string(REGEX REPLACE "href=\"([a-z0-9-]+)-(linux|windows)\\.md" "href=\"\\1.md" html "${html}")
set(done "")
while(TRUE)
    string(REGEX MATCH "<a href=\"([a-zA-Z0-9._-]+)\\.(md|csv)(#[a-z0-9-]*)?\">([^<]*)</a>" link
           "${html}")
    if(link STREQUAL "")
        break()
    endif()
    set(page "${CMAKE_MATCH_1}")
    set(ext "${CMAKE_MATCH_2}")
    set(fragment "${CMAKE_MATCH_3}")
    set(words "${CMAKE_MATCH_4}")
    take_through("${link}")
    if(ext STREQUAL "md" AND page IN_LIST PAGES)
        string(APPEND done "${before}<a href=\"${page}.html${fragment}\">${words}</a>")
    else()
        string(APPEND done "${before}${words}")
    endif()
endwhile()
set(html "${done}${html}")
if(html MATCHES "href=\"[^\"#]*\\.md")
    message(FATAL_ERROR "${SOURCE}: a link to a page the help cannot follow")
endif()

# An anchor on every heading, named as the guide's pages name them (lower case, words joined by
# hyphens), so "setup.md#background-music" leads to the same place in both.
set(done "")
while(TRUE)
    string(REGEX MATCH "<h([1-6])>([^<]*(<[^/][^<]*</[a-z]+>[^<]*)*)</h[1-6]>" heading "${html}")
    if(heading STREQUAL "")
        break()
    endif()
    set(level "${CMAKE_MATCH_1}")
    set(inner "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "<[^>]*>" "" slug "${inner}")
    string(REPLACE "&quot;" "" slug "${slug}")
    string(REPLACE "&amp;" "" slug "${slug}")
    string(TOLOWER "${slug}" slug)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
    string(REPLACE " " "-" slug "${slug}")
    take_through("${heading}")
    string(APPEND done "${before}<h${level} id=\"${slug}\"><a name=\"${slug}\"></a>${inner}</h${level}>")
endwhile()
set(html "${done}${html}")

# Pictures at most as wide as the help window shows them, their height in proportion (the
# size from the picture's PNG header).
set(kWidest 560)
get_filename_component(folder ${SOURCE} DIRECTORY)
set(done "")
while(TRUE)
    string(REGEX MATCH "<img src=\"([a-zA-Z0-9._-]+\\.png)\"" image "${html}")
    if(image STREQUAL "")
        break()
    endif()
    set(file "${CMAKE_MATCH_1}")
    set(picture ${folder}/${file})
    if(NOT EXISTS ${picture})
        message(FATAL_ERROR "${SOURCE}: the picture ${file} is not in ${folder}")
    endif()
    file(READ ${picture} size OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${size}" 0 8 w)
    string(SUBSTRING "${size}" 8 8 h)
    math(EXPR width "0x${w}")
    math(EXPR height "0x${h}")
    if(width GREATER kWidest)
        math(EXPR height "${height} * ${kWidest} / ${width}")
        set(width ${kWidest})
    endif()
    take_through("${image}")
    string(APPEND done "${before}<img width=\"${width}\" height=\"${height}\" src=\"${file}\"")
endwhile()
set(html "${done}${html}")

set(contents "")
if(NOT name STREQUAL "index")
    set(contents "<hr>\n<p><a href=\"index.html\">Contents</a></p>\n")
endif()
file(WRITE ${OUTPUT}.new
     "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>${title}</title></head>\n"
     "<body>\n${html}${contents}</body></html>\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
