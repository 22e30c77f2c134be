# Configures the project beside this file once for each way a plain library may reach a
# fuzz target's link line, and fails unless the fuzz build's check stops each of them (and
# lets the targets that link only instrumented copies through).
#   cmake -DTURNSCOPE_SOURCE_DIR=<source root> -DWORK=<scratch folder> -P check.cmake
cmake_minimum_required(VERSION 3.25)
set(_refused
  "inside the loop"
  "after the loop"
  "inside a generator expression"
  "as a target's file"
  "by the archive's path"
  "in the link options"
  "from another folder"
  "as an imported target of the plain archive"
  "as an imported target of the plain archive for one configuration"
  "as the plain library's objects among the sources"
  "as the plain library's objects a linked library brings"
  "as an imported target of the plain library's objects")
# What the check resolves instead: a library of ours that names another inside a generator
# expression gets a copy that names the other's copy.
set(_accepted "only instrumented copies" "a library linking one of ours inside a condition"
  "an imported library of another archive" "the instrumented copy's objects among the sources")
set(_failures)
set(_cases ${_accepted} ${_refused})
foreach(_case IN LISTS _cases)
  string(MAKE_C_IDENTIFIER "${_case}" _folder)
  file(REMOVE_RECURSE ${WORK}/${_folder})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/${_folder} -G Ninja
      -DTURNSCOPE_SOURCE_DIR=${TURNSCOPE_SOURCE_DIR} "-DCASE=${_case}"
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  string(FIND "${_output}" "fuzz_svg_colors links turnscope_" _stopped)
  if(_case IN_LIST _refused)
    if(_result EQUAL 0 OR _stopped EQUAL -1)
      list(APPEND _failures "a plain library linked ${_case} went through:\n${_output}")
    endif()
  elseif(NOT _result EQUAL 0)
    list(APPEND _failures "the target linking ${_case} was refused:\n${_output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(_failures)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
message(STATUS "the fuzz build's link check stopped every plain library")
