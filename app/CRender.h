// The renderer: holds the simulated clock and its speed, applies the keyboard commands to the
// current light system, switches between the two systems and owns the graphics setup, the current
// system and its display. It keeps the lamp history of the signal plan, checks the safety rules
// after every lamp change and draws the plan panel when asked to.
#pragma once

#include <memory>
#include <vector>

#include "app/platform/wintypes.h"
#include "control/SafetyRules.h"
#include "plan/SignalHistory.h"
#include "render/platform/d3d9.h"
#include "render/platform/device_backend.h"

class CInitD3D;
class CSignalPlan;
class Lightsystem;
class Shower;
class System1T1P;
class System2T2P;

// Makes the light systems a renderer runs; a null maker stands for the real system. Tests put in
// controllers that break the rules.
struct SystemMakers {
  std::unique_ptr<System1T1P> (*crossing)() = nullptr;
  std::unique_ptr<System2T2P> (*crossroads)() = nullptr;
};

class CRender {
 public:
  // Creates the graphics setup for `hWnd`, then the light system the run's options choose (the
  // crossroads unless they say otherwise), made by `makers`, and its display, registered on it.
  explicit CRender(HWND hWnd, SystemMakers makers = {});
  // Unregisters the display, then destroys the system, the display and the graphics setup.
  ~CRender();
  CRender(const CRender&) = delete;
  CRender& operator=(const CRender&) = delete;

  // Runs one frame; `time` is the real duration of the previous loop pass in seconds.
  void SetScene(float time);
  // The most recently created pedestrian crossing; alive only while it is current.
  System1T1P* GetSystem1() { return system1; }
  // The most recently created crossroads; alive only while it is current.
  System2T2P* GetSystem2() { return system2; }
  // Replaces the current system and its display by a new pair of the other kind.
  void SwitchSystem();

  // 1 while the crossroads is current, 0 while the pedestrian crossing is.
  int get_activesystem() const { return activesystem; }
  // The simulated clock in seconds.
  double get_simtime() const { return simtime; }
  // The simulated time at which the next step of the current system falls due.
  double get_nexttime() const { return nexttime; }
  // Simulated seconds per real second.
  float get_speed() const { return speed; }
  // Whether the display draws the additional light models.
  bool get_extra() const { return extra; }
  // The current light system, owned by the renderer.
  Lightsystem* get_system() const { return system.get(); }
  // The display of the current system, owned by the renderer.
  Shower* get_shower() const { return shower.get(); }
  // The device of the graphics setup, handed to every display (null when its creation failed).
  IDirect3DDevice9* get_device() const { return device; }

  // The simulated clock after a frame of `time` seconds (the clock itself while paused).
  double ClockAfter(float time) const;
  // Sets the speed, as the speed keys would (the recorder starts at a chosen speed).
  void SetSpeed(float value) { speed = value; }
  // What the current system's heads show now.
  safety::SignalView CurrentSignals() const;
  // The lamp history of the current system, for the signal plan.
  const plan::SignalHistory& get_history() const { return history; }
  // Whether the signal plan panel is shown (T, or a broken rule).
  bool get_planvisible() const { return planvisible; }
  // Whether the simulated clock stands (P).
  bool get_paused() const { return paused; }
  // How many times a safety rule was found broken since the start.
  long get_violations() const { return violations; }
  // Draws the signal plan over the finished scene while it is shown; the displays call it last
  // before they present.
  void DrawOverlay();
  // Whether a broken rule is reported on standard error (on by default; the exhaustive check
  // reports its own findings).
  void SetViolationReports(bool on) { reportviolations = on; }

 private:
  // Applies Num+, Num- and Num0 to the speed.
  void ApplySpeedKeys();
  // Applies T (plan shown or hidden), P (pause) and N (next step while paused).
  void ApplyPlanKeys();
  // Applies R, B, A and O to the current system; marks the keys that acted in the history.
  void ApplySystemKeys();
  // After the keys and the step: records a lamp change in the history and checks the rules on it.
  void WatchLamps();
  // Reports a broken rule: stderr, a mark in the history, the plan panel opened.
  void ReportViolation(const std::string& rule, const safety::SignalView& view);
  // Shows the plan panel, creating it the first time.
  void ShowPlan();
  // Takes the current system's next step when it has fallen due, and schedules the following one.
  void StepWhenDue();
  // Makes a new pedestrian crossing and its display, registered on it, the current pair.
  void MakeCrossing();
  // Makes a new crossroads and its display, registered on it, the current pair.
  void MakeCrossroads();
  // Starts the signal plan of the system just made.
  void StartPlan();
  // Destroys the current system and its display, keeping the other fields.
  void DropCurrent();

  int activesystem = 1;
  // The clock is held in double precision: in single precision its increment is rounded away
  // after hours of fast frames, and the lights would stop changing.
  double simtime = 0.0;
  double nexttime = 0.0;
  float speed = 1.0f;
  bool extra = false;
  std::unique_ptr<CInitD3D> init;
  System2T2P* system2 = nullptr;
  System1T1P* system1 = nullptr;
  std::unique_ptr<Lightsystem> system;
  std::unique_ptr<Shower> shower;
  IDirect3DDevice9* device = nullptr;
  SystemMakers makers;
  plan::SignalHistory history;
  safety::SignalView lastview;  // what the heads showed at the last recorded change
  bool watched = false;         // lastview belongs to the current system
  long violations = 0;
  bool reportviolations = true;
  bool planvisible = false;
  bool paused = false;
  std::unique_ptr<CSignalPlan> planpanel;  // created when first shown
  // Which of T, P, N, R were down in the previous frame: a held key acts once.
  bool heldT = false;
  bool heldP = false;
  bool heldN = false;
  bool heldR = false;
};

// What the display the renderer starts with loads, each file or font once, in the order asked:
// found by building that display on a device that only notes the loads. Lets the drawing layer
// decode them while the window and the device are being made.
std::vector<LoadRequest> FirstDisplayLoads();

// The one renderer of the program; null before it is constructed and after it is destroyed.
extern CRender* g_render;
