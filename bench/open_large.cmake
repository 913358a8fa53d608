# Opening documents of many frame lines in the editor, each in a new process, to the canvas's
# first paint of the overlay; and an edit's time to the canvas's redraw.
if(TARGET vistrels_app)
  add_executable(bench_open_large ${CMAKE_CURRENT_LIST_DIR}/bench_open_large.cpp)
  target_link_libraries(bench_open_large PRIVATE vistrels::app benchmark::benchmark Qt6::Widgets)
  vistrels_defaults(bench_open_large)
endif()
