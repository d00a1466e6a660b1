# Helpers that keep the per-folder CMakeLists short and alike.

set(VADU_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# vadu_add_layer(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder of src/; the include root is src/, so headers
# are included as "layer/Header.h".
function(vadu_add_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VADU_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# vadu_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [SERIAL] [GUI | OWN_MAIN])
# A GoogleTest executable whose cases become ctest tests. Every test runs with a
# pinned locale and the offscreen Qt platform. main() creates a QCoreApplication,
# a QApplication with GUI, or comes from the test itself with OWN_MAIN.
function(vadu_add_gtest name)
  cmake_parse_arguments(ARG "SERIAL;GUI;OWN_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VADU_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE vadu_gtest_guimain)
  elseif(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE vadu_gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  # The locale and the offscreen platform are pinned by the suites' main().
  # gtest_discover_tests splits list values, so ENV takes one variable only.
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_ENV)
    list(LENGTH ARG_ENV env_count)
    if(NOT env_count EQUAL 1)
      message(FATAL_ERROR "vadu_add_gtest(${name}): ENV takes one variable")
    endif()
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# vadu_add_qtest(<name> SOURCES ... LIBS ...): a QtTest executable run as one ctest test.
function(vadu_add_qtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VADU_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;${ARG_ENV}"
    TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
endfunction()
