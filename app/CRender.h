// The renderer: owns the graphics setup and the display of the running junction, turns the
// window's keys into the simulation's inputs each frame and runs the frame: the simulation (clock,
// speed, junction and its controller, lamp history, live check), then the display. It draws the
// signal plan panel when asked to, and has the display draw the road users while traffic is on.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/KeyboardInputs.h"
#include "app/platform/wintypes.h"
#include "control/SafetyRules.h"
#include "plan/PlanLayout.h"
#include "plan/SignalHistory.h"
#include "render/platform/d3d9.h"
#include "render/platform/device_backend.h"
#include "sim/Simulation.h"

class CInitD3D;
class CRoadUsers;
struct ProgramOptions;
class CSignalPlan;
class CText;
class Lightsystem;
class Shower;
class System1T1P;
class System2T2P;

// The simulation `options` ask for: the junction to start with, the run's program, the traffic.
sim::Setup SetupFor(const ProgramOptions& options);
// The simulation this run asks for, from the run's options.
sim::Setup RunSetup();

class CRender : private sim::JunctionObserver {
 public:
  // Creates the graphics setup for `hWnd`, then the simulation `setup` describes, whose first
  // junction gets its display, registered on its controller.
  explicit CRender(HWND hWnd, const sim::Setup& setup = RunSetup());
  // Destroys the simulation (unregistering and destroying the display), then the graphics setup.
  ~CRender() override;
  CRender(const CRender&) = delete;
  CRender& operator=(const CRender&) = delete;

  // Takes the window's keys for the frame (PollKeys) and runs one frame with them; `time` is the
  // real duration of the previous loop pass in seconds.
  void SetScene(float time);
  // Runs one frame with `events` as its inputs (the recorder, tests).
  void Frame(float time, sim::Events events);
  // The most recently created pedestrian crossing; alive only while it is current.
  System1T1P* GetSystem1() { return system1; }
  // The most recently created crossroads; alive only while it is current.
  System2T2P* GetSystem2() { return system2; }
  // Replaces the current system and its display by a new pair of the next kind.
  void SwitchSystem() { core->SwitchJunction(); }

  // 1 while the crossroads is current, 0 while the pedestrian crossing is.
  int get_activesystem() const { return activesystem; }
  // The simulated clock in seconds.
  double get_simtime() const { return core->Now(); }
  // The simulated time at which the next step of the current system falls due.
  double get_nexttime() const { return core->NextStep(); }
  // Simulated seconds per real second.
  float get_speed() const { return core->Speed(); }
  // Whether the display draws the additional light models.
  bool get_extra() const { return extra; }
  // The current light system, owned by the simulation.
  Lightsystem* get_system() const { return &core->System(); }
  // The display of the current system, owned by the renderer.
  Shower* get_shower() const { return shower.get(); }
  // The device of the graphics setup, handed to every display (null when its creation failed).
  IDirect3DDevice9* get_device() const { return device; }

  // The simulation the frames run.
  sim::Simulation& Simulation() { return *core; }
  const sim::Simulation& Simulation() const { return *core; }
  // The simulated clock after a frame of `time` seconds (the clock itself while paused).
  double ClockAfter(float time) const { return core->ClockAfter(time); }
  // Sets the speed, as the speed keys would (the recorder starts at a chosen speed).
  void SetSpeed(float value) { core->SetSpeed(value); }
  // What the current system's heads show now.
  safety::SignalView CurrentSignals() const { return core->Signals(); }
  // The lamp history of the current system, for the signal plan.
  const plan::SignalHistory& get_history() const { return core->History(); }
  // Whether the signal plan panel is shown (T, or a broken rule while the user has not hidden it).
  bool get_planvisible() const { return planvisible; }
  // Whether the road users are drawn (V) while traffic is on; the traffic goes on either way.
  bool get_trafficvisible() const { return trafficvisible; }
  // The road users the display draws in the next frame: none while traffic is off or hidden.
  std::span<const traffic::RoadUserView> RoadUsersShown() const;
  // Whether the simulated clock stands (P).
  bool get_paused() const { return core->Paused(); }
  // How many times a safety rule was found broken since the start.
  long get_violations() const { return core->Violations(); }
  // Draws the signal plan over the finished scene while it is shown; the displays call it last
  // before they present.
  void DrawOverlay();
  // Whether a broken rule is reported on standard error (on by default; the exhaustive check
  // reports its own findings).
  void SetViolationReports(bool on) { core->SetViolationReports(on); }
  // Whether DrawOverlay draws the plan panel while it is shown (on by default). The recorder,
  // whose frames are seen nowhere, turns it off: laying out a plan full of marked broken rules
  // would cost a run several times the work of a run without.
  void SetOverlayDrawn(bool on) { overlaydrawn = on; }

 private:
  // The simulation's controller is replaced: the display goes with the old one, and a new one is
  // made and registered on the new one before it can notify.
  void Leaving(Lightsystem& system) override;
  void Entered(junction::Kind kind, Lightsystem& system,
               const programs::SignalProgram* program) override;
  // Shows the plan panel, creating it the first time.
  void ShowPlan();
  // Per lane of the running junction: the vehicles waiting now, their mean delay and its level of
  // service; empty while traffic is off.
  std::span<const plan::LaneNow> Lanes();
  // While the plan is hidden after a broken rule, a line under the help text counts them.
  void DrawBrokenCount();

  int activesystem = 1;
  bool extra = false;
  std::unique_ptr<CInitD3D> init;
  System2T2P* system2 = nullptr;
  System1T1P* system1 = nullptr;
  std::unique_ptr<Shower> shower;
  IDirect3DDevice9* device = nullptr;
  bool planvisible = false;
  bool overlaydrawn = true;
  bool planhidden = false;                 // the user hid the plan (T): a broken rule leaves it so
  std::unique_ptr<CSignalPlan> planpanel;  // created when first shown
  std::string programtitle;                // what the panel names as the timing that runs
  std::unique_ptr<CText> brokenline;       // made at the first broken rule
  std::array<char, 96> brokentext{};       // what it shows
  long brokencount = 0;                    // the count brokentext holds
  bool trafficvisible = true;
  std::unique_ptr<CRoadUsers> roadusers;                   // made when traffic is on
  std::array<plan::LaneNow, junction::kMaxLanes> lanes{};  // what Lanes() hands out
  KeyboardInputs keys;
  // Last: made once the graphics setup is there, destroyed first, while the display still is.
  std::unique_ptr<sim::Simulation> core;
};

// What the display the renderer starts with loads, each file or font once, in the order asked:
// found by building that display on a device that only notes the loads. Lets the drawing layer
// decode them while the window and the device are being made.
std::vector<LoadRequest> FirstDisplayLoads();

// The one renderer of the program; null before it is constructed and after it is destroyed.
extern CRender* g_render;
