#pragma once

// Mains hum phase and power-supply rail of the console.
// Until the ambience model is built the hum phase stays at 0 and the rail at
// its nominal voltage, so the strip adds neither hum nor sag.
struct ConsoleAmbience
{
    void prepare (double) noexcept {}
    void process (float) noexcept {}

    double humPhase = 0.0;     // 0 .. 1, one cycle of the mains
    float railNominal = 16.0f; // volts
    float railVoltage = 16.0f; // volts
};
