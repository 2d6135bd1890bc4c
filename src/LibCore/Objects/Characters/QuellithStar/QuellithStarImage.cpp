/*
 * Saves the fighter into a flat state image, loads it back, and prints one image or compares two.
 * Each method lets Character handle its part first, because the length of that part decides where
 * this block starts: a packed Data, then one id per shadow. Object pointers are not saved, only
 * registration ids, so after a restore the shadows and the flower have no object until they are
 * re-linked. The print methods return the bytes covered so far, or 0 to make the caller stop.
 */
#include <cstddef>
#include <string>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// These offsets are the image layout: moving or resizing a field of Data stops the build here
	// instead of silently shifting what is read back.
	static_assert(alignof(QuellithStar::Data) == 1);
	static_assert(offsetof(QuellithStar::Data, stacks) == 1);
	static_assert(offsetof(QuellithStar::Data, flower) == 5);
	static_assert(offsetof(QuellithStar::Data, nbShadows) == 9);

	namespace
	{
		using Data = QuellithStar::Data;

		/// The shadow ids follow the fixed part.
		constexpr size_t ID_SIZE = sizeof(uint32_t);

		// Calls row(label, value of a, value of b) for every fixed field, in dump order (not image
		// order). The fields are copied out: a packed field cannot be bound to a reference.
		template<typename F>
		void forEachField(const Data &a, const Data &b, F &&row)
		{
			row("QuellithStar::_hitShadow: ", uint8_t{a.hitShadow}, uint8_t{b.hitShadow});
			row("QuellithStar::_stacks: ", uint32_t{a.stacks}, uint32_t{b.stacks});
			row("QuellithStar::_nbShadows: ", uint32_t{a.nbShadows}, uint32_t{b.nbShadows});
			row("QuellithStar::_flower: ", uint32_t{a.flower}, uint32_t{b.flower});
		}

		std::string shadowLabel(size_t i)
		{
			return "QuellithStar::shadows[" + std::to_string(i) + "]: ";
		}
	}

	unsigned QuellithStar::getBufferSize() const
	{
		// With two shadows this adds 13 + 2 * 4 = 21 bytes. The size changes as shadows come and
		// go, so it has to be asked again for each save.
		return this->Character::getBufferSize() + sizeof(Data) + static_cast<unsigned>(ID_SIZE * this->_shadows.size());
	}

	void QuellithStar::copyToBuffer(void *data) const
	{
		// The qualified call matters: the override would count this block too and place it past
		// its own start.
		auto block = static_cast<char *>(data) + this->Character::getBufferSize();
		StateImage::Aligned<Data> image;
		auto &fields = image.fields;

		this->Character::copyToBuffer(data);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving QuellithStar (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		fields.hitShadow = this->_hitShadow;
		fields.stacks = this->_stacks;
		// Id 0 stands for no flower. A dead flower, or one whose object is not linked yet, is
		// saved that way too.
		fields.flower = this->_flower && this->_flower->second && !this->_flower->second->isDead() ? this->_flower->first : 0;
		fields.nbShadows = static_cast<uint32_t>(this->_shadows.size());
		image.writeTo(block);
		// The list order is kept: the id of shadow 2 lands at 13 + 2 * 4 = 21 bytes into the
		// block.
		for (size_t i = 0; i < this->_shadows.size(); i++)
			StateImage::write<uint32_t>(block, sizeof(Data) + ID_SIZE * i, this->_shadows[i].first);
	}

	void QuellithStar::restoreFromBuffer(void *data)
	{
		// Must run first, since the block address below depends on the state it restores.
		this->Character::restoreFromBuffer(data);

		// The Character image's length is that of the lists just restored.
		auto block = static_cast<char *>(data) + this->Character::getBufferSize();
		StateImage::Aligned<Data> image{block};
		auto &fields = image.fields;

		this->_hitShadow = fields.hitShadow != 0;
		this->_stacks = fields.stacks;
		this->_shadows.clear();
		if (fields.flower)
			this->_flower.emplace(fields.flower, nullptr);
		else
			this->_flower.reset();
		this->_shadows.reserve(fields.nbShadows);
		for (size_t i = 0; i < fields.nbShadows; i++)
			this->_shadows.emplace_back(StateImage::readItem<uint32_t>(block, sizeof(Data), i), nullptr);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored QuellithStar @" + BlockDump::address(block));
	}

	size_t QuellithStar::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Character::printContent(msgStart, data, startOffset, dataSize);

		if (base == 0)
			return 0;

		// Widened before adding, so a large offset cannot wrap around in 32 bits and pass the
		// bounds tests.
		uint64_t start = uint64_t{startOffset} + base;

		StateImage::heading("QuellithStar", start);
		// The count is read only once the fixed part is known to lie inside the input.
		if (!StateImage::fits(start, sizeof(Data), dataSize))
			return 0;

		StateImage::Aligned<Data> image{data, base};
		auto count = image.fields.nbShadows;

		// Three shadows, for example, need 13 + 12 = 25 bytes from start.
		if (!StateImage::fits(start, sizeof(Data) + ID_SIZE * count, dataSize))
			return 0;

		StateImage::ContentLines lines{msgStart};
		auto ids = static_cast<const char *>(data) + base + sizeof(Data);

		// The row callback takes a pair of values, so a single image is passed as both sides.
		forEachField(image.fields, image.fields, lines);
		for (size_t i = 0; i < count; i++) {
			auto id = StateImage::readItem<uint32_t>(ids, 0, i);

			lines(shadowLabel(i), id, id);
		}
		return base + sizeof(Data) + ID_SIZE * count;
	}

	size_t QuellithStar::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Character::printDifference(msgStart, data1, data2, startOffset);

		if (base == 0)
			return 0;
		StateImage::heading("QuellithStar", uint64_t{startOffset} + base);

		StateImage::Aligned<Data> a{data1, base};
		StateImage::Aligned<Data> b{data2, base};
		StateImage::DifferenceLines lines{msgStart};

		// Runs before the count test, so differing counts still reach the output as a row.
		forEachField(a.fields, b.fields, lines);
		// The ids of two lists of different lengths cannot be paired: the caller stops here.
		if (a.fields.nbShadows != b.fields.nbShadows)
			return 0;

		auto count = a.fields.nbShadows;
		auto ids1 = static_cast<const char *>(data1) + base + sizeof(Data);
		auto ids2 = static_cast<const char *>(data2) + base + sizeof(Data);

		for (size_t i = 0; i < count; i++)
			lines(shadowLabel(i), StateImage::readItem<uint32_t>(ids1, 0, i), StateImage::readItem<uint32_t>(ids2, 0, i));
		return base + sizeof(Data) + ID_SIZE * count;
	}
}
