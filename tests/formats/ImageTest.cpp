// JPEG decoding: orientation, size, damaged data, the size limits at their edges; mip chains.
#include "render/platform/formats/image.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scenegen/jpeg.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr int kWidth = 32;
constexpr int kHeight = 16;
const Rgb kTopLeft{255, 0, 0}, kTopRight{0, 255, 0}, kBottomLeft{0, 0, 255},
    kBottomRight{255, 255, 255};

Rgb QuadrantColour(int x, int y) {
  const bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
  return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

// Encodes a kWidth x kHeight picture with a different colour in each quadrant, top row first.
std::string EncodeQuadrants(scenegen::Chroma chroma) {
  scenegen::Picture picture{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c : QuadrantColour(x, y)) {
        picture.rgb.push_back(static_cast<std::uint8_t>(c));
      }
    }
  }
  std::string bytes;
  std::string error;
  EXPECT_TRUE(scenegen::EncodeJpeg(picture, 95, chroma, bytes, error)) << error;
  return bytes;
}

TEST(DecodeJpeg, DecodesTopRowFirstWithTheEncodedSize) {
  for (scenegen::Chroma chroma : {scenegen::Chroma::kFull, scenegen::Chroma::kHalf}) {
    image::Image picture;
    std::string error;
    ASSERT_TRUE(image::DecodeJpeg(EncodeQuadrants(chroma), picture, error)) << error;
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    ASSERT_EQ(picture.rgba.size(), std::size_t{kWidth * kHeight * 4});
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{3, 3}, {28, 3}, {3, 12}, {28, 12}}) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
      const Rgb expected = QuadrantColour(x, y);
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(picture.rgba[at + c], expected[c], 12) << "pixel " << x << "," << y;
      }
      EXPECT_EQ(picture.rgba[at + 3], 255);
    }
  }
}

TEST(DecodeJpeg, EveryTruncationAndGarbageFailsCleanly) {
  const std::string valid = EncodeQuadrants(scenegen::Chroma::kFull);
  std::vector<std::string> inputs = {"", "not a jpeg at all", "\x89PNG\r\n\x1a\n",
                                     std::string(valid.size(), '\xff')};
  for (std::size_t length = 1; length < valid.size(); ++length) {
    inputs.push_back(valid.substr(0, length));
  }
  for (const std::string& input : inputs) {
    image::Image picture;
    picture.width = 3;
    picture.rgba.resize(12);
    std::string error;
    EXPECT_FALSE(image::DecodeJpeg(input, picture, error)) << input.size() << " bytes";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.rgba.empty());
  }
}

// Rewrites the frame header's height and width (big-endian, after length and precision).
std::string WithSize(std::string jpeg, int width, int height) {
  const std::size_t sof = jpeg.find("\xff\xc0");
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xff);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xff);
  return jpeg;
}

// Encodes a flat grey picture of the given size.
std::string EncodeGrey(int width, int height) {
  const std::vector<unsigned char> grey(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 128);
  const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(handle.get(), grey.data(), width, 0, height, TJPF_GRAY, &jpeg, &size,
                        TJSAMP_GRAY, 90, 0),
            0);
  std::string bytes(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  return bytes;
}

// Real pictures right at each limit decode; one pixel more is refused from the header.
TEST(DecodeJpeg, SizesAreAcceptedUpToTheLimitsAndRefusedOnePixelBeyond) {
  struct Case {
    int width, height;
    bool accepted;
  };
  const int side = image::kMaxSide;
  const int rows = static_cast<int>(image::kMaxPixels / side);
  const Case cases[] = {{side, 1, true},      {side + 1, 1, false},   {1, side, true},
                        {1, side + 1, false}, {side, rows, true},     {side, rows + 1, false},
                        {rows, side, true},   {rows + 1, side, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    image::Image picture;
    std::string error;
    EXPECT_EQ(image::DecodeJpeg(EncodeGrey(c.width, c.height), picture, error), c.accepted)
        << error;
    if (c.accepted) {
      EXPECT_EQ(picture.width, c.width);
      EXPECT_EQ(picture.rgba.size(), std::size_t(c.width) * std::size_t(c.height) * 4);
    } else {
      EXPECT_NE(error.find("is out of range"), std::string::npos) << error;
      EXPECT_TRUE(picture.rgba.empty());
    }
  }
}

// The header's size is judged before the pixels are allocated: sides within the limit whose
// product is not, or more pixels than the file's length can hold, never reach the decoder.
TEST(DecodeJpeg, ImplausibleSizesAreRefusedFromTheHeader) {
  struct Case {
    int width, height;
    std::size_t length;  // the file padded after its end to this many bytes
    const char* error;
  };
  const std::size_t plausible16k = std::size_t{16384} * 16384 / image::kMaxPixelsPerByte;
  const Case cases[] = {
      {16384, 16384, plausible16k, "JPEG size 16384x16384 is out of range"},
      {1024, 1024, 534, "JPEG size 1024x1024 cannot be held by 534 bytes"},
      {1024, 513, 1024, "JPEG size 1024x513 cannot be held by 1024 bytes"},
      // Exactly as many pixels as 1024 bytes can hold: judged plausible, then the data is short.
      {1024, 512, 1024, "JPEG data: "},
  };
  const std::string valid = EncodeGrey(8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string jpeg = WithSize(valid, c.width, c.height);
    ASSERT_LE(jpeg.size(), c.length);
    jpeg.resize(c.length, '\0');
    image::Image picture;
    std::string error;
    EXPECT_FALSE(image::DecodeJpeg(jpeg, picture, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_TRUE(picture.rgba.empty());
  }
}

// A picture whose pixel (x, y) has red x, green y, blue `blue` and full alpha.
image::Image Ramp(int width, int height, int blue) {
  image::Image picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                           static_cast<std::uint8_t>(blue), 255});
    }
  }
  return picture;
}

TEST(MipChain, HalvesEachSideDownToOnePixelAsTextureLevelsAre) {
  struct Case {
    int width, height;
    std::vector<std::array<int, 2>> levels;
  };
  const std::vector<Case> cases = {
      {1, 1, {{1, 1}}},
      {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
      {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
      {256,
       512,
       {{256, 512},
        {128, 256},
        {64, 128},
        {32, 64},
        {16, 32},
        {8, 16},
        {4, 8},
        {2, 4},
        {1, 2},
        {1, 1}}},
  };
  for (const Case& c : cases) {
    const std::vector<image::Image> chain = image::MipChain(Ramp(c.width, c.height, 7));
    ASSERT_EQ(chain.size(), c.levels.size()) << c.width << "x" << c.height;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].width, c.levels[i][0]) << c.width << "x" << c.height << " level " << i;
      EXPECT_EQ(chain[i].height, c.levels[i][1]) << c.width << "x" << c.height << " level " << i;
      EXPECT_EQ(chain[i].rgba.size(),
                static_cast<std::size_t>(chain[i].width * chain[i].height * 4));
    }
  }
}

TEST(MipChain, EachPixelIsTheRoundedMeanOfTheTwoByTwoAboveIt) {
  const std::vector<image::Image> chain = image::MipChain(Ramp(5, 3, 7));
  const image::Image& half = chain[1];  // 2x1 from 5x3: columns 0-1 and 2-3, rows 0-1
  // Red: (0+1+0+1)/4 = 0.5 rounds up to 1; (2+3+2+3)/4 = 2.5 to 3. Green: (0+0+1+1)/4 = 0.5 to 1.
  const std::vector<std::uint8_t> expected = {1, 1, 7, 255, 3, 1, 7, 255};
  EXPECT_EQ(half.rgba, expected);
  // 1x1 from 2x1: the side of 1 repeats its row.
  EXPECT_EQ(chain[2].rgba, (std::vector<std::uint8_t>{2, 1, 7, 255}));
}

}  // namespace
