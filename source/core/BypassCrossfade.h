#pragma once

// The host's bypass switch as a crossfade between the strip's output and the
// dry input, both ways, so that neither press clicks. The two signals are
// correlated, so their gains sum to one at every sample. The strip keeps
// running on the input while bypassed, so that it comes back in step.
class BypassCrossfade
{
public:
    static constexpr double fadeMs = 10.0;

    // Starts at rest, bypassed or not, without a fade.
    void prepare (double sampleRate, bool bypassed) noexcept;

    void setBypassed (bool bypassed) noexcept { target = bypassed ? 0 : fadeLength; }

    // True while the output is the strip's alone: not bypassed and no fade.
    bool isProcessing() const noexcept { return position == fadeLength && target == fadeLength; }

    // Turns numSamples samples of each channel's strip output into the
    // plug-in's output, moving the fade one step per sample. Fully bypassed,
    // the output is the dry input bit for bit.
    void apply (float* const* output, const float* const* dry, int numChannels, int numSamples) noexcept;

private:
    // Samples into the fade towards the strip: 0 is the dry input alone,
    // fadeLength the strip's output alone.
    int fadeLength = 480;
    int position = 480;
    int target = 480;
};
