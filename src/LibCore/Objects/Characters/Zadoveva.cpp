#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	static_assert(alignof(Zadoveva::Data) == 1);
	static_assert(offsetof(Zadoveva::Data, oldAction) == 4);
	static_assert(offsetof(Zadoveva::Data, buffTimer) == 8);

	namespace
	{
		/// The power-up's macro lock: the counters need 30 counted ticks to reach 0 again.
		constexpr int8_t MACRO_LOCK = -30;
		/// Within this distance on x of the opponent, the win pose leaves its approach.
		constexpr float POSE_DISTANCE = 30;
		/// The end clock's value that lets the match-end sequence go on.
		constexpr uint32_t POSE_TIME = 30;

		// Calls row(label, value of a, value of b, compared) for every field, in dump order; only the
		// power-up timer is compared.
		template<typename F>
		void forEachField(const Zadoveva::Data &a, const Zadoveva::Data &b, F &&row)
		{
			row("Zadoveva::_buffTimer: ", a.buffTimer, b.buffTimer);
			row("Zadoveva::_time: ", a.time, b.time, false);
			row("Zadoveva::_oldAction: ", a.oldAction, b.oldAction, false);
		}
	}

	Zadoveva::Zadoveva(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input) :
		Character(index, folder, palette, std::move(input))
	{
		this->_checkWinPoses();
		game->logger.debug("Zadoveva class created");
	}

	void Zadoveva::_checkWinPoses() const
	{
		auto check = [this](unsigned action, size_t block) {
			auto it = this->_moves.find(action);

			if (it == this->_moves.end())
				return;
			if (it->second.size() <= block)
				throw std::invalid_argument(
					this->_folder + "/framedata.json: action " + std::to_string(action) + " (" + actionToString(static_cast<int>(action)) +
					") has no block " + std::to_string(block) + " (the win pose moves to it)"
				);
		};

		for (unsigned action = ACTION_WIN_MATCH1; action <= ACTION_WIN_MATCH4; action++)
			check(action, 1);
		check(ACTION_WIN_MATCH2, 2);
	}

	unsigned Zadoveva::getClassId() const
	{
		return 3;
	}

	void Zadoveva::update()
	{
		this->Character::update();
		if (this->_buffTimer)
			this->_buffTimer--;
		if (!this->_inputBuffer.a || this->_inputBuffer.verticalAxis >= 0)
			return;
		if (this->_action < 100 || isOverdriveAction(this->_action))
			return;
		// Looked at after the count-down: a new power-up may start on the tick the last one ends.
		if (this->_matterInstallTimer || this->_spiritInstallTimer || this->_voidInstallTimer || this->_buffTimer)
			return;
		this->_specialInputs._am = MACRO_LOCK;
		this->_specialInputs._as = MACRO_LOCK;
		this->_specialInputs._av = MACRO_LOCK;
		// No mana needed: the cost may leave the gauge below 0, regeneration brings it back.
		this->_mana -= BUFF_COST;
		this->_buffTimer = BUFF_TIME;
		this->_inputBuffer.a = 0;
		game->soundMgr.play(BASICSOUND_INSTALL_START);
	}

	void Zadoveva::_computeFrameDataCache()
	{
		this->Character::_computeFrameDataCache();
		// Over Character's rule, so the neutral effect does not take the elements away.
		if (!this->_buffTimer)
			return;
		this->_fdCache.oFlag.voidElement = true;
		this->_fdCache.oFlag.spiritElement = true;
		this->_fdCache.oFlag.matterElement = true;
	}

	void Zadoveva::_renderExtraEffects(const Vector2f &spriteCenter) const
	{
		this->Character::_renderExtraEffects(spriteCenter);
		if (this->_buffTimer)
			this->_renderInstallEffect(this->_neutralEffect);
	}

	void Zadoveva::onMatchEnd()
	{
		this->Character::onMatchEnd();
		this->_oldAction = this->_action;
		if (this->_action <= ACTION_WIN_MATCH2)
			game->soundMgr.play(BASICSOUND_DASH);
	}

	bool Zadoveva::matchEndUpdate()
	{
		if (this->_oldAction < ACTION_WIN_MATCH1)
			return false;
		if (this->_action < ACTION_WIN_MATCH1)
			this->_forceStartMove(this->_oldAction);
		if (!this->_isGrounded())
			this->_speed.x = 0;
		if (this->_opponent && std::abs(this->_position.x - this->_opponent->_position.x) < POSE_DISTANCE && this->_actionBlock == 0) {
			this->_speed.x = 0;
			this->_actionBlock = 1;
			this->_animation = 0;
			this->_animationCtr = 0;
		}
		this->_time += this->_actionBlock;
		return this->_time < POSE_TIME;
	}

	void Zadoveva::_onMoveEnd(const FrameData &lastData)
	{
		if (this->_action == ACTION_WIN_MATCH2 && this->_actionBlock == 1)
			this->_actionBlock = 2;
		this->Character::_onMoveEnd(lastData);
	}

	unsigned Zadoveva::getBufferSize() const
	{
		return this->Character::getBufferSize() + sizeof(Data);
	}

	void Zadoveva::copyToBuffer(void *data) const
	{
		auto block = static_cast<char *>(data) + this->Character::getBufferSize();
		StateImage::Aligned<Data> image;

		this->Character::copyToBuffer(data);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving Zadoveva (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		image.fields.time = this->_time;
		image.fields.oldAction = this->_oldAction;
		image.fields.buffTimer = this->_buffTimer;
		image.writeTo(block);
	}

	void Zadoveva::restoreFromBuffer(void *data)
	{
		this->Character::restoreFromBuffer(data);

		// The Character image's length is that of the lists just restored.
		auto block = static_cast<char *>(data) + this->Character::getBufferSize();
		StateImage::Aligned<Data> image{block};

		this->_time = image.fields.time;
		this->_oldAction = image.fields.oldAction;
		this->_buffTimer = image.fields.buffTimer;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored Zadoveva @" + BlockDump::address(block));
	}

	size_t Zadoveva::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Character::printDifference(msgStart, data1, data2, startOffset);

		return BlockDump::difference<Data>("Zadoveva", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Zadoveva::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Character::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("Zadoveva", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
