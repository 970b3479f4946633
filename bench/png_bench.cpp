// Cost of writing pictures out: PNG encoding in the ways one could (Qt's writer, RGB rows
// through zlib, the grey or palette rows of TPngEncoder through libdeflate), deflate alone
// with zlib against libdeflate on the same rows, and the file system alone writing files of
// the same sizes. The pictures are the typical formulas at 12 pt, black as mathpic draws them
// and green with a blue tail as fractor does.
#include "bench/formula_corpus.h"
#include "picture/picture.h"
#include "picture/png.h"

#include <benchmark/benchmark.h>

#include <libdeflate.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<QImage> TypicalPictures(bool coloured) {
    std::vector<QImage> images;
    for (const corpus::TCase& c : corpus::TypicalCases()) {
        mathpic::picture::TDrawSession session;
        mathpic::picture::SetDrawSize(12);
        if (coloured) {
            mathpic::picture::SetDrawColor(mathpic::surface::clGreen);
            mathpic::picture::SetTailColor(mathpic::surface::clBlue);
        }
        QImage image = mathpic::picture::ExprBitmap("", c.Formula, coloured ? "  " : "")->Image();
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        images.push_back(image);
    }
    return images;
}

void PerPicture(benchmark::State& state, std::size_t count, std::size_t bytes) {
    state.counters["per_picture"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = double(bytes) / double(count);
}

// The rows the way the encoder before TPngEncoder wrote them: RGB, Sub, zlib level 1.
QByteArray RgbZlibRows(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::vector<uchar> raw;
    std::size_t stride = 3 * std::size_t(image.width()) + 1;
    raw.resize(stride * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = raw.data() + stride * std::size_t(y);
        *out++ = 1;
        QRgb left = 0;
        for (int x = 0; x < image.width(); ++x) {
            *out++ = uchar(qRed(row[x]) - qRed(left));
            *out++ = uchar(qGreen(row[x]) - qGreen(left));
            *out++ = uchar(qBlue(row[x]) - qBlue(left));
            left = row[x];
        }
    }
    return qCompress(raw.data(), qsizetype(raw.size()), 1);
}

enum TWay { wQt, wRgbZlib, wEncoder, wEncoderFresh };

void BM_PngEncode(benchmark::State& state, TWay way, bool coloured) {
    std::vector<QImage> images = TypicalPictures(coloured);
    mathpic::picture::TPngEncoder encoder;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const QImage& image : images) {
            switch (way) {
            case wQt: {
                QByteArray data;
                QBuffer buffer(&data);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                bytes += std::size_t(data.size());
                break;
            }
            case wRgbZlib:
                bytes += std::size_t(RgbZlibRows(image).size()) + 57;
                break;
            case wEncoder:
                bytes += encoder.Encode(image).size();
                break;
            case wEncoderFresh:
                bytes += std::size_t(mathpic::picture::EncodePng(image).size());
                break;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    PerPicture(state, images.size(), bytes);
}

// The filtered rows TPngEncoder compresses, taken back out of its files.
std::vector<QByteArray> EncoderRows(bool coloured) {
    std::vector<QByteArray> rows;
    mathpic::picture::TPngEncoder encoder;
    auto* decompressor = libdeflate_alloc_decompressor();
    for (const QImage& image : TypicalPictures(coloured)) {
        std::span<const std::uint8_t> file = encoder.Encode(image);
        QByteArray idat;
        for (std::size_t at = 8; at + 12 <= file.size();) {
            std::size_t length = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16 |
                                 std::size_t(file[at + 2]) << 8 | file[at + 3];
            if (std::string(reinterpret_cast<const char*>(&file[at + 4]), 4) == "IDAT")
                idat.append(reinterpret_cast<const char*>(&file[at + 8]), qsizetype(length));
            at += length + 12;
        }
        QByteArray raw(qsizetype(image.width() * 4 + 1) * image.height(), 0);
        std::size_t got = 0;
        libdeflate_zlib_decompress(decompressor, idat.constData(), std::size_t(idat.size()),
                                   raw.data(), std::size_t(raw.size()), &got);
        raw.resize(qsizetype(got));
        rows.push_back(raw);
    }
    libdeflate_free_decompressor(decompressor);
    return rows;
}

void BM_Deflate(benchmark::State& state, bool libdeflate, int level, bool coloured) {
    std::vector<QByteArray> rows = EncoderRows(coloured);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    std::vector<char> out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const QByteArray& raw : rows) {
            if (libdeflate) {
                out.resize(libdeflate_zlib_compress_bound(compressor, std::size_t(raw.size())));
                bytes += libdeflate_zlib_compress(compressor, raw.constData(),
                                                  std::size_t(raw.size()), out.data(), out.size());
            } else {
                bytes += std::size_t(qCompress(raw, level).size()) - 4;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    libdeflate_free_compressor(compressor);
    PerPicture(state, rows.size(), bytes);
}

// Creating and writing files of the typical pictures' sizes in a fresh folder, as a batch
// does, with nothing else around it; on several threads at once, all into the one folder, as
// mathpic --jobs writes them. items_per_second is files a second, all threads together. Named:
// each file created under its name; unnamed: created unnamed in the folder, written, then
// named with linkat, as the threads of a batch write them.
void BM_FileSystemWrite(benchmark::State& state, bool unnamed) {
    std::vector<std::vector<std::uint8_t>> files;
    mathpic::picture::TPngEncoder encoder;
    for (const QImage& image : TypicalPictures(false)) {
        std::span<const std::uint8_t> file = encoder.Encode(image);
        files.emplace_back(file.begin(), file.end());
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mathpic_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> written;
    long long number = 0;
    for (auto _ : state)
        for (const auto& file : files) {
            char name[48];
            std::snprintf(name, sizeof name, "%d_%06lld.png", state.thread_index(), ++number);
            std::filesystem::path path = dir / name;
            int fd = unnamed ? ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0644)
                             : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            bool good = fd >= 0 && ::write(fd, file.data(), file.size()) == ssize_t(file.size());
            if (good && unnamed) {
                char self[48];
                std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
                good = ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
            }
            if (fd >= 0) ::close(fd);
            if (!good) {
                state.SkipWithError("cannot write a file");
                break;
            }
            written.push_back(std::move(path));
        }
    for (const auto& path : written)
        std::filesystem::remove(path);
    std::error_code ignored;
    std::filesystem::remove(dir, ignored); // the last thread to finish takes the folder
    state.SetItemsProcessed(state.iterations() * std::int64_t(files.size()));
}

struct TRegistrar {
    TRegistrar() {
        const char* const ways[] = {"qt", "rgb_zlib", "encoder", "encoder_fresh"};
        for (bool coloured : {false, true}) {
            std::string colour = coloured ? "/green" : "/black";
            for (int way = wQt; way <= wEncoderFresh; ++way)
                benchmark::RegisterBenchmark(
                    ("BM_PngEncode/" + std::string(ways[way]) + colour).c_str(), BM_PngEncode,
                    TWay(way), coloured)
                    ->Unit(benchmark::kMicrosecond);
            for (bool libdeflate : {false, true})
                for (int level : {1, 3, 6})
                    benchmark::RegisterBenchmark(("BM_Deflate/" +
                                                  std::string(libdeflate ? "libdeflate" : "zlib") +
                                                  "/" + std::to_string(level) + colour)
                                                     .c_str(),
                                                 BM_Deflate, libdeflate, level, coloured)
                        ->Unit(benchmark::kMicrosecond);
        }
        for (bool unnamed : {false, true})
            benchmark::RegisterBenchmark(unnamed ? "BM_FileSystemWrite/unnamed"
                                                 : "BM_FileSystemWrite/named",
                                         BM_FileSystemWrite, unnamed)
                ->ThreadRange(1, 16)
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
    }
};
const TRegistrar kRegistrar;

} // namespace
