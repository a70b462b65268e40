# Windows identity and the install layout of the Pallastrovane executable.
# Included right after the target is defined, so the rules below can name it.

include(GNUInstallDirs)

set(PALL_RESOURCES ${CMAKE_SOURCE_DIR}/resources)

if(WIN32)
  enable_language(RC)
  target_sources(Pallastrovane PRIVATE ${PALL_RESOURCES}/pallastrovane.rc)
  # The .rc names the manifest and icon by bare file name; rc.exe and windres look them up on the include path.
  set_source_files_properties(${PALL_RESOURCES}/pallastrovane.rc PROPERTIES
    INCLUDE_DIRECTORIES ${PALL_RESOURCES}
    OBJECT_DEPENDS "${PALL_RESOURCES}/pallastrovane.manifest;${PALL_RESOURCES}/pallastrovane.ico")
  if(MSVC)
    # The .rc carries the manifest; the linker's own would be a second one and fail the link.
    target_link_options(Pallastrovane PRIVATE /MANIFEST:NO)
  endif()
endif()

# What a Windows user gets: Pallastrovane-win64/ with the executable, the DLLs and Qt plug-ins it loads, its pictures
# and icons, and the folder's zip (cmake/windows_deploy.cmake). Built with every build.
if(MINGW)
  find_program(PALL_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
  find_program(PALL_MINGW_STRIP NAMES x86_64-w64-mingw32-strip REQUIRED)
  # MinGW's own run-time DLLs (libstdc++, libgcc_s_seh, libwinpthread) sit where the compiler finds them.
  set(PALL_DLL_SEARCH $<TARGET_FILE_DIR:Qt6::Core>)
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dir ${path} DIRECTORY)
    get_filename_component(dir ${dir} REALPATH)
    list(APPEND PALL_DLL_SEARCH ${dir})
  endforeach()
  set(PALL_QT_PLUGINS
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll)
  set(PALL_DEPLOY_DIR ${CMAKE_BINARY_DIR}/Pallastrovane-win64)
  set(PALL_DEPLOY_ZIP ${CMAKE_BINARY_DIR}/Pallastrovane-win64.zip)
  list(TRANSFORM RESOURCE_PICTURES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE pictures)
  add_custom_command(
    OUTPUT ${PALL_DEPLOY_ZIP}
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:Pallastrovane> -DOUT=${PALL_DEPLOY_DIR} -DZIP=${PALL_DEPLOY_ZIP}
            "-DSEARCH=${PALL_DLL_SEARCH}" -DPLUGINS=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}
            "-DPLUGIN_LIST=${PALL_QT_PLUGINS}" "-DPICTURES=${pictures}" -DICONS=${PALL_RESOURCES}/icons
            -DOBJDUMP=${PALL_MINGW_OBJDUMP} -DSTRIP=${PALL_MINGW_STRIP} -P ${CMAKE_SOURCE_DIR}/cmake/windows_deploy.cmake
    DEPENDS Pallastrovane ${CMAKE_SOURCE_DIR}/cmake/windows_deploy.cmake ${pictures}
    COMMENT "Deploying ${PALL_DEPLOY_DIR} and its zip"
    VERBATIM)
  add_custom_target(deploy ALL DEPENDS ${PALL_DEPLOY_ZIP})
endif()

# The resource manager finds installed pictures at <exe dir>/../share/pallastrovane, a path fixed in the program,
# so the install only works with bin and share as siblings.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(WARNING "Pallastrovane looks for its pictures in ../share/pallastrovane beside its binary; with "
                  "CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} "
                  "the installed program will not find them.")
endif()

install(TARGETS Pallastrovane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The pictures listed in the root CMakeLists.txt, with their double-size variants.
install(FILES ${RESOURCE_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/pallastrovane)

# Desktop integration follows the freedesktop.org layout, which Windows has no use for.
if(NOT WIN32)
  foreach(size 16 32 48 256)
    install(FILES ${PALL_RESOURCES}/icons/hicolor/${size}x${size}/apps/pallastrovane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${PALL_RESOURCES}/pallastrovane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
