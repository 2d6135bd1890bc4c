#ifndef EMBERLATTICE_PACKETINPUT_HPP
#define EMBERLATTICE_PACKETINPUT_HPP

#include "LibCore/Inputs/InputBits.hpp"
#include "LibCore/Inputs/InputStruct.hpp"

namespace Emberlattice
{
	/// One frame of one player's input as it travels between the peers: a 16-bit word,
	/// bit 0 n, 1 m, 2 v, 3 s, 4 a, 5 d, bits 6-7 and 8-9 the horizontal (+1 right) and vertical (+1 up)
	/// directions as 2-bit signed numbers, bits 10-15 unused (sent as 0, ignored on arrival).
	struct PacketInput {
		bool n : 1 = false;
		bool m : 1 = false;
		bool v : 1 = false;
		bool s : 1 = false;
		bool a : 1 = false;
		bool d : 1 = false;
		/// 1 right, -1 left, 0 none.
		signed char horizontalAxis : 2 = 0;
		/// 1 up, -1 down, 0 none.
		signed char verticalAxis : 2 = 0;
		unsigned char unused : 6 = 0;
	};
	static_assert(sizeof(PacketInput) == 2);

	/// The word of a sampled record: a button bit set while its counter is not 0, a direction from the sign
	/// of its axis. The pause counter is not carried.
	inline PacketInput toPacketInput(const InputStruct &inputs)
	{
		PacketInput input;

		InputBits::setKeyStates(input, InputBits::keyStates(inputs));
		return input;
	}
}

#endif //EMBERLATTICE_PACKETINPUT_HPP
