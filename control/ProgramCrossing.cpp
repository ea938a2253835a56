// The crossing's steps with a program's times.
#include "control/ProgramCrossing.h"

void ProgramCrossing::Advance() {
  TrafficLight& cars = *get_traflight();
  const TrafficLight::trafficstates before = cars.get_trafficstate();
  MoveCurrentLight();
  // Without red-amber the cars go from red to green in one step; nobody sees the red-amber
  // between, as the system notifies only once its lights are set.
  if (timing_.carsRedAmber <= programs::Millis{0} &&
      cars.get_trafficstate() == TrafficLight::trafredorange)
    cars.Advance();
  ChangePhase();
  delay_ = Delay(before);
  timedelay = static_cast<float>(programs::Seconds(delay_));
  Show();
  Checkinvariants();
}

programs::Millis ProgramCrossing::Delay(TrafficLight::trafficstates carsBefore) const {
  if (phase == phaseoff)
    return programs::Millis{1000};
  if (get_pedlight()->get_pedstate() == PedestrianLight::pedgreen)
    return timing_.pedGreen;
  switch (get_traflight()->get_trafficstate()) {
    case TrafficLight::trafredorange:
      return timing_.carsRedAmber;
    case TrafficLight::trafgreen:
      return carsBefore == TrafficLight::trafgreen ? timing_.carsRequestCheck
                                                   : timing_.carsMinGreen;
    case TrafficLight::traforange:
      return timing_.carsAmber;
    default:
      // Both red: the pedestrians are next after the cars' amber, the cars after the pedestrians.
      return phase == phasepedestrian ? timing_.carsAllRed : timing_.pedClearance;
  }
}
