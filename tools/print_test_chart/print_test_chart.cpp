// print_test_chart <chart.tif> <chart.png>: draws the print test's chart on its page
// (print_test/print_test_chart.h) at 300 pixels per inch and writes it as a 16-bit TIFF and
// an 8-bit PNG, both tagged as sRGB with the profile embedded.
#include <cstdio>
#include <string>

#include "platform/colour_engine/icctrans.h"
#include "platform/image_io/image_io.h"
#include "print_test/print_test_chart.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_test_chart <chart.tif> <chart.png>\n");
        return 2;
    }
    const cw::PrintTestChartPage page = cw::print_test_chart_page();
    const cw::Image16 chart = cw::draw_print_test_chart(page);
    cw::ImageWriteOptions options;
    options.icc_profile = cw::srgb_profile_file();
    options.ppi = page.ppi;
    options.tiff_compression = "deflate";
    if (options.icc_profile.empty()) {
        std::fprintf(stderr, "print_test_chart: no sRGB profile to embed\n");
        return 1;
    }
    cw::Image8 chart8(chart.rows, chart.cols, chart.chans);
    for (size_t i = 0; i < chart.size(); ++i)
        chart8.data[i] = static_cast<uint8_t>((chart.data[i] * 255u + 32767u) / 65535u);
    const cw::ImageIoOutcome tif = cw::write_image_file(chart, argv[1], "tif", options);
    const cw::ImageIoOutcome png = tif.ok() ? cw::write_image_file(chart8, argv[2], "png", options) : tif;
    if (!png.ok()) {
        std::fprintf(stderr, "print_test_chart: %s\n", png.error.c_str());
        return 1;
    }
    return 0;
}
