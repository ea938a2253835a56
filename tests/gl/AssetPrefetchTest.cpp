// Decoding ahead on worker threads: whatever the number of workers, the outcomes are those of
// decoding each request in turn on one thread, in request order; a prefetch nobody finishes is
// stopped and joined.
#include "render/platform/gl/asset_prefetch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/gl/gl_test_support.h"

namespace {

using gl_backend::AssetPrefetch;
using gl_backend::Decoded;
using gl_backend::DecodedMesh;
using gl_backend::DecodedTexture;

// What a test compares of an outcome: failure, reason, and the decoded bytes.
std::string Summary(const Decoded& decoded) {
  // Outcomes are compared as strings, so any difference in file, failure, reason or decoded bytes
  // shows up as a mismatch.
  std::string out = decoded.file + (decoded.failed ? " failed: " + decoded.error : " ok");
  if (const auto* texture = std::get_if<DecodedTexture>(&decoded.asset)) {
    for (const image::Image& level : texture->levels) {
      out += " " + std::to_string(level.width) + "x" + std::to_string(level.height) + ":";
      out.append(level.rgba.begin(), level.rgba.end());
    }
  }
  if (const auto* mesh = std::get_if<DecodedMesh>(&decoded.asset)) {
    // Raw vertex and index bytes are appended, so equality is bit-for-bit, floats included.
    out.append(reinterpret_cast<const char*>(mesh->vertices.data()),
               mesh->vertices.size() * sizeof(xfile::Vertex));
    out.append(reinterpret_cast<const char*>(mesh->indices.data()),
               mesh->indices.size() * sizeof(std::uint32_t));
    for (const gl_backend::MeshSubset& s : mesh->subsets)
      out += " " + std::to_string(s.attribute) + "@" + std::to_string(s.first) + "+" +
             std::to_string(s.count);
  }
  return out;
}

class AssetPrefetchTest : public ::testing::Test {
 protected:
  // The requests mix successes and failures: a valid mesh, a valid JPEG, a JPEG cut in half, a
  // path that does not exist, and a text file without a Mesh.
  AssetPrefetchTest() {
    using gltest::Rgb;
    std::vector<gltest::XVertex> vertices;
    std::vector<gltest::XTriangle> triangles;
    gltest::AddQuad(-1, -1, 0, 0, 1, 1, vertices, triangles);
    gltest::AddQuad(0, 0, 1, 1, 1, 0, vertices, triangles);
    const std::string jpeg = gltest::JpegBytes(24, 10, [](int x, int y) {
      return Rgb{x * 10, y * 20, 99};
    });
    const auto texture = [](std::string path) {
      return LoadRequest{LoadRequest::Kind::texture, std::move(path), {}};
    };
    requests_ = {
        LoadRequest{LoadRequest::Kind::mesh,
                    dir_.Write("quads.x", gltest::XFileText(vertices, triangles)),
                    {}},
        texture(dir_.Write("picture.jpg", jpeg)),
        texture(dir_.Write("half.jpg", jpeg.substr(0, jpeg.size() / 2))),
        texture(dir_.Write("missing.jpg", "") + ".gone"),
        LoadRequest{LoadRequest::Kind::mesh, dir_.Write("text.x", "no mesh at all"), {}},
    };
  }

  gltest::TempDir dir_;
  std::vector<LoadRequest> requests_;
};

TEST_F(AssetPrefetchTest, GivesWhatDecodingOneAfterAnotherGivesInRequestOrder) {
  std::vector<std::string> serial;
  for (const LoadRequest& request : requests_)
    serial.push_back(Summary(gl_backend::Decode(request)));
  // Zero workers is tried too, alongside one and four.
  for (const unsigned threads : {0u, 1u, 4u}) {
    AssetPrefetch prefetch(requests_, threads);
    const auto outcomes = prefetch.Finish();
    ASSERT_EQ(outcomes.size(), requests_.size()) << threads;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_EQ(outcomes[i].first.path, requests_[i].path) << threads;
      EXPECT_EQ(Summary(outcomes[i].second), serial[i]) << threads << " workers, request " << i;
    }
    // A second Finish returns nothing because the outcomes were already handed over.
    EXPECT_TRUE(prefetch.Finish().empty()) << "handed over once";
  }
}

TEST_F(AssetPrefetchTest, APrefetchNobodyFinishesIsStoppedAndJoined) {
  std::vector<LoadRequest> many;
  for (int i = 0; i < 50; ++i)
    many.insert(many.end(), requests_.begin(), requests_.end());
  { AssetPrefetch prefetch(many, 4); }
  // The test only needs the scope above to end without hanging or crashing.
  SUCCEED() << "the destructor returned with every worker joined";
}

TEST(AssetPrefetch, LeavesOneCoreToTheMainThreadAndUsesAtMostFour) {
  // The expected values: 0 to 2 cores give 1 worker, 3 give 2, and 64 give 4.
  EXPECT_EQ(AssetPrefetch::ThreadsFor(0), 1u);
  EXPECT_EQ(AssetPrefetch::ThreadsFor(1), 1u);
  EXPECT_EQ(AssetPrefetch::ThreadsFor(2), 1u);
  EXPECT_EQ(AssetPrefetch::ThreadsFor(3), 2u);
  EXPECT_EQ(AssetPrefetch::ThreadsFor(64), 4u);
}

}  // namespace
