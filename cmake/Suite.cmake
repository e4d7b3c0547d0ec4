# Helpers shared by every directory of the suite.

# suite_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable; each test case runs as its own ctest entry (its own
# process), headless, with the suite folder as working directory.
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(SUITE_SANITIZE)
    # Sanitizer options are compiled in, so the tests behave the same when
    # run by ctest, by hand or under a debugger.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    target_compile_definitions(${name} PRIVATE SUITE_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/.ci/lsan.supp")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${SUITE_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# suite_program(<deliverable> SOURCES <files...> [RC <script>] [LIBS <targets...>])
# A chapter program or the launcher, laid into the suite folder under its
# deliverable name (with ".exe" in the Windows build). Program code sees only
# the Win32 headers and the C/C++ standard library. The program's code (all
# but the layer's main) also goes into an object library <deliverable>_code,
# so its tests can link it with the test driver.
function(suite_program name)
  cmake_parse_arguments(P "" "RC" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_code STATIC ${P_SOURCES})
  target_link_libraries(${name}_code PUBLIC platform ${P_LIBS})
  if(P_RC)
    suite_resources(${name}_code ${P_RC})
  endif()
  add_executable(${name} WIN32 $<TARGET_OBJECTS:platform_main>)
  # Whole-archive: the resources (registered by static initialisers on the
  # layer, a resource object in the Windows build) are referenced by nothing.
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_code>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SUITE_DIR})
  if(WIN32)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${name}> -DOBJDUMP=${CMAKE_OBJDUMP}
              -P ${PROJECT_SOURCE_DIR}/cmake/check_win32_exe.cmake
      VERBATIM)
  endif()
endfunction()

# suite_resources(<target> <script.rc>): compile a resource script with the
# layer's resource compiler and add the generated source to <target>. The
# script may #include the program's id header (found beside the script or in
# the program's source folder) and <windows.h> (the layer's headers) for the
# style names; the compiler writes a dependency file, so editing an included
# header or an icon recompiles the script.
#
# In the Windows build, windres compiles the script against the real headers
# into a resource object of <target>, with the same include folders; the
# preprocessor's dependency file covers the headers, and every drawn icon and
# every icon under the script's folder is a dependency (windres reads the
# icons itself and reports none).
function(suite_resources target script)
  get_filename_component(abs ${script} ABSOLUTE)
  get_filename_component(base ${script} NAME_WE)
  if(WIN32)
    _suite_windres(${target} ${abs} ${base})
    return()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${base}_rc.cpp)
  # The generated object registers the resources from a static initialiser
  # that nothing references: every link of <target> is made to keep it.
  string(MAKE_C_IDENTIFIER "suite_rc_anchor_${target}_${base}" anchor)
  add_custom_command(OUTPUT ${out}
    COMMAND suite_rc ${abs} -o ${out} -I ${CMAKE_CURRENT_SOURCE_DIR}
            -I ${CMAKE_BINARY_DIR}/icons -I ${PROJECT_SOURCE_DIR}/platform/include --depfile ${out}.d
            --table-header ${PROJECT_SOURCE_DIR}/platform/src/mdi/resources.h --anchor ${anchor}
    DEPENDS suite_rc ${abs}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script}")
  target_sources(${target} PRIVATE ${out})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_options(${target} INTERFACE "LINKER:--undefined=${anchor}")
  endif()
  _suite_resources_need_icons(${target})
endfunction()

function(_suite_windres target abs base)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${base}_rc.o)
  get_filename_component(script_dir ${abs} DIRECTORY)
  file(GLOB icon_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/icons/*.draw)
  set(icons)
  foreach(icon_script ${icon_scripts})
    get_filename_component(icon ${icon_script} NAME_WE)
    list(APPEND icons ${CMAKE_BINARY_DIR}/icons/${icon}.ico)
  endforeach()
  file(GLOB_RECURSE own_icons CONFIGURE_DEPENDS ${script_dir}/*.ico)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -I ${script_dir} -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${CMAKE_BINARY_DIR}/icons
            --preprocessor-arg=-MD --preprocessor-arg=-MT --preprocessor-arg=${out}
            --preprocessor-arg=-MF --preprocessor-arg=${out}.d
            -i ${abs} -o ${out}
    DEPENDS ${abs} ${icons} ${own_icons}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${abs}"
    VERBATIM)
  set_source_files_properties(${out} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${out})
  _suite_resources_need_icons(${target})
endfunction()

# Icons drawn at build time (<build>/icons) must exist before a script is
# compiled; the icon target is defined later, so link it at the end.
function(_suite_resources_need_icons target)
  set_property(GLOBAL APPEND PROPERTY SUITE_RC_TARGETS ${target})
  get_property(deferred GLOBAL PROPERTY SUITE_RC_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY SUITE_RC_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _suite_resources_after_icons)
  endif()
endfunction()

function(_suite_resources_after_icons)
  if(TARGET suite_icons)
    get_property(targets GLOBAL PROPERTY SUITE_RC_TARGETS)
    foreach(t ${targets})
      add_dependencies(${t} suite_icons)
    endforeach()
  endif()
endfunction()

# suite_from_host(<output>): in the Windows build, a custom command that takes
# <output>, a file of this build tree drawn or compiled by a host tool, from
# the same place in the host build (SUITE_HOST_BUILD).
function(suite_from_host output)
  file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${output})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${SUITE_HOST_BUILD}/${rel} ${output}
    DEPENDS ${SUITE_HOST_BUILD}/${rel}
    COMMENT "Taking ${rel} from the host build"
    VERBATIM)
endfunction()
