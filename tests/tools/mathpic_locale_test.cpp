// What mathpic writes does not depend on where it runs: JSON numbers with "." under every
// locale, --decimal-point settling the separator of the picture, and the output format named
// by the file's extension alone.
#include "engine/expr_dump.h"
#include "engine/expr_text.h"
#include "picture/picture.h"
#include "support/command_line.h"
#include "support/locale.h"
#include "support/pictures.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <limits>
#include <optional>
#include <string>

namespace {

using testing_support::SamePixels;

using TRun = testing_support::TProcessResult;

// Runs mathpic with LC_ALL set to locale (and the variable restored after).
TRun MathpicIn(const char* locale, const QStringList& args) {
    QByteArray saved = qgetenv("LC_ALL");
    bool had = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", locale);
    TRun r = testing_support::RunProgram(MATHPIC_EXE, args);
    if (had)
        qputenv("LC_ALL", saved);
    else
        qunsetenv("LC_ALL");
    return r;
}

bool LocaleInstalled(const char* name) {
    return testing_support::TLocaleScope(name).Active;
}

const char* const kComma = "ru_RU.UTF-8";

// The locales to run under: the C locale always, the comma locale where ./dev installed it.
std::vector<const char*> Locales() {
    std::vector<const char*> all = {"C"};
    if (LocaleInstalled(kComma)) all.push_back(kComma);
    return all;
}

// The number nodes of a JSON tree, in order.
void Numbers(const QJsonValue& node, std::vector<QJsonObject>& out) {
    if (node.isArray()) {
        for (const QJsonValue& v : node.toArray())
            Numbers(v, out);
        return;
    }
    QJsonObject o = node.toObject();
    if (o.contains("value")) out.push_back(o);
    for (const char* child : {"son", "son2", "twin1", "twin2"})
        if (o.contains(child)) Numbers(o.value(child), out);
}

TEST(MathpicLocale, TreeNumbersAreJsonUnderEveryLocale) {
    if (!LocaleInstalled(kComma)) GTEST_SKIP() << "no " << kComma << " locale installed";
    struct TCase {
        const char* Formula;
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {"f(7.5,2)", {7.5, 2}},
        {"2.5E-3+0.125", {0.0025, 0.125}},
        {"f(1E300,3.25E-300)", {1e300, 3.25e-300}},
    };
    for (const char* locale : Locales())
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.Formula);
            TRun r = MathpicIn(locale, {"--tree", c.Formula});
            ASSERT_EQ(r.Status, 0) << r.Err;
            QJsonParseError error;
            QJsonDocument doc = QJsonDocument::fromJson(r.Out, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << r.Out.toStdString();
            std::vector<QJsonObject> numbers;
            Numbers(doc.object(), numbers);
            ASSERT_EQ(numbers.size(), c.Values.size()) << r.Out.toStdString();
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                ASSERT_TRUE(numbers[i].value("value").isDouble());
                EXPECT_DOUBLE_EQ(numbers[i].value("value").toDouble(), c.Values[i]);
            }
        }
    // the mantissa is the text drawn: it follows the separator of the picture
    TRun comma = MathpicIn(kComma, {"--tree", "7.5"});
    EXPECT_EQ(QJsonDocument::fromJson(comma.Out).object().value("mantissa").toString(), "7,5");
    TRun point = MathpicIn(kComma, {"--decimal-point", ".", "--tree", "7.5"});
    EXPECT_EQ(QJsonDocument::fromJson(point.Out).object().value("mantissa").toString(), "7.5");
}

// In the library too, whatever the C locale: JSON numbers with a point, and null for the
// values JSON has no number for.
TEST(MathpicLocale, DumpJsonWritesNumbersLocaleFree) {
    testing_support::TLocaleScope comma(kComma);
    struct TCase {
        long double Value;
        QJsonValue Expected;
    };
    const TCase cases[] = {{7.5L, 7.5},
                           {-0.125L, -0.125},
                           {1e300L, 1e300},
                           {123456789012345.0L, 123456789012345.0},
                           {std::numeric_limits<long double>::infinity(), QJsonValue::Null},
                           {-std::numeric_limits<long double>::infinity(), QJsonValue::Null},
                           {std::numeric_limits<long double>::quiet_NaN(), QJsonValue::Null}};
    for (const TCase& c : cases) {
        mathpic::engine::TExprNumber node(c.Value, false);
        std::string json = mathpic::engine::DumpJson(&node);
        SCOPED_TRACE(json);
        QJsonParseError error;
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(o.value("value"), c.Expected);
    }
    if (!comma.Active) GTEST_SKIP() << "checked under the C locale only: no " << kComma;
}

// The service's picture of formula with the given separator (0: the test's own C locale).
QImage ServicePicture(const std::string& formula, char point) {
    mathpic::engine::TDecimalPointScope scope(point);
    mathpic::picture::TDrawSession session;
    mathpic::picture::SetDrawSize(16);
    return mathpic::picture::ExprBitmap("", formula, "")->Image();
}

TEST(MathpicLocale, DecimalPointOptionSettlesThePicture) {
    QTemporaryDir dir;
    const std::string formula = "7.5+2.5E-3*x";
    const QImage withPoint = ServicePicture(formula, '.');
    const QImage withComma = ServicePicture(formula, ',');
    ASSERT_FALSE(SamePixels(withPoint, withComma));
    for (const char* locale : Locales()) {
        SCOPED_TRACE(locale);
        struct TCase {
            QStringList Options;
            const QImage* Expected;
        };
        const QImage* own = std::string(locale) == kComma ? &withComma : &withPoint;
        const TCase cases[] = {
            {{"--decimal-point", "."}, &withPoint},
            {{"--decimal-point", ","}, &withComma},
            {{}, own}, // without the option, the locale's
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Options.join(' ').toStdString());
            QString out = QDir(dir.path()).filePath("n.png");
            TRun r = MathpicIn(locale,
                               c.Options + QStringList{"--size", "16",
                                                       QString::fromStdString(formula), "-o", out});
            ASSERT_EQ(r.Status, 0) << r.Err;
            EXPECT_TRUE(SamePixels(QImage(out), *c.Expected));
        }
        // the batch and the vector forms take it too
        TRun batch = testing_support::RunProgram(
            MATHPIC_EXE, {"--decimal-point", ",", "--size", "16", "--batch", dir.filePath("b")},
            QByteArray::fromStdString(formula + "\n"));
        ASSERT_EQ(batch.Status, 0) << batch.Err;
        EXPECT_TRUE(SamePixels(QImage(dir.filePath("b/0001.png")), withComma));
        QString svg = dir.filePath("n.svg");
        TRun vector = MathpicIn(locale, {"--decimal-point", ",", "7.5", "-o", svg});
        ASSERT_EQ(vector.Status, 0) << vector.Err;
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        // the text is kept as text, one glyph to an element
        EXPECT_TRUE(text.contains(">,<")) << text.toStdString();
        EXPECT_FALSE(text.contains(">.<"));
    }
}

TEST(MathpicLocale, DecimalPointOtherThanPointOrCommaIsAUsageError) {
    QTemporaryDir dir;
    for (const char* bad : {";", "..", "", "0", "comma", "\xD0\x9C"}) {
        SCOPED_TRACE(bad);
        QString out = dir.filePath("x.png");
        TRun r =
            testing_support::RunProgram(MATHPIC_EXE, {"--decimal-point", bad, "1.5", "-o", out});
        EXPECT_EQ(r.Status, 2);
        EXPECT_NE(r.Err.find("--decimal-point"), std::string::npos) << r.Err;
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The output format is the one the file's extension names, in any case; any other name is a
// usage error that names the formats and writes nothing; "-" is PNG.
TEST(MathpicFormat, OutputFollowsTheExtension) {
    testing_support::ExpectFormatFollowsTheExtension(MATHPIC_EXE, {"x^2+1", "-o"}, "");
    QTemporaryDir dir;
    // a bad name is the usage error even for a formula that would be rejected
    TRun both = testing_support::RunProgram(MATHPIC_EXE, {"a+(", "-o", dir.filePath("b.jpg")});
    EXPECT_EQ(both.Status, 2);
    TRun out = testing_support::RunProgram(MATHPIC_EXE, {"x^2+1", "-o", "-"});
    ASSERT_EQ(out.Status, 0) << out.Err;
    EXPECT_TRUE(out.Out.startsWith("\x89PNG"));
}

} // namespace
