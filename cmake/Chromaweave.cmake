# Helpers shared by the subsystem folders.

# cw_subsystem_library(<target> <deps...>): one library per folder, built from every source
# file below the folder (new files need no edit here).
function(cw_subsystem_library target)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  # A subfolder with a CMakeLists.txt of its own is another library.
  file(GLOB_RECURSE subprojects ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub ${subprojects})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    return()  # no code yet, no target yet
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # Libraries of this project that have no code yet are left out.
  set(deps "")
  foreach(dep ${ARGN})
    if(TARGET ${dep} OR NOT dep MATCHES "^cw_")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps})
endfunction()

# cw_test_suite(<folder> LIBS <libs...> [XVFB_SOURCES <files...>])
# One GoogleTest binary per folder, labelled with the folder name. Sources whose name ends in
# _xvfb_test.cpp form a second binary that runs under a real X server (label xvfb).
function(cw_test_suite folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  list(GET ARG_LIBS 0 main_lib)
  if(NOT TARGET ${main_lib})
    return()  # the folder under test has no code yet
  endif()
  set(libs "")
  foreach(lib ${ARG_LIBS})
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(ARG_LIBS ${libs})
  string(REPLACE "/" "_" name ${folder})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(xvfb_srcs ${srcs})
  list(FILTER srcs EXCLUDE REGEX "_xvfb_test\\.cpp$")
  list(FILTER xvfb_srcs INCLUDE REGEX "_xvfb_test\\.cpp$")
  if(srcs)
    add_executable(test_${name} ${srcs})
    set_property(GLOBAL APPEND PROPERTY CW_UNIT_TEST_TARGETS test_${name})
    if(CW_SANITIZE)
      # The tests' own code is quick to run and slow to optimise: the code under test keeps
      # -O1, the tests are compiled without optimisation (a third less build time).
      target_compile_options(test_${name} PRIVATE -O0)
    endif()
    target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} cw_test_support)
    target_compile_definitions(test_${name} PRIVATE
      CW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CW_BINARY_DIR="${CMAKE_BINARY_DIR}"
      CW_PROJECT_VERSION="${PROJECT_VERSION}")
    # Listing the tests starts the binary (and for window tests an X server): on a busy machine
    # that takes far longer than CMake's 5 s.
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES LABELS ${name} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
  endif()
  if(xvfb_srcs AND CW_XVFB_TESTS)
    add_executable(test_${name}_xvfb ${xvfb_srcs})
    target_link_libraries(test_${name}_xvfb PRIVATE ${ARG_LIBS} cw_test_support)
    target_compile_definitions(test_${name}_xvfb PRIVATE
      CW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CW_BINARY_DIR="${CMAKE_BINARY_DIR}"
      CW_PROJECT_VERSION="${PROJECT_VERSION}")
    set_target_properties(test_${name}_xvfb PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/xvfb-wrap)
    gtest_discover_tests(test_${name}_xvfb
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Discovery flattens a list-valued property, so the two labels are set by a file of our
    # own that ctest reads after the discovered tests.
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_xvfb_labels.cmake)
    file(WRITE ${labels_file}
      "foreach(t IN LISTS test_${name}_xvfb_TESTS)\n"
      "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${name};xvfb\" RESOURCE_LOCK xvfb TIMEOUT 180)\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
