#ifndef EMBERLATTICE_REPLAYDATA_HPP
#define EMBERLATTICE_REPLAYDATA_HPP

namespace Emberlattice
{
	/// One run of identical input samples in the replay record: a 16-bit word,
	/// bit 0 n, 1 m, 2 v, 3 s, 4 a, 5 d, bits 6-7 and 8-9 the horizontal (+1 right) and vertical (+1 up)
	/// directions as 2-bit signed numbers, bits 10-15 the number of further samples of the run.
	/// Fighters name it Character::ReplayData; input devices include this header alone.
	struct ReplayData {
		bool n : 1 = false;
		bool m : 1 = false;
		bool v : 1 = false;
		bool s : 1 = false;
		bool a : 1 = false;
		bool d : 1 = false;
		/// Screen direction: 1 right, -1 left, 0 none.
		signed char horizontalAxis : 2 = 0;
		/// 1 up, -1 down, 0 none.
		signed char verticalAxis : 2 = 0;
		/// Samples after the first that the record covers, 0 to 63.
		unsigned char time : 6 = 0;
	};
	static_assert(sizeof(ReplayData) == 2);
}

#endif //EMBERLATTICE_REPLAYDATA_HPP
