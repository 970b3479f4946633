// mathpic: formula texts to PNG pictures, or to the JSON form of their node tree.
//   mathpic [options] FORMULA -o FILE.png     one picture ("-" reads the formula from stdin)
//   mathpic [options] FORMULA -o FILE.svg     the same picture as SVG or PDF, text kept as text
//   mathpic [options] --batch DIR [--jobs N]  one picture per line of stdin, DIR/0001.png ...
//   mathpic --tex ...                         every formula read as TeX math
//   mathpic --tree FORMULA                    the node tree as JSON
// Exit status: 0 success, 1 formula rejected, 2 usage, input or output error, or a picture
// too large.
#include "controls/program_output.h"
#include "controls/quiet_messages.h"
#include "engine/expr_dump.h"
#include "engine/expr_text.h"
#include "picture/picture_bytes.h"
#include "picture/picture_file.h"
#include "picture/png.h"
#include "picture/renderer.h"
#include "surface/codec.h"
#include "translator/expr_builder.h"
#include "translator/tex_macros.h"
#include "translator/unicode_input.h"

#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sched.h>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

enum TExit : int { exOk = 0, exRejected = 1, exUsage = 2 };

// Longest formula read from standard input; the rest of a longer line is skipped.
constexpr std::size_t kMaxFormulaBytes = std::size_t(1) << 20;

struct TSettings {
    double Size = 12; // points, fractions allowed
    int Dpi = 96;
    QColor Color = Qt::black; // with its alpha: "transparent" and #AARRGGBB are kept
    QColor TailColor = Qt::black;
    std::string Caption;
    std::string Tail;
    std::string Face = "Comic Sans MS";
    char DecimalPoint = 0; // 0: the locale's
    bool Lenient = false;  // draw a formula not read to its end as far as it was read
    mathpic::translator::TInputLanguage Language = mathpic::translator::TInputLanguage::Formula;
    std::string Macros; // the TeX preamble of --macros, UTF-8
    mathpic::translator::TMessageLanguage Messages = mathpic::translator::TMessageLanguage::Russian;
    std::optional<mathpic::picture::TLook> Look; // unset: the notation's own
    bool Inline = false;
};

// A failure that ends the program with the given status and message.
struct EExit {
    int Status;
    std::string Message;
};

void PrintErr(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

[[noreturn]] void Usage(const std::string& message) {
    throw EExit{exUsage, "mathpic: " + message + "\nTry 'mathpic --help' for more information."};
}

int IntOption(const QString& text, const char* name, int low, int high) {
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        Usage(std::string("--") + name + " must be a whole number from " + std::to_string(low) +
              " to " + std::to_string(high) + ", not '" + text.toStdString() + "'");
    return value;
}

double PointsOption(const QString& text) {
    bool ok = false;
    double value = text.toDouble(&ok); // always with a decimal point, whatever the locale
    if (!ok || !(value >= 1 && value <= 1000))
        Usage("--size must be a number of points from 1 to 1000, such as 12 or 10.5, not '" +
              text.toStdString() + "'");
    return value;
}

QColor ColorOption(const QString& text, const char* name) {
    QColor color(text);
    if (!color.isValid())
        Usage(std::string("--") + name + ": '" + text.toStdString() +
              "' is not a colour (use a name such as green or #rrggbb)");
    return color;
}

// One line of stdin without its newline (and a carriage return before it). False at the end
// of input. A line longer than kMaxFormulaBytes is consumed whole and marked tooLong.
bool ReadLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c = 0;
    bool any = false;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        // one byte more than a formula may have, which may be the carriage return of "\r\n"
        if (line.size() <= kMaxFormulaBytes)
            line += char(c);
        else
            tooLong = true;
    }
    if (!tooLong && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxFormulaBytes) tooLong = true;
    return any;
}

// All of stdin, less one trailing newline.
std::string ReadFormulaFromStdin() {
    std::string text;
    char buf[4096];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
        text.append(buf, got);
        if (text.size() > kMaxFormulaBytes + 2)
            throw EExit{exUsage, "mathpic: the formula on standard input is longer than " +
                                     std::to_string(kMaxFormulaBytes) + " bytes"};
    }
    if (std::ferror(stdin)) throw EExit{exUsage, "mathpic: cannot read standard input"};
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    if (text.size() > kMaxFormulaBytes)
        throw EExit{exUsage, "mathpic: the formula on standard input is longer than " +
                                 std::to_string(kMaxFormulaBytes) + " bytes"};
    return text;
}

// Characters of a rejected formula echoed on each side of the caret, at most, so a long
// formula does not flood standard error.
constexpr qsizetype kEchoSide = 40;

// The part of formula echoed under a message: the characters around column, with "…" where
// the formula is cut; column becomes the caret's column in the part.
std::string EchoWindow(const std::string& formula, int& column) {
    QList<uint> chars = QString::fromStdString(formula).toUcs4();
    // a control character is shown as its picture (U+2400 on), one column as it was written
    for (uint& ch : chars)
        if (ch < 0x20)
            ch += 0x2400;
        else if (ch == 0x7F)
            ch = 0x2421;
    const qsizetype size = chars.size(), width = 2 * kEchoSide + 1;
    const qsizetype at = std::clamp<qsizetype>(column, 0, size);
    qsizetype first = std::max<qsizetype>(0, at - kEchoSide);
    const qsizetype last = std::min(size, first + width);
    first = std::max<qsizetype>(0, last - width);
    QString shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + first,
                                      last - first);
    if (first > 0) shown.prepend(u'…');
    if (last < size) shown.append(u'…');
    column = int(at - first) + (first > 0 ? 1 : 0);
    return shown.toStdString();
}

// The translator's message, the formula (or the part of it around the caret), and a caret
// under the reported position.
std::string RejectionText(const mathpic::translator::EIncorrectExpr& e, const std::string& formula,
                          mathpic::translator::TMessageLanguage language) {
    std::string text = e.Message(language);
    // the position counts code points as written, one column each
    int column = e.Position() >= 1 ? e.Position() - 1 : 0;
    text += "\n" + EchoWindow(formula, column);
    if (e.Position() >= 1) text += "\n" + std::string(std::size_t(column), ' ') + "^";
    if (e.NotReadToEnd())
        text += "\nhint: a formula ends at a blank or at a factor written without \"*\"; write "
                "products with \"*\" (2*x, sin(x)*cos(x)), or pass --lenient to draw what was read";
    return text;
}

// The renderer of the settings: strict unless lenient (a TeX formula is always read whole).
mathpic::picture::TRenderer RendererOf(const TSettings& s) {
    mathpic::picture::TRenderStyle style;
    style.Points = s.Size;
    style.Resolution = s.Dpi;
    style.Face = s.Face;
    style.FormulaColor = s.Color;
    style.TailColor = s.TailColor;
    style.DecimalPoint = s.DecimalPoint;
    style.Strict = !s.Lenient;
    style.Language = s.Language;
    style.TexMacros = s.Macros;
    style.Messages = s.Messages;
    style.Look = s.Look;
    style.Inline = s.Inline;
    return mathpic::picture::TRenderer(style);
}

// Writes the bytes of a file to path ("-" for stdout); the error text, or nothing on success.
std::optional<std::string> SaveBytes(std::span<const std::uint8_t> bytes, const QString& path) {
    if (path == "-") {
        if (!mathpic::controls::WriteStandardOutput(
                std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            return mathpic::controls::LostOutputText();
        return std::nullopt;
    }
    return mathpic::picture::WriteFileBytes(path, bytes);
}

// Writes the picture as PNG, as SaveBytes writes.
std::optional<std::string> SavePng(mathpic::picture::TPngEncoder& encoder, const QImage& image,
                                   const QString& path) {
    return SaveBytes(encoder.Encode(image), path);
}

int RunTree(const TSettings& s, const std::string& formula) {
    mathpic::engine::TDecimalPointScope decimalPoint(s.DecimalPoint);
    std::optional<mathpic::translator::TTexMacros> macros;
    if (!s.Macros.empty())
        macros = mathpic::translator::TTexMacros::FromPreamble(
            mathpic::translator::SpellOutSigns(s.Macros, mathpic::translator::TInputLanguage::Tex)
                .Text1251);
    mathpic::engine::PExpr root = mathpic::translator::BuildUtf8(
        formula, s.Language, !s.Lenient, macros ? &*macros : nullptr, s.Inline);
    std::string json = mathpic::engine::DumpJson(root.get()) + "\n";
    if (!mathpic::controls::WriteStandardOutput(json))
        throw EExit{exUsage, "mathpic: " + mathpic::controls::LostOutputText()};
    return exOk;
}

// The format of the output file by its name; "-" is standard output, always PNG.
mathpic::picture::TFileFormat OutputFormat(const QString& output) {
    if (output == "-") return mathpic::picture::TFileFormat::Png;
    std::optional<mathpic::picture::TFileFormat> format = mathpic::picture::FileFormatOf(output);
    if (!format)
        Usage("cannot tell the format of '" + output.toStdString() + "': the name must end in " +
              mathpic::picture::kFileFormats);
    return *format;
}

// A rejected formula raises before the file is created. SVG and PDF drawings are one unit to
// a pixel of the PNG at the same resolution, so their geometry is the PNG's.
int RunOne(const TSettings& s, const std::string& formula, const QString& output) {
    const QByteArray file = mathpic::picture::PictureFileBytes(RendererOf(s), OutputFormat(output),
                                                               formula, s.Caption, s.Tail);
    if (auto error = SaveBytes(std::span(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                         std::size_t(file.size())),
                               output))
        throw EExit{exUsage, "mathpic: " + *error};
    return exOk;
}

// One line of a batch, and what became of it.
struct TBatchLine {
    long long Number = 0;
    std::string Formula;
    bool TooLong = false;
    std::string Report; // the report line, newline included
    int Status = exOk;
};

// What drawing a line costs in memory beyond its text, estimated from its length before it is
// read into a tree (a tree takes up to about 250 bytes for a byte of formula, in either
// notation), and counted exactly for its picture once it is laid out (the picture's pixels, and
// the PNG rows and stream made from them).
constexpr std::size_t kTreeBytesPerByte = 256;
constexpr std::size_t kPictureBytesPerPixel = 8;

// An encoder keeps its buffers for the next picture after pictures of at most this many pixels.
constexpr qsizetype kKeptPixels = qsizetype(1) << 18;

std::size_t LineCost(const std::string& formula) {
    return (formula.size() + 64) * kTreeBytesPerByte;
}

// The memory the pictures being drawn at once may take together: a thread waits before it
// allocates a picture beyond it, unless no other picture is being drawn.
class TPictureBudget {
  public:
    explicit TPictureBudget(std::size_t limit) : FLimit(limit) {}
    void Take(std::size_t bytes) {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [&] { return FInUse == 0 || FInUse + bytes <= FLimit; });
        FInUse += bytes;
    }
    void Give(std::size_t bytes) {
        {
            std::lock_guard lock(FMutex);
            FInUse -= bytes;
        }
        FRoom.notify_all();
    }

  private:
    std::mutex FMutex;
    std::condition_variable FRoom;
    std::size_t FInUse = 0;
    const std::size_t FLimit;
};

// What a drawing thread keeps from one picture to the next, and the budget its pictures share
// with the other threads' (none on one thread).
struct TBatchWorker {
    mathpic::picture::TRenderer Renderer;
    std::unique_ptr<mathpic::picture::TPngEncoder> Encoder =
        std::make_unique<mathpic::picture::TPngEncoder>();
    TPictureBudget* Budget = nullptr;
};

// A share of a picture budget held while a picture is drawn and written.
class TPictureShare {
  public:
    TPictureShare(TPictureBudget* budget, std::size_t bytes) : FBudget(budget), FBytes(bytes) {
        if (FBudget) FBudget->Take(FBytes);
    }
    ~TPictureShare() {
        if (FBudget) FBudget->Give(FBytes);
    }
    TPictureShare(const TPictureShare&) = delete;
    TPictureShare& operator=(const TPictureShare&) = delete;

  private:
    TPictureBudget* FBudget;
    std::size_t FBytes;
};

// Lines shorter than this many bytes times pixels per em are drawn without being laid out
// first: laying out twice costs a typical short line a sixth of its time on every core, and its
// picture is small.
constexpr double kShortLine = 2048;

// The share of the budget a line's picture takes, from its layout; nothing on one thread and
// for a short line.
std::size_t PictureCost(const TBatchWorker& worker, const TSettings& s,
                        const std::string& formula) {
    if (!worker.Budget) return 0;
    const double em = s.Size * s.Dpi / 72.0;
    if (double(formula.size() + s.Caption.size() + s.Tail.size()) * em < kShortLine) return 0;
    mathpic::picture::TPictureLayout layout = worker.Renderer.Layout(formula, s.Caption, s.Tail);
    return std::size_t(layout.Width) * std::size_t(layout.Height) * kPictureBytesPerPixel;
}

// Draws and writes one line's picture and fills in its report; never throws, so a bad line
// does not stop the rest.
void DrawBatchLine(TBatchWorker& worker, const TSettings& s, const QString& dir, TBatchLine& job) {
    std::string name = QString("%1").arg(job.Number, 4, 10, QChar('0')).toStdString();
    std::string report;
    if (job.TooLong) {
        report = "error the formula is longer than " + std::to_string(kMaxFormulaBytes) + " bytes";
        job.Status = exUsage;
    } else {
        try {
            TPictureShare share(worker.Budget, PictureCost(worker, s, job.Formula));
            QImage image = worker.Renderer.Render(job.Formula, s.Caption, s.Tail);
            QString path = QDir(dir).filePath(QString::fromStdString(name) + ".png");
            auto error = SavePng(*worker.Encoder, image, path);
            // the buffers of a large picture go back rather than wait for the next one
            if (image.width() * qsizetype(image.height()) > kKeptPixels)
                worker.Encoder = std::make_unique<mathpic::picture::TPngEncoder>();
            if (error) {
                report = "error " + *error;
                job.Status = exUsage;
            } else {
                report =
                    "ok " + std::to_string(image.width()) + "x" + std::to_string(image.height());
            }
        } catch (const mathpic::picture::EPictureTooLarge& e) {
            report = std::string("error ") + e.what();
            job.Status = exUsage;
        } catch (const mathpic::picture::ETextEncoding& e) {
            report = std::string("error ") + e.what(); // the caption or the tail
            job.Status = exUsage;
        } catch (const std::exception& e) {
            report = std::string("error ") + e.what();
            job.Status = exRejected;
        }
    }
    job.Report = name + " " + report + "\n";
    job.Formula = std::string(); // its memory goes back now, not when the line is printed
}

// Lines in flight between reading and printing: a few per thread, and at most this much
// memory to draw them (at least one line is always let through); the pictures being drawn at
// once take at most kPicturesInFlight together (at least one is always drawn).
constexpr std::size_t kLinesPerThread = 4;
constexpr std::size_t kCostInFlight = std::size_t(256) << 20;
constexpr std::size_t kPicturesInFlight = std::size_t(32) << 20;

// The batch on jobs threads. The main thread reads the lines and prints the reports in input
// order; the drawing threads take lines as they come, draw and write their files. Every file
// depends on its line alone, so the files are the same whatever the number of threads.
int RunBatch(const TSettings& s, const QString& dir, int jobs) {
    if (!QDir().mkpath(dir))
        throw EExit{exUsage, "mathpic: cannot create directory '" + dir.toStdString() + "'"};
    const mathpic::picture::TRenderer renderer = RendererOf(s);
    int status = exOk;
    // A report standard output does not take ends the batch with status 2, but the lines go
    // on being drawn and written.
    std::optional<std::string> lostReport;
    auto writeReport = [&lostReport](const std::string& text) {
        if (!mathpic::controls::WriteStandardOutput(text) && !lostReport)
            lostReport = mathpic::controls::LostOutputText();
    };
    TBatchLine line;
    if (jobs == 1) {
        TBatchWorker worker{.Renderer = renderer};
        for (line.Number = 1; ReadLine(line.Formula, line.TooLong); ++line.Number) {
            DrawBatchLine(worker, s, dir, line);
            writeReport(line.Report);
            status = std::max(status, line.Status);
        }
    } else {
        std::mutex mutex;
        std::condition_variable workToDo, reportReady;
        std::deque<TBatchLine> waiting;        // read, not yet taken
        std::map<long long, TBatchLine> drawn; // drawn, not yet printed
        long long nextToPrint = 1, inFlight = 0;
        std::size_t costInFlight = 0;
        TPictureBudget pictures(kPicturesInFlight);
        bool endOfInput = false;

        std::vector<std::thread> threads;
        auto work = [&] {
            TBatchWorker worker{.Renderer = renderer, .Budget = &pictures};
            std::unique_lock lock(mutex);
            for (;;) {
                workToDo.wait(lock, [&] { return !waiting.empty() || endOfInput; });
                if (waiting.empty()) return;
                TBatchLine job = std::move(waiting.front());
                waiting.pop_front();
                const std::size_t cost = LineCost(job.Formula);
                lock.unlock();
                DrawBatchLine(worker, s, dir, job);
                lock.lock();
                costInFlight -= cost;
                drawn.emplace(job.Number, std::move(job));
                // the reader waits for the next report, or for room the line took
                reportReady.notify_one();
            }
        };
        for (int t = 0; t < jobs; ++t) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break; // the system gives no more threads: those there are draw it all
            }
        }
        if (threads.empty()) return RunBatch(s, dir, 1);
        // The reports ready in order are taken out under the lock and written after it, so
        // the drawing threads never wait for standard output.
        std::string ready;
        auto takeReady = [&] {
            for (auto at = drawn.find(nextToPrint); at != drawn.end();
                 at = drawn.find(++nextToPrint)) {
                ready += at->second.Report;
                status = std::max(status, at->second.Status);
                drawn.erase(at);
                --inFlight;
            }
        };
        auto writeReady = [&] {
            if (ready.empty()) return;
            writeReport(ready);
            ready.clear();
        };
        const std::size_t maxLines = kLinesPerThread * threads.size();
        auto room = [&] {
            return inFlight == 0 ||
                   (std::size_t(inFlight) < maxLines &&
                    (costInFlight == 0 || costInFlight + LineCost(line.Formula) <= kCostInFlight));
        };
        for (long long number = 1; ReadLine(line.Formula, line.TooLong); ++number) {
            line.Number = number;
            std::unique_lock lock(mutex);
            takeReady();
            if (!room()) {
                lock.unlock();
                writeReady();
                lock.lock();
                reportReady.wait(lock, [&] {
                    takeReady();
                    return room();
                });
            }
            costInFlight += LineCost(line.Formula);
            ++inFlight;
            waiting.push_back(std::move(line));
            line = TBatchLine();
            workToDo.notify_one();
            lock.unlock();
            writeReady();
        }
        {
            std::unique_lock lock(mutex);
            endOfInput = true;
            workToDo.notify_all();
            while (inFlight > 0) {
                reportReady.wait(lock, [&] {
                    takeReady();
                    return !ready.empty() || inFlight == 0;
                });
                lock.unlock();
                writeReady();
                lock.lock();
            }
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    if (std::ferror(stdin)) throw EExit{exUsage, "mathpic: cannot read standard input"};
    if (lostReport) throw EExit{exUsage, "mathpic: " + *lostReport};
    return status;
}

// Every core this process may run on.
int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// The drawing threads of a batch when --jobs is not given: every core, one of them left to the
// main thread that reads the lines and prints the reports. With a drawing thread on every core
// as well, the main thread waits for a core while the drawing threads run out of lines: on 15
// cores, 15 drawing threads took 0.95 s for 50,000 files on tmpfs where 14 took 0.53 s.
int DefaultJobs() {
    int cores = std::min(AvailableCores(), 256);
    return cores >= 4 ? cores - 1 : cores;
}

// The drawing threads of --jobs N: N, but no more than the cores this process may run on, and
// then with a word on standard error. Each drawing thread keeps fonts of its own, and threads
// beyond the cores draw no faster but hold more memory.
int DrawingThreads(int jobs) {
    const int cores = AvailableCores();
    if (jobs <= cores) return jobs;
    PrintErr("mathpic: --jobs " + std::to_string(jobs) + ": drawing on " + std::to_string(cores) +
             (cores == 1 ? " thread" : " threads") + ", as many as the cores this process may " +
             "run on");
    return cores;
}

int Run(QGuiApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Renders a formula text to a PNG picture, or to an SVG or PDF drawing.\n"
        "Exit status: 0 success, 1 formula rejected, 2 usage, input or output error.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("formula", "The formula text; - reads it from standard input.",
                                 "FORMULA");
    QCommandLineOption output({"o", "output"},
                              "Write the picture to FILE: PNG, SVG or PDF as FILE ends in .png, "
                              ".svg or .pdf; - writes a PNG to standard output.",
                              "FILE");
    QCommandLineOption size(
        "size",
        "Font size in points, 1 to 1000 (default 12), making a font of 1 to 4096 "
        "pixels per em at the resolution (at most 245 points at 1200 dpi).",
        "PT", "12");
    QCommandLineOption color(
        "color", "Formula colour, a name such as green or #rrggbb (default black).", "C", "black");
    QCommandLineOption tailColor("tail-color", "Colour of the trailing text (default black).", "C",
                                 "black");
    QCommandLineOption caption("caption", "Text set in italics before the formula (default none).",
                               "TEXT");
    QCommandLineOption tail("tail", "Text set in italics after the formula (default none).",
                            "TEXT");
    QCommandLineOption font("font",
                            "Font face (default \"Comic Sans MS\"); in the TeX look a face "
                            "with an OpenType MATH table, else Latin Modern Math.",
                            "FACE", "Comic Sans MS");
    QCommandLineOption look("look",
                            "Lay the formula out by its own classic rules or by TeX's from a "
                            "math font: classic or tex (default tex with --tex, else classic).",
                            "LOOK");
    QCommandLineOption inlineStyle(
        "inline", "Set the formula as in a line of text: TeX's text style rather than display "
                  "style (limits beside big operators, smaller fractions).");
    QCommandLineOption decimalPoint(
        "decimal-point", "Decimal separator of the numbers drawn, . or , (default the locale's).",
        "C");
    QCommandLineOption dpi("dpi", "Resolution in dots per inch, 24 to 1200 (default 96).", "N",
                           "96");
    QCommandLineOption batch(
        "batch",
        "Read formulas from standard input, one per line, and write DIR/0001.png and on; "
        "print one line per formula: NNNN ok WIDTHxHEIGHT or NNNN error MESSAGE.",
        "DIR");
    QCommandLineOption jobs(
        "jobs",
        "With --batch, draw on N threads, 1 to 256, at most one for each core this "
        "process may run on (a larger N draws on that many, said on standard error; "
        "default: one fewer than the cores, with four or more, the main thread reading "
        "and reporting); the files and the report are the same whatever N.",
        "N");
    QCommandLineOption tree("tree",
                            "Print the node tree of the formula as JSON instead of drawing it.");
    QCommandLineOption lenient(
        "lenient", "Draw a formula that is not read to its end (at a blank, or at a factor "
                   "written without \"*\") as far as it was read, instead of refusing it.");
    QCommandLineOption tex("tex", "Read every formula as TeX math (\\frac{a}{b}, \\sqrt{x}, ...).");
    QCommandLineOption macros("macros",
                              "With --tex, read the TeX definitions of FILE (\\newcommand, \\def, "
                              "\\DeclareMathOperator) before every formula.",
                              "FILE");
    QCommandLineOption messages(
        "messages", "Language of the messages of a rejected formula, ru or en (default ru).",
        "LANG", "ru");
    parser.addOptions({output, size, color, tailColor, caption, tail, font, dpi, decimalPoint,
                       batch, jobs, tree, lenient, tex, macros, messages, look, inlineStyle});

    if (!parser.parse(app.arguments())) Usage(parser.errorText().toStdString());
    if (parser.isSet("help") || parser.isSet("version")) {
        const QString text = parser.isSet("help")
                                 ? parser.helpText()
                                 : QCoreApplication::applicationName() + " " +
                                       QCoreApplication::applicationVersion() + "\n";
        if (!mathpic::controls::WriteStandardOutput(text.toStdString()))
            throw EExit{exUsage, "mathpic: " + mathpic::controls::LostOutputText()};
        return exOk;
    }

    TSettings s;
    s.Size = PointsOption(parser.value(size));
    s.Dpi = IntOption(parser.value(dpi), "dpi", 24, 1200);
    try {
        // a font the size and resolution make but the surface cannot draw is refused, never
        // drawn at another size
        mathpic::picture::CheckFontSize(s.Size, s.Dpi);
    } catch (const std::out_of_range& e) {
        throw EExit{exUsage,
                    "mathpic: " + std::string(e.what()).substr(std::string("picture: ").size())};
    }
    s.Color = ColorOption(parser.value(color), "color");
    s.TailColor = ColorOption(parser.value(tailColor), "tail-color");
    s.Caption = parser.value(caption).toStdString();
    s.Tail = parser.value(tail).toStdString();
    s.Face = parser.value(font).toStdString();
    if (s.Face.empty()) Usage("--font needs a face name");
    if (parser.isSet(decimalPoint)) {
        QString point = parser.value(decimalPoint);
        if (point != "." && point != ",")
            Usage("--decimal-point must be \".\" or \",\", not '" + point.toStdString() + "'");
        s.DecimalPoint = point[0].toLatin1();
    }
    s.Lenient = parser.isSet(lenient);
    if (parser.isSet(tex)) s.Language = mathpic::translator::TInputLanguage::Tex;
    if (parser.isSet(macros)) {
        if (!parser.isSet(tex)) Usage("--macros needs --tex");
        QFile file(parser.value(macros));
        if (!file.open(QIODevice::ReadOnly))
            throw EExit{exUsage, "mathpic: cannot read " + parser.value(macros).toStdString() +
                                     ": " + file.errorString().toStdString()};
        s.Macros = file.readAll().toStdString();
        try {
            mathpic::translator::TTexMacros::FromPreamble(
                mathpic::translator::SpellOutSigns(s.Macros,
                                                   mathpic::translator::TInputLanguage::Tex)
                    .Text1251);
        } catch (const mathpic::translator::EIncorrectExpr& e) {
            throw EExit{exUsage,
                        "mathpic: " + parser.value(macros).toStdString() + ": " + e.what()};
        }
    }
    if (QString lang = parser.value(messages); lang == "en")
        s.Messages = mathpic::translator::TMessageLanguage::English;
    else if (lang != "ru")
        Usage("--messages must be ru or en, not '" + lang.toStdString() + "'");

    if (parser.isSet(look)) {
        QString name = parser.value(look);
        if (name == "classic")
            s.Look = mathpic::picture::TLook::Classic;
        else if (name == "tex")
            s.Look = mathpic::picture::TLook::Tex;
        else
            Usage("--look must be classic or tex, not '" + name.toStdString() + "'");
    }
    s.Inline = parser.isSet(inlineStyle);

    const QStringList args = parser.positionalArguments();
    if (parser.isSet(batch)) {
        if (!args.isEmpty())
            Usage("--batch reads its formulas from standard input and takes no FORMULA");
        if (parser.isSet(output) || parser.isSet(tree))
            Usage("--batch cannot be combined with -o or --tree");
        int threads =
            parser.isSet(jobs) ? IntOption(parser.value(jobs), "jobs", 1, 256) : DefaultJobs();
        return RunBatch(s, parser.value(batch), DrawingThreads(threads));
    }
    if (parser.isSet(jobs)) Usage("--jobs goes with --batch");
    if (args.size() != 1)
        Usage(args.isEmpty() ? "no FORMULA given" : "more than one FORMULA given");
    std::string formula = args[0] == "-" ? ReadFormulaFromStdin() : args[0].toStdString();
    try {
        if (parser.isSet(tree)) {
            if (parser.isSet(output)) Usage("--tree prints to standard output and takes no -o");
            return RunTree(s, formula);
        }
        if (!parser.isSet(output))
            Usage("no output file given (-o FILE.png, or -o - for standard output)");
        return RunOne(s, formula, parser.value(output));
    } catch (const mathpic::translator::EIncorrectExpr& e) {
        throw EExit{exRejected, RejectionText(e, formula, s.Messages)};
    } catch (const mathpic::picture::EPictureTooLarge& e) {
        throw EExit{exUsage, std::string("mathpic: ") + e.what()};
    } catch (const mathpic::picture::ETextEncoding& e) {
        throw EExit{exUsage, std::string("mathpic: ") + e.what()}; // the caption or the tail
    }
}

} // namespace

int main(int argc, char** argv) {
    mathpic::controls::IgnoreFileSizeSignal();
    // Large blocks (the pixels of large pictures) are mapped for each picture and given back
    // when freed; left to itself malloc keeps them in every drawing thread's arena.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    qInstallMessageHandler(mathpic::controls::QuietQtMessages);
    // No display is needed: pictures are drawn into images.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("mathpic");
    QGuiApplication::setApplicationVersion(MATHPIC_VERSION);
    try {
        return mathpic::controls::FinishStandardOutput(Run(app), "mathpic");
    } catch (const EExit& e) {
        PrintErr(e.Message);
        return e.Status;
    } catch (const std::exception& e) {
        PrintErr(std::string("mathpic: ") + e.what());
        return exRejected;
    }
}
