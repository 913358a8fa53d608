/*
 * Runs a short Pillow script through testsupport::runPython on a thumbnail PNG and returns the
 * JSON object it prints. An exported PNG may be given to compare against. A script that fails is
 * recorded as a non-fatal test failure and still returns. Output that does not parse gives an
 * empty object, so every field then reads as missing.
 */
#include "PillowThumbnail.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <Python.h>

QJsonObject pillowThumbnail(const QString& thumbnail, const QString& exported) {
    // The reference is box-scaled to the thumbnail's size. Both alpha channels are blurred by one
    // pixel before differencing, so edge pixels that scaling shifts by one count only in part.
    static const char* script = R"PY(
import json, sys
from PIL import Image, ImageChops, ImageFilter
t = Image.open(sys.argv[1]); t.load()
out = {"format": t.format, "mode": t.mode, "width": t.width, "height": t.height,
       "text": {k: str(v) for k, v in getattr(t, "text", {}).items()}}
if len(sys.argv) > 2:
    ref = Image.open(sys.argv[2]).convert("RGBA").resize(t.size, Image.BOX)
    t = t.convert("RGBA")
    blur = lambda im: im.getchannel("A").filter(ImageFilter.BoxBlur(1))
    out["alphaDiff"] = ImageChops.difference(blur(t), blur(ref)).getextrema()[1]
    out["drawn"] = sum(1 for a in t.getchannel("A").getdata() if a >= 128)
    worst = 0
    for (tp, rp) in zip(t.getdata(), ref.getdata()):
        if tp[3] >= 192 and rp[3] >= 192:
            worst = max(worst, max(abs(tp[i] - rp[i]) for i in range(3)))
    out["colourDiff"] = worst
print(json.dumps(out))
)PY";
    QStringList args{thumbnail};
    // Without a second argument the script leaves out alphaDiff, drawn and colourDiff.
    if (!exported.isEmpty())
        args << exported;
    const auto result = testsupport::runPython(QString::fromUtf8(script), {}, args);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).object();
}
