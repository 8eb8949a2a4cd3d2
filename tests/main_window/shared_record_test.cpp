// The main window's record as callbacks fetch and store it: its large arrays are shared
// between the copies, never copied by a round trip, and a session writes the settings file it
// always wrote.
#include <gtest/gtest.h>

#include <string>

#include "main_window/profile_boxes.h"
#include "plot/bigplot.h"
#include "tests/main_window/main_window_fixture.h"

namespace cw {
namespace {

// The real colour engine and plot engine; sRGB into a CMYK profile on the left, Adobe RGB into
// sRGB on the right, the photograph shown.
class SharedRecord : public test::MainWindowTest {
protected:
    void SetUp() override {
        test::MainWindowTest::SetUp();
        set_bigplot_double({});
    }
    void choose_profile(int box, const std::string& file) {
        const auto slash = file.rfind('/');
        dialogs_.multi_files.push_back({{file.substr(slash + 1)}, file.substr(0, slash + 1)});
        operate("popupmenu_P" + std::to_string(box), kChooseFile);
    }
    void show_photograph() {
        dialogs_.multi_files.push_back({{"coffee.png"}, std::string(CW_SOURCE_DIR) + "/tests/data/"});
        operate("popupmenu_pltype", 11);
    }
    void run(const std::string& tag) {
        set_guidata(win, h);
        ASSERT_TRUE(callbacks("chromaweave").run(tag + "_Callback", h[tag]));
        h = guidata<MainWindowState>(win);
    }
};

// The settings file as a scripted session leaves it, with this machine's folders named.
std::string session_text(std::string text, const std::string& temp_folder) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{CW_SOURCE_DIR, "<source>"},
                                   {temp_folder, "<temp>"}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to);
    return text;
}

TEST_F(SharedRecord, ASessionWritesTheSettingsFileItAlwaysWrote) {
    choose_profile(1, test::kSrgbFile);
    choose_profile(2, test::kCmykFile);
    choose_profile(3, test::kAdobeFile);
    operate("popupmenu_P4", 2);  // "*sRGB"
    operate("popupmenu_gamutmap_L", 3);
    operate("popupmenu_gamutmap_R", 2);
    operate("popupmenu_bpc", 2);
    operate("slider_sat", 0.7);
    for (int type : {1, 3, 5, 9}) {
        operate("popupmenu_pltype", type);
        run("pushbutton_view_L");
        run("pushbutton_view_R");
    }
    operate("popupmenu_pltres", 2);
    operate("slider_transp", 0.3);
    operate("popupmenu_HL", 2);
    operate("checkbox_HLinvert", 1);
    show_photograph();
    run("pushbutton_view_R");
    ASSERT_EQ(h.pltOK, 1);

    const std::string written = session_text(test::read_file(h.file_ini), dir_.path().string());
    const std::string golden =
        test::read_file(std::string(CW_SOURCE_DIR) + "/tests/data/session_settings.ini");
    test::write_file(test::artifact_path("session_settings.ini").string(), written);
    EXPECT_EQ(written, golden) << "compare build/artifacts/session_settings.ini";
}

}  // namespace
}  // namespace cw
