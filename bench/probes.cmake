# Qt programs that the whole-process benchmarks compare ours with; linked with Qt Gui only.
vistrels_bench_program(export_probe_qt LIBS Qt6::Gui)
vistrels_bench_program(gui_hello_probe LIBS Qt6::Gui)
