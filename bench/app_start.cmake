# The application's start to its first window, against Qt Widgets programs with and without the
# application's other libraries.
if(TARGET vistrels_app)
  add_executable(bench_app_start ${CMAKE_CURRENT_LIST_DIR}/bench_app_start.cpp)
  target_link_libraries(bench_app_start PRIVATE benchmark::benchmark Qt6::Core)
  vistrels_defaults(bench_app_start)

  vistrels_bench_program(app_start_probe LIBS vistrels::app)
  vistrels_bench_program(widgets_hello_probe LIBS Qt6::Widgets)
  vistrels_bench_program(widgets_hello_probe_libraries SOURCE widgets_hello_probe.cpp
    LIBS Qt6::Widgets Qt6::Svg Qt6::UiTools Qt6::Network)
  target_link_options(widgets_hello_probe_libraries PRIVATE LINKER:--no-as-needed)
  add_dependencies(bench_app_start app_start_probe widgets_hello_probe
    widgets_hello_probe_libraries)
endif()
