# The application's start to its first window, against Qt Widgets programs with and without the
# application's other libraries.
if(TARGET vistrels_app)
  add_executable(bench_app_start ${CMAKE_CURRENT_LIST_DIR}/bench_app_start.cpp)
  target_link_libraries(bench_app_start PRIVATE benchmark::benchmark Qt6::Core)
  vistrels_defaults(bench_app_start)

  add_executable(app_start_probe ${CMAKE_CURRENT_LIST_DIR}/app_start_probe.cpp)
  target_link_libraries(app_start_probe PRIVATE vistrels::app)
  vistrels_defaults(app_start_probe)

  add_executable(widgets_hello_probe ${CMAKE_CURRENT_LIST_DIR}/widgets_hello_probe.cpp)
  target_link_libraries(widgets_hello_probe PRIVATE Qt6::Widgets)
  vistrels_defaults(widgets_hello_probe)
  add_executable(widgets_hello_probe_libraries ${CMAKE_CURRENT_LIST_DIR}/widgets_hello_probe.cpp)
  target_link_libraries(widgets_hello_probe_libraries PRIVATE Qt6::Widgets Qt6::Svg Qt6::UiTools
    Qt6::Network)
  target_link_options(widgets_hello_probe_libraries PRIVATE LINKER:--no-as-needed)
  vistrels_defaults(widgets_hello_probe_libraries)

  add_dependencies(bench_app_start app_start_probe widgets_hello_probe
    widgets_hello_probe_libraries)
endif()
