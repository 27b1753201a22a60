# SPDX-License-Identifier: MIT
# Installs the DLLs that a Windows program and its plugins load, except
# Windows's own: run by `cmake --install` (src/CMakeLists.txt sets the
# variables). Each DLL is looked for in the given folders, and what it loads
# in turn. A DLL found in none of them is taken for one of Windows's own:
# when cross-compiling, Windows's folder is not here to look in; on Windows
# its DLLs are found there and left out as well.
#
#   tarnek_executable   the program
#   tarnek_modules      its plugins (a list)
#   tarnek_dll_dirs     the folders of the DLLs to install (a list)
#   tarnek_objdump      MinGW's objdump, which reads the imports of Windows
#                       binaries on any system; empty for the platform's own
#                       tool
#   tarnek_destination  the folder under the prefix for the DLLs
#   tarnek_strip        the tool that `cmake --install --strip` strips with
cmake_policy(VERSION 3.21)

if(tarnek_objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${tarnek_objdump}")
endif()
# CMake reads the names in a Windows binary as Windows does, without regard to
# case, and looks them up in lower case, which a file system that minds case
# (cross-compiling) does not find: "Qt6Core.dll". What it leaves unresolved
# is looked up here by name in any case, and what that finds is read for its
# own DLLs in turn, until nothing new is found.
set(available "")
set(available_names "") # their file names in lower case
foreach(dir IN LISTS tarnek_dll_dirs)
    file(GLOB in_dir "${dir}/*.dll")
    foreach(dll IN LISTS in_dir)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" name)
        list(APPEND available "${dll}")
        list(APPEND available_names "${name}")
    endforeach()
endforeach()
set(modules ${tarnek_modules})
while(TRUE)
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES "${tarnek_executable}"
        MODULES ${modules}
        DIRECTORIES ${tarnek_dll_dirs}
        # Windows's API sets are names, not files.
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        POST_EXCLUDE_REGEXES "[Ss][Yy][Ss][Tt][Ee][Mm]32/"
        RESOLVED_DEPENDENCIES_VAR resolved
        UNRESOLVED_DEPENDENCIES_VAR unresolved
    )
    set(system_dlls "")
    set(found "")
    foreach(name IN LISTS unresolved)
        string(TOLOWER "${name}" lower_name)
        list(FIND available_names "${lower_name}" at)
        if(at GREATER_EQUAL 0)
            list(GET available ${at} path)
            list(APPEND found "${path}")
        else()
            list(APPEND system_dlls "${name}")
        endif()
    endforeach()
    list(REMOVE_ITEM found ${modules})
    if(NOT found)
        break()
    endif()
    list(APPEND modules ${found})
endwhile()
# Each pass reads the program and every module found so far, so the last
# one's resolved DLLs are all of them.
set(dlls ${resolved} ${modules})
list(REMOVE_ITEM dlls ${tarnek_modules})
list(REMOVE_DUPLICATES dlls)
list(SORT system_dlls CASE INSENSITIVE)
string(REPLACE ";" " " system_dlls "${system_dlls}")
message(STATUS "Windows's own DLLs, not installed: ${system_dlls}")
file(INSTALL ${dlls} DESTINATION "${CMAKE_INSTALL_PREFIX}/${tarnek_destination}")
# With --strip, these go stripped too, as the targets do (the compiler's
# runtime DLLs come with their symbols: libstdc++-6.dll is 23 MB with them,
# 2 MB without).
if(CMAKE_INSTALL_DO_STRIP AND tarnek_strip)
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        execute_process(COMMAND "${tarnek_strip}" "${CMAKE_INSTALL_PREFIX}/${tarnek_destination}/${name}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
