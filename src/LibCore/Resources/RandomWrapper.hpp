#ifndef EMBERLATTICE_RANDOMWRAPPER_HPP
#define EMBERLATTICE_RANDOMWRAPPER_HPP

#include <cstdint>
#include <deque>
#include <istream>
#include <random>

namespace Emberlattice
{
	/// The deterministic battle generator: MT19937 with a draw count, so that {seed, count} is its whole state.
	/// It keeps a few recent engine snapshots so that winding back a few draws does not replay the whole match.
	class RandomWrapper {
	public:
#pragma pack(push, 1)
		/// The saved form: seed and draw count, little-endian.
		struct SerializedWrapper {
			uint32_t seed;
			uint32_t count;
		};
#pragma pack(pop)
		static_assert(sizeof(SerializedWrapper) == 8);

		/// Draws between two snapshots, and how many snapshots are kept.
		static constexpr uint64_t SNAPSHOT_INTERVAL = 256;
		static constexpr size_t SNAPSHOT_COUNT = 64;

	private:
		struct Snapshot {
			uint64_t position;
			std::mt19937 engine;
		};

		uint32_t _seed = 0;
		uint32_t _count = 0;
		std::mt19937 _engine;
		uint64_t _position = 0;
		std::deque<Snapshot> _snapshots;

		void _reseed();
		void _advance(uint64_t n);
		void _snapshotIfDue();

	public:
		using result_type = std::mt19937::result_type;

		/// Seeded with 0, so that a rollback holds from the first draw.
		RandomWrapper();
		explicit RandomWrapper(unsigned seed);
		explicit RandomWrapper(const SerializedWrapper &serialized);
		explicit RandomWrapper(std::istream &stream);

		void seed(unsigned seed);
		result_type operator()();
		void discard(unsigned long long n);
		/// Winds the generator to the given draw count (its low 32 bits) under the current seed.
		void rollback(unsigned long long count);
		SerializedWrapper serialize() const;

		static constexpr result_type min() { return std::mt19937::min(); }
		static constexpr result_type max() { return std::mt19937::max(); }
	};

	/// min + (max - min) * draw / 4294967295 in unsigned 64-bit arithmetic; one draw.
	template<typename Generator>
	inline uint64_t random_distrib(Generator &generator, uint64_t min, uint64_t max)
	{
		uint64_t draw = static_cast<uint32_t>(generator());

		return min + (max - min) * draw / 4294967295ULL;
	}
}

#endif //EMBERLATTICE_RANDOMWRAPPER_HPP
