/*
 * Runs one battle frame twice from the same starting state and compares the two resulting images,
 * to show state that a restore does not bring back. The devices are polled once for both runs, and
 * between the runs the battle image and the first ten hold counters return to their earlier
 * values. Equal checksums and sizes end the pass; otherwise the differences are logged before the
 * assertions.
 */
#include <memory>
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/StateChecksum.hpp"

namespace Emberlattice
{
	namespace
	{
		// The ten hold counters a frame saves; pause is left out of the comparison too.
		struct HoldCopy {
			std::array<int, 10> counts{};

			explicit HoldCopy(const std::array<int, INPUT_NUMBER> &all)
			{
				std::copy_n(all.begin(), this->counts.size(), this->counts.begin());
			}

			bool operator==(const std::array<int, INPUT_NUMBER> &all) const
			{
				return std::equal(this->counts.begin(), this->counts.end(), all.begin());
			}
		};

		// An image over a fill byte, so a byte its writers skip differs between two fills.
		std::unique_ptr<char[]> filledImage(char fill, size_t &size)
		{
			size = game->battleMgr->getBufferSize();

			std::unique_ptr<char[]> image{new char[size]};

			std::fill_n(image.get(), size, fill);
			game->battleMgr->copyToBuffer(image.get());
			return image;
		}

		void readDevice(IInput &device, std::bitset<10> &keys)
		{
			device.update();
			for (size_t i = 0; i < keys.size(); i++)
				keys[i] = device.isPressed(static_cast<InputEnum>(i));
		}
	}

	RollbackMachine::UpdateStatus RollbackMachine::syncTestUpdate(bool, bool)
	{
		size_t size0 = 0;
		auto before = filledImage(0, size0);
		auto &leftCounts = this->inputLeft->_keyDuration;
		auto &rightCounts = this->inputRight->_keyDuration;
		// Full copies, since leftCounts and rightCounts are references that follow the live
		// counters through the first run.
		auto savedLeft = leftCounts;
		auto savedRight = rightCounts;

		// Polled ahead of both runs and not again between them, so a key that changes during the
		// pass cannot make the runs differ.
		readDevice(*this->realInputLeft, this->inputLeft->_keyStates);
		readDevice(*this->realInputRight, this->inputRight->_keyStates);

		bool result1 = game->battleMgr->update();
		HoldCopy lDur2{leftCounts};
		HoldCopy rDur2{rightCounts};
		size_t size1 = 0;
		// The two runs use different fills, so a byte that copyToBuffer leaves unwritten is logged
		// as -51 against -36.
		auto first = filledImage(static_cast<char>(0xCD), size1);
		auto checksum1 = static_cast<int32_t>(imageChecksum(first.get(), size1));

		game->battleMgr->restoreFromBuffer(before.get());
		// Counters from index 10 up are not put back and keep what the first run left in them.
		std::copy_n(savedLeft.begin(), 10, leftCounts.begin());
		std::copy_n(savedRight.begin(), 10, rightCounts.begin());

		// The lambda ends the mute as soon as the second update returns. The battle stays in the
		// state of this second run, so a pass advances it by one frame.
		bool result2 = [] {
			// The first run started the frame's sounds.
			SoundManager::Mute mute{game->soundMgr};

			return game->battleMgr->update();
		}();
		size_t size2 = 0;
		auto second = filledImage(static_cast<char>(0xDC), size2);
		auto checksum2 = static_cast<int32_t>(imageChecksum(second.get(), size2));

		// Images of different sizes may still sum alike (zero bytes past the end, an odd last byte): they
		// are reported too.
		if (checksum1 == checksum2 && size1 == size2) {
			DEBUG_ASSERT(result1 == result2);
			DEBUG_ASSERT(lDur2 == this->inputLeft->_keyDuration);
			DEBUG_ASSERT(rDur2 == this->inputRight->_keyDuration);
			return result1 ? NORMAL : GAME_OVER;
		}
		game->logger.fatal("RollbackMachine::debugRollback: Checksum mismatch");
		game->logger.fatal("Old checksum: " + std::to_string(checksum1) + " vs new checksum: " + std::to_string(checksum2));
		if (size1 != size2)
			game->logger.fatal("Old data size: " + std::to_string(size1) + " vs new data size: " + std::to_string(size2));
		else
			for (size_t i = 0; i < size1; i++)
				if (first[i] != second[i])
					game->logger.fatal(
						"Old data at index " + std::to_string(i) + ": " + std::to_string(static_cast<signed char>(first[i])) +
						" vs new data at index " + std::to_string(i) + ": " + std::to_string(static_cast<signed char>(second[i]))
					);
		game->battleMgr->logDifference(first.get(), size1, second.get(), size2);
		DEBUG_ASSERT_EQ(checksum1, checksum2);
		DEBUG_ASSERT_EQ(size1, size2);
		// A mismatch has no status of its own: the first run's result is returned, as for a match.
		return result1 ? NORMAL : GAME_OVER;
	}
}
