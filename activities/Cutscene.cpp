/*
 * Gives the Cutscene values text names in the type registry, so that data can name a cutscene
 * instead of holding its number. The table pairs each string with its enumerator, and the number
 * comes from the enum in the header. The order of the rows therefore carries no meaning, but a
 * string must stay as it is spelled to match the data that uses it.
 */
#include "activities/Cutscene.h"

#include "platform/core/TypeRegistry.h"

namespace errands {

void registerCutsceneEnum(TypeRegistry& registry) {
    using C = Cutscene;
    // This table is kept in step with the enum by hand: a new enumerator compiles without a row
    // here, but then has no name to be found by. For example, "Level5StartingTimeLine" stands for
    // 27 and "newline" for 28 because the enumerators carry those numbers, not because of their
    // place in the list. Spellings such as "Level10EndTimeLie" and "PizaShopTimeLine" match their
    // enumerators and are the names that get registered.
    registry.addEnum<Cutscene>("Cutscene", {
                                               {"CityOverViewTimeLine", C::CityOverViewTimeLine},
                                               {"Level1KidWalkUpTimeLine", C::Level1KidWalkUpTimeLine},
                                               {"Level1BreakFastTimeLine", C::Level1BreakFastTimeLine},
                                               {"Level2StartingTimeLine", C::Level2StartingTimeLine},
                                               {"Level2KeyPickTimeLine", C::Level2KeyPickTimeLine},
                                               {"Level2BagPickTimeLine", C::Level2BagPickTimeLine},
                                               {"Level2TVOFFTimeLine", C::Level2TVOFFTimeLine},
                                               {"Level2PetrolPampTimline", C::Level2PetrolPampTimline},
                                               {"Level3StartTimeLine", C::Level3StartTimeLine},
                                               {"Level3ReceptionTimeLine", C::Level3ReceptionTimeLine},
                                               {"Level4StartTimeLine", C::Level4StartTimeLine},
                                               {"Level6StartingTimeLine", C::Level6StartingTimeLine},
                                               {"ParkOverViewTimeLine", C::ParkOverViewTimeLine},
                                               {"ParkPlayGameTimeLine", C::ParkPlayGameTimeLine},
                                               {"IceCreamTimeLine", C::IceCreamTimeLine},
                                               {"Level7StartTimeLine", C::Level7StartTimeLine},
                                               {"PizaShopTimeLine", C::PizaShopTimeLine},
                                               {"PopConTimeLine", C::PopConTimeLine},
                                               {"CinemaTimeLine", C::CinemaTimeLine},
                                               {"Level10StartTimeLine", C::Level10StartTimeLine},
                                               {"Level10EndTimeLie", C::Level10EndTimeLie},
                                               {"LevelIcereamStartTimeLine", C::LevelIcereamStartTimeLine},
                                               {"Level9StartTimeLine", C::Level9StartTimeLine},
                                               {"CinemaInsideTimeLine", C::CinemaInsideTimeLine},
                                               {"PickItemTimeLine", C::PickItemTimeLine},
                                               {"PickItem2TimeLine", C::PickItem2TimeLine},
                                               {"PickItem3TimeLine", C::PickItem3TimeLine},
                                               {"Level5StartingTimeLine", C::Level5StartingTimeLine},
                                               {"newline", C::newline},
                                           });
}

} // namespace errands
