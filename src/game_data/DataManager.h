#pragma once
// The state shared across scenes: mode, car and track chosen in the menu,
// and the counters of this run of the app. Never stored.

#include <cstdint>

#include "platform/app/KeepFirstInstance.h"
#include "platform/scene/Component.h"

namespace tq {

class GlobalCash;
class CashValues;

class DataManager : public Component, public KeepFirstInstance<DataManager> {
 public:
  std::int32_t actualMode = 0;
  std::int32_t actualCar = 0;
  std::int32_t actualTrack = 0;
  std::int32_t racesWonsInSession = 0;
  bool showedRate = false;
  bool showedNewGame = false;

  void Awake() override;

  std::int32_t getActualCar() const { return actualCar; }
  void setActualCar(std::int32_t value) { actualCar = value; }
  void nextRace();
  std::int32_t getActualTrack() const { return actualTrack; }
  void setActualTrack(std::int32_t value) { actualTrack = value; }
  std::int32_t getActualMode() const { return actualMode; }
  void setActualMode(std::int32_t value) { actualMode = value; }
  std::int32_t GetRacesWonsInSession() const { return racesWonsInSession; }
  void IncreaseRacesWonsInSession() { ++racesWonsInSession; }
  bool ShowedNewGame() const { return showedNewGame; }
  void SetNewGame(bool value) { showedNewGame = value; }
  bool ShowedRate() const { return showedRate; }
  void SetShowedRate(bool value) { showedRate = value; }

  // The coin balance and the price tables live on the instance's scene
  // object; nullptr while there is no instance.
  static GlobalCash* Cash();
  static CashValues* Prices();
  // The instance's actualTrack; track 0 while there is no instance.
  static std::int32_t CurrentTrack();
};

}  // namespace tq
