cmake_minimum_required(VERSION 3.25)

# Deploys the Windows executable into a folder that runs on a Windows machine with nothing else installed, and zips
# it. A cross build has no windeployqt: the DLLs to ship are found by following the imports of the executable and
# of the plug-ins, transitively, through the given folders; whatever is not found there is Windows' own.
#
#   cmake -DEXE=... -DOUT=<folder> -DZIP=<file> -DSEARCH=<dir;dir> -DPLUGINS=<qt plugins dir> -DPLUGIN_LIST=<a;b>
#         -DPICTURES=<files> -DICONS=<folder> -DOBJDUMP=... -DSTRIP=... -P windows_deploy.cmake

foreach(var EXE OUT ZIP SEARCH PLUGINS PLUGIN_LIST PICTURES ICONS OBJDUMP STRIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "windows_deploy.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${EXE} DESTINATION ${OUT})
get_filename_component(exe_name ${EXE} NAME)

# Plug-ins sit in their kind's folder beside the executable (platforms/qwindows.dll), where Qt always looks.
set(queue ${OUT}/${exe_name})
foreach(plugin IN LISTS PLUGIN_LIST)
  if(NOT EXISTS ${PLUGINS}/${plugin})
    message(FATAL_ERROR "the Qt plug-in ${PLUGINS}/${plugin} is missing")
  endif()
  get_filename_component(kind ${plugin} DIRECTORY)
  file(COPY ${PLUGINS}/${plugin} DESTINATION ${OUT}/${kind})
  list(APPEND queue ${OUT}/${plugin})
endforeach()

set(shipped "")
set(system "")
while(queue)
  list(POP_FRONT queue binary)
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} -p ${binary} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" key)
    if(key IN_LIST shipped OR key IN_LIST system)
      continue()
    endif()
    set(found "")
    foreach(dir IN LISTS SEARCH)
      # Import names are case-insensitive on Windows; the files here keep the case they were built with.
      file(GLOB candidates ${dir}/*.dll)
      foreach(candidate IN LISTS candidates)
        get_filename_component(name ${candidate} NAME)
        string(TOLOWER "${name}" name)
        if(name STREQUAL key)
          set(found ${candidate})
          break()
        endif()
      endforeach()
      if(found)
        break()
      endif()
    endforeach()
    if(found)
      list(APPEND shipped ${key})
      file(COPY ${found} DESTINATION ${OUT})
      get_filename_component(name ${found} NAME)
      list(APPEND queue ${OUT}/${name})
    else()
      list(APPEND system ${key})
    endif()
  endforeach()
endwhile()
list(SORT shipped)
list(SORT system)
message(STATUS "shipped: ${shipped}")
message(STATUS "Windows' own: ${system}")

file(GLOB_RECURSE binaries ${OUT}/*.dll ${OUT}/*.exe)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${STRIP} ${binary} failed")
  endif()
endforeach()

# The prefix is the executable's folder: nothing is looked up where Qt was built.
file(WRITE ${OUT}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\n")

# The resource manager looks for pictures in resources/ beside the executable, the window icon in
# resources/icons/hicolor.
file(COPY ${PICTURES} DESTINATION ${OUT}/resources)
file(COPY ${ICONS} DESTINATION ${OUT}/resources)

get_filename_component(parent ${OUT} DIRECTORY)
get_filename_component(folder ${OUT} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder} WORKING_DIRECTORY ${parent}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zipping ${OUT} failed")
endif()
