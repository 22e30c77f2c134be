# Helpers that give every subsystem folder the same shape: one static library per
# folder under src/, one test executable per folder under tests/.

set(TURNSCOPE_PCH_HEADER ${CMAKE_SOURCE_DIR}/src/turnscope_pch.h)

function(turnscope_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Globbed source lists change when a file is added, but in an existing build tree moc
# would not run again for the new file (its timestamp only follows known inputs). When
# the list differs from the last configure, drop the timestamp so moc runs once more.
function(turnscope_autogen_follows_sources target sources)
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(_old "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _old)
  endif()
  if(NOT _old STREQUAL "${sources}")
    file(WRITE ${_list_file} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# turnscope_module(<name> [DIR <folder>] [EXCLUDE <subfolders>...] [DEPENDS <names>...]
#                  [QT <Qt targets>...] [LIBS <targets>...])
# Builds src/<folder>/**.cpp (subfolders included, <folder> defaulting to <name>) into the
# static library turnscope_<name>. A subfolder that is a library of its own is left out
# with EXCLUDE. Sources are globbed, so adding a file needs no edit here. A folder without
# sources yet is an interface library that only forwards its dependencies.
function(turnscope_module folder)
  cmake_parse_arguments(M "" "DIR" "EXCLUDE;DEPENDS;QT;LIBS" ${ARGN})
  set(target turnscope_${folder})
  if(M_DIR)
    set(folder ${M_DIR})
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(_sub IN LISTS M_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${_sub}/")
  endforeach()
  set(_deps)
  foreach(d IN LISTS M_DEPENDS)
    list(APPEND _deps turnscope_${d})
  endforeach()
  if(NOT _sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${_deps} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml ${M_QT} ${M_LIBS})
    return()
  endif()
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  foreach(_sub IN LISTS M_EXCLUDE)
    list(FILTER _headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${_sub}/")
  endforeach()
  add_library(${target} STATIC ${_sources} ${_headers})
  turnscope_autogen_follows_sources(${target} "${_sources}")
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${_deps}
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml Qt6::Concurrent ${M_QT} ${M_LIBS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)
  # One precompiled header serves every library: the first library compiles it, the others
  # reuse it. The libraries differ only in which Qt modules they link, and the headers in
  # it test none of those modules' defines, so the compiler accepts it everywhere (a
  # mismatch would show as an "invalid-pch" warning). Each header costs ~220 MB and a
  # minute of compiling, so one instead of twenty keeps clean builds fast and small.
  get_property(_pch_owner GLOBAL PROPERTY TURNSCOPE_PCH_OWNER)
  if(_pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${_pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${TURNSCOPE_PCH_HEADER})
    set_property(GLOBAL PROPERTY TURNSCOPE_PCH_OWNER ${target})
  endif()
  turnscope_warnings(${target})
  if(TURNSCOPE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()

# Test code is compiled without optimisation: it runs briefly, while the code it tests
# comes optimised from the libraries, and unoptimised compiling is much cheaper. The
# support library, whose precompiled header the tests reuse, is compiled the same way.
# Batched test files are included into one source, where GCC takes a test class holding
# a type of its file's anonymous namespace for a header fault; each file is its own
# unit in truth, so that warning is off for tests.
function(turnscope_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0 $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# turnscope_test_folder(<name> [DIR <folder>] [LIB <library>])
# Builds tests/<folder>/tst_*.cpp (<folder> defaulting to <name>) into tst_<name>, linked
# with the library turnscope_<library> (<library> defaulting to <name>) and the shared test
# main, and registers one CTest test per file (named <folder>/<file stem>).
function(turnscope_test_folder name)
  cmake_parse_arguments(T "" "DIR;LIB" "" ${ARGN})
  set(folder ${name})
  if(T_DIR)
    set(folder ${T_DIR})
  endif()
  set(library ${name})
  if(T_LIB)
    set(library ${T_LIB})
  endif()
  set(target tst_${name})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${target} ${_sources} ${CMAKE_SOURCE_DIR}/tests/testsupport/testmain.cpp)
  turnscope_autogen_follows_sources(${target} "${_sources}")
  target_link_libraries(${target} PRIVATE turnscope_testsupport turnscope_${library})
  target_compile_definitions(${target} PRIVATE
    TURNSCOPE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
    TURNSCOPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test support library's precompiled header serves every test executable. QtTest's
  # headers test the Network, Gui and Widgets defines, which every test therefore has
  # (through the support library), so the header stays valid for all of them.
  target_precompile_headers(${target} REUSE_FROM turnscope_testsupport)
  turnscope_warnings(${target})
  turnscope_test_compile_options(${target})
  if(TURNSCOPE_UNITY_BUILD)
    # Test files of one folder are compiled a few at a time: most of a test file's cost
    # is loading the precompiled header, which a batch pays once. The shared main stays
    # out of the batches. File-local names must therefore differ within a folder.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/testsupport/testmain.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  foreach(src IN LISTS _sources)
    get_filename_component(stem ${src} NAME_WE)
    if(stem MATCHES "^tst_")
      add_test(NAME ${folder}/${stem} COMMAND ${target} -only ${stem})
      set_tests_properties(${folder}/${stem} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu"
        TIMEOUT 600)
    endif()
  endforeach()
endfunction()

# turnscope_link_closure(<target> <out-var>)
# Every target the target links, directly or through the libraries it links, the target
# itself first. A link that is no plain target name (a static library's private links
# reach its users as $<LINK_ONLY:...>; a condition such as $<$<BOOL:...>:...>; a
# $<TARGET_FILE:...>; an archive's path) counts with each of our libraries it names, as
# whether the condition holds is only known when the build is generated. Link options
# that name one of our libraries count too.
function(turnscope_link_closure target out)
  set(_seen)
  set(_queue ${target})
  while(_queue)
    list(POP_FRONT _queue _item)
    if(_item IN_LIST _seen OR NOT TARGET ${_item})
      continue()
    endif()
    if(_seen)
      set(_properties INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
    else()
      # The target's own private links count as well.
      get_target_property(_type ${_item} TYPE)
      if(_type STREQUAL "INTERFACE_LIBRARY")
        set(_properties INTERFACE_LINK_LIBRARIES INTERFACE_LINK_OPTIONS)
      else()
        set(_properties LINK_LIBRARIES LINK_OPTIONS)
      endif()
    endif()
    list(APPEND _seen ${_item})
    foreach(_property IN LISTS _properties)
      get_target_property(_links ${_item} ${_property})
      if(NOT _links)
        continue()
      endif()
      foreach(_link IN LISTS _links)
        if(TARGET "${_link}" AND NOT _property MATCHES "OPTIONS$")
          list(APPEND _queue ${_link})
          continue()
        endif()
        string(REGEX MATCHALL "turnscope_[A-Za-z0-9_]+" _named "${_link}")
        foreach(_name IN LISTS _named)
          if(TARGET ${_name})
            list(APPEND _queue ${_name})
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# turnscope_check_layers(<target> FORBID <targets>...)
# Stops the configuration when the library links any of the forbidden targets, directly or
# through the libraries it links: a library below the windows must not pull them in.
function(turnscope_check_layers target)
  cmake_parse_arguments(C "" "" "FORBID" ${ARGN})
  turnscope_link_closure(${target} _seen)
  foreach(_forbidden IN LISTS C_FORBID)
    if(_forbidden IN_LIST _seen)
      message(FATAL_ERROR "${target} links ${_forbidden}, which sits above it")
    endif()
  endforeach()
endfunction()
