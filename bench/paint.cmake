# Painting overlays of many frame lines on a canvas-sized window and to PNG.
if(TARGET overlay)
  add_executable(bench_paint ${CMAKE_CURRENT_LIST_DIR}/bench_paint.cpp)
  target_link_libraries(bench_paint PRIVATE vistrels::overlay vistrels::cgr benchmark::benchmark Qt6::Gui)
  vistrels_defaults(bench_paint)
endif()
