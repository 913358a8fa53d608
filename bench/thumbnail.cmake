# Whole-process runs of vistrels-thumbnailer against gdk-pixbuf-thumbnailer on the exported PNG of
# the same overlay, its start against a Qt Gui program's, and its time and peak memory on hostile
# documents.
if(TARGET vistrels-thumbnailer)
  add_executable(bench_thumbnail ${CMAKE_CURRENT_LIST_DIR}/bench_thumbnail.cpp)
  target_link_libraries(bench_thumbnail PRIVATE vistrels::overlay benchmark::benchmark Qt6::Core)
  add_dependencies(bench_thumbnail vistrels-thumbnailer gui_hello_probe export_probe_qt)
  vistrels_defaults(bench_thumbnail)
endif()
