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
  if(NOT ARG_WINDOWS)
    set_property(GLOBAL APPEND PROPERTY CORVANEL_CORE_LIBRARIES ${name})
  endif()
endfunction()

# Collects into the variable named by out every target that target links, directly or through the
# libraries it links (generator expressions and plain linker flags are skipped).
function(corvanel_linked_targets target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link ${links})
        if(link MATCHES "^\\$<" OR NOT TARGET ${link})
          continue()
        endif()
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
        if(NOT link IN_LIST seen)
          list(APPEND seen ${link})
          list(APPEND queue ${link})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Configuring fails when a core library links Qt Gui or Widgets, itself or through another library:
# the core is tested headless and benchmarked without a window. Runs once every library is defined.
function(corvanel_check_layering)
  get_property(core GLOBAL PROPERTY CORVANEL_CORE_LIBRARIES)
  foreach(library ${core})
    corvanel_linked_targets(${library} linked)
    foreach(link ${linked})
      if(link MATCHES "^Qt6::(Gui|Widgets|PrintSupport|OpenGL|OpenGLWidgets|Svg|SvgWidgets)$"
         OR link MATCHES "_windows$")
        message(FATAL_ERROR "${library} is a core library and must not link ${link} "
                            "(windows go into a library of its windows/ folder)")
      endif()
    endforeach()
  endforeach()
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
