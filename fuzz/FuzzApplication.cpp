// The start of every fuzz target that takes the application's paths: one QApplication on the
// offscreen platform, made before the first input.

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "vistrels-fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return 0;
}
