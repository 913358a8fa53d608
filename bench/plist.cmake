# Reading property lists: hostile files of shared references and compressed text against
# legitimate documents, in this process and in a fresh one each.
if(TARGET platform_foundation AND TARGET platform_coregraphics)
  add_executable(bench_plist ${CMAKE_CURRENT_LIST_DIR}/bench_plist.cpp)
  target_link_libraries(bench_plist PRIVATE vistrels::foundation vistrels::coregraphics
    benchmark::benchmark ZLIB::ZLIB)
  vistrels_defaults(bench_plist)
endif()
