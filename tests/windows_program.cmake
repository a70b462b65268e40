# The Windows program itself: the identity data read back from the deployed executable, the entry followed in the
# built one, and the deployed folder run under Wine on a real X server as a user runs it.

add_test(NAME windows_exe_identity
         COMMAND Python3::Interpreter ${PALL_CHECK_RESOURCES} exe ${PALL_DEPLOY_DIR}/Pallastrovane.exe)
add_test(NAME windows_exe_entry COMMAND Python3::Interpreter ${PALL_CHECK_RESOURCES} entry $<TARGET_FILE:Pallastrovane>)

# A Wine prefix of its own: its Wine server and desktop process belong to the X display, which the headless tests'
# never saw.
add_test(NAME windows_program_under_wine
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_under_xvfb.sh ${PALL_DEPLOY_DIR}/Pallastrovane.exe
                 ${CMAKE_CURRENT_BINARY_DIR}/wine_under_xvfb)
set_tests_properties(windows_program_under_wine PROPERTIES TIMEOUT 240
                     ENVIRONMENT "PALL_WINE=${PALL_WINE};PALL_WINESERVER=${PALL_WINESERVER};WINEPREFIX=${PALL_WINE_PREFIX}-x11")

# Every test that runs Wine in the shared prefix leaves its server to the last one, which ends it.
add_test(NAME windows_wine_stop COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/wine_run.sh --stop)
set_tests_properties(windows_wine_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${PALL_WINE_ENV}")
get_property(pall_tests DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM pall_tests windows_wine_stop)
set_tests_properties(${pall_tests} PROPERTIES FIXTURES_REQUIRED wine)
