#include "print_test/printestg.h"

#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "image_input/read_image.h"
#include "platform/core/log.h"
#include "platform/ui/dialogs.h"
#include "print_test/getroim.h"
#include "print_test/region_search.h"
#include "settings/inifile.h"

namespace cw {

namespace {

constexpr const char* kSection = "printest";

std::string current_folder() {
    std::error_code ec;
    std::string f = std::filesystem::current_path(ec).string();
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

struct PrintTestFolders {
    std::string folder, save_dir;
};

PrintTestFolders read_folders(const std::string& file_ini) {
    const std::string here = current_folder();
    PrintTestFolders d{here, here + "Results"};
    try {
        const IniReadResult r = ini_read(file_ini, {{kSection, "", "folder", "", d.folder},
                                                    {kSection, "", "save_dir", "", d.save_dir}});
        return {text_of(r.values.at(0)), text_of(r.values.at(1))};
    } catch (const IniError& e) {
        log_line(std::string("Print test settings not read, defaults taken: ") + e.what());
        return d;
    }
}

void write_folders(const std::string& file_ini, const PrintTestFolders& f) {
    try {
        ini_write(file_ini, {{kSection, "", "folder", f.folder}, {kSection, "", "save_dir", f.save_dir}},
                  "plain");
    } catch (const IniError& e) {
        log_line(std::string("Print test settings not written: ") + e.what());
    }
}

// The words for a failure the print test could not go on from.
std::string failure_text(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "Not enough memory for this picture (" + std::string(e.what()) + ")";
    return e.what();
}

// The print test from the chooser to the summary; it may throw.
PrintTestResult run_print_test(const std::string& file_ini) {
    PrintTestResult ptout;
    const PrintTestFolders stored = read_folders(file_ini);
    const std::string& pathorig = stored.folder;
    std::string save_dir_name = stored.save_dir;

    const FileChoice chosen = dialogs().open_file(pathorig + "*.*", kPrintTestChooserTitle, "");
    if (chosen.cancelled() || chosen.folder.empty()) return ptout;
    const std::string& imgfname = chosen.name;
    const std::string& pathname = chosen.folder;
    const std::string fullname = pathname + imgfname;

    LoadedImage im = read_image(fullname, false, true, file_ini);
    if (im.im_orig.empty()) return ptout;

    if (pathorig != pathname) save_dir_name = pathname + "Results";
    write_folders(file_ini, {pathname, save_dir_name});
    log_line(imgfname);

    // The region search reads colour; a grey picture is refused before any window opens.
    if (im.im_orig.chans() != 3) {
        dialogs().message_wait({"The print test needs a colour image:", imgfname}, "Bad input image",
                               MsgIcon::Warn);
        return ptout;
    }

    const double im255 = im.im_orig.is16() ? 65535 : 255;
    RoiSelection sel = getroim(im.im_orig, imgfname, "", "printest", im255, file_ini);
    // A selection abandoned for another window left its window open: the print test is over.
    if (sel.window) sel.window.destroy();
    if (sel.im_crop.empty() || sel.im_crop[0].empty()) return ptout;
    im = LoadedImage();  // only the crop is needed from here on

    ptout.title = imgfname;
    // (handed over: the search works in the crop's buffer and keeps it for the next test)
    std::optional<ColorArray> summary = locate_regions(std::move(sel.im_crop[0]));
    sel.im_crop.clear();
    if (!summary) {
        ptout.title = kPrintTestCancelled;
        return ptout;
    }
    ptout.outarg2 = std::move(*summary);
    return ptout;
}

}  // namespace

PrintTestResult printestg(const std::string& file_ini) {
    std::string failure;
    try {
        return run_print_test(file_ini);
    } catch (const std::exception& e) {
        failure = failure_text(e);
    } catch (...) {
        failure = "An unknown failure";
    }
    log_line("Print test stopped: " + failure);
    try {
        dialogs().message_wait({"The print test could not go on:", failure}, "Print test failed", MsgIcon::Warn);
    } catch (...) {  // the console line above has said it
    }
    return PrintTestResult();
}

}  // namespace cw
