# Exporting camera-sized overlays in new processes, against Qt's own PNG writer on the same pixels.
if(TARGET vistrels_app)
  add_executable(bench_export_large ${CMAKE_CURRENT_LIST_DIR}/bench_export_large.cpp)
  target_link_libraries(bench_export_large PRIVATE vistrels::app benchmark::benchmark Qt6::Gui)
  vistrels_defaults(bench_export_large)
endif()
