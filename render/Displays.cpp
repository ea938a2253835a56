// Which display shows which junction: the built-in displays for the built-in two, a generated
// scene for a junction read from a file.
#include "render/Displays.h"

#include <string>
#include <utility>
#include <vector>

#include "app/CRender.h"
#include "junction/Registry.h"
#include "render/JunctionShower.h"
#include "render/system1Shower.h"
#include "render/system2Shower.h"
#include "scenegen/street_cache.h"

namespace {

// Turns a lane's movements into scenegen's flag byte by OR. A left-and-through lane gives kLeft |
// kThrough, a repeated movement changes nothing, and an empty list gives 0.
std::uint8_t MovementBits(const std::vector<junction::file::Movement>& movements) {
  std::uint8_t bits = 0;
  for (const junction::file::Movement movement : movements) {
    switch (movement) {
      case junction::file::Movement::left:
        bits |= scenegen::kLeft;
        break;
      case junction::file::Movement::through:
        bits |= scenegen::kThrough;
        break;
      case junction::file::Movement::right:
        bits |= scenegen::kRight;
        break;
    }
  }
  return bits;
}

// The street of a junction file's junction as the scene generator takes it.
scenegen::Layout LayoutOf(const junction::FileJunction& junction) {
  const junction::file::Junction& file = junction.File();
  scenegen::Layout layout;
  layout.kerb_radius = file.kerbRadius;
  layout.ground_x = file.groundCentre.x;
  layout.ground_z = file.groundCentre.z;
  // The stop line comes from junction.Arms() at the file's arm index, so that list must hold at
  // least as many arms as the file, in the same order.
  for (std::size_t a = 0; a < file.arms.size(); ++a) {
    const junction::file::Arm& arm = file.arms[a];
    scenegen::Arm drawn;
    drawn.heading = arm.heading;
    for (const junction::file::LaneIn& lane : arm.lanesIn)
      drawn.lanes_in.push_back({lane.width, MovementBits(lane.movements)});
    drawn.lanes_out = arm.lanesOut;
    drawn.stop_line = junction.Arms()[a].stopLine;
    layout.arms.push_back(std::move(drawn));
  }
  for (const junction::file::Crosswalk& walk : file.crosswalks) {
    layout.crosswalks.push_back(
        {static_cast<int>(walk.arm), walk.distance, walk.width, walk.refuge});
  }
  return layout;
}

std::vector<scene::HeadMount> MountsOf(const junction::Description& junction) {
  std::vector<scene::HeadMount> mounts;
  // Makes one entry per mount of each head, carrying the head's index so that the display finds
  // that head's lamps for every model of it. A head with several mounts shows the same lamps on
  // each.
  for (std::size_t head = 0; head < junction.HeadCount(); ++head) {
    const auto kind = junction.IsTraffic(head) ? scene::HeadMount::Kind::vehicles
                                               : scene::HeadMount::Kind::pedestrians;
    for (const junction::Mount& mount : junction.heads[head].mounts)
      mounts.push_back({mount.at.x, mount.at.z, mount.facing, static_cast<int>(head), kind});
  }
  return mounts;
}

// The junction's title heads the help text, above the list of keys the overlay shows.
std::string HelpText(const junction::Description& junction) {
  return std::string(junction.title) +
         "\n\nUse the following Keys:\no - switch off\na - switch on\nb - blink mode\nNum+ - "
         "increase speed\nNum- - decrease speed\nNum0 - set standart speed\n\ns - switch "
         "junction";
}

// A generated junction's display that shows, every frame, what the running controller's heads
// show.
class FileJunctionShower : public JunctionShower {
 public:
  // heads_ is the description's head count. The base sizes its lamp list from the mounts' highest
  // head index plus one, and SetLamps ignores any head beyond that.
  FileJunctionShower(IDirect3DDevice9* on, int width, int height,
                     const junction::FileJunction& file, const junction::Description& junction,
                     scene::SceneLayer* drawn)
      : JunctionShower(on, width, height, LayoutOf(file), MountsOf(junction),
                       scenegen::StreetCacheFolder().string(), HelpText(junction), drawn),
        heads_(junction.HeadCount()) {}

  void Show(bool extra) override {
    // Without a renderer, the lamps keep the last values set (all bits clear at first), and the
    // scene is still drawn.
    if (g_render != nullptr) {
      const safety::SignalView view = g_render->CurrentSignals();
      for (std::size_t head = 0; head < heads_; ++head)
        SetLamps(static_cast<int>(head), view.lamps[head]);
    }
    JunctionShower::Show(extra);
  }

 private:
  std::size_t heads_ = 0;
};

}  // namespace

std::unique_ptr<Shower> MakeDisplay(junction::Kind kind, IDirect3DDevice9* device, int width,
                                    int height, scene::SceneLayer* layer) {
  // A junction registered from a file takes precedence. Otherwise the crossing kind gets system1's
  // display, and every other kind gets system2's.
  if (const junction::FileJunction* file = junction::RegisteredFile(kind)) {
    return std::make_unique<FileJunctionShower>(device, width, height, *file,
                                                junction::Describe(kind), layer);
  }
  if (kind == junction::Kind::crossing)
    return std::make_unique<system1Shower>(device, width, height, layer);
  return std::make_unique<system2Shower>(device, width, height, layer);
}
