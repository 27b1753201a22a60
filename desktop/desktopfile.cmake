# SPDX-License-Identifier: MIT
# Run by cmake --install: writes org.tarnek.Tarnek.desktop with Exec set to
# the absolute path of the program as this install places it, and installs
# it. desktop/CMakeLists.txt sets tarnek_desktop_in (the template),
# tarnek_desktop_work (a folder to write in), tarnek_bindir and
# tarnek_applications (install folders, relative to the prefix or absolute).

function(tarnek_under_prefix var dir)
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
    endif()
    cmake_path(SET dir NORMALIZE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
endfunction()

tarnek_under_prefix(bindir "${tarnek_bindir}")
tarnek_under_prefix(applications "${tarnek_applications}")

# Exec is one argument as the desktop entry format quotes it: a path with a
# space, a quote or another of the format's reserved characters is put in
# double quotes, inside which ", `, $ and \ take a backslash. "%" is written
# "%%", as any other "%" would start a field code. The value is then a
# string of the format, whose own escapes come on top.
set(exec "${bindir}/Tarnek")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")
string(REPLACE "\r" "\\r" exec "${exec}")
set(tarnek_exec "${exec}")

# A folder of its own for each install, so that installs to two prefixes at
# once (the tests do that) do not write the same file; file(INSTALL) puts
# DESTDIR in front, says what it installs and lists it in the manifest.
string(RANDOM LENGTH 12 tag)
set(work "${tarnek_desktop_work}/install-${tag}")
configure_file("${tarnek_desktop_in}" "${work}/org.tarnek.Tarnek.desktop" @ONLY)
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${work}/org.tarnek.Tarnek.desktop")
file(REMOVE_RECURSE "${work}")
