# Rendering overlays to PNG bytes, against Qt's own PNG writer on the same pixels.
if(TARGET overlay)
  add_executable(bench_overlay ${CMAKE_CURRENT_LIST_DIR}/bench_overlay.cpp)
  target_link_libraries(bench_overlay PRIVATE vistrels::overlay benchmark::benchmark Qt6::Gui)
  vistrels_defaults(bench_overlay)
endif()
