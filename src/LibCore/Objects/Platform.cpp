/*
 * Runs a breakable floor segment as a cycle driven by its hit points. A hit lowers them; at zero
 * the cooldown starts and an intact platform begins to break. Update counts the cooldown down,
 * then refills the points and starts the reappearing action, whose end leads back to intact. Being
 * destroyed has no flag of its own but is read from the hit points. For state images, the
 * platform's fields form a block directly after the Object part, and saving and restoring must
 * agree on that offset.
 */
#include <cstddef>
#include <cstdint>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// The struct is the byte layout of the state image, so a moved field would change the image;
	// with alignment 1 it can follow an Object part of any size.
	static_assert(alignof(Platform::Data) == 1);
	static_assert(offsetof(Platform::Data, cooldown) == 4);
	static_assert(offsetof(Platform::Data, deathTimer) == 8);

	namespace
	{
		// The values are action numbers of the frame data file. The constructor's check loops from
		// the first to the last, so they must stay contiguous.
		enum PlatformAction : unsigned {
			ACTION_INTACT,
			ACTION_BREAKING,
			ACTION_BROKEN,
			ACTION_REAPPEARING
		};

		// Calls row(label, value of a, value of b) for every field, in dump order.
		template<typename F>
		void forEachField(const Platform::Data &a, const Platform::Data &b, F &&row)
		{
			// A new field of Data needs a row here as well: the difference and the content dump
			// both walk this list.
			row("Platform::_width: ", a.width, b.width);
			row("Platform::_cooldown: ", a.cooldown, b.cooldown);
			row("Platform::_deathTimer: ", a.deathTimer, b.deathTimer);
		}
	}

	Platform::Platform(const std::string &framedata, float width, short hp, unsigned cooldown, Vector2f position) :
		_width(width),
		_cooldown(cooldown)
	{
		// Without a slash this is npos, and substr then yields the whole path as the folder.
		auto slash = framedata.find_last_of('/');

		this->_team = 2;
		this->_position = position;
		this->_moves = FrameData::loadFile(framedata, framedata.substr(0, slash), {});
		// A missing action would only fail once the platform breaks, in the middle of a match.
		for (unsigned action = ACTION_INTACT; action <= ACTION_REAPPEARING; action++)
			this->_assertMove(action);
		this->_hp = hp;
		this->_baseHp = hp;
	}

	void Platform::update()
	{
		this->Object::update();
		if (this->_hp)
			return;
		// With a cooldown of 2, the first two updates after the break count 2, 1, 0 and the third
		// brings the platform back. The time spent in the breaking action counts towards the
		// cooldown.
		if (this->_deathTimer) {
			this->_deathTimer--;
			return;
		}
		this->_hp = this->_baseHp;
		this->_forceStartMove(ACTION_REAPPEARING);
	}

	void Platform::getHit(IObject &other, const FrameData *data)
	{
		this->Object::getHit(other, data);
		// Compared before subtracting because the counter is unsigned: 30 points hit for 50 become
		// 0, where a plain subtraction would wrap to 65516.
		if (this->_hp < data->damage)
			this->_hp = 0;
		else
			this->_hp -= data->damage;
		if (this->_hp)
			return;
		this->_deathTimer = this->_cooldown;
		// A hit on a platform that is already breaking or broken restarts the cooldown above but
		// not the breaking action.
		if (this->_action == ACTION_INTACT)
			this->_forceStartMove(ACTION_BREAKING);
	}

	void Platform::_onMoveEnd(const FrameData &lastData)
	{
		if (this->_action == ACTION_BREAKING)
			return this->_forceStartMove(ACTION_BROKEN);
		if (this->_action == ACTION_REAPPEARING) {
			this->_hp = this->_baseHp;
			return this->_forceStartMove(ACTION_INTACT);
		}
		this->Object::_onMoveEnd(lastData);
	}

	void Platform::render() const
	{
		this->Object::render();
		if (!this->showBoxes)
			return;
		if (this->_deathTimer) {
			game->screen->textSize(20);
			game->screen->fillColor(sf::Color::Red);
			// World y points up and screen y down, hence the minus. The text area is 400 wide and
			// starts 200 left of x, which centres the number on the platform.
			game->screen->displayElement(std::to_string(this->_deathTimer), {this->_position.x - 200, -this->_position.y}, 400, Screen::ALIGN_CENTER);
			game->screen->textSize(30);
			return;
		}
		// Marks the standing surface: a width of 100 at x 300 gives a bar from 250 to 350,
		// reaching one unit above and one below the surface.
		game->screen->displayElement({
			static_cast<int>(this->_position.x - 0.5f * this->_width),
			static_cast<int>(-1 - this->_position.y),
			static_cast<int>(this->_width),
			2
		}, sf::Color::White);
	}

	int Platform::getLayer() const
	{
		return -51;
	}

	void Platform::touch(IObject &)
	{
	}

	float Platform::getWidth() const
	{
		return this->_width;
	}

	bool Platform::isDestructed() const
	{
		return this->_hp == 0;
	}

	Vector2f Platform::getPosition() const
	{
		return this->_position;
	}

	unsigned Platform::getBufferSize() const
	{
		return this->Object::getBufferSize() + sizeof(Data);
	}

	void Platform::copyToBuffer(void *data) const
	{
		this->Object::copyToBuffer(data);

		auto block = static_cast<char *>(data) + this->Object::getBufferSize();
		// The fields are filled in an aligned copy and written out together, since the block's
		// address need not suit a float or a uint32_t.
		StateImage::Aligned<Data> image;

		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving Platform (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		image.fields.width = this->_width;
		image.fields.cooldown = this->_cooldown;
		image.fields.deathTimer = this->_deathTimer;
		image.writeTo(block);
	}

	void Platform::restoreFromBuffer(void *data)
	{
		this->Object::restoreFromBuffer(data);

		auto block = static_cast<char *>(data) + this->Object::getBufferSize();
		StateImage::Aligned<Data> image{block};

		this->_width = image.fields.width;
		this->_cooldown = image.fields.cooldown;
		this->_deathTimer = image.fields.deathTimer;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored Platform @" + BlockDump::address(block));
	}

	size_t Platform::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Object::printDifference(msgStart, data1, data2, startOffset);

		return BlockDump::difference<Data>("Platform", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Platform::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Object::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("Platform", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
