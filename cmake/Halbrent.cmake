# Shared build settings and helpers for every Halbrent target.

add_library(halbrent_options INTERFACE)
target_compile_options(halbrent_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
if(HALBRENT_SANITIZE)
  target_compile_options(halbrent_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(halbrent_options INTERFACE -fsanitize=address,undefined)
  # With the sanitizers' checks inlined, GCC's flow analysis takes values in
  # the standard library's and GoogleTest's inline code for unset; the plain
  # build keeps the warning for our own code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(halbrent_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()

# halbrent_subsystem(<name> [DEPS <targets>...])
# Builds the static library halbrent_<name> from every source in the current
# folder. Subsystems call each other in both directions, so DEPS may name
# libraries that are declared later or that depend back on this one (static
# libraries may form cycles).
function(halbrent_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  if(NOT sources)
    # A subsystem with no code yet still gives a library to link against.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(halbrent_${name} STATIC ${sources})
  target_include_directories(halbrent_${name} PUBLIC ${PROJECT_SOURCE_DIR}/Game)
  target_link_libraries(halbrent_${name} PUBLIC halbrent_options platform ${ARG_DEPS})
  # Two passes over the cycle are not always enough: an object pulled in on
  # the second pass can need one from a library already passed.
  set_property(TARGET halbrent_${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()
