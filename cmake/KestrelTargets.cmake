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
  # intercept_tls_get_addr=0: clang 16's runtime takes a dynamic TLS block that malloc placed 16
  # bytes into a page for one with glibc 2.19's header, reads a range from before it, and its leak
  # check at exit then dies ("Tracer caught signal 11") after every test passed; where the block
  # lands follows the heap's history, so it struck now and then (tst_remote_screen in a fresh home).
  set(KX_TEST_ENVIRONMENT
    "ASAN_OPTIONS=${symbolizer}:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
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

# The engine libraries live in a private library folder, installed as `lib/kestrelphone`; the
# program finds them by the path from its own folder, so an installed tree works wherever it lies
# and knows nothing of the build (platform/EngineLibrary.h). In the build they lie the same way from
# the program's folder; tests and benchmarks, built elsewhere, are told where (kx_build_engines).
set(KX_ENGINE_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/kestrelphone)
file(RELATIVE_PATH KX_ENGINE_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/kestrelphone)
cmake_path(ABSOLUTE_PATH KX_ENGINE_RELATIVE BASE_DIRECTORY ${CMAKE_BINARY_DIR}/src/app/program NORMALIZE
  OUTPUT_VARIABLE KX_ENGINE_FOLDER)

# kx_engine_library(NAME SOURCES ... LIBS ...): a library of ours over a large outside engine, loaded
# at its first use rather than with the program; it exports only what it marks KX_ENGINE_EXPORT.
# USED_BY: the libraries that load it, so whatever links them has it built too.
function(kx_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;USED_BY" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KX_ENGINE_FOLDER}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  kx_warnings(${name})
  foreach(user IN LISTS ARG_USED_BY)
    add_dependencies(${user} ${name})
  endforeach()
  install(TARGETS ${name} LIBRARY DESTINATION ${KX_ENGINE_INSTALL_FOLDER})
endfunction()

# kx_test(NAME SOURCES ... LIBS ...): a Qt Test executable run by ctest with a home of its own,
# so nothing a test writes reaches the user's folders or another test. LAUNCHER: a command that
# runs the test executable, given as its last argument (a service the test needs, for example).
# REALTIME: the test waits on real time (timers, animations, a sound server), so a loaded machine
# can fail it; it carries the label "realtime", and only such tests are run again when they fail.
# PARTS n: a long test runs as n tests side by side, NAME_part1 to NAME_part<n>, each in a home of
# its own and told its share of the cases by KX_TEST_PART=<k>/<n> (k from 0; see TestParts.h).
function(kx_test name)
  cmake_parse_arguments(ARG "REALTIME" "PARTS" "SOURCES;LIBS;ENVIRONMENT;LAUNCHER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test kx_testsupport kx_build_engines ${ARG_LIBS})
  kx_warnings(${name})
  if(ARG_PARTS)
    math(EXPR last "${ARG_PARTS} - 1")
    foreach(part RANGE ${last})
      math(EXPR number "${part} + 1")
      _kx_test_run(${name}_part${number} ${name} "${ARG_REALTIME}" "${ARG_LAUNCHER}"
        "${ARG_ENVIRONMENT};KX_TEST_PART=${part}/${ARG_PARTS}")
    endforeach()
  else()
    _kx_test_run(${name} ${name} "${ARG_REALTIME}" "${ARG_LAUNCHER}" "${ARG_ENVIRONMENT}")
  endif()
endfunction()

function(_kx_test_run test program realtime launcher environment)
  add_test(NAME ${test} COMMAND ${launcher} $<TARGET_FILE:${program}>)
  set(home ${CMAKE_BINARY_DIR}/test-home/${test})
  set_tests_properties(${test} PROPERTIES
    TIMEOUT 120
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/run;TMPDIR=${home}/tmp;QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QML_DISABLE_DISK_CACHE=1;KX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;${KX_TEST_ENVIRONMENT};${environment}")
  if(realtime)
    set_tests_properties(${test} PROPERTIES LABELS realtime)
  endif()
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache ${home}/run ${home}/tmp)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# kx_qml_module(TARGET URI uri [DEPENDENCIES ...] [QML_FILES ...]): makes the library TARGET a QML
# module at qrc:/qt/qml/<uri path> and records it, so kx_link_qml_modules() links and imports it.
# Code that Qt's tools generate (compiled QML, type registration, resources) is not held to our
# warnings: it is marked once the folder's CMakeLists.txt has been read to its end.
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
  # Qt names the plugin class after the URI: Kestrel.Kit gives Kestrel_KitPlugin.
  string(REPLACE "." "_" plugin_class "${ARG_URI}Plugin")
  set_property(GLOBAL APPEND PROPERTY KX_QML_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY KX_QML_PLUGIN_CLASSES ${plugin_class})
  # A deferred call reads its arguments when it runs: the target's name goes in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _kx_quiet_generated_sources [[${target}]])")
endfunction()

function(_kx_quiet_generated_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^${CMAKE_CURRENT_BINARY_DIR}/.*\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-w")
    endif()
  endforeach()
endfunction()

# kx_subsystem(NAME URI uri SOURCES ... [QML_FILES ...] [QML_SINGLETONS ...] [LIBS ...]
#              [DEPENDENCIES ...]): a subsystem folder in one call: its static library NAME and its
# QML module `uri`, recorded for the programs. QML_SINGLETONS are QML files that declare
# `pragma Singleton`. DEPENDENCIES are the QML modules its views import beside QtQuick.
function(kx_subsystem name)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;QML_SINGLETONS;LIBS;DEPENDENCIES" ${ARGN})
  kx_library(${name} SOURCES ${ARG_SOURCES} LIBS Qt6::Qml ${ARG_LIBS})
  if(ARG_QML_SINGLETONS)
    set_source_files_properties(${ARG_QML_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
  kx_qml_module(${name} URI ${ARG_URI}
    DEPENDENCIES ${ARG_DEPENDENCIES}
    QML_FILES ${ARG_QML_FILES} ${ARG_QML_SINGLETONS})
endfunction()

# kx_link_qml_modules(TARGET [MODULES module ...]): links QML modules into the executable TARGET and
# gives it the header "KestrelModules.h", which imports them (include it in one source file):
# every recorded module, or only the MODULES named, the library targets of kx_subsystem() or
# kx_qml_module(), every module its views import among them. It runs once the whole project is
# read, so modules declared after TARGET count too.
function(kx_link_qml_modules target)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _kx_link_qml_modules [[${target}]] ${ARG_MODULES})")
endfunction()

function(_kx_link_qml_modules target)
  get_property(modules GLOBAL PROPERTY KX_QML_MODULES)
  get_property(classes GLOBAL PROPERTY KX_QML_PLUGIN_CLASSES)
  set(linked ${ARGN})
  if(NOT linked)
    set(linked ${modules})
  endif()
  set(imports "")
  foreach(module IN LISTS linked)
    list(FIND modules ${module} at)
    if(at LESS 0)
      message(FATAL_ERROR "kx_link_qml_modules(${target}): ${module} is not a QML module")
    endif()
    list(GET classes ${at} class)
    target_link_libraries(${target} PRIVATE ${module} ${module}plugin)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(${class})\n")
  endforeach()
  # A header of its own: another program may import other modules.
  set(folder ${PROJECT_BINARY_DIR}/generated/${target})
  file(CONFIGURE OUTPUT ${folder}/KestrelModules.h
    CONTENT "// Made by kx_link_qml_modules() from the QML modules of the subsystems.\n#pragma once\n\n#include <QtQml/qqmlextensionplugin.h>\n\n${imports}")
  target_include_directories(${target} PRIVATE ${folder})
endfunction()
