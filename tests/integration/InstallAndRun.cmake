# Installs the build into a fresh prefix and runs the smoke test on the installed program.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE installed
                OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "install failed: ${installed}")
endif()
foreach(needed bin/corvanel share/applications/corvanel.desktop share/mime/packages/corvanel.xml
        share/icons/hicolor/scalable/apps/corvanel.svg)
  if(NOT EXISTS ${PREFIX}/${needed})
    message(FATAL_ERROR "not installed: ${needed}")
  endif()
endforeach()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24 -noreset" ${SMOKE} ${BUILD_DIR}/bin ${FIXTURE}
                        --installed ${PREFIX}
                RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the installed program failed its smoke test")
endif()
