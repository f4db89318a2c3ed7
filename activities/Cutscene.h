/*
 * Keeps the cutscene enum and the table of its names in step by expanding one macro list twice.
 * The first expansion makes each entry an enumerator, the second makes it a string, so an entry's
 * value is also the index of its name. For example, Level1KidWalkUpTimeLine is value 1 and its
 * text is kCutsceneNames[1]. registerCutsceneEnum hands the same pairs to the type registry, which
 * lets data refer to a cutscene by name while code uses the value.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace errands {

// A forward declaration is enough, since the registry is only passed by reference here.
class TypeRegistry;

// The game's cutscenes, the one list of them: each is assets/cutscenes/<name>.json, its value is its place here
// (the index into TimelineManager's assets, not story order), and scene files name it by its name. A new cutscene
// goes at the end, so the values of the others stay.
#define ERRANDS_CUTSCENES(X)                                                                                           \
    X(CityOverViewTimeLine)                                                                                            \
    X(Level1KidWalkUpTimeLine)                                                                                         \
    X(Level1BreakFastTimeLine)                                                                                         \
    X(Level2StartingTimeLine)                                                                                          \
    X(Level2KeyPickTimeLine)                                                                                           \
    X(Level2BagPickTimeLine)                                                                                           \
    X(Level2TVOFFTimeLine)                                                                                             \
    X(Level2PetrolPampTimline)                                                                                         \
    X(Level3StartTimeLine)                                                                                             \
    X(Level3ReceptionTimeLine)                                                                                         \
    X(Level4StartTimeLine)                                                                                             \
    X(Level6StartingTimeLine)                                                                                          \
    X(ParkOverViewTimeLine)                                                                                            \
    X(ParkPlayGameTimeLine)                                                                                            \
    X(IceCreamTimeLine)                                                                                                \
    X(Level7StartTimeLine)                                                                                             \
    X(PizaShopTimeLine)                                                                                                \
    X(PopConTimeLine)                                                                                                  \
    X(CinemaTimeLine)                                                                                                  \
    X(Level10StartTimeLine)                                                                                            \
    X(Level10EndTimeLie)                                                                                               \
    X(LevelIcereamStartTimeLine)                                                                                       \
    X(Level9StartTimeLine)                                                                                             \
    X(CinemaInsideTimeLine)                                                                                            \
    X(PickItemTimeLine)                                                                                                \
    X(PickItem2TimeLine)                                                                                               \
    X(PickItem3TimeLine)                                                                                               \
    X(Level5StartingTimeLine)                                                                                          \
    X(newline)                                                                                                         \
    X(PayoffBreakfastTimeLine)                                                                                         \
    X(PayoffFullTankTimeLine)                                                                                          \
    X(PayoffCalledInTimeLine)                                                                                          \
    X(PayoffCheckoutTimeLine)                                                                                          \
    X(PayoffCashTimeLine)                                                                                              \
    X(PayoffDressTimeLine)                                                                                             \
    X(PayoffIceCreamTimeLine)                                                                                          \
    X(PayoffBookAndCoffeeTimeLine)                                                                                     \
    X(PayoffFilmTimeLine)

// Turns one list entry into an enumerator followed by a comma. The comma left after the last entry
// is allowed in an enum and in the braces of the array below. Each helper macro is undefined right
// after its use, while ERRANDS_CUTSCENES itself stays defined for whoever includes this header.
#define ERRANDS_CUTSCENE_VALUE(name) name,
// No entry sets a value, so they count up from 0 in list order. The fixed underlying type makes
// the cast from a loop index in registerCutsceneEnum well defined.
enum class Cutscene : std::int32_t { ERRANDS_CUTSCENES(ERRANDS_CUTSCENE_VALUE) };
#undef ERRANDS_CUTSCENE_VALUE

// Turns the entry's exact spelling into a string literal. Renaming an entry therefore also changes
// the asset name and the name that scene files must use, so the three have to be changed together,
// odd spellings included.
#define ERRANDS_CUTSCENE_NAME(name) #name,
// The names in value order: kCutsceneNames[v] is the asset of Cutscene value v.
inline constexpr std::array kCutsceneNames{ERRANDS_CUTSCENES(ERRANDS_CUTSCENE_NAME)};
#undef ERRANDS_CUTSCENE_NAME

// PayoffFilmTimeLine is value 37 and the table holds 38 names, so 37 + 1 matches. Adding an entry
// after it stops the build until this line names the new last entry. An entry put in the middle
// moves both sides equally and passes, so the order of the older values rests on the rule stated
// at the list.
static_assert(static_cast<std::size_t>(Cutscene::PayoffFilmTimeLine) + 1 == kCutsceneNames.size());

// Makes the values usable by name in scene files.
void registerCutsceneEnum(TypeRegistry& registry);

} // namespace errands
