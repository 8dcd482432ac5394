#include "core/processing/EngineeringUnitTable.h"

// Factors come from the exact definitions of the units (SI prefixes, the
// international foot, inch, yard and pound of 1959, the US gallon of 231 in3,
// the imperial gallon of 4.54609 L, standard gravity 9.80665 m/s2, the
// International Table Btu and calorie); columns of water and mercury use the
// conventional densities noted beside them. Rows without a note are the
// base units and the units whose factors the system has always used.
const std::array<CEngineeringUnit, kEngineeringUnitCount + 1> kEngineeringUnits = {{
    // Temperature, base degC.
    {32, 1.0, 0.0, "degC"},
    {33, 1.8, 17.77777777778, "degF"},
    {34, 1.8, 273.15, "degR"}, // 0 degC is 491.67 degR = 273.15 x 1.8
    {35, 1.0, 273.15, "Kelvin"},
    // Pressure, base Pa. Water and mercury columns: h x g x density, g = 9.80665 m/s2.
    {1, 0.004021841519415784, 0.0, "inH2O"}, // 0.0254 m of water at 68 degF (998.2071 kg/m3)
    {2, 0.0002952998330101009, 0.0, "inHg"}, // 0.0254 m of mercury at 0 degC (13595.1 kg/m3)
    {3, 0.0003351534599513153, 0.0, "ftH2O"}, // 0.3048 m of water at 68 degF
    {4, 0.1021547745931609, 0.0, "mmH2O"}, // 0.001 m of water at 68 degF
    {5, 0.007500615758456564, 0.0, "mmHg"}, // 0.001 m of mercury at 0 degC (133.322387415 Pa)
    {6, 0.0001450377, 0.0, "psi"},
    {7, 1e-05, 0.0, "bar"},
    {8, 0.01, 0.0, "mbar"}, // 100 Pa
    {9, 0.010197162129779282, 0.0, "g/Sqcm"}, // 1 g-force/cm2 = 98.0665 Pa
    {10, 1.0197162129779282e-05, 0.0, "kg/Sqcm"}, // 1 kg-force/cm2 = 98066.5 Pa
    {11, 1.0, 0.0, "Pa"},
    {12, 0.001, 0.0, "kPa"}, // 1000 Pa
    {13, 0.007500616827041697, 0.0, "torr"}, // 101325/760 Pa
    {14, 9.869232667160129e-06, 0.0, "atm"}, // 101325 Pa
    {237, 1e-06, 0.0, "MPa"}, // 1e6 Pa
    {238, 0.004014743172564455, 0.0, "inH2O @4DegC"}, // 0.0254 m of water at 4 degC (999.972 kg/m3)
    {239, 0.10197447658313716, 0.0, "mmH2O @4DegC"}, // 0.001 m of water at 4 degC
    // Volume flow, base Cum/s.
    {15, 2118.8800032893155, 0.0, "Cuft/min"}, // ft3 = 0.3048^3 m3
    {16, 15850.323141488905, 0.0, "gal/min"}, // US gal = 231 in3 = 3.785411784e-3 m3
    {17, 60000.0, 0.0, "L/min"}, // 1e-3 m3 per 60 s
    {18, 13198.154897945267, 0.0, "Impgal/min"}, // imperial gal = 4.54609e-3 m3
    {19, 3600.0, 0.0, "Cum/h"},
    {22, 264.1720523581484, 0.0, "gal/s"}, // US gal
    {23, 22.824465323744022, 0.0, "MMgal/d"}, // 1e6 US gal per 86400 s
    {24, 1000.0, 0.0, "L/s"}, // 1e-3 m3
    {25, 86.4, 0.0, "ML/d"}, // 1e3 m3 per 86400 s
    {26, 35.31466672148859, 0.0, "Cuft/s"}, // ft3
    {27, 3051187.204736614, 0.0, "Cuft/d"}, // ft3 per 86400 s
    {28, 1.0, 0.0, "Cum/s"},
    {29, 86400.0, 0.0, "Cum/d"}, // 86400 s
    {30, 791889.293876716, 0.0, "Impgal/h"}, // imperial gal per 3600 s
    {31, 19005343.053041186, 0.0, "Impgal/d"}, // imperial gal per 86400 s
    {121, 3600.0, 0.0, "NmlCum/h"}, // as m3/h; the reference state is not converted
    {122, 3600000.0, 0.0, "NmlL/h"}, // as L/h; the reference state is not converted
    {123, 2118.8800032893155, 0.0, "StdCuft/min"}, // as ft3/min; the reference state is not converted
    {130, 127132.80019735893, 0.0, "Cuft/h"}, // ft3 per 3600 s
    {131, 60.0, 0.0, "Cum/min"}, // 60 s
    {132, 6.289810770432105, 0.0, "bbl/s"}, // oil barrel = 42 US gal
    {133, 377.3886462259263, 0.0, "bbl/min"}, // oil barrel per 60 s
    {134, 22643.31877355558, 0.0, "bbl/h"}, // oil barrel per 3600 s
    {135, 543439.6505653339, 0.0, "bbl/d"}, // oil barrel per 86400 s
    {136, 951019.3884893343, 0.0, "gal/h"}, // US gal per 3600 s
    {137, 219.96924829908778, 0.0, "Impgal/s"}, // imperial gal
    {138, 3600000.0, 0.0, "L/h"}, // 1e-3 m3 per 3600 s
    {235, 22824465.32374402, 0.0, "gal/d"}, // US gal per 86400 s
    // Velocity, base m/s.
    {20, 3.2808398950131235, 0.0, "ft/s"}, // ft = 0.3048 m
    {21, 1.0, 0.0, "m/s"},
    {120, 3600.0, 0.0, "m/h"}, // 3600 s
    {161, 39.37007874015748, 0.0, "in/s"}, // in = 0.0254 m
    // Volume, base Cum.
    {40, 264.1720523581484, 0.0, "gal"}, // US gal
    {41, 1000.0, 0.0, "L"},
    {42, 219.96924829908778, 0.0, "Impgal"}, // imperial gal
    {43, 1.0, 0.0, "Cum"},
    {46, 6.289810770432105, 0.0, "bbl"}, // oil barrel = 42 US gal
    {110, 28.377593258401745, 0.0, "bush"}, // US bushel = 2150.42 in3
    {111, 1.3079506193143922, 0.0, "Cuyd"}, // yd3 = 0.9144^3 m3
    {112, 35.31466672148859, 0.0, "Cuft"}, // ft3
    {113, 61023.74409473228, 0.0, "Cuin"}, // in3 = 0.0254^3 m3
    {124, 8.38641436057614, 0.0, "bbl(liq)"}, // US liquid barrel = 31.5 US gal
    {166, 1.0, 0.0, "NmlCum"}, // as m3; the reference state is not converted
    {167, 1000.0, 0.0, "NmlL"}, // as L; the reference state is not converted
    {168, 35.31466672148859, 0.0, "StdCuft"}, // as ft3; the reference state is not converted
    {236, 10.0, 0.0, "hL"}, // 0.1 m3
    // Length, base m.
    {44, 3.2808398950131235, 0.0, "ft"}, // 0.3048 m
    {45, 1.0, 0.0, "m"},
    {47, 39.37007874015748, 0.0, "in"}, // 0.0254 m
    {48, 100.0, 0.0, "cm"}, // 0.01 m
    {49, 1000.0, 0.0, "mm"}, // 0.001 m
    // Time, base s.
    {50, 0.016666666666666666, 0.0, "min"}, // 60 s
    {51, 1.0, 0.0, "s"},
    {52, 0.0002777777777777778, 0.0, "h"}, // 3600 s
    {53, 1.1574074074074073e-05, 0.0, "d"}, // 86400 s
    // Mass, base kg.
    {60, 1000.0, 0.0, "g"}, // 0.001 kg
    {61, 1.0, 0.0, "kg"},
    {62, 0.001, 0.0, "MetTon"}, // 1000 kg
    {63, 2.2046226218487757, 0.0, "lb"}, // avoirdupois pound = 0.45359237 kg
    {64, 0.001102311310924388, 0.0, "STon"}, // short ton = 2000 lb
    {65, 0.0009842065276110606, 0.0, "LTon"}, // long ton = 2240 lb
    {125, 35.27396194958041, 0.0, "ounce"}, // avoirdupois ounce = 1/16 lb
    // Mass flow, base kg/s.
    {70, 1000.0, 0.0, "g/s"}, // 0.001 kg
    {71, 60000.0, 0.0, "g/min"}, // 0.001 kg per 60 s
    {72, 3600000.0, 0.0, "g/h"}, // 0.001 kg per 3600 s
    {73, 1.0, 0.0, "kg/s"},
    {74, 60.0, 0.0, "kg/min"}, // 60 s
    {75, 3600.0, 0.0, "kg/h"}, // 3600 s
    {76, 86400.0, 0.0, "kg/d"}, // 86400 s
    {77, 0.06, 0.0, "MetTon/min"}, // 1000 kg per 60 s
    {78, 3.6, 0.0, "MetTon/h"}, // 1000 kg per 3600 s
    {79, 86.4, 0.0, "MetTon/d"}, // 1000 kg per 86400 s
    {80, 2.2046226218487757, 0.0, "lb/s"}, // lb
    {81, 132.27735731092656, 0.0, "lb/min"}, // lb per 60 s
    {82, 7936.6414386555925, 0.0, "lb/h"}, // lb per 3600 s
    {83, 190479.39452773423, 0.0, "lb/d"}, // lb per 86400 s
    {84, 0.06613867865546327, 0.0, "STon/min"}, // short ton per 60 s
    {85, 3.9683207193277963, 0.0, "STon/h"}, // short ton per 3600 s
    {86, 95.23969726386711, 0.0, "STon/d"}, // short ton per 86400 s
    {87, 3.543143499399818, 0.0, "LTon/h"}, // long ton per 3600 s
    {88, 85.03544398559563, 0.0, "LTon/d"}, // long ton per 86400 s
    // Density, base kg/Cum.
    {90, 0.0, 0.0, "SGU"},
    {91, 0.001, 0.0, "g/Cucm"}, // 1000 kg/m3
    {92, 1.0, 0.0, "kg/Cum"},
    {93, 0.008345404452019332, 0.0, "lb/gal"}, // lb per US gal
    {94, 0.06242796057614461, 0.0, "lb/Cuft"}, // lb per ft3
    {95, 0.001, 0.0, "g/mL"}, // 1000 kg/m3
    {96, 0.001, 0.0, "kg/L"}, // 1000 kg/m3
    {97, 1.0, 0.0, "g/L"}, // 1 kg/m3
    {98, 3.612729200008369e-05, 0.0, "lb/Cuin"}, // lb per in3
    {99, 0.0008427774677779523, 0.0, "STon/Cuyd"}, // short ton per yd3
    {100, 0.0, 0.0, "degTwad"},
    {102, 0.0, 0.0, "degBaum hv"},
    {103, 0.0, 0.0, "degBaum lt"},
    {104, 0.0, 0.0, "degAPI"},
    // Viscosity.
    {54, 1.0, 0.0, "cSt"},
    {55, 1.0, 0.0, "cP"},
    // Voltage, current, resistance.
    {36, 1000.0, 0.0, "mV"},
    {58, 1.0, 0.0, "V"},
    {39, 1.0, 0.0, "mA"},
    {37, 1.0, 0.0, "ohm"},
    {163, 0.001, 0.0, "kO"}, // 1000 ohm
    // Energy, base watt hour (3600 J).
    {89, 3.412141633127942e-06, 0.0, "datherm"}, // decatherm = 1e6 Btu (IT), per 3600 J
    {126, 2655.223737398155, 0.0, "ft lbf"}, // 0.3048 m x 0.45359237 kg x 9.80665 m/s2, per 3600 J
    {128, 0.001, 0.0, "kWh"},
    {164, 0.0036, 0.0, "MJ"}, // 1e6 J, per 3600 J
    {165, 3.4121416331279417, 0.0, "Btu"}, // Btu (IT) = 1055.05585262 J, per 3600 J
    {162, 0.0008598452278589854, 0.0, "Mcal"}, // 1e6 cal (IT) = 4.1868e6 J, per 3600 J
    // Power, base watt.
    {127, 0.001, 0.0, "kW"},
    {129, 0.0013410220895950279, 0.0, "hp"}, // mechanical horsepower = 550 ft lbf/s
    {140, 0.0008598452278589854, 0.0, "Mcal/h"}, // 4.1868e6 J per 3600 s = 1163 W
    {141, 0.0036, 0.0, "MJ/h"}, // 1e6 J per 3600 s
    {142, 3.4121416331279417, 0.0, "Btu/h"}, // Btu (IT) per 3600 s
    // Units that take no part in conversion, and concentration.
    {38, 0.0, 0.0, "Hz"},
    {56, 0.0, 0.0, "uMho"},
    {57, 0.0, 0.0, "%"},
    {59, 0.0, 0.0, "pH"},
    {66, 0.0, 0.0, "mS/cm"},
    {67, 0.0, 0.0, "uS/cm"},
    {101, 0.0, 0.0, "degBrix"},
    {105, 0.0, 0.0, "% sol-wt"},
    {106, 0.0, 0.0, "% sol-vol"},
    {107, 0.0, 0.0, "degBall"},
    {108, 0.0, 0.0, "proof/vol"},
    {109, 0.0, 0.0, "proof/mass"},
    {139, 1.0, 0.0, "ppm"},
    {169, 1000.0, 0.0, "ppb"},
    {150, 0.0, 0.0, "% Stm Qual"},
    {151, 0.0, 0.0, "ft.in16"},
    {152, 0.0, 0.0, "Cuft/lb"},
    {153, 0.0, 0.0, "pF"},
    {160, 0.0, 0.0, "% plato"},
    {250, 0.0, 0.0, "not_used"},
    {251, 0.0, 0.0, "none"},
    {252, 0.0, 0.0, "unknown"},
    {253, 0.0, 0.0, "special"},
    {-1, 0.0, 0.0, "special"},
}};
