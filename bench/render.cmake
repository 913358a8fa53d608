# Rendering an overlay and encoding its PNG, against Qt's own PNG writer on the same pixels.
if(TARGET cgr)
  add_executable(bench_png_export ${CMAKE_CURRENT_LIST_DIR}/bench_png_export.cpp)
  target_link_libraries(bench_png_export PRIVATE vistrels::cgr benchmark::benchmark Qt6::Gui)
  vistrels_defaults(bench_png_export)
endif()
