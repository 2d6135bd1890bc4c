#ifndef EMBERLATTICE_ZADOVEVA_HPP
#define EMBERLATTICE_ZADOVEVA_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Objects/Character.hpp"

namespace Emberlattice
{
	/// A fighter from its folder like any other, plus a 30-tick power-up and a win pose of its own.
	///
	/// The power-up is taken by pressing ascend with down held during an attack that is no overdrive,
	/// while no install and no power-up runs: it costs 200 mana whatever the mana, gives every attack
	/// the void, spirit and matter bits and keeps the installs from starting while it runs.
	///
	/// The win pose plays its block 0 (the approach) until within 30 units of the opponent, then block 1;
	/// action 401 goes on to loop block 2. The match-end sequence waits until an end clock, which adds
	/// the current block index every tick, reaches 30.
	///
	/// Class id 3. Used on the battle's thread only.
	class Zadoveva : public Character {
	public:
#pragma pack(push, 1)
		/// The Zadoveva block of a state image: 12 bytes, packed and little-endian, after the Character image.
		struct Data {
			uint32_t time;
			uint32_t oldAction;
			uint32_t buffTimer;
		};
#pragma pack(pop)

		/// Power-up length in ticks.
		static constexpr uint32_t BUFF_TIME = 30;
		/// The mana the power-up costs.
		static constexpr float BUFF_COST = 200;

	protected:
		/// The win pose's end clock.
		uint32_t _time = 0;
		/// The win pose onMatchEnd chose.
		uint32_t _oldAction = 0;
		/// Ticks of power-up left.
		uint32_t _buffTimer = 0;

	public:
		/// A scratch fighter to size and print saved images.
		Zadoveva() = default;
		/// Loads the fighter as Character does. Also throws std::invalid_argument naming the action and
		/// the block when a win action (400 to 403) lacks block 1 or action 401 lacks block 2.
		Zadoveva(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input);
		~Zadoveva() override = default;

		void _computeFrameDataCache() override;
		void update() override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		/// Compares only the power-up timer of the block.
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		unsigned getClassId() const override;
		/// Character's choice of win pose, remembered; the dash sound for the first two poses.
		void onMatchEnd() override;
		/// Drives the win pose; true while the end clock is below 30.
		bool matchEndUpdate() override;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;
		void _renderExtraEffects(const Vector2f &spriteCenter) const override;

	private:
		/// Throws when a win pose lacks the blocks matchEndUpdate and _onMoveEnd move it to.
		void _checkWinPoses() const;
	};
	static_assert(sizeof(Zadoveva::Data) == 12);
}

#endif //EMBERLATTICE_ZADOVEVA_HPP
