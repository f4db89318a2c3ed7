#pragma once

#include <cstdint>

namespace errands {

class TypeRegistry;

// The cutscenes of the game; the value is the index into TimelineManager's asset list (not in story order).
enum class Cutscene : std::int32_t {
    CityOverViewTimeLine = 0,
    Level1KidWalkUpTimeLine = 1,
    Level1BreakFastTimeLine = 2,
    Level2StartingTimeLine = 3,
    Level2KeyPickTimeLine = 4,
    Level2BagPickTimeLine = 5,
    Level2TVOFFTimeLine = 6,
    Level2PetrolPampTimline = 7,
    Level3StartTimeLine = 8,
    Level3ReceptionTimeLine = 9,
    Level4StartTimeLine = 10,
    Level6StartingTimeLine = 11,
    ParkOverViewTimeLine = 12,
    ParkPlayGameTimeLine = 13,
    IceCreamTimeLine = 14,
    Level7StartTimeLine = 15,
    PizaShopTimeLine = 16,
    PopConTimeLine = 17,
    CinemaTimeLine = 18,
    Level10StartTimeLine = 19,
    Level10EndTimeLie = 20,
    LevelIcereamStartTimeLine = 21,
    Level9StartTimeLine = 22,
    CinemaInsideTimeLine = 23,
    PickItemTimeLine = 24,
    PickItem2TimeLine = 25,
    PickItem3TimeLine = 26,
    Level5StartingTimeLine = 27,
    newline = 28,
};

// Makes the values usable by name in scene files.
void registerCutsceneEnum(TypeRegistry& registry);

} // namespace errands
