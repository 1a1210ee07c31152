// The display as the eye sees it: the three layers, their modes and the overlay.
#include "sim/module_model.h"

namespace velno::sim {

// Off and On ignore both phases. A flashing mode hands back the caller's phase for its own rate,
// so the timing belongs to the caller.
bool ModuleModel::layerVisible(int number, bool flashOn, bool fastFlashOn) const {
    switch (layerMode(number)) {
    case LayerMode::Off:
        return false;
    case LayerMode::On:
        return true;
    case LayerMode::FastFlash:
        return fastFlashOn;
    case LayerMode::Flash:
        return flashOn;
    }
    return true;
}

std::vector<std::uint8_t> ModuleModel::composite(bool flashOn, bool fastFlashOn) const {
    const bool v1 = layerVisible(1, flashOn, fastFlashOn);
    const bool v2 = layerVisible(2, flashOn, fastFlashOn);
    const bool v3 = layerVisible(3, flashOn, fastFlashOn);
    const auto& l1 = layers_[0].bits();
    const auto& l2 = layers_[1].bits();
    const auto& l3 = layers_[2].bits();
    std::vector<std::uint8_t> out(l1.size(), 0);
    for (size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t a = v1 ? l1[i] : 0;
        const std::uint8_t b = v2 ? l2[i] : 0;
        std::uint8_t p = a | b;
        // The overlay mode counts only while layers 1 and 2 both show. With one of them blanked p
        // stays the OR, which is the other layer unchanged; And would wipe that layer out during
        // the blank half of a flash.
        if (v1 && v2) {
            if (overlay_ == OverlayMode::And)
                p = a & b;
            else if (overlay_ == OverlayMode::Xor)
                p = a ^ b;
        }
        // Layer 3 is ORed on last, so its set pixels show whatever the overlay mode.
        out[i] = p | (v3 ? l3[i] : 0);
    }
    return out;
}

} // namespace velno::sim
