#ifndef EMBERLATTICE_TESTS_HANGBOUND_HPP
#define EMBERLATTICE_TESTS_HANGBOUND_HPP

#include <chrono>
#include <cmath>
#include <cstdlib>

// Tests that run in real time end by the progress of what they drive (frames played, rounds ended,
// scenes reached); their wall-clock bounds only catch a hang. Such a bound is written for the plain
// build with room for a busy machine, and scaled here for builds that run the same code slower, so
// that a test fails on a wrong result and never because the machine is loaded.
namespace TestUtils
{
	/// How many times slower than the plain build this build runs the same code (the sanitizers' work),
	/// set by the build, which scales CTest's time-outs by the same factor.
#ifdef EMBER_BUILD_SLOWDOWN
	inline constexpr unsigned BUILD_SLOWDOWN = EMBER_BUILD_SLOWDOWN;
#else
	inline constexpr unsigned BUILD_SLOWDOWN = 1;
#endif

	/// BUILD_SLOWDOWN, times EMBER_TIME_SCALE when the environment sets it to a number above 1 (a run of
	/// a test program under a debugger or valgrind); anything else there is ignored.
	inline double hangScale()
	{
		static const double scale = [] {
			const char *text = std::getenv("EMBER_TIME_SCALE");
			char *end = nullptr;
			double factor = text ? std::strtod(text, &end) : 1;

			if (!text || end == text || *end || !std::isfinite(factor) || factor < 1)
				factor = 1;
			return BUILD_SLOWDOWN * factor;
		}();

		return scale;
	}

	/// A hang bound of the plain build, scaled for this one.
	template<typename Rep, typename Period>
	std::chrono::milliseconds hangBound(std::chrono::duration<Rep, Period> plain)
	{
		auto ms = std::chrono::duration<double, std::milli>(plain).count() * hangScale();

		return std::chrono::milliseconds(static_cast<long long>(ms));
	}

	/// A bound in steps of the game's loop, which steps in real time (60 a second) whatever a frame
	/// costs: a wait for a load or a peer counts wall-clock time, and is scaled as a hang bound.
	inline unsigned hangSteps(unsigned plain)
	{
		return static_cast<unsigned>(plain * hangScale());
	}
}

#endif //EMBERLATTICE_TESTS_HANGBOUND_HPP
