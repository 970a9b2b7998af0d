#pragma once
// Factories of the default form of each facility for the machine the program
// runs on: the simulated notebook when TIDEWELL_SIMULATED_MACHINE names one,
// else the Linux machine.

#include "platform/Platform.h"

namespace platform {

std::unique_ptr<ISystem> MakeDefaultSystem();
std::unique_ptr<IRegistry> MakeDefaultRegistry();
std::unique_ptr<IInputBlocker> MakeDefaultInputBlocker();
std::unique_ptr<IPower> MakeDefaultPower();
std::unique_ptr<IScreenCapture> MakeDefaultScreenCapture();

}  // namespace platform
