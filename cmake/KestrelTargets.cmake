# Shared helpers for the project's libraries and tests.

# What every test's environment adds in a sanitizer build; a test made by add_test() rather than
# kx_test() appends it itself. Leaks count as findings; the suppressions hold only leaks inside
# libraries we do not build.
set(KX_TEST_ENVIRONMENT "")
if(KX_SANITIZE)
  # The symbolizer that comes with the compiler turns the reports' addresses into lines.
  file(REAL_PATH ${CMAKE_CXX_COMPILER} compiler)
  get_filename_component(compiler_folder ${compiler} DIRECTORY)
  set(symbolizer "external_symbolizer_path=${compiler_folder}/llvm-symbolizer")
  set(KX_TEST_ENVIRONMENT
    "ASAN_OPTIONS=${symbolizer}:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/sanitizers/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=${symbolizer}:print_stacktrace=1:halt_on_error=1")
endif()

function(kx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference)
  if(KX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kx_library(NAME SOURCES ... LIBS ...): one static library of a subsystem folder.
function(kx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  kx_warnings(${name})
endfunction()

# kx_test(NAME SOURCES ... LIBS ...): a Qt Test executable run by ctest with a home of its own,
# so nothing a test writes reaches the user's folders or another test. LAUNCHER: a command that
# runs the test executable, given as its last argument (a service the test needs, for example).
function(kx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;LAUNCHER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test kx_testsupport ${ARG_LIBS})
  kx_warnings(${name})
  add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/run;TMPDIR=${home}/tmp;QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QML_DISABLE_DISK_CACHE=1;KX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;${KX_TEST_ENVIRONMENT};${ARG_ENVIRONMENT}")
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache ${home}/run ${home}/tmp)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# kx_qml_module(TARGET URI uri [DEPENDENCIES ...] [QML_FILES ...]): makes the library TARGET a QML
# module at qrc:/qt/qml/<uri path>. Call it after every source and resource is added: code that
# Qt's tools generate (compiled QML, type registration) is not held to our warnings.
function(kx_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "DEPENDENCIES;QML_FILES" ${ARGN})
  # The generated type registration includes the headers by their bare names.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    DEPENDENCIES QtQuick ${ARG_DEPENDENCIES}
    QML_FILES ${ARG_QML_FILES})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^${CMAKE_CURRENT_BINARY_DIR}/.*\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-w")
    endif()
  endforeach()
endfunction()
