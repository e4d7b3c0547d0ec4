# noiserec_program(<deliverable> <edition>): one build of the measurement and
# noise program; the builds differ only in the edition of their credit lines.
# The icons of the resource script are drawn at build time (assets/icons)
# into <build>/icons, where the resource compiler finds them.
set(NOISEREC_DIR ${CMAKE_CURRENT_LIST_DIR})
function(noiserec_program name edition)
  set(src ${NOISEREC_DIR})
  suite_program(${name}
    SOURCES ${src}/model.cpp ${src}/program.cpp ${src}/panel.cpp ${src}/diagram.cpp ${src}/plots.cpp
    RC ${src}/noiserec.rc
    LIBS suite_shell suite_signal)
  target_include_directories(${name}_code PRIVATE ${src})
  target_compile_definitions(${name}_code PRIVATE NOISEREC_EDITION=${edition})
  add_dependencies(${name} suite_pictures)
endfunction()
