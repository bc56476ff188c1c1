# Third-party libraries, all from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
pkg_check_modules(URIPARSER REQUIRED IMPORTED_TARGET liburiparser)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(MD4C REQUIRED IMPORTED_TARGET md4c)
find_package(CLI11 REQUIRED)
# {fmt} as the project's targets name it. A program that sets the property
# OXBEAM_STATIC_PROGRAM compiles the part of {fmt} it calls from the header
# (src/cli) and links no shared libfmt.
add_library(oxbeam_ext_fmt INTERFACE)
target_link_libraries(oxbeam_ext_fmt INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:OXBEAM_STATIC_PROGRAM>>>:fmt::fmt>")
add_library(oxbeam_ext::fmt ALIAS oxbeam_ext_fmt)
find_path(UTFCPP_INCLUDE_DIR utf8cpp/utf8.h REQUIRED)
if(NOT TARGET oxbeam_ext::utfcpp)
  add_library(oxbeam_ext_utfcpp INTERFACE)
  target_include_directories(oxbeam_ext_utfcpp INTERFACE "${UTFCPP_INCLUDE_DIR}")
  add_library(oxbeam_ext::utfcpp ALIAS oxbeam_ext_utfcpp)
endif()
if(OXBEAM_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(OXBEAM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Sets `variable` to the name under which the shared library `name`, found
# through the pkg-config `prefix`, is loaded at run time. Libraries that only
# some commands need are loaded when first used, by this name, rather than at
# every start: each one mapped and linked in costs a small run a noticeable
# part of its time.
function(oxbeam_shared_library_name variable prefix name)
  find_library(OXBEAM_SHARED_${name} NAMES ${name} HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  set(soname "")
  if(CMAKE_OBJDUMP)
    execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${OXBEAM_SHARED_${name}}" OUTPUT_VARIABLE headers ERROR_QUIET)
    if(headers MATCHES "SONAME +([^ \n]+)")
      set(soname "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT soname)
    get_filename_component(soname "${OXBEAM_SHARED_${name}}" NAME)
  endif()
  set(${variable} "${soname}" PARENT_SCOPE)
endfunction()

# Their headers alone: the programs do not link them.
foreach(module URIPARSER MD4C)
  string(TOLOWER "${module}" lower)
  add_library(oxbeam_ext_${lower}_headers INTERFACE)
  target_include_directories(oxbeam_ext_${lower}_headers INTERFACE ${${module}_INCLUDE_DIRS})
  add_library(oxbeam_ext::${lower}_headers ALIAS oxbeam_ext_${lower}_headers)
endforeach()
oxbeam_shared_library_name(OXBEAM_URIPARSER_SONAME URIPARSER uriparser)
oxbeam_shared_library_name(OXBEAM_MD4C_SONAME MD4C md4c)
