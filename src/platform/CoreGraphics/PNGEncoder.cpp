#include "PNGEncoder.h"

#include <QImage>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Straight alpha from premultiplied: c × 255 / a rounded to nearest, [a][c]. Made by the
// compiler, so a fresh process pays nothing for it until it reads it.
constexpr std::size_t tableSize = std::size_t(256) * 256;
constexpr std::array<uchar, tableSize> makeUnpremultiplyTable() {
    std::array<uchar, tableSize> t{};
    for (std::size_t a = 1; a < 256; ++a)
        for (std::size_t c = 0; c < 256; ++c)
            t[a * 256 + c] = static_cast<uchar>(std::min<std::size_t>(255, (c * 255 + a / 2) / a));
    return t;
}
constexpr std::array<uchar, tableSize> unpremultiplyTable = makeUnpremultiplyTable();

using Layout = PNGWriter::Layout;

// Writes one row as straight RGBA bytes.
void straightRow(Layout layout, const uchar* src, uchar* dst, std::size_t width) {
    if (layout == Layout::rgbaStraight) {
        std::memcpy(dst, src, width * 4);
        return;
    }
    const uchar* table = unpremultiplyTable.data();
    for (std::size_t x = 0; x < width; ++x, src += 4, dst += 4) {
        uchar r, g, b, a;
        if (layout == Layout::argbPremultiplied) {
            std::uint32_t word;
            std::memcpy(&word, src, 4);
            a = static_cast<uchar>(word >> 24);
            r = static_cast<uchar>(word >> 16);
            g = static_cast<uchar>(word >> 8);
            b = static_cast<uchar>(word);
        } else {
            r = src[0];
            g = src[1];
            b = src[2];
            a = src[3];
        }
        if (a != 255 && a != 0) {
            const uchar* t = table + std::size_t(a) * 256;
            r = t[r];
            g = t[g];
            b = t[b];
        } else if (a == 0) {
            r = g = b = 0;
        }
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
        dst[3] = a;
    }
}

// Deflates `length` bytes (in pieces that zlib's counters hold) with `flush` after the last,
// appending what comes out to `out`.
bool deflateInto(z_stream& z, const uchar* data, std::size_t length, int flush, QByteArray& out) {
    constexpr std::size_t largest = std::size_t(1) << 30;
    std::array<uchar, std::size_t(64) * 1024> buffer;
    for (;;) {
        const std::size_t now = std::min(length, largest);
        const int step = now == length ? flush : Z_NO_FLUSH;
        z.next_in = const_cast<uchar*>(data);
        z.avail_in = static_cast<uInt>(now);
        for (;;) {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            const int rc = deflate(&z, step);
            if (rc == Z_STREAM_ERROR)
                return false;
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<qsizetype>(buffer.size() - z.avail_out));
            if (step == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0)
                break;
        }
        if (z.avail_in != 0)
            return false;
        if (now == length)
            return true;
        data += now;
        length -= now;
    }
}

// A piece of the zlib stream that stands alone: raw deflate data ending on a full flush (so
// nothing after it refers to its bytes), with the adler-32 and length of what it holds.
struct Piece {
    QByteArray deflated;
    uLong adler = 1;
    std::size_t length = 0;
};

// The zlib stream of the picture's filtered rows, built from independent raw deflate pieces
// and one adler-32. Runs of rows equal to the row above (all zeros under the "up" filter) are
// deflated once per run length (powers of two up to a block of about a mebibyte) and repeated.
class IdatStream {
public:
    explicit IdatStream(std::size_t filteredRowLength)
        : rowLength_(filteredRowLength), blockRows_(std::bit_floor(std::max<std::size_t>(
                                             1, (std::size_t(1) << 20) / filteredRowLength))) {
        out_.append(char(0x78)).append(char(0x01)); // deflate, 32 KiB window, fastest
    }
    ~IdatStream() {
        if (open_)
            deflateEnd(&z_);
        if (pieceOpen_)
            deflateEnd(&pieceZ_);
    }
    IdatStream(const IdatStream&) = delete;
    IdatStream& operator=(const IdatStream&) = delete;

    bool start() {
        open_ = deflateInit2(&z_, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
        return open_;
    }

    bool addRow(const uchar* filtered) {
        adler_ = adler32_z(adler_, filtered, rowLength_);
        return deflateInto(z_, filtered, rowLength_, Z_NO_FLUSH, out_);
    }

    // Rows in the largest piece of unchanged rows: at least 512 KiB of them.
    std::size_t blockRows() const { return blockRows_; }

    // Whether a run of `count` unchanged rows goes in pieces: a shorter run (less than 256 KiB,
    // about what setting up a piece costs) is deflated in the stream. A block is always long
    // enough.
    bool inPieces(std::size_t count) const {
        return count * rowLength_ >= (std::size_t(256) << 10);
    }

    // `count` rows of the "same as the row above" filter: a filter byte 2 and zeros, in pieces
    // or deflated in the stream.
    bool addUnchangedRows(std::size_t count, bool pieces) {
        if (!pieces) {
            for (std::size_t i = 0; i < count; ++i)
                if (!deflateInto(z_, unchangedRow().data(), rowLength_, Z_NO_FLUSH, out_))
                    return false;
            adler_ = adler32_combine(adler_, unchangedAdler(count),
                                     static_cast<z_off_t>(count * rowLength_));
            return true;
        }
        if (!deflateInto(z_, nullptr, 0, Z_FULL_FLUSH, out_))
            return false;
        for (std::size_t rows = blockRows_; count > 0; rows /= 2) {
            while (count >= rows) {
                const Piece* piece = unchangedPiece(rows);
                if (!piece)
                    return false;
                out_.append(piece->deflated);
                adler_ = adler32_combine(adler_, piece->adler, static_cast<z_off_t>(piece->length));
                count -= rows;
            }
        }
        return true;
    }

    bool finish() {
        if (!deflateInto(z_, nullptr, 0, Z_FINISH, out_))
            return false;
        for (int shift = 24; shift >= 0; shift -= 8)
            out_.append(char((adler_ >> shift) & 0xff));
        return true;
    }

    // The stream's bytes so far that have not been taken out yet.
    QByteArray& data() { return out_; }

private:
    const std::vector<uchar>& unchangedRow() {
        if (unchanged_.empty()) {
            unchanged_.assign(rowLength_, 0);
            unchanged_[0] = 2;
            unchangedRowAdler_ = adler32_z(1, unchanged_.data(), rowLength_);
        }
        return unchanged_;
    }

    // The adler-32 of `rows` unchanged rows, combined from that of one row.
    uLong unchangedAdler(std::size_t rows) {
        unchangedRow();
        uLong adler = 1;
        uLong part = unchangedRowAdler_; // of `partRows` rows
        for (std::size_t partRows = 1; rows > 0; rows >>= 1, partRows *= 2) {
            const auto length = static_cast<z_off_t>(partRows * rowLength_);
            if (rows & 1)
                adler = adler32_combine(adler, part, length);
            if (rows > 1)
                part = adler32_combine(part, part, length);
        }
        return adler;
    }

    // The piece of `rows` unchanged rows, deflated on first use by one stream kept for the
    // pieces and reset for each.
    const Piece* unchangedPiece(std::size_t rows) {
        Piece& piece = pieces_[rows];
        if (!piece.deflated.isEmpty())
            return &piece;
        if (!pieceOpen_)
            pieceOpen_ = deflateInit2(&pieceZ_, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
        else if (deflateReset(&pieceZ_) != Z_OK)
            return nullptr;
        if (!pieceOpen_)
            return nullptr;
        const std::vector<uchar>& row = unchangedRow();
        QByteArray deflated;
        for (std::size_t i = 0; i < rows; ++i)
            if (!deflateInto(pieceZ_, row.data(), rowLength_, Z_NO_FLUSH, deflated))
                return nullptr;
        if (!deflateInto(pieceZ_, nullptr, 0, Z_FULL_FLUSH, deflated))
            return nullptr;
        piece.deflated = std::move(deflated);
        piece.adler = unchangedAdler(rows);
        piece.length = rows * rowLength_;
        return &piece;
    }

    std::size_t rowLength_;
    std::size_t blockRows_; // rows in the largest piece of unchanged rows
    z_stream z_{};
    bool open_ = false;
    z_stream pieceZ_{};
    bool pieceOpen_ = false;
    QByteArray out_;
    uLong adler_ = 1;
    std::vector<uchar> unchanged_;
    uLong unchangedRowAdler_ = 1;
    std::map<std::size_t, Piece> pieces_;
};

// Filters a changed row with the filter whose bytes, read as signed, sum smallest in magnitude
// (none, sub or up); writes the filter byte and the filtered bytes to `out`.
void filterRow(const uchar* row, const uchar* above, std::size_t length, uchar* out,
               std::vector<uchar>& scratch) {
    auto cost = [](const uchar* bytes, std::size_t n) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
        return sum;
    };
    scratch.resize(length * 2);
    uchar* sub = scratch.data();
    uchar* up = scratch.data() + length;
    for (std::size_t i = 0; i < length; ++i)
        sub[i] = static_cast<uchar>(row[i] - (i >= 4 ? row[i - 4] : 0));
    std::uint64_t best = cost(row, length);
    uchar filter = 0;
    const uchar* chosen = row;
    if (const auto c = cost(sub, length); c < best) {
        best = c;
        filter = 1;
        chosen = sub;
    }
    if (above) {
        for (std::size_t i = 0; i < length; ++i)
            up[i] = static_cast<uchar>(row[i] - above[i]);
        if (cost(up, length) < best) {
            filter = 2;
            chosen = up;
        }
    }
    out[0] = filter;
    std::memcpy(out + 1, chosen, length);
}

void writeBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flushBytes(png_structp) {}

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The PNG signature and the chunks before the image data: header and sRGB. Only plain values
// live in this frame, so the long jump of a libpng error skips no destructor.
bool writeHead(QByteArray* out, png_uint_32 width, png_uint_32 height) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &pngError, &pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX); // PNG's own limit, not libpng's
    png_set_write_fn(png, out, &writeBytes, &flushBytes);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// One chunk: length, type, data and the CRC of type and data.
void appendChunk(QByteArray& out, const char (&type)[5], const char* data, std::size_t length) {
    appendBigEndian(out, static_cast<std::uint32_t>(length));
    out.append(type, 4);
    out.append(data, static_cast<qsizetype>(length));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (length > 0) // a null buffer would restart the CRC
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), length);
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

} // namespace

struct PNGWriter::Private {
    static constexpr std::size_t chunkSize = std::size_t(1) << 20; // bytes of image data a chunk

    std::size_t width = 0;
    std::int64_t height = 0;
    Layout layout;
    std::size_t rowBytes = 0;
    std::int64_t rows = 0; // rows added so far
    bool failed = false;
    std::optional<IdatStream> stream;
    std::vector<uchar> straight, straightAbove, filtered, scratch;
    std::vector<uchar> lastSource;    // the last row added, as it came
    std::size_t pendingUnchanged = 0; // rows equal to the one above, not yet deflated
    bool runInPieces = false;         // whether blocks of the present run went out in pieces
    QByteArray out;

    // Moves the deflated bytes into image data chunks: whole chunks, or everything at the end.
    void emitChunks(bool all) {
        QByteArray& data = stream->data();
        const auto size = static_cast<std::size_t>(data.size());
        std::size_t offset = 0;
        while (size - offset >= chunkSize || (all && offset < size)) {
            const std::size_t n = std::min(chunkSize, size - offset);
            appendChunk(out, "IDAT", data.constData() + offset, n);
            offset += n;
        }
        data.remove(0, static_cast<qsizetype>(offset));
    }

    // Ends a run of unchanged rows: what is left of it, in pieces when the whole run is long
    // enough for them.
    bool flushUnchanged() {
        const std::size_t count = std::exchange(pendingUnchanged, 0);
        const bool pieces = std::exchange(runInPieces, false) || stream->inPieces(count);
        return count == 0 || stream->addUnchangedRows(count, pieces);
    }

    bool addRows(const uchar* first, qsizetype bytesPerLine, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            const uchar* src = first + i * bytesPerLine;
            const uchar* above =
                i > 0 ? src - bytesPerLine : (rows > 0 ? lastSource.data() : nullptr);
            if (above && std::memcmp(src, above, rowBytes) == 0) {
                // Equal to the row above: filters to all zeros, deflated with its run.
                // A whole block goes out at once, so that a long run takes no more memory
                // than its block; the run is cut as it would be at its end.
                if (++pendingUnchanged == stream->blockRows()) {
                    if (!stream->addUnchangedRows(std::exchange(pendingUnchanged, 0), true))
                        return false;
                    runInPieces = true;
                }
                continue;
            }
            if (!flushUnchanged())
                return false;
            straightRow(layout, src, straight.data(), width);
            filterRow(straight.data(), rows + i > 0 ? straightAbove.data() : nullptr, rowBytes,
                      filtered.data(), scratch);
            if (!stream->addRow(filtered.data()))
                return false;
            std::swap(straight, straightAbove);
        }
        if (count > 0)
            std::memcpy(lastSource.data(), first + (count - 1) * bytesPerLine, rowBytes);
        rows += count;
        emitChunks(false);
        return true;
    }
};

PNGWriter::PNGWriter(std::int64_t width, std::int64_t height, Layout layout,
                     const QByteArray& chunksBeforeImageData)
    : d(std::make_unique<Private>()) {
    d->layout = layout;
    if (width < 1 || height < 1 || width > maximumSide || height > maximumSide) {
        d->failed = true;
        return;
    }
    d->width = static_cast<std::size_t>(width);
    d->height = height;
    d->rowBytes = d->width * 4;
    try {
        d->stream.emplace(d->rowBytes + 1);
        d->straight.resize(d->rowBytes);
        d->straightAbove.resize(d->rowBytes);
        d->filtered.resize(d->rowBytes + 1);
        d->lastSource.resize(d->rowBytes);
        d->failed = !d->stream->start() || !writeHead(&d->out, static_cast<png_uint_32>(width),
                                                      static_cast<png_uint_32>(height));
        d->out.append(chunksBeforeImageData);
    } catch (const std::bad_alloc&) {
        d->failed = true;
    }
}

PNGWriter::~PNGWriter() = default;

bool PNGWriter::addRows(const uchar* first, qsizetype bytesPerLine, std::int64_t count) {
    if (d->failed)
        return false;
    if (count < 0 || count > d->height - d->rows) {
        d->failed = true;
        return false;
    }
    try {
        d->failed = !d->addRows(first, bytesPerLine, count);
    } catch (const std::bad_alloc&) {
        d->failed = true;
    }
    return !d->failed;
}

QByteArray PNGWriter::takeBytes() {
    if (d->failed)
        return {};
    return std::exchange(d->out, QByteArray());
}

std::optional<QByteArray> PNGWriter::finish() {
    if (d->failed || d->rows != d->height)
        return std::nullopt;
    d->failed = true; // a writer finishes once
    try {
        if (!d->flushUnchanged() || !d->stream->finish())
            return std::nullopt;
        d->emitChunks(true);
        appendChunk(d->out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return std::move(d->out);
}

bool encodePNG(const QImage& source, const std::function<void(const QByteArray&)>& write,
               const QByteArray& chunksBeforeImageData) {
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return false;
    // Bitmap context pixels and RGBA are read where they lie; anything else is first made
    // straight RGBA.
    QImage converted;
    const QImage* image = &source;
    Layout layout = Layout::rgbaStraight;
    switch (source.format()) {
    case QImage::Format_ARGB32_Premultiplied:
        layout = Layout::argbPremultiplied;
        break;
    case QImage::Format_RGBA8888_Premultiplied:
        layout = Layout::rgbaPremultiplied;
        break;
    case QImage::Format_RGBA8888:
        break;
    default:
        converted = source.convertToFormat(QImage::Format_RGBA8888);
        if (converted.isNull())
            return false;
        image = &converted;
    }
    PNGWriter writer(image->width(), image->height(), layout, chunksBeforeImageData);
    // A few megabytes of rows at a time, so the bytes go on while the rest is encoded.
    const qsizetype bytesPerLine = image->bytesPerLine();
    const int rows = int(std::clamp<qsizetype>((qsizetype(4) << 20) / bytesPerLine, 1, 4096));
    for (int top = 0; top < image->height(); top += rows) {
        const int count = std::min(rows, image->height() - top);
        if (!writer.addRows(image->constScanLine(top), bytesPerLine, count))
            return false;
        if (const QByteArray bytes = writer.takeBytes(); !bytes.isEmpty())
            write(bytes);
    }
    const std::optional<QByteArray> rest = writer.finish();
    if (!rest)
        return false;
    write(*rest);
    return true;
}

std::optional<QByteArray> encodePNG(const QImage& image) {
    QByteArray png;
    if (!encodePNG(image, [&](const QByteArray& bytes) { png.append(bytes); }))
        return std::nullopt;
    return png;
}

} // namespace platform
