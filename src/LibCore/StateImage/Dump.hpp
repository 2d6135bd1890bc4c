#ifndef EMBERLATTICE_STATEIMAGE_DUMP_HPP
#define EMBERLATTICE_STATEIMAGE_DUMP_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include "LibCore/StateImage/DumpText.hpp"

/// The printContent and printDifference side of a state image, shared by every block owner.
///
/// An owner writes one field walk, `walk(a, b, row)`, calling `row(label, fieldOfA, fieldOfB, comparable)`
/// for every field in dump order (comparable is false for an optional field one of the two blocks
/// lacks), and hands it ContentLines to dump one block (a and b the same) or DifferenceLines to report
/// where two blocks differ. Its printContent first checks with fits that the block lies inside the
/// input, and returns 0 without dumping when it does not. FrameDataImage.cpp is a complete owner.
///
/// Lines go to the game's logger: content and the block heading at info level, differences and
/// overruns at fatal level (warn for the overrun's size). The functions keep no state and take no lock
/// but the logger's.
namespace Emberlattice::StateImage
{
	/// Logs the heading of a block: name + " @" + offset (as "FrameData @724").
	void heading(const std::string &name, size_t startOffset);

	/// Logs "Object is N bytes bigger than input" (N = end - dataSize) and "Invalid input frame".
	void reportOverrun(uint64_t end, size_t dataSize);

	/// Whether size bytes from startOffset lie inside an input of dataSize bytes; reports the overrun otherwise.
	bool fits(uint64_t startOffset, uint64_t size, size_t dataSize);

	/// Logs prefix + line at info or fatal level.
	void infoLine(const std::string &prefix, const std::string &line);
	void fatalLine(const std::string &prefix, const std::string &line);

	/// A walk's row that logs every field of the first block: prefix + label + value.
	struct ContentLines {
		std::string prefix;

		template<typename T>
		void operator()(const std::string &label, const T &a, const T &, bool = true) const
		{
			infoLine(this->prefix, label + value(a));
		}
	};

	/// A walk's row that logs the comparable fields that differ: prefix + label + "a vs b".
	struct DifferenceLines {
		std::string prefix;

		template<typename T>
		void operator()(const std::string &label, const T &a, const T &b, bool comparable = true) const
		{
			if (comparable && !same(a, b))
				fatalLine(this->prefix, label + difference(a, b));
		}
	};
}

#endif //EMBERLATTICE_STATEIMAGE_DUMP_HPP
