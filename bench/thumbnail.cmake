# Whole-process runs of vistrels-thumbnailer against gdk-pixbuf-thumbnailer on the exported PNG of
# the same overlay, and the thumbnailer's time and peak memory on hostile documents.
if(TARGET vistrels-thumbnailer)
  add_executable(bench_thumbnail ${CMAKE_CURRENT_LIST_DIR}/bench_thumbnail.cpp)
  target_link_libraries(bench_thumbnail PRIVATE vistrels::overlay benchmark::benchmark Qt6::Core)
  add_dependencies(bench_thumbnail vistrels-thumbnailer)
  vistrels_defaults(bench_thumbnail)
endif()
