/*
 * Keeps what is needed to wind a match back to one frame: both sides' keys and hold counters, plus
 * an owned image of the battle. A record reads its inputs first, in the constructor or in reset;
 * save then adds the counters and the image before the frame is simulated. While a side is marked
 * predicted, its regenInputs can run again to put the device's real keys in place of the guess.
 */
#include <cstring>
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"

namespace Emberlattice
{
	void RollbackMachine::InputData::regenInputs(IInput &input, const std::bitset<10> *old)
	{
		if (!input.hasInputs()) {
			// A caller passing null must have seen hasInputs return true first, as
			// _checkPredictedInputs does.
			DEBUG_ASSERT(old);
			this->keys = *old;
			this->predicted = true;
			return;
		}
		input.update();
		for (size_t i = 0; i < this->keys.size(); i++)
			this->keys[i] = input.isPressed(static_cast<InputEnum>(i));
		this->predicted = false;
	}

	void RollbackMachine::InputData::save(const RollbackInput &input)
	{
		std::copy_n(input._keyDuration.begin(), this->keyDuration.size(), this->keyDuration.begin());
	}

	RollbackMachine::RollbackData::RollbackData(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old)
	{
		this->regenInputs(inputs, old);
	}

	// The copy's capacity is other's dataSize, since no more is allocated: with a 100-byte image
	// in a 160-byte buffer the copy gets 100, and keeping 160 would promise saveImage room that is
	// not there.
	RollbackMachine::RollbackData::RollbackData(RollbackData &other) :
		clock(other.clock),
		left(other.left),
		right(other.right),
		ended(other.ended),
		dataSize(other.dataSize),
		capacity(other.data ? other.dataSize : 0),
		data(other.data ? new char[other.dataSize] : nullptr)
	{
		if (this->data)
			std::memcpy(this->data, other.data, this->dataSize);
	}

	RollbackMachine::RollbackData::~RollbackData()
	{
		delete[] this->data;
	}

	void RollbackMachine::RollbackData::reset(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old)
	{
		this->clock.restart();
		this->ended = false;
		this->dataSize = 0;
		this->regenInputs(inputs, old);
	}

	void RollbackMachine::RollbackData::regenInputs(std::pair<IInput *, IInput *> inputs, std::pair<const std::bitset<10> *, const std::bitset<10> *> old)
	{
		this->left.regenInputs(*inputs.first, old.first);
		this->right.regenInputs(*inputs.second, old.second);
	}

	void RollbackMachine::RollbackData::save(const RollbackInput &leftInput, const RollbackInput &rightInput)
	{
		this->left.save(leftInput);
		this->right.save(rightInput);
		this->dataSize = game->battleMgr->saveImage(this->data, this->capacity);
	}
}
