// The programs' picture field: what it paints on the screen, the formula view over the grey
// field, is the snapshot it reports, and the picture is the framed picture of the service.
#include "controls/framed_picture.h"
#include "controls/image_view.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageView, PaintsTheFramedFormulaItShows) {
    mathpic::controls::TImage image;
    EXPECT_TRUE(image.Snapshot().isNull());
    const mathpic::controls::TFramedFormula framed{
        12, mathpic::surface::clGreen, mathpic::surface::clBlue, "ПФ: ", "2/p-1/(p+2)", "  "};
    mathpic::controls::ShowFramed(image, framed);
    EXPECT_TRUE(testing_support::SamePixels(
        image.Shown(),
        testing_support::PictureAsBefore(12, mathpic::surface::clGreen, mathpic::surface::clBlue,
                                         "ПФ: ", "2/p-1/(p+2)", "  ")));
    for (QSize size : {QSize(300, 200), QSize(121, 90), QSize(640, 101)}) {
        SCOPED_TRACE(size.width());
        image.resize(size);
        QImage painted = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(painted, image.Snapshot().convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_GE(image.minimumWidth(), image.Shown().width() + 20);
}

} // namespace
