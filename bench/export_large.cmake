# Exporting camera-sized overlays in new processes, against Qt's own PNG writer on the same
# pixels; and the application's export as a whole process, against a Qt program's.
if(TARGET vistrels_app)
  add_executable(bench_export_large ${CMAKE_CURRENT_LIST_DIR}/bench_export_large.cpp)
  target_link_libraries(bench_export_large PRIVATE vistrels::app benchmark::benchmark Qt6::Gui)
  vistrels_defaults(bench_export_large)

  vistrels_bench_program(export_probe_ours LIBS vistrels::app)
  add_dependencies(bench_export_large export_probe_ours export_probe_qt)
endif()
