# Reading property lists: hostile files of shared references against legitimate documents of the
# same sizes, in this process and in a fresh one each.
if(TARGET platform_foundation)
  add_executable(bench_plist ${CMAKE_CURRENT_LIST_DIR}/bench_plist.cpp)
  target_link_libraries(bench_plist PRIVATE vistrels::foundation benchmark::benchmark)
  vistrels_defaults(bench_plist)
endif()
