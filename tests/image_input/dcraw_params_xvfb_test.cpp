// The raw-conversion options dialog on a real X server: placed on the screen, captured to
// build/artifacts/dcraw_params_xvfb.png, ended by its continue button.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "image_input/dcraw_params.h"
#include "platform/ui/root.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

class DcrawParamsXvfb : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        set_program_folder(CW_SOURCE_DIR "/");
    }
};

TEST_F(DcrawParamsXvfb, TheDialogIsShownCentredAndCaptured) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    set_default_text_font_size(10);
    RawConverterSettings d;
    d.delfile = 1;
    d.save = "png";
    d.bdep = " -6 ";
    QImage shot;
    QRect screen_rect, window_rect;
    soon([&] {
        Window w = find_window(kDcrawParamsWindow);
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        screen_rect = QGuiApplication::primaryScreen()->geometry();
        window_rect = w.widget()->frameGeometry();
        shot = QGuiApplication::primaryScreen()->grabWindow(w.widget()->winId()).toImage();
        w["pushbutton_cont"].as<QAbstractButton>()->click();
    });
    const DcrawParamsResult r = dcraw_params(d);
    EXPECT_EQ(r.answer, "Convert");

    // No calling window: centred on the screen.
    EXPECT_NEAR(window_rect.center().x(), screen_rect.center().x(), 2);
    EXPECT_NEAR(window_rect.center().y(), screen_rect.center().y(), 2);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), window_rect.size());
    EXPECT_TRUE(shot.save(QString::fromStdString(artifact_path("dcraw_params_xvfb.png").string())));
}

}  // namespace
}  // namespace cw::test
