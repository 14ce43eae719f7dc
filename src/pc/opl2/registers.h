// How register values become the operators' derived fields (phase steps, effective rates and
// levels), so that the sample loop never decodes a register.
#pragma once
#include <cstdint>

#include "pc/opl2/opl2.h"

namespace zv::opl2 {

// Per-sample phase step of an F-number (vibrato included) at a block and multiple.
uint32_t PhaseStep(int fnumber, int block, int multiple);

// The F-number offset of vibrato at a position 0-7: a triangle whose peak is the F-number's top
// three bits (about 14 cents), halved for the shallow depth.
int VibratoOffset(int fnumber, int position, bool deep);

// Tremolo attenuation in envelope units at a position 0-209 of its triangle.
int TremoloAttenuation(int position, bool deep);

// Key scale level attenuation in envelope units (0.1875 dB).
int KeyScaleAttenuation(int fnumber, int block, int keyScaleLevel);

// Recomputes the derived fields of both operators of a channel.
void RefreshChannel(Chip& chip, int channel);

}  // namespace zv::opl2
