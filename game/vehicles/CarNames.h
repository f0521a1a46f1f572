#pragma once

#include <cstdint>
#include <string_view>

namespace citydrive {

// The vehicle models. The numbers are stored in scenes; the member names key the saved fuel.
enum class CarNames : int32_t {
    MiniCar = 0,
    RedRacer = 1,
    BlueRacer = 2,
    ODRacer = 3,
    ODRacer2 = 4,
    BugatiRacer = 5,
    BugatiRacer2 = 6,
    BugatiRacer3 = 7,
    Jeep = 8,
    Jeep2 = 9,
    SinRacer = 10,
    YellowRacer = 11,
    RRRacer = 12,
    RRRacer2 = 13,
    RosRacer = 14,
    RKWhite = 15,
    NisaRacer = 16,
    PRRacer = 17,
    RKWhiteRacer = 18,
    OldCar = 19,
    RXRRacer = 20,
    Van = 21,
    BrownHiper = 22,
    RedHiper = 23,
    AmbulanceTraffic = 28,
    SchoolBus = 29,
    FireTruck = 30,
    BigTruck = 31,
    GarbageTruck = 32,
    SimpleBus = 33,
    T_Car1 = 34,
    T_Car2 = 35,
    T_Car3 = 36,
    T_Car4 = 37,
    T_Car5 = 38,
    T_Car6 = 39,
    Supr_Car = 40,
    Jamni_Car = 41,
    Yellow_Car = 42,
    G1 = 44,
    G2 = 45,
    G3 = 46,
    G4 = 47,
    G5 = 48,
    G6 = 49,
    G7 = 50,
    G8 = 51,
    G9 = 52,
    G10 = 53,
    G11 = 54,
    koengsee = 55,
};

// The member's name ("RedRacer"); empty for a number no member has.
std::string_view ToString(CarNames name);

}  // namespace citydrive
