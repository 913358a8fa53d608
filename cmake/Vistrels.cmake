# Shared build settings for our own targets.

# Warnings on, and errors, in our own code only.
function(vistrels_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VISTRELS_WERROR)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
    # GCC 12 at -O2/-O3 takes the payload of inlined std::optional moves (of QString and of
    # integers) for maybe uninitialised, a known false positive: it stays a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# vistrels_library(name ALIAS alias SOURCES ... LIBS ...)
function(vistrels_library name)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(vistrels::${ARG_ALIAS} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vistrels_defaults(${name})
endfunction()

# How long one test may run before ctest stops it. The bound only catches hangs: a sanitizer build
# on two busy cores takes minutes for the longest tests.
set(VISTRELS_TEST_TIMEOUT 1200)

# vistrels_test(name SOURCES ... LIBS ...): one GoogleTest executable, run by ctest.
function(vistrels_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock vistrels::testmain)
  vistrels_defaults(${name})
  # Listing the tests runs while the machine is busy building: that bound too only catches hangs.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${VISTRELS_TEST_TIMEOUT})
endfunction()

# Copies a folder of resources into the build tree's resource folder and installs it.
function(vistrels_resources subdir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    configure_file(${f} ${VISTRELS_RESOURCE_DIR}/${rel} COPYONLY)
  endforeach()
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${subdir} DESTINATION ${VISTRELS_INSTALL_RESOURCE_DIR})
endfunction()

# The maker's web addresses, values of the packaging: the web site (home page, update feeds,
# feedback endpoint) and the knowledge base (help pages). The defaults are placeholders under the
# reserved example domain.
set(VISTRELS_WEBSITE_URL "https://www.quillon.example" CACHE STRING "The maker's web site")
set(VISTRELS_KNOWLEDGE_BASE_URL "https://help.quillon.example"
    CACHE STRING "The maker's knowledge base")
