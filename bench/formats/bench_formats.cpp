// Measures loading a 2,000-triangle .x model from disk and decoding a 512x512 JPEG, in
// milliseconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/BoundedFile.h"
#include "render/platform/formats/image.h"
#include "render/platform/formats/xfile.h"
#include "scenegen/jpeg.h"

namespace {

// Quads per row; counts that are not a multiple of it leave the last row short.
constexpr int kGridColumns = 32;

// A grid of `quads` quads (two triangles each) in a transformed frame, with normals, texture
// coordinates and two materials.
std::string GridModel(int quads) {
  const int columns = kGridColumns;
  // Rows round up. For 1000 quads, rows = (1000+31)/32 = 32, giving 33×33 = 1089 vertices, and the
  // last row holds only 1000 − 31×32 = 8 quads.
  const int rows = (quads + columns - 1) / columns;
  std::string text =
      "xof 0303txt 0032\nFrame Grid {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, "
      "0,0,1,0, 5,0,-5,1;; }\n Mesh {\n";
  const int vertices = (columns + 1) * (rows + 1);
  text += "  " + std::to_string(vertices) + ";\n";
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      // Vertices sit 0.25 apart in the plane where y is 0. Entries end in ";," and the last in
      // ";;", following the list syntax of the .x text format.
      text += "  " + std::to_string(c * 0.25) + ";0.000000;" + std::to_string(r * 0.25) +
              (r == rows && c == columns ? ";;\n" : ";,\n");
    }
  }
  text += "  " + std::to_string(quads) + ";\n";
  for (int q = 0; q < quads; ++q) {
    const int r = q / columns, c = q % columns;
    // `a` is the quad's corner in the current row. The face runs a, the vertex below it, the one
    // below-right, then a+1. For q = 33: r = 1, c = 1, a = 34, so the face is 34, 67, 68, 35.
    const int a = r * (columns + 1) + c;
    text += "  4;" + std::to_string(a) + "," + std::to_string(a + columns + 1) + "," +
            std::to_string(a + columns + 2) + "," + std::to_string(a + 1) +
            (q + 1 == quads ? ";;\n" : ";,\n");
  }
  // A single normal is shared by every face through index 0.
  text += "  MeshNormals { 1; 0.000000;1.000000;0.000000;; " + std::to_string(quads) + ";\n";
  for (int q = 0; q < quads; ++q) {
    text += std::string("   4;0,0,0,0") + (q + 1 == quads ? ";;\n" : ";,\n");
  }
  text += "  }\n  MeshTextureCoords { " + std::to_string(vertices) + ";\n";
  for (int v = 0; v < vertices; ++v) {
    // Texture coordinates are column/32 and row/rows, so both span 0 to 1 across the grid.
    text += "   " + std::to_string((v % (columns + 1)) / double(columns)) + ";" +
            std::to_string((v / (columns + 1)) / double(rows)) +
            (v + 1 == vertices ? ";;\n" : ";,\n");
  }
  text += "  }\n  MeshMaterialList { 2; " + std::to_string(quads) + ";\n";
  for (int q = 0; q < quads; ++q) {
    // The quads alternate between material 0, which carries the texture file, and material 1.
    text += std::string("   ") + (q % 2 == 0 ? "0" : "1") + (q + 1 == quads ? ";;\n" : ",\n");
  }
  text +=
      "   Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"grid.jpg\"; } }\n"
      "   Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n  }\n }\n}\n";
  return text;
}

// Writes the model to a temporary file for the lifetime of the benchmark.
class ModelFile {
 public:
  ModelFile()
      : path_((std::filesystem::temp_directory_path() /
               ("kz_bench_grid_" + std::to_string(::getpid()) + ".x"))
                  .string()) {
    // 1000 quads give the 2,000 triangles being measured.
    std::ofstream(path_, std::ios::binary) << GridModel(1000);
  }
  ~ModelFile() { std::filesystem::remove(path_); }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_LoadXFile(benchmark::State& state) {
  // The file is written once, outside the timed loop, so every iteration measures only reading
  // from disk and parsing.
  const ModelFile file;
  std::size_t triangles = 0;
  for (auto _ : state) {
    std::string bytes, error;
    xfile::Mesh mesh;
    if (!files::ReadBounded(file.path(), xfile::kMaxFileSize, bytes, error) ||
        !xfile::Parse(bytes, mesh, error)) {
      // A read or parse failure ends the benchmark with that error instead of timing a failed
      // path.
      state.SkipWithError(error.c_str());
      return;
    }
    // Reported as the triangle count, so a run shows that the whole model was parsed.
    triangles = mesh.attributes.size();
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadXFile)->Unit(benchmark::kMillisecond);

// A 512x512 picture with gradients and noise-like detail, encoded at quality 90, 4:2:0.
std::string TestJpeg(int size) {
  scenegen::Picture picture{size, size, {}};
  std::vector<std::uint8_t>& rgb = picture.rgb;
  rgb.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const std::size_t pixel = i / 3, x = pixel % static_cast<std::size_t>(size),
                      y = pixel / static_cast<std::size_t>(size);
    // Each channel uses a different slope in x, plus y and (x·y) mod 17, wrapped to a byte, so
    // neighbouring blocks differ and the encoder has detail to keep.
    rgb[i] = static_cast<unsigned char>((x * (i % 3 + 1) + y * 3 + (x * y) % 17) & 0xff);
  }
  std::string bytes;
  std::string error;
  // On encode failure the error goes to standard error and an empty string comes back. The decode
  // benchmark then skips with the decoder's own error.
  if (!scenegen::EncodeJpeg(picture, 90, scenegen::Chroma::kHalf, bytes, error))
    std::fprintf(stderr, "bench_formats: %s\n", error.c_str());
  return bytes;
}

void BM_DecodeJpeg512(benchmark::State& state) {
  // The picture is encoded once, outside the loop, so only decoding is timed.
  const std::string jpeg = TestJpeg(512);
  for (auto _ : state) {
    image::Image picture;
    std::string error;
    if (!image::DecodeJpeg(jpeg, picture, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(picture.rgba.data());
  }
  // The compressed size is recorded beside the timing.
  state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeJpeg512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
