#include "HeadlessWorld.h"
#include "program/StartUp.h"
#include "ui/SkyStyle.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

const char kPalette[] =
    "window=#DDEEFF\ncontrol=#FFFFFF\ntext=#102030\nselection=#3399FF\n"
    "selection_text=#FFFFFF\ntab=#CCE0F5\ntab_text=#102030\nstatus=#B0D0F0\n"
    "status_text=#000000\nframe_shadow=#808080\nframe_light=#FFFFFF\n";

std::vector<unsigned char> Stored(std::string_view signature, std::string_view content) {
  std::vector<unsigned char> bytes(signature.begin(), signature.end());
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::vector<unsigned char> stream(size);
  compress(stream.data(), &size, reinterpret_cast<const Bytef*>(content.data()),
           static_cast<uLong>(content.size()));
  bytes.insert(bytes.end(), stream.begin(), stream.begin() + static_cast<long>(size));
  return bytes;
}

struct Start : HeadlessWorld {
  int exit_code = -1;
  void Run(std::vector<NamedResource> styles) {
    backend.style_resources = std::move(styles);
    exit_code = StartProgram(backend, Services());
  }
};

TEST(StartUp, RunsItsStepsInOrderWithTheStyleApplied) {
  Start start;
  start.Run({{"SKY", Stored("VCL_STYLE 2.0", kPalette)}});
  EXPECT_EQ(start.backend.Steps(), (std::vector<std::string>{"Initialize", "ApplyStyle", "SetTitle",
                                                             "Realize", "Show", "Run"}));
  ASSERT_TRUE(start.backend.AppliedStyle().has_value());
  EXPECT_EQ(start.backend.AppliedStyle()->window, 0xDDEEFFu);
  EXPECT_EQ(start.backend.AppliedStyle()->status_text, 0x000000u);
  EXPECT_EQ(start.backend.NativeTitle(), "Vardelin");
  EXPECT_EQ(start.exit_code, 0);
}

TEST(StartUp, AMissingStyleShowsTheErrorDialogBeforeTheTitleIsSet) {
  Start start;
  start.Run({{"Ocean", Stored("VCL_STYLE 2.0", kPalette)}});
  EXPECT_EQ(start.backend.Steps(),
            (std::vector<std::string>{"Initialize", "Box", "SetTitle", "Realize", "Show", "Run"}));
  ASSERT_EQ(start.backend.Boxes().size(), 1u);
  EXPECT_EQ(start.backend.Boxes()[0],
            (MessageBoxRequest{"Error", "Style 'Sky' not found", BoxIcon::Error, "Close"}));
  EXPECT_FALSE(start.backend.AppliedStyle().has_value());
}

TEST(StartUp, ADamagedStyleIsReportedAndTheProgramGoesOn) {
  const std::string truncated_stream = [] {
    auto bytes = Stored("VCL_STYLE 2.0", kPalette);
    return std::string(bytes.begin(), bytes.end() - 6);
  }();
  struct Case {
    const char* why;
    std::vector<unsigned char> stored;
  } const cases[] = {
      {"wrong signature", Stored("VCL_STYLE 1.0", kPalette)},
      {"signature alone",
       std::vector<unsigned char>(kStyleSignature.begin(), kStyleSignature.end())},
      {"cut stream", std::vector<unsigned char>(truncated_stream.begin(), truncated_stream.end())},
      {"not a colour", Stored("VCL_STYLE 2.0", "window=#GGGGGG\n")},
      {"colours missing", Stored("VCL_STYLE 2.0", "window=#FFFFFF\n")},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Start start;
    start.Run({{"Sky", c.stored}});
    ASSERT_EQ(start.backend.Boxes().size(), 1u);
    EXPECT_EQ(start.backend.Boxes()[0],
              (MessageBoxRequest{"Vardelin", "Style 'Sky' is damaged.", BoxIcon::Error, ""}));
    EXPECT_FALSE(start.backend.AppliedStyle().has_value());
    EXPECT_EQ(start.backend.Steps().back(), "Run");
  }
}

TEST(StartUp, TheStoredSkyStyleDecodes) {
  std::FILE* file = std::fopen(VARDELIN_RESOURCES "/Sky.vsf", "rb");
  ASSERT_NE(file, nullptr);
  std::vector<unsigned char> stored(4096);
  stored.resize(std::fread(stored.data(), 1, stored.size(), file));
  std::fclose(file);
  const StylePalette palette = DecodeStyle("Sky", stored);
  EXPECT_NE(palette.window, palette.text);
  EXPECT_NE(palette.frame_shadow, palette.window);
}

}  // namespace
