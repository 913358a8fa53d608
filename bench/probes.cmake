# Qt programs that the whole-process benchmarks compare ours with; linked with Qt Gui only.
add_executable(export_probe_qt ${CMAKE_CURRENT_LIST_DIR}/export_probe_qt.cpp)
target_link_libraries(export_probe_qt PRIVATE Qt6::Gui)
vistrels_defaults(export_probe_qt)

add_executable(gui_hello_probe ${CMAKE_CURRENT_LIST_DIR}/gui_hello_probe.cpp)
target_link_libraries(gui_hello_probe PRIVATE Qt6::Gui)
vistrels_defaults(gui_hello_probe)
