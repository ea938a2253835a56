// Where things lie on the ground of a generated junction: the kerb line with its rounded corners,
// refuge islands, the carriageway of each arm and its markings. Points are scene (x, z) as Vec2
// (x, y); an arm's local frame has `along` outwards from the centre and `across` towards its lanes
// in.
#pragma once

#include <array>
#include <vector>

#include "scenegen/junction_layout.h"
#include "scenegen/paint.h"

namespace scenegen {

class JunctionGeometry {
 public:
  // `layout` must pass CheckLayout; it is copied.
  explicit JunctionGeometry(const Layout& layout);

  // Signed distance from the kerb line: negative on the carriageway, positive off it (pavements,
  // verges and refuge islands).
  double OffRoad(Vec2 p) const;
  // The arm whose carriageway strip holds `p` (the one reaching furthest out there), or -1.
  int ArmAt(Vec2 p) const;
  // `p` in the frame of arm `arm`: x along, y across.
  Vec2 Local(int arm, Vec2 p) const;
  // `p` back from the frame of arm `arm`.
  Vec2 Scene(int arm, Vec2 local) const;
  // Total width of the lanes in and of the lanes out of arm `arm`.
  double WidthIn(int arm) const { return arms_[static_cast<std::size_t>(arm)].width_in; }
  double WidthOut(int arm) const { return arms_[static_cast<std::size_t>(arm)].width_out; }
  // Across-coordinate of the middle of lane in `lane` (0 at the kerb) of arm `arm`.
  double LaneInCentre(int arm, std::size_t lane) const;

  // Where white paint lies on the carriageway: stop lines, centre and lane lines, arrows, zebras.
  bool Painted(Vec2 p) const;
  bool InStopLine(Vec2 p) const;
  bool InZebra(Vec2 p) const;
  // Tactile paving on the pavement at the ends of the crosswalks.
  bool InTactilePad(Vec2 p) const;
  // 0..1: how worn the asphalt is by wheels at `p`.
  double WheelWear(Vec2 p) const;
  // Coordinates along and across the nearest kerb, for laying kerb stones and pavement slabs.
  Vec2 KerbFrame(Vec2 p) const;

  const Layout& layout() const { return layout_; }

 private:
  struct ArmShape {
    Vec2 out;   // unit, from the centre outwards
    Vec2 left;  // unit, towards the lanes in
    double width_in = 0.0;
    double width_out = 0.0;
  };
  // The corner between an arm and the next one clockwise.
  struct Sector {
    int first = 0;       // the arm it starts at (its lanes out face the sector)
    int next = 0;        // the arm it ends at (its lanes in face the sector)
    double start = 0.0;  // compass degrees
    double angle = 0.0;  // degrees, clockwise
    Vec2 ga, gb;         // outward normals of the two kerb lines
    double wa = 0.0, wb = 0.0;
    Vec2 fillet;                // centre of the kerb's rounding (corners under 180 degrees)
    std::array<Vec2, 3> hub{};  // the centre's triangle (corners of 180 degrees and more)
    bool hub_used = false;
  };

  const Sector& SectorOf(Vec2 p) const;
  double CornerOffRoad(const Sector& sector, Vec2 p) const;
  double WideOffRoad(const Sector& sector, Vec2 p) const;
  double IslandOffRoad(Vec2 p) const;
  bool OnMarkingsOf(int arm, Vec2 local) const;
  bool InArrows(int arm, Vec2 local) const;
  double ArrowTail(int arm) const;
  bool NearCrosswalk(int arm, double along, double margin) const;

  Layout layout_;
  std::vector<ArmShape> arms_;
  std::vector<Sector> sectors_;
};

}  // namespace scenegen
