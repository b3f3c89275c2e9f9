# Build helpers shared by every folder.

# Warnings stay at zero; sanitizers when asked for.
function(corvanel_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CORVANEL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(CORVANEL_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# corvanel_library(NAME DIR <folder> [WINDOWS] LIBS ...)
# One static library from the .cpp files of a folder (not its subfolders). Core libraries must not
# link Qt Gui or Widgets; WINDOWS libraries may.
function(corvanel_library name)
  cmake_parse_arguments(ARG "WINDOWS" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  corvanel_target_defaults(${name})
  if(CORVANEL_SANITIZE)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()

# The core libraries that exist so far, in link order, into the variable named by out.
function(corvanel_core_libraries out)
  set(libs)
  foreach(subsystem platform datamodel drivelink app monitoring)
    if(TARGET corvanel_${subsystem})
      list(APPEND libs corvanel_${subsystem})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
