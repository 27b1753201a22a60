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
foreach(dir IN LISTS tarnek_dll_dirs)
    file(GLOB in_dir "${dir}/*.dll")
    list(APPEND available ${in_dir})
endforeach()
set(modules ${tarnek_modules})
set(dlls "")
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
    list(APPEND dlls ${resolved})
    set(system_dlls "")
    set(found "")
    foreach(name IN LISTS unresolved)
        set(path "")
        foreach(candidate IN LISTS available)
            get_filename_component(candidate_name "${candidate}" NAME)
            string(TOLOWER "${candidate_name}" candidate_name)
            string(TOLOWER "${name}" lower_name)
            if(candidate_name STREQUAL lower_name)
                set(path "${candidate}")
                break()
            endif()
        endforeach()
        if(path)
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
list(APPEND dlls ${modules})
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
