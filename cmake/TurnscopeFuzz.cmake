# The fuzz build's instrumented libraries and the check that every fuzz target links only
# them. Used by tests/fuzz (built with clang only) and by the configure-time test of the
# check itself (tests/fuzz/linkcheck), which is why it stands on its own.
#
# Every library a target reaches is compiled once more with the fuzzing and sanitizer
# flags (turnscope_<name>_fuzz), so coverage guides the fuzzer through all the code the
# input reaches, not only through the target's own file, and every access is checked.
set(TURNSCOPE_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
set(TURNSCOPE_INSTRUMENT_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)

# Whether a name is one of our libraries that has, or may get, an instrumented copy (the
# object libraries of compiled-in files hold no code of ours and stay as they are).
function(turnscope_instrumentable name out)
  set(_result OFF)
  if(name MATCHES "^turnscope_[A-Za-z0-9_]+$" AND NOT name MATCHES "_fuzz$" AND TARGET ${name})
    get_target_property(_type ${name} TYPE)
    if(NOT _type STREQUAL "OBJECT_LIBRARY")
      set(_result ON)
    endif()
  endif()
  set(${out} ${_result} PARENT_SCOPE)
endfunction()

# The values of a library's property with each of our libraries among them replaced by
# its instrumented copy (made on the way), wherever it is named: plainly, as
# $<LINK_ONLY:...> or inside any other generator expression.
function(turnscope_instrumented_links out)
  set(_mapped)
  foreach(_link IN LISTS ARGN)
    string(REGEX MATCHALL "turnscope_[A-Za-z0-9_]+" _named "${_link}")
    list(REMOVE_DUPLICATES _named)
    foreach(_library IN LISTS _named)
      turnscope_instrumentable(${_library} _yes)
      if(_yes)
        turnscope_instrumented_copy(${_library})
        string(REGEX REPLACE "(^|[^A-Za-z0-9_])${_library}($|[^A-Za-z0-9_])" "\\1${_library}_fuzz\\2" _link "${_link}")
      endif()
    endforeach()
    list(APPEND _mapped "${_link}")
  endforeach()
  set(${out} "${_mapped}" PARENT_SCOPE)
endfunction()

# turnscope_instrumented_copy(<library>)
# Makes <library>_fuzz: the library's own sources (as the library lists them, so a
# subfolder that is a library of its own stays out) compiled with the instrumentation,
# linking the instrumented copies of the libraries the original links, down to the last.
function(turnscope_instrumented_copy library)
  set(_copy ${library}_fuzz)
  if(TARGET ${_copy})
    return()
  endif()
  set(_properties INTERFACE_LINK_LIBRARIES INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(_type ${library} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    # A folder without code of its own yet only forwards its dependencies.
    add_library(${_copy} INTERFACE)
  else()
    get_target_property(_sources ${library} SOURCES)
    add_library(${_copy} STATIC ${_sources})
    list(APPEND _properties COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
    target_compile_options(${_copy} PRIVATE ${TURNSCOPE_INSTRUMENT_FLAGS})
    get_target_property(_automoc ${library} AUTOMOC)
    set_target_properties(${_copy} PROPERTIES AUTOMOC "${_automoc}" UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
  foreach(_property IN LISTS _properties)
    get_target_property(_values ${library} ${_property})
    if(_values)
      turnscope_instrumented_links(_values ${_values})
      set_property(TARGET ${_copy} PROPERTY ${_property} "${_values}")
    endif()
  endforeach()
  set_property(TARGET ${_copy} PROPERTY TURNSCOPE_INSTRUMENTED ON)
endfunction()

# Stops the configuration when a fuzz target links one of our libraries uncompiled for
# fuzzing (directly, through the libraries it links, inside a generator expression or by
# its archive's path): the fuzzer would run blind through that code and its faults would
# go unchecked. Only the object libraries of compiled-in files (the resource compiler's
# output, no code of ours) may stay plain.
function(turnscope_check_instrumented target)
  turnscope_link_closure(${target} _closure)
  foreach(_item IN LISTS _closure)
    if(NOT _item MATCHES "^turnscope_")
      continue()
    endif()
    get_target_property(_instrumented ${_item} TURNSCOPE_INSTRUMENTED)
    if(_instrumented)
      continue()
    endif()
    get_target_property(_type ${_item} TYPE)
    if(_type STREQUAL "OBJECT_LIBRARY")
      get_target_property(_sources ${_item} SOURCES)
      list(FILTER _sources EXCLUDE REGEX "/\\.rcc/qrc_[^/]+\\.cpp$")
      if(NOT _sources)
        continue()
      endif()
    endif()
    message(FATAL_ERROR "${target} links ${_item}, which is not compiled for fuzzing; "
      "link the instrumented copy (${_item}_fuzz, made by turnscope_instrumented_copy)")
  endforeach()
endfunction()

# Checks every fuzz target named so far, once the whole project is read.
function(turnscope_check_fuzz_targets)
  get_property(_targets GLOBAL PROPERTY TURNSCOPE_FUZZ_TARGETS)
  foreach(_target IN LISTS _targets)
    turnscope_check_instrumented(${_target})
  endforeach()
endfunction()

# turnscope_fuzz_target(<target>)
# Names a fuzz target for the check. The check runs when the top-level directory has been
# read to its end, so a link added after the target's own lines, in this directory or in
# any other, is checked as well.
function(turnscope_fuzz_target target)
  get_property(_targets GLOBAL PROPERTY TURNSCOPE_FUZZ_TARGETS)
  if(NOT _targets)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL turnscope_check_fuzz_targets)
  endif()
  set_property(GLOBAL APPEND PROPERTY TURNSCOPE_FUZZ_TARGETS ${target})
endfunction()
